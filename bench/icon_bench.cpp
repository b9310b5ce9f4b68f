// The first use of the program's icon (every size made into a pixmap, as a
// window's icon is handed to X) and of its picture, each timed in a fresh
// process: images are read once per process, and what the first read loads
// (the image format plugins) is what a start pays for. Beside it the same
// pictures decoded from the resource PNGs and XPM. Each iteration is a whole
// child process, so the iterations are few and fixed.
#include "platform/controls.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QIcon iconFromResources()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/tunewell.png").arg(size), QSize(size, size));
    return icon;
}

template <typename MakeIcon, typename MakePicture>
qint64 firstUseNanoseconds(MakeIcon makeIcon, MakePicture makePicture)
{
    const auto start = std::chrono::steady_clock::now();
    const QIcon icon = makeIcon();
    qint64 pixels = 0;
    for (const QSize& size : icon.availableSizes())
        pixels += icon.pixmap(size).width();
    pixels += makePicture().width();
    const auto end = std::chrono::steady_clock::now();
    if (pixels == 0)
        std::abort();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

// Runs measure() in a child process with an application of its own; its time.
template <typename Measure>
double inChild(Measure measure)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int argc = 1;
        char name[] = "bench_icon";
        char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QGuiApplication app(argc, argv);
        const qint64 ns = measure();
        if (write(fds[1], &ns, sizeof ns) != sizeof ns)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    qint64 ns = -1;
    const bool read_ = read(fds[0], &ns, sizeof ns) == sizeof ns;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return ns * 1e-9;
}

void BM_ProgramIconFirstUse(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(inChild([] {
            return firstUseNanoseconds(platform::programIcon, platform::programPicture);
        }));
}
BENCHMARK(BM_ProgramIconFirstUse)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_DecodedFromResourcesFirstUse(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(inChild([] {
            return firstUseNanoseconds(iconFromResources, [] { return QPixmap(QStringLiteral(":/tunewell.xpm")); });
        }));
}
BENCHMARK(BM_DecodedFromResourcesFirstUse)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
