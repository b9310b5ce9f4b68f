#include "privatefiles.h"

#include "descriptor.h"
#include "systemreason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString said(const char* text) { return QCoreApplication::translate("platform::PrivateFiles", text); }

// A folder of XDG's: the variable when it names an absolute path, else the
// default under the home folder.
QString xdgFolder(const char* variable, const char* underHome)
{
    const QString set = QFile::decodeName(qgetenv(variable));
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir(QDir::homePath()).filePath(QLatin1String(underHome));
}

constexpr mode_t kFolderMode = 0700;

// Makes each missing folder of path, 0700; the ones there are left as
// they are (they are not ours: ~/.local, /tmp).
bool makeFolders(const QByteArray& path)
{
    if (::mkdir(path.constData(), kFolderMode) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0 || !makeFolders(path.left(slash)))
        return false;
    return ::mkdir(path.constData(), kFolderMode) == 0 || errno == EEXIST;
}

} // namespace

QString storeFolder()
{
    // Where Qt keeps the option store (optionstore.cpp).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Tunewell"));
}

QString cacheFolder()
{
    // The cache is where Qt says it is, as it was before this folder was private.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("Tunewell"));
}

QString stateFolder() { return QDir(xdgFolder("XDG_STATE_HOME", ".local/state")).filePath(QStringLiteral("tunewell")); }

QString privateFolder(const QString& path)
{
    if (path.isEmpty())
        return said("there is no such folder");
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    if (!makeFolders(name))
        return systemReason();
    // Checked and changed through one descriptor, so that what is checked is
    // what is changed.
    const Descriptor folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return errno == ENOTDIR ? said("it is not a folder") : systemReason();
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        return systemReason();
    if (status.st_uid != ::geteuid())
        return said("it belongs to another user");
    if ((status.st_mode & 07777) != kFolderMode && ::fchmod(folder.get(), kFolderMode) != 0)
        return systemReason();
    return {};
}

QString privateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_PATH does not follow the last link and opens no device or pipe.
    const Descriptor file(::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        return errno == ENOENT ? QString() : systemReason();
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return systemReason();
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) == 0)
        return {};
    // fchmod refuses an O_PATH descriptor; the file is reached again by
    // its place in /proc, which names this very file.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
    if (::chmod(self.constData(), status.st_mode & 07700 & ~mode_t(S_ISUID | S_ISGID)) != 0)
        return systemReason();
    return {};
}

void tightenPrivateFolders()
{
    for (const QString& folder : {storeFolder(), cacheFolder(), stateFolder()}) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat status {};
        if (folder.isEmpty() || ::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (!privateFolder(folder).isEmpty())
            continue;
        DIR* listing = ::opendir(name.constData());
        if (!listing)
            continue;
        while (const dirent* entry = ::readdir(listing)) {
            if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN)
                privateFile(QFile::decodeName(name + '/' + entry->d_name));
        }
        ::closedir(listing);
    }
}

bool syncFolder(const QString& path)
{
    const Descriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.valid() && ::fsync(folder.get()) == 0;
}

} // namespace platform
