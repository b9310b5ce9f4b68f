#include "drops.h"

#include "editor.h"

#include <QByteArrayList>

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace playlist {

namespace {

QByteArray thisHost()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QByteArray(name);
}

// The still-encoded path of a file: URI on this machine, or "" for anything else.
// file:///p, file://localhost/p, file://<this host>/p and file:/p all name /p.
QByteArray localEncodedPath(const QByteArray& uri)
{
    if (!uri.toLower().startsWith("file:"))
        return {};
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0)
            return {};
        const QByteArray host = rest.mid(2, slash - 2);
        if (!host.isEmpty() && host.toLower() != "localhost" && host != thisHost())
            return {};
        rest = rest.mid(slash);
    }
    if (!rest.startsWith('/'))
        return {};
    // A file manager encodes '?' and '#' in names; bare, they end the path.
    qsizetype end = rest.size();
    for (const char stop : {'?', '#'}) {
        if (const qsizetype at = rest.indexOf(stop); at >= 0)
            end = std::min(end, at);
    }
    return rest.left(end);
}

} // namespace

DroppedEntries entriesFromUriList(const QByteArray& uriList)
{
    DroppedEntries result;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed(); // also the CR of CR LF
        if (line.isEmpty() || line.startsWith('#'))
            continue; // blank lines and comments name nothing
        const QByteArray encoded = localEncodedPath(line);
        const Entry path = QByteArray::fromPercentEncoding(encoded);
        if (path.isEmpty() || path.contains('\0') || holdsLineBreak(path)) {
            ++result.skipped;
            continue;
        }
        if (isFolder(path)) {
            ++result.folders;
            continue;
        }
        result.entries.push_back(path);
    }
    return result;
}

} // namespace playlist
