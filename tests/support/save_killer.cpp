// A process that is killed at one step of a rewrite in place, or of putting
// the old bytes back at a later start, as a crash or a SIGKILL would end it.
//   save_killer save FILE NEW-BYTES-FILE STEP N
//   save_killer recover STEP N
// STEP is the number of a platform::SaveStep; the process kills itself the
// N-th time it reaches that step. It runs, as root too, as the file's owner
// meets permissions, so that a folder of mode 0555 refuses it new files.
#include "platform/safefile.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int g_step = -1;
int g_left = 0;

void hook(platform::SaveStep step)
{
    if (static_cast<int>(step) == g_step && --g_left == 0)
        ::raise(SIGKILL);
}

void dropOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    ::syscall(SYS_capset, &header, data);
}

} // namespace

int main(int argc, char* argv[])
{
    const bool save = argc == 6 && std::strcmp(argv[1], "save") == 0;
    const bool recover = argc == 4 && std::strcmp(argv[1], "recover") == 0;
    if (!save && !recover) {
        std::fputs("usage: save_killer save FILE NEW STEP N | recover STEP N\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    g_step = std::atoi(argv[argc - 2]);
    g_left = std::atoi(argv[argc - 1]);
    platform::setSaveStepHookForTests(hook);
    if (recover) {
        std::printf("finished %zu\n", platform::finishInterruptedSaves().size());
        return 0;
    }
    QFile bytes(QString::fromLocal8Bit(argv[3]));
    if (!bytes.open(QIODevice::ReadOnly))
        return 2;
    dropOverrides();
    const platform::FileWrite write = platform::writeWholeFile(QString::fromLocal8Bit(argv[2]), bytes.readAll());
    std::printf("%s %s\n", write.written ? "written" : "failed", qPrintable(write.describe()));
    return 0;
}
