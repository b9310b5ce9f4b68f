/*
 * Turns raw playlist entries, and whatever tags a lookup callback knows for them, into row texts,
 * tooltips, totals, "#EXTINF" lines and a sort order. A null tags pointer means nothing is known
 * and leads to the "#EXTINF" line or the file name instead. Display goes through titleOf and
 * secondsOf, so row and tooltip agree on title and length, and the totals count that same length.
 * Writing goes through extinfLine, used both for rewriting a list in place and for the hash that
 * addTitleLines later merges into a copy plan. The list functions keep no state between calls;
 * only the show-titles switch at the end is kept on disk.
 */
#include "songs.h"

#include "collation.h"
#include "entrykind.h"
#include "listfolder.h"
#include "playlistmodel.h"
#include "platform/boundedread.h"
#include "platform/number.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <numeric>
#include <string>

namespace playlist {

namespace {

constexpr QByteArrayView kExtinf("#EXTINF:");
constexpr QByteArrayView kHeader("#EXTM3U");
const QString kShowTitlesFile = QStringLiteral("show-titles");

// Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the name.
// The result is a view, to be used only while the entry lives.
QByteArrayView fileNamePart(const Entry& entry)
{
    const QByteArrayView path = withoutBom(entry);
    return path.sliced(path.lastIndexOf('/') + 1);
}

QString fileName(const Entry& entry)
{
    const QByteArrayView name = fileNamePart(entry);
    return PlaylistModel::displayText(QByteArray(name.data(), name.size()));
}

bool isFile(const Entry& entry) { return kindOf(entry) == EntryKind::File; }

bool isExtinf(const Entry& entry) { return withoutBom(entry).startsWith(kExtinf); }

// The title a song goes by: the "#EXTINF" title, the tags' title, the name.
QString titleOf(const Entry& entry, const std::optional<Extinf>& extinf, const tags::Tags* tags)
{
    // An empty title counts as missing: "#EXTINF:215," still gives a length but leaves the title
    // to the tags or the name.
    if (extinf && !extinf->title.isEmpty())
        return extinf->title;
    if (tags && !tags->title.isEmpty())
        return tags->title;
    return baseName(entry);
}

// The tags' length when they know it, else the "#EXTINF" line's.
int secondsOf(const std::optional<Extinf>& extinf, const tags::Tags* tags)
{
    // Here the tags go first, the reverse of titleOf. A tag length of 0 is taken as known, while a
    // 0 in the "#EXTINF" line counts as unknown and gives -1.
    if (tags && tags->seconds >= 0)
        return tags->seconds;
    return extinf && extinf->seconds > 0 ? extinf->seconds : -1;
}

// A record can be there and yet hold no tags. Folding that case into nullptr lets callers test one
// pointer; the record's seconds must then be read from the original pointer, as extinfLine does.
const tags::Tags* withTags(const tags::Tags* tags) { return tags && tags->hasTags() ? tags : nullptr; }

} // namespace

QString lengthText(int seconds)
{
    if (seconds < 0)
        return {};
    // 3725 seconds give h = 1, m = 62 % 60 = 2 and s = 5, shown as "1:02:05"; 65 seconds give
    // "1:05", the minutes not padded when there is no hour.
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

std::optional<Extinf> extinfOf(const Entry& line)
{
    const QByteArrayView text = withoutBom(line);
    if (!text.startsWith(kExtinf))
        return std::nullopt;
    const QByteArrayView rest = text.sliced(kExtinf.size());
    // Without a comma the whole rest is searched for the length and the title stays empty.
    const qsizetype comma = rest.indexOf(',');
    Extinf extinf;
    // "#EXTINF:123 tvg-id=\"…\",Title": the length is the leading number.
    const QByteArrayView length = comma < 0 ? rest : rest.first(comma);
    // Counts the digits after an optional minus. Stopping at nine keeps the number at 999999999 or
    // less, which fits an int, so toInt cannot overflow.
    qsizetype digits = 0;
    const bool negative = length.startsWith('-');
    while (qsizetype(negative) + digits < length.size() && digits < 9
           && length[qsizetype(negative) + digits] >= '0' && length[qsizetype(negative) + digits] <= '9')
        ++digits;
    // A negative length such as "-1" has digits but is skipped, so seconds keeps its default of
    // -1, not known. Text without leading digits ends the same way.
    if (digits > 0 && !negative)
        extinf.seconds = QByteArrayView(length.sliced(0, digits)).toInt();
    if (comma >= 0) {
        const QByteArrayView title = rest.sliced(comma + 1);
        extinf.title = PlaylistModel::displayText(QByteArray(title.data(), title.size())).trimmed();
    }
    return extinf;
}

int extinfRow(const Entries& entries, int row)
{
    // Walks upwards and stops at the first real entry, so a line that belongs to the song above is
    // not taken for this one. Row 0 has nothing before it and gives -1.
    for (int i = row - 1; i >= 0 && isLineEntry(entries[size_t(i)]); --i) {
        if (isExtinf(entries[size_t(i)]))
            return i;
    }
    return -1;
}

QString baseName(const Entry& entry)
{
    const QString name = fileName(entry);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character starts an extension: "a.b.mp3" becomes "a.b", while
    // ".mp3" stays whole instead of becoming empty.
    return dot > 0 ? name.first(dot) : name;
}

SongRow songRow(const Entry& entry, const std::optional<Extinf>& extinf, const tags::Tags* tags)
{
    SongRow row;
    const QString title = titleOf(entry, extinf, tags);
    // An "#EXTINF" title names the song as the list's maker wrote it, artist
    // and all.
    const bool fromExtinf = extinf && !extinf->title.isEmpty();
    // The artist is also put before a title that fell back to the file name: tags with an artist
    // but no title show the artist, a dash and the base name.
    row.text = !fromExtinf && tags && !tags->artist.isEmpty() ? tags->artist + QStringLiteral(" \u2013 ") + title : title;
    row.length = lengthText(secondsOf(extinf, tags));
    return row;
}

QString songDescription(const Entry& entry, const std::optional<Extinf>& extinf, const tags::Tags* tags)
{
    QStringList lines;
    // The artist line depends on the tags alone, so it appears even when the title comes from an
    // "#EXTINF" line that may name the artist too.
    if (tags && !tags->artist.isEmpty())
        lines << QCoreApplication::translate("playlist::Songs", "Artist: %1").arg(tags->artist);
    // The name is the path's own last part: said once, below.
    if (const QString title = titleOf(entry, extinf, tags); (extinf && !extinf->title.isEmpty()) || (tags && !tags->title.isEmpty()))
        lines << QCoreApplication::translate("playlist::Songs", "Title: %1").arg(title);
    if (tags && !tags->album.isEmpty())
        lines << QCoreApplication::translate("playlist::Songs", "Album: %1").arg(tags->album);
    if (const QString length = lengthText(secondsOf(extinf, tags)); !length.isEmpty())
        lines << QCoreApplication::translate("playlist::Songs", "Length: %1").arg(length);
    lines << PlaylistModel::displayText(entry);
    return lines.join(QLatin1Char('\n'));
}

// One pass that gives each song the same "#EXTINF" line extinfRow would find: a later one replaces
// an earlier one, so the nearest before the song counts.
Totals totalsOf(const Entries& entries, const TagsOf& tagsOf)
{
    Totals totals;
    std::optional<Extinf> extinf;
    for (const Entry& entry : entries) {
        if (isLineEntry(entry)) {
            if (isExtinf(entry))
                extinf = extinfOf(entry);
            continue;
        }
        if (isFile(entry)) {
            ++totals.songs;
            const int seconds = secondsOf(extinf, tagsOf(entry));
            if (seconds >= 0)
                totals.seconds += seconds;
            else
                ++totals.unknown;
        }
        // Reset after every real entry, also one that is not a file. Otherwise its "#EXTINF"
        // length would be counted for the next song.
        extinf.reset();
    }
    return totals;
}

QString totalsText(const Totals& totals)
{
    using platform::number;
    const QString songs = totals.songs == 1 ? QCoreApplication::translate("playlist::Songs", "1 song") : QCoreApplication::translate("playlist::Songs", "%1 songs").arg(number(totals.songs));
    // Rounds to the nearest minute before splitting into hours: 89 seconds give 1 minute, 90 give
    // 2. 3570 seconds round up to 60 minutes and so read as "1 h 0 min", not "60 min".
    const qint64 minutes = (totals.seconds + 30) / 60;
    const QString length = minutes >= 60 ? QCoreApplication::translate("playlist::Songs", "%1 h %2 min").arg(number(int(minutes / 60))).arg(minutes % 60)
                                         : QCoreApplication::translate("playlist::Songs", "%1 min").arg(minutes);
    QString text = songs + QStringLiteral(", ") + length;
    if (totals.unknown == 1)
        text += QCoreApplication::translate("playlist::Songs", " (1 without a known length)");
    else if (totals.unknown > 1)
        text += QCoreApplication::translate("playlist::Songs", " (%1 without a known length)").arg(number(totals.unknown));
    return text;
}

Entry extinfLine(const Entry& entry, const tags::Tags* tags)
{
    QString title;
    // Without a title the full file name is used, extension included, unlike the row text, which
    // drops it. An artist still goes before it, as in "Artist - song.mp3".
    if (const tags::Tags* named = withTags(tags)) {
        title = named->title.isEmpty() ? fileName(entry) : named->title;
        if (!named->artist.isEmpty())
            title = named->artist + QStringLiteral(" - ") + title;
    } else {
        title = fileName(entry);
    }
    // One line: a line break in a tag would start an entry of its own, and
    // no control character belongs in a title.
    for (QChar& c : title) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    // Taken from tags, not from named: a file without tags can still have a known length, which is
    // then written beside its file name.
    const int seconds = tags && tags->seconds >= 0 ? tags->seconds : -1;
    return "#EXTINF:" + QByteArray::number(seconds) + ',' + title.toUtf8();
}

std::optional<Entries> withTitlesFromTags(const Entries& entries, const TagsOf& tagsOf)
{
    Entries out;
    out.reserve(entries.size() + entries.size() / 2 + 1);
    // From here on out[0] is the header, the list's own or the one added. The backward walk below
    // relies on that.
    const bool header = !entries.empty() && withoutBom(entries.front()).startsWith(kHeader);
    if (!header)
        out.emplace_back(kHeader.toByteArray());
    bool any = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!isFile(entry)) {
            out.push_back(entry);
            continue;
        }
        // Remembers that there was a song at all. A list without one is left alone, even though
        // out may already differ from it by the added header.
        any = true;
        // The entry's own "#EXTINF" lines are those right before it, among
        // its lines; they are replaced, its other lines stay.
        size_t own = out.size();
        // Walks back over the lines already copied to out and stops at the previous real entry, or
        // at index 1 to spare the header. With header, "#EXTINF:5,Old", "#x" and then a.mp3, own
        // ends at 1; the old line is erased and "#x" stays, followed by the new line and a.mp3.
        while (own > 1 && isLineEntry(out[own - 1]))
            --own;
        out.erase(std::remove_if(out.begin() + qsizetype(own), out.end(), isExtinf), out.end());
        out.push_back(extinfLine(entry, tagsOf(entry)));
        out.push_back(entry);
    }
    // Comparing the whole result makes a second run with the same tags return nothing, so the
    // caller sees no change to apply.
    if (!any || out == entries)
        return std::nullopt;
    return out;
}

QHash<QByteArray, Entry> titlesForCopy(const Entries& entries, const std::function<QByteArray(const Entry&)>& pathOf,
                                       const TagsOf& tagsOf)
{
    QHash<QByteArray, Entry> titles;
    for (const Entry& entry : entries) {
        if (!isFile(entry))
            continue;
        // Files without tags are left out, so a copy gets no title line made of a bare file name.
        // If two entries give the same path, the later insert replaces the earlier one.
        if (const tags::Tags* tags = withTags(tagsOf(entry)))
            titles.insert(pathOf(entry), extinfLine(entry, tags));
    }
    return titles;
}

// Rebuilds the plan's lines in a new vector, moving each over and slipping title lines in between.
// The keys in titles must have the form cleanedPath gives a source path, or nothing is found and
// the plan keeps its lines as they are.
void addTitleLines(CopyPlan& plan, const QHash<QByteArray, Entry>& titles)
{
    if (titles.isEmpty())
        return;
    std::vector<CopyPlan::Line> out;
    out.reserve(plan.lines.size() * 2 + 1);
    size_t own = 0; // where the lines of the next entry begin in out
    bool added = false;
    for (CopyPlan::Line& line : plan.lines) {
        // isName is asked first, so a name whose text looks like a '#' line still counts as an
        // entry and ends the group of lines before it.
        if (!line.isName && isLineEntry(line.text)) {
            out.push_back(std::move(line));
            continue;
        }
        if (line.isName && line.file >= 0) {
            // Looks only from own on, at the lines since the previous entry, so that entry's title
            // does not count for this one.
            const bool titled = std::any_of(out.begin() + qsizetype(own), out.end(),
                                            [](const CopyPlan::Line& l) { return isExtinf(l.text); });
            const auto title = titles.constFind(cleanedPath(plan.files[size_t(line.file)].source));
            if (!titled && title != titles.cend()) {
                // The new line carries the file index of the copy it describes, but is not marked
                // as a name.
                out.push_back({line.file, false, *title});
                added = true;
            }
        }
        out.push_back(std::move(line));
        own = out.size();
    }
    // Inserted last, because only now is it known whether any title was added; a plan that got
    // none keeps its beginning. The -1 ties the header to no file.
    if (added && (out.empty() || !withoutBom(out.front().text).startsWith(kHeader)))
        out.insert(out.begin(), CopyPlan::Line{-1, false, kHeader.toByteArray()});
    plan.lines = std::move(out);
}

// Cuts the list into groups, sorts keys that stand for the groups and writes the groups' positions
// out in the new order. Each index of entries comes out exactly once, so the result is a
// permutation.
Positions artistAlbumOrder(const Entries& entries, const TagsOf& tagsOf)
{
    // The header, each real entry with the lines before it, the lines after
    // the last real entry.
    const size_t headerEnd = !entries.empty() && withoutBom(entries.front()).startsWith(kHeader) ? 1 : 0;
    // Group k covers the indexes start[k] to at[k], the real entry last. For header, "#a", x, y,
    // "#end" the groups are 1..2 and 3..3, and open ends at 4. If y sorts before x, the result is
    // 0, 3, 1, 2, 4.
    std::vector<int> start;
    std::vector<int> at;
    size_t open = headerEnd;
    for (size_t i = headerEnd; i < entries.size(); ++i) {
        if (isLineEntry(entries[i]))
            continue;
        start.push_back(int(open));
        at.push_back(int(i));
        open = i + 1;
    }

    // The sort keys are made once per entry, not in every comparison. k leads back to the group
    // after sorting, and bytes is a view into entries, which outlives this vector.
    struct Keyed {
        bool tagged = false;
        QByteArray artist, album, title, path;
        int disc = 0, track = 0;
        QByteArrayView bytes;
        int k = 0;
    };
    NaturalCollator keys;
    std::vector<Keyed> keyed(at.size());
    for (size_t k = 0; k < at.size(); ++k) {
        const Entry& entry = entries[size_t(at[k])];
        Keyed& one = keyed[k];
        one.k = int(k);
        one.bytes = entry;
        one.path = keys.sortKey(PlaylistModel::displayText(entry));
        const tags::Tags* tags = isFile(entry) ? withTags(tagsOf(entry)) : nullptr;
        // The other fields stay at their defaults; the comparison does not look at them for an
        // entry without tags.
        if (!tags)
            continue;
        one.tagged = true;
        one.artist = keys.sortKey(tags->artist);
        one.album = keys.sortKey(tags->album);
        one.title = keys.sortKey(tags->title);
        one.disc = tags->disc;
        one.track = tags->track;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Tagged entries go first. This must be settled before the tag fields are compared, which
        // happens only when both sides have tags.
        if (a.tagged != b.tagged)
            return a.tagged;
        if (a.tagged) {
            if (int c = a.artist.compare(b.artist))
                return c < 0;
            if (int c = a.album.compare(b.album))
                return c < 0;
            // Disc goes before track, so track 9 of disc 1 comes before track 1 of disc 2.
            if (a.disc != b.disc)
                return a.disc < b.disc;
            if (a.track != b.track)
                return a.track < b.track;
            if (int c = a.title.compare(b.title))
                return c < 0;
        }
        if (int c = a.path.compare(b.path))
            return c < 0;
        // Paths with equal sort keys can still differ in their bytes, which then decide. Entries
        // equal in bytes too keep their list order through the stable sort.
        return a.bytes < b.bytes;
    });

    Positions out;
    out.reserve(entries.size());
    for (size_t i = 0; i < headerEnd; ++i)
        out.push_back(int(i));
    for (const Keyed& one : keyed)
        for (int i = start[size_t(one.k)]; i <= at[size_t(one.k)]; ++i)
            out.push_back(i);
    // open still points past the last real entry, so this adds the trailing lines; without any
    // real entry it adds everything after the header.
    for (size_t i = open; i < entries.size(); ++i)
        out.push_back(int(i));
    return out;
}

std::vector<int> rowsNearestFirst(int count, int first, int last)
{
    std::vector<int> rows;
    if (count <= 0)
        return rows;
    // clamp needs a lower bound no greater than the upper one, hence the early return for an empty
    // list. Limiting last by the clamped first turns a reversed or outlying range into at least
    // one valid row.
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    rows.reserve(size_t(count));
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    // Goes on until both sides have run out; the side that ends first is just skipped. Count 6
    // with rows 2 to 3 gives 2, 3, 4, 1, 5, 0.
    for (int below = last + 1, above = first - 1; below < count || above >= 0; ++below, --above) {
        if (below < count)
            rows.push_back(below);
        if (above >= 0)
            rows.push_back(above);
    }
    return rows;
}

bool readShowTitles(const QString& stateFolder)
{
    const platform::BoundedRead read = platform::readWholeFile(QDir(stateFolder).filePath(kShowTitlesFile), 16);
    // Trimmed because keepShowTitles writes a line break after the digit. Any other content counts
    // as off.
    return read.status == platform::BoundedRead::Status::Ok && read.bytes.trimmed() == "1";
}

QString keepShowTitles(const QString& stateFolder, bool on)
{
    // The folder is seen to first, and a refusal ends the call before anything is written. Its
    // text goes back as the reason.
    if (const QString refused = platform::privateFolder(stateFolder); !refused.isEmpty())
        return refused;
    const platform::FileWrite write = platform::writeWholeFile(QDir(stateFolder).filePath(kShowTitlesFile),
                                                               on ? "1\n" : "0\n", platform::FileAccess::OwnerOnly);
    return write.written ? QString() : write.describe();
}

} // namespace playlist
