#include "shownpath.h"

#include <QDir>

namespace platform {
namespace {

// A cut between the two halves of a surrogate pair would leave half a
// character; step over to the side where the pair is left out.
bool splitsPair(const QString& text, qsizetype cut)
{
    return cut > 0 && cut < text.size() && text.at(cut).isLowSurrogate();
}

} // namespace

QString shownPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= kShownPathLength)
        return native;
    // A third for the start, which says where; the rest for the end, which
    // names the file.
    const QChar ellipsis(0x2026);
    const qsizetype room = kShownPathLength - 1;
    qsizetype headEnd = room / 3;
    if (splitsPair(native, headEnd))
        --headEnd;
    qsizetype tailStart = native.size() - (room - room / 3);
    if (splitsPair(native, tailStart))
        ++tailStart;
    return native.left(headEnd) + ellipsis + native.mid(tailStart);
}

} // namespace platform
