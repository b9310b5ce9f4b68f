#include "listfolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace playlist {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

bool namesFile(const Entry& entry)
{
    return !entry.isEmpty() && !entry.startsWith('#') && !entry.contains("://");
}

bool pathExists(const QByteArray& path)
{
    struct stat info;
    return !path.contains('\0') && ::stat(path.constData(), &info) == 0;
}

QByteArray resolvedEntry(const Entry& entry, const QByteArray& folder, const ExistsCheck& exists)
{
    QByteArray path = entry.startsWith(kUtf8Bom) ? entry.mid(kUtf8Bom.size()) : entry;
    if (!namesFile(path))
        return entry;
    if (path.startsWith('/'))
        return path;
    QByteArray base = folder.isEmpty() ? startFolder() : folder;
    if (!base.endsWith('/'))
        base += '/';
    const QByteArray joined = base + path;
    if (!path.contains('\\') || exists(joined))
        return joined;
    QByteArray slashed = path;
    slashed.replace('\\', '/');
    // "C:\Music\a.mp3" stays relative after the turn; only a path that then
    // names a file is taken.
    const QByteArray turned = slashed.startsWith('/') ? slashed : base + slashed;
    return exists(turned) ? turned : joined;
}

QByteArray startFolder()
{
    static const QByteArray folder = QFile::encodeName(QDir::currentPath());
    return folder;
}

} // namespace playlist
