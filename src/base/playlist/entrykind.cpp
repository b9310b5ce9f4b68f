/*
 * Sorts a playlist line by its bytes alone, without asking the disk; a leading byte-order mark is
 * looked past, and the first test that matches decides.
 */
#include "entrykind.h"

namespace playlist {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

Entry unmarked(const Entry& entry)
{
    return entry.startsWith(kUtf8Bom) ? entry.sliced(kUtf8Bom.size()) : entry;
}

QByteArrayView leadingBom(const Entry& entry)
{
    // Views the constant, not the entry, so it may outlive the entry.
    return QByteArrayView(entry).startsWith(kUtf8Bom) ? kUtf8Bom : QByteArrayView();
}

bool isListHeader(const Entry& first) { return withoutBom(first).startsWith("#EXTM3U"); }

EntryKind kindOf(const Entry& entry)
{
    const QByteArrayView text = withoutBom(entry);
    // Comes first: front() needs a non-empty view.
    if (text.isEmpty())
        return EntryKind::Empty;
    if (text.front() == '#')
        return EntryKind::Comment;
    if (text.contains(QByteArrayView("://")))
        return EntryKind::Url;
    // "C:a.mp3", with no slash after the colon, falls through to File.
    if (text.size() >= 3 && isAsciiLetter(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
        return EntryKind::WindowsPath;
    if (text.startsWith(QByteArrayView("\\\\")))
        return EntryKind::WindowsPath;
    return EntryKind::File;
}

} // namespace playlist
