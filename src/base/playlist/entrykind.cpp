#include "entrykind.h"

namespace playlist {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

QByteArrayView withoutBom(const Entry& entry)
{
    const QByteArrayView view(entry);
    return view.startsWith(kUtf8Bom) ? view.sliced(kUtf8Bom.size()) : view;
}

EntryKind kindOf(const Entry& entry)
{
    const QByteArrayView text = withoutBom(entry);
    if (text.isEmpty())
        return EntryKind::Empty;
    if (text.startsWith('#'))
        return EntryKind::Comment;
    if (text.contains(QByteArrayView("://")))
        return EntryKind::Url;
    if (text.size() >= 3 && isAsciiLetter(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
        return EntryKind::WindowsPath;
    if (text.startsWith(QByteArrayView("\\\\")))
        return EntryKind::WindowsPath;
    return EntryKind::File;
}

} // namespace playlist
