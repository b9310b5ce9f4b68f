/*
 * Tests how the program judges whether a D-Bus session bus can be found, and what that leaves in
 * its own environment and in that of the programs it starts. The table-driven cases hand the
 * search a made-up environment and library folder, so the real variables play no part in the
 * answer. The later tests set the real variables first, then call skipSessionBusSearchWhereNone,
 * and last start a shell that writes down the address it was given. That order matters, since both
 * the call and the shell work from the environment as it stands at that moment.
 */
#include "platform/process.h"
#include "platform/sessionbus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

// A listening socket at the path, as a bus daemon leaves one; closed when it goes.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // At most one byte less than sun_path holds is copied, so the zeroed structure supplies
        // the ending NUL.
        std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
        // The chain stops at the first failure and leaves m_listening false. Tests assert
        // listening() before they rely on the socket.
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                      && ::listen(m_fd, 1) == 0;
    }
    ~ListeningSocket()
    {
        // Closing does not remove the socket's file; the temporary folder it lies in does that
        // when it goes.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

// A failed ASSERT_TRUE returns from this function only: the test is marked failed, but its
// remaining lines still run.
void makeProgram(const QString& path, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner));
}

enum class RuntimeBus { None, Socket, PlainFile };

struct Case {
    const char* name;
    const char* address;    // DBUS_SESSION_BUS_ADDRESS, or nullptr for unset
    RuntimeBus runtimeBus;  // what $XDG_RUNTIME_DIR/bus is
    bool launcherInBin;     // dbus-launch in the library's own folder
    bool launcherOnPath;    // an executable dbus-launch in a PATH folder
    bool plainFileOnPath;   // a dbus-launch on the PATH that may not be run
    bool found;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Finding : public ::testing::TestWithParam<Case> {};

TEST_P(Finding, AsTheBusLibraryLooks)
{
    const Case& c = GetParam();
    QTemporaryDir runtime, bin, path, other;
    ASSERT_TRUE(runtime.isValid() && bin.isValid() && path.isValid() && other.isValid());
    QProcessEnvironment environment;
    // A null address leaves the variable out, while "" sets it to an empty value. The case
    // empty_address_is_none needs that difference.
    if (c.address)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QLatin1String(c.address));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The folder that may hold the non-executable file comes before the one that may hold the real
    // launcher.
    environment.insert(QStringLiteral("PATH"), other.path() + QLatin1Char(':') + path.path());
    // Held outside the if block so that the socket is still listening when the search runs at the
    // end.
    std::optional<ListeningSocket> bus;
    if (c.runtimeBus == RuntimeBus::Socket) {
        bus.emplace(runtime.filePath(QStringLiteral("bus")));
        ASSERT_TRUE(bus->listening());
    }
    if (c.runtimeBus == RuntimeBus::PlainFile)
        makeProgram(runtime.filePath(QStringLiteral("bus")), false);
    if (c.launcherInBin)
        makeProgram(bin.filePath(QStringLiteral("dbus-launch")), true);
    if (c.launcherOnPath)
        makeProgram(path.filePath(QStringLiteral("dbus-launch")), true);
    if (c.plainFileOnPath)
        makeProgram(other.filePath(QStringLiteral("dbus-launch")), false);
    EXPECT_EQ(platform::sessionBusCanBeFound(environment, bin.path()), c.found);
}

INSTANTIATE_TEST_SUITE_P(Ways, Finding, ::testing::Values(
    Case{"none", nullptr, RuntimeBus::None, false, false, false, false},
    Case{"address", "unix:path=/run/user/1000/bus", RuntimeBus::None, false, false, false, true},
    Case{"empty_address_is_none", "", RuntimeBus::None, false, false, false, false},
    Case{"runtime_socket", nullptr, RuntimeBus::Socket, false, false, false, true},
    Case{"runtime_file_is_no_bus", nullptr, RuntimeBus::PlainFile, false, false, false, false},
    Case{"launcher_in_library_folder", nullptr, RuntimeBus::None, true, false, false, true},
    Case{"launcher_on_path", nullptr, RuntimeBus::None, false, true, false, true},
    Case{"launcher_that_cannot_run", nullptr, RuntimeBus::None, false, false, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What a program started by this one finds in DBUS_SESSION_BUS_ADDRESS, or
// "unset".
QByteArray seenByPlayer(const QTemporaryDir& folder)
{
    const QString seen = folder.filePath(QStringLiteral("seen"));
    // The shell sets its own PATH because a test may have emptied the inherited one, and mv must
    // still be found. "${VAR-unset}" gives "unset" only for an absent variable, so an empty one
    // would come back as "". Writing to "seen.part" and renaming it means the wait below never
    // meets a half-written file.
    const platform::StartResult result = platform::processStarter().startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("PATH=/usr/bin:/bin; printf %s \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > \"$1.part\" && mv \"$1.part\" \"$1\""),
         QStringLiteral("sh"), seen});
    if (!result.started)
        return "not started: " + result.reason.toUtf8();
    // The program is detached, so its file is the only sign that it ran. The wait is 1000 times 10
    // ms, about ten seconds at the most.
    for (int i = 0; i < 1000 && !QFileInfo::exists(seen); ++i)
        QThread::msleep(10);
    QFile file(seen);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no answer");
}

// Each case runs in a process of its own, so the environment is the test's.
TEST(SessionBus, WithNoneToFindTheProgramSaysSoButItsPlayerIsNotTold)
{
    if (QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable())
        GTEST_SKIP() << "dbus-launch is installed here, so a bus can always be asked for";
    QTemporaryDir runtime, emptyPath;
    ASSERT_TRUE(runtime.isValid() && emptyPath.isValid());
    // The address, the runtime folder and the PATH are all emptied of a bus, since any one of them
    // would be enough to find it.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    platform::skipSessionBusSearchWhereNone();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    // The "disabled:" set above is for this process alone; a started program must see the variable
    // as absent.
    EXPECT_EQ(seenByPlayer(runtime), QByteArray("unset"));
}

TEST(SessionBus, AnAddressGivenIsKeptAndPassedOn)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Even the one that says there is none: it was the user's to give.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    platform::skipSessionBusSearchWhereNone();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    // The same text as in the test before is passed on here, so the value alone cannot decide what
    // a started program gets: who set it counts.
    EXPECT_EQ(seenByPlayer(runtime), QByteArray("disabled:"));
}

TEST(SessionBus, WhereOneCanBeFoundNothingChanges)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ListeningSocket bus(runtime.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(bus.listening());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    platform::skipSessionBusSearchWhereNone();
    // The variable stays unset; it is not filled in with the address of the socket that was found.
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_EQ(seenByPlayer(runtime), QByteArray("unset"));
}

} // namespace
