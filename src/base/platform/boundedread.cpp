#include "boundedread.h"

#include "descriptor.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

BoundedRead unreadable()
{
    BoundedRead result;
    result.status = BoundedRead::Status::Unreadable;
    result.reason = qt_error_string(errno);
    return result;
}

// What a file that is not a regular one is, for a message.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("platform::BoundedRead", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("platform::BoundedRead", "a named pipe");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("platform::BoundedRead", "a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("platform::BoundedRead", "a device");
    return QCoreApplication::translate("platform::BoundedRead", "not a regular file");
}

// Refuses what is not a regular file or is too large; Ok otherwise.
BoundedRead check(const struct stat& status, qint64 maxBytes)
{
    BoundedRead result;
    if (!S_ISREG(status.st_mode)) {
        result.status = BoundedRead::Status::NotAFile;
        result.reason = kindOf(status.st_mode);
    } else if (status.st_size > maxBytes) {
        result.status = BoundedRead::Status::TooLarge;
        result.size = status.st_size;
    }
    return result;
}

} // namespace

QString irregularKind(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return irregularKind(status);
}

QString irregularKind(const struct stat& status)
{
    return S_ISREG(status.st_mode) ? QString() : kindOf(status.st_mode);
}

BoundedRead readWholeFile(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a named pipe or a device can itself
    // block or act on the device.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return unreadable();
    if (BoundedRead refused = check(status, maxBytes); refused.status != BoundedRead::Status::Ok)
        return refused;

    // Non-blocking and looked at again, in case the name now leads elsewhere.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return unreadable();
    if (::fstat(fd.get(), &status) != 0)
        return unreadable();
    if (BoundedRead refused = check(status, maxBytes); refused.status != BoundedRead::Status::Ok)
        return refused;

    // One byte beyond the bound is enough to tell that the file grew past it.
    const qint64 limit = maxBytes + 1;
    BoundedRead result;
    QByteArray& bytes = result.bytes;
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(status.st_size + 1, limit)));
    qint64 total = 0;
    while (total < limit) {
        if (total == bytes.size())
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(std::max<qint64>(total * 2, 65536), limit)));
        const ssize_t got = ::read(fd.get(), bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return unreadable();
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxBytes) {
        result.bytes.clear();
        result.status = BoundedRead::Status::TooLarge;
        result.size = status.st_size;
        result.grew = true;
        return result;
    }
    bytes.resize(static_cast<qsizetype>(total));
    return result;
}

} // namespace platform
