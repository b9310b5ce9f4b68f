#pragma once
// The songs behind the entries, as the list shows, sorts and writes them:
// plain rules over entries and the tags a TagSource knows. Nothing here reads
// a file; tags that are not in yet are simply not known.
#include "cleanups.h"
#include "copyplan.h"
#include "entries.h"
#include "tags/tagsource.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace playlist {

// The tags of the file an entry names, or nullptr when none are known (not
// read yet, not music, or the entry names no file).
using TagsOf = std::function<const tags::Tags*(const Entry& entry)>;

// A length as "m:ss", "h:mm:ss" from an hour on; "" when not known (< 0).
QString lengthText(int seconds);

// What an "#EXTINF:<seconds>,<title>" line says; nothing for another line.
struct Extinf {
    int seconds = -1; // -1: not known
    QString title;
};
std::optional<Extinf> extinfOf(const Entry& line);
// The "#EXTINF:" line among the lines that belong to the real entry at row
// (those right before it), the nearest one; -1 when it has none.
int extinfRow(const Entries& entries, int row);

// The file name of a path without its extension.
QString baseName(const Entry& entry);

// A file entry's row with titles shown: "Artist – Title" (the title alone
// without an artist), the title from the entry's "#EXTINF" line when it has
// one, else from the tags, else the file name without its extension; and
// its length as "m:ss", "" when not known.
struct SongRow {
    QString text;
    QString length;
};
SongRow songRow(const Entry& entry, const std::optional<Extinf>& extinf, const tags::Tags* tags);
// A file entry's tooltip: artist, title, album and length as far as known
// (the title from the "#EXTINF" line or the tags), then the path as the list
// shows it.
QString songDescription(const Entry& entry, const std::optional<Extinf>& extinf, const tags::Tags* tags);

// The songs of a list (its file entries) and how long they play together.
struct Totals {
    int songs = 0;
    qint64 seconds = 0; // of those with a known length
    int unknown = 0;    // songs without a known length
};
Totals totalsOf(const Entries& entries, const TagsOf& tagsOf);
// "200 songs, 13 h 20 min", with how many have no known length.
QString totalsText(const Totals& totals);

// The "#EXTINF" line a file entry gets from its tags: the whole seconds
// (-1 when not known), then "Artist - Title", the title alone without an
// artist, the file name when the file has no tags.
Entry extinfLine(const Entry& entry, const tags::Tags* tags);

// Add Titles from Tags: each file entry gets extinfLine right before it,
// instead of the "#EXTINF" line it had; its other '#' lines stay. "#EXTM3U"
// goes first when the list does not begin with it. Nothing when that would
// change no byte.
std::optional<Entries> withTitlesFromTags(const Entries& entries, const TagsOf& tagsOf);

// The "#EXTINF" lines a copied list gets, by the file each is for (as
// PlaylistModel::pathOf names it): one for each file entry with tags.
QHash<QByteArray, Entry> titlesForCopy(const Entries& entries, const std::function<QByteArray(const Entry&)>& pathOf,
                                       const TagsOf& tagsOf);
// Write titles from tags: each copy without an "#EXTINF" line among its
// lines gets its title line right before it, and the list "#EXTM3U" first
// when it lacks it and got any.
void addTitleLines(CopyPlan& plan, const QHash<QByteArray, Entry>& titles);

// Sort by Artist and Album: entries with tags by artist, album, disc, track,
// title, then path, names compared as the other sorts compare them; after
// them those without tags, by path. Each real entry keeps its lines before
// it and the header stays first, as in the other sorts.
Positions artistAlbumOrder(const Entries& entries, const TagsOf& tagsOf);

// The nearest rows first: first..last (those on screen), then one below and
// one above in turn, outwards to both ends of a list of count rows.
std::vector<int> rowsNearestFirst(int count, int first, int last);

// Whether the program shows titles: kept in the user's state folder, apart
// from the option store. A missing or unreadable file means no.
bool readShowTitles(const QString& stateFolder);
// "" when kept, else why not.
QString keepShowTitles(const QString& stateFolder, bool on);

} // namespace playlist
