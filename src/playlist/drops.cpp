/*
 * Sorts dropped URLs in one pass: each either adds its encoded file name to the entries or raises
 * the skipped count.
 */
#include "drops.h"

#include <QFile>
#include <QFileInfo>

namespace playlist {

DroppedEntries entriesFromDrop(const QList<QUrl>& urls)
{
    DroppedEntries result;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            ++result.skipped;
            continue;
        }
        const QString path = url.toLocalFile();
        const Entry bytes = QFile::encodeName(path);
        // isDir() is false for a path that does not exist, so a missing file still becomes an
        // entry.
        if (path.isEmpty() || bytes.contains('\r') || bytes.contains('\n') || QFileInfo(path).isDir()) {
            ++result.skipped;
            continue;
        }
        result.entries.push_back(bytes);
    }
    return result;
}

} // namespace playlist
