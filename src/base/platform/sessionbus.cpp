#include "sessionbus.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// The address the bus library takes as "there is none" without trying.
constexpr char kNoBus[] = "disabled:";

std::atomic<bool> g_setHere{false};

// Asked of the system directly: start-up asks this of every PATH folder
// before anything else has set up Qt's file information.
bool isExecutableFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(name.constData(), X_OK) == 0;
}

} // namespace

bool sessionBusCanBeFound(const QProcessEnvironment& environment, const QString& binFolder)
{
    if (!environment.value(QLatin1String(kAddressVariable)).isEmpty())
        return true;
    // The socket a user session's bus listens on, as the library checks it.
    if (const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR")); !runtime.isEmpty()) {
        struct stat info {};
        const QByteArray socket = QFile::encodeName(runtime + QStringLiteral("/bus"));
        if (::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid())
            return true;
    }
    if (isExecutableFile(binFolder + QStringLiteral("/dbus-launch")))
        return true;
    const QStringList path = environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : path)
        if (isExecutableFile(folder + QStringLiteral("/dbus-launch")))
            return true;
    return false;
}

void skipSessionBusSearchWhereNone()
{
    if (g_setHere)
        return;
    // Only what the search reads: the whole environment is not needed for it.
    QProcessEnvironment environment;
    for (const char* name : {kAddressVariable, "XDG_RUNTIME_DIR", "PATH"})
        if (const QString value = qEnvironmentVariable(name); !value.isEmpty())
            environment.insert(QLatin1String(name), value);
    if (sessionBusCanBeFound(environment))
        return;
    qputenv(kAddressVariable, kNoBus);
    g_setHere = true;
}

QProcessEnvironment environmentForChild()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (g_setHere && environment.value(QLatin1String(kAddressVariable)) == QLatin1String(kNoBus))
        environment.remove(QLatin1String(kAddressVariable));
    return environment;
}

} // namespace platform
