/*
 * Works out a copy of a playlist before a byte is written, and gives the rules applied while the
 * copy runs. planCopy probes the entries, collects the distinct files, then gives each a name that
 * no other holds; copiedListBytes later turns the plan and the names really used into the new
 * list. When the destination objects to a name, CopyNames hands out a NameSequence that offers
 * substitutes. Names are compared through nameKey, so one safeNames flag decides case and length
 * rules throughout. The disk is seen only through callbacks passed in.
 */
#include "copyplan.h"

#include "listfolder.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <limits>
#include <map>
#include <set>
#include <utility>

namespace playlist {
namespace {

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("\\:*?\"<>|");
    return forbidden.contains(c) || c.category() == QChar::Other_Control;
}

QString decodedName(const QByteArray& name)
{
    // Stateless makes a sequence broken off at the end count as an error; otherwise the decoder
    // would hold it back for more input and the name would pass as valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(name);
    // Latin-1 gives each byte a character of its own, so this second reading cannot fail.
    if (utf8.hasError())
        return QString::fromLatin1(name);
    return text;
}

QString withoutTrailingDotsAndBlanks(QString text)
{
    while (!text.isEmpty() && (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' '))))
        text.chop(1);
    return text;
}

// The length a destination counts: UTF-16 units on FAT, bytes elsewhere.
qsizetype lengthOf(const QByteArray& name, bool safeNames)
{
    return safeNames ? QString::fromUtf8(name).size() : name.size();
}

// Drops the last character, never half of one: a UTF-8 sequence goes whole.
void chopCharacter(QByteArray& bytes)
{
    // Needs at least one byte. For the bytes 61 C3 A9 ("aé") end starts at 2, steps back over the
    // continuation byte A9 to C3 and leaves just 61.
    qsizetype end = bytes.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
}

// ".mp3" of "song.mp3"; nothing for ".hidden" or "README".
std::pair<QByteArray, QByteArray> splitExtension(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    // -1 means no dot and 0 a leading one; in both cases the whole name is the base.
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

// prefix + base + suffix + extension, the base cut short to fit; a very long
// "extension" is taken as part of the base.
QByteArray fitted(const QByteArray& prefix, QByteArray base, const QByteArray& suffix, QByteArray extension,
                  bool safeNames)
{
    // The parts that are not to be cut. If they alone fill the limit, no base could remain, so the
    // extension gives up its protection and is cut from the end along with the base.
    const qsizetype fixed = lengthOf(prefix + suffix + extension, safeNames);
    if (fixed >= kMaxNameLength) {
        base += extension;
        extension.clear();
    }
    QByteArray name = prefix + base + suffix + extension;
    // Takes one character per pass and measures again, since a character may count as several
    // bytes or two UTF-16 units. 300 letters with ".mp3" end as 251 letters and ".mp3"; with the
    // suffix " (2)" as well, 247 letters stay.
    while (lengthOf(name, safeNames) > kMaxNameLength && !base.isEmpty()) {
        chopCharacter(base);
        name = prefix + base + suffix + extension;
    }
    // Reached with something to cut only when prefix and suffix are too long by themselves; by
    // then base and extension are both empty.
    while (lengthOf(name, safeNames) > kMaxNameLength)
        chopCharacter(name);
    return name;
}

QByteArray baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

int digitsFor(std::size_t count)
{
    // At least three digits, more when the count needs them: 12 gives 3, 1000 gives 4.
    int digits = 1;
    for (std::size_t rest = count; rest >= 10; rest /= 10)
        ++digits;
    return std::max(3, digits);
}

} // namespace

bool hasFileEntries(const Entries& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const Entry& entry) { return namesFile(entry); });
}

QByteArray safeFileName(const QByteArray& name)
{
    QString text = decodedName(name);
    for (QChar& c : text)
        if (isForbidden(c))
            c = QLatin1Char('_');
    text = withoutTrailingDotsAndBlanks(text);
    // A name such as "..." has nothing left by now, and a file cannot go without a name.
    if (text.isEmpty())
        return QByteArrayLiteral("_");
    const auto [base, extension] = splitExtension(text.toUtf8());
    QByteArray cut = fitted({}, base, {}, extension, true);
    // A cut without an extension can end in a blank again.
    return withoutTrailingDotsAndBlanks(QString::fromUtf8(cut)).toUtf8();
}

QByteArray plainFileName(const QByteArray& name)
{
    // Splitting "é" into "e" and a combining accent lets the loop drop the accent and keep the
    // letter, so "Café.mp3" becomes "Cafe.mp3". A letter without a decomposition, such as "ø",
    // turns into '_'.
    const QString decomposed = decodedName(name).normalized(QString::NormalizationForm_D);
    QString text;
    text.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        // The accents, and the marks that only vary how a character is drawn.
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing)
            continue;
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && !isForbidden(c)) {
            text += c;
            continue;
        }
        // One '_' for a character outside the BMP, not one for each half.
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate())
            ++i;
        text += QLatin1Char('_');
    }
    // The text is plain ASCII here; this pass adds the trimming of dots and blanks, the "_" for an
    // empty name and the cut to length.
    return safeFileName(text.toUtf8());
}

QByteArray nameKey(const QByteArray& name, bool safeNames)
{
    // A key is for comparing only and is not a name to write: "Song.MP3" and "song.mp3" share the
    // key "song.mp3" where names must be safe, and stay apart elsewhere.
    return safeNames ? QString::fromUtf8(name).toCaseFolded().toUtf8() : name;
}

QByteArray variantName(const QByteArray& name, int n, bool safeNames)
{
    const auto [base, extension] = splitExtension(name);
    // The number counts as suffix, so a long name loses letters of its base and not the number
    // that tells it from the others.
    return fitted({}, base, " (" + QByteArray::number(n) + ')', extension, safeNames);
}

namespace {

// The one search for a free name: the variants of name after the n-th, up to
// the most-th; *n is left at the one given. Empty when all are taken.
QByteArray freeVariant(const QByteArray& name, int* n, int most, bool safeNames,
                       const std::function<bool(const QByteArray&)>& isTaken)
{
    while (*n < most) {
        // Counts up before trying, so a caller that starts with 1 gets "(2)" first, and a later
        // call goes on after the last one given.
        const QByteArray variant = variantName(name, ++*n, safeNames);
        if (!isTaken(variant))
            return variant;
    }
    return {};
}

} // namespace

// m_base copies m_planned, which works because m_planned is declared first and so is initialised
// first.
NameSequence::NameSequence(QByteArray planned, bool safeNames, std::function<bool(const QByteArray&)> isTaken)
    : m_planned(std::move(planned)), m_base(m_planned), m_safeNames(safeNames), m_isTaken(std::move(isTaken))
{
}

// Steps through two stages: variants of the planned name, then, after a refusal, the plain form
// and its variants. A name handed out is not marked as taken here; that is left to the caller.
QByteArray NameSequence::next(bool refused)
{
    // A destination that refuses a name is done with the ways a name can
    // be plainer after the plain form.
    constexpr int kMostVariants = 1000;
    if (refused) {
        // The plain form or a variant of it was refused too, so the sequence ends.
        if (m_plain)
            return {};
        m_plain = true;
        m_base = plainFileName(m_planned);
        // The plain form is a new base, so its variants begin at "(2)" again.
        m_n = 1;
        // Offering the very name that was just refused would gain nothing.
        if (m_base == m_planned)
            return {};
        // If another file holds the plain form, control falls through to its variants.
        if (!m_isTaken(m_base))
            return m_base;
    }
    return freeVariant(m_base, &m_n, kMostVariants, m_safeNames, m_isTaken);
}

CopyPlan planCopy(const Entries& entries, const QByteArray& listFolder, const CopyOptions& options,
                  const SourceProbe& probe)
{
    CopyPlan plan;
    plan.safeNames = options.safeNames;
    plan.listName = options.safeNames ? safeFileName(options.listName) : options.listName;

    // First which files there are, then their names: the numbers' width
    // depends on how many there are.
    std::vector<CopyPlan::Line> waiting; // '#' and empty lines before their entry
    // Device and inode of a source, mapped to its index in plan.files; this is how two paths to
    // one file are recognised.
    std::map<std::pair<quint64, quint64>, int> fileOf;
    // The header is the list's own: it goes with no file.
    const bool header = !entries.empty() && isListHeader(entries.front());
    if (header)
        plan.lines.push_back({-1, false, entries.front()});
    for (auto at = entries.begin() + (header ? 1 : 0); at != entries.end(); ++at) {
        const Entry& entry = *at;
        if (isLineEntry(entry)) {
            waiting.push_back({-1, false, entry});
            continue;
        }
        int file = -1;
        bool isName = false;
        if (kindOf(entry) == EntryKind::WindowsPath) {
            // Read against any folder here it would name some other file.
            plan.skipped.push_back(
                {withoutBom(entry).toByteArray(),
                 QCoreApplication::translate("playlist::CopyPlan", "a Windows drive or share, not a file here")});
            // The lines waiting for this entry go with it, or a title would end up above the next
            // song.
            waiting.clear();
            continue;
        }
        if (namesFile(entry)) {
            const QByteArray path = resolvedEntry(entry, listFolder);
            const SourceFile source = probe(path);
            if (!source.readable) {
                plan.skipped.push_back({path, source.problem});
                waiting.clear();
                continue;
            }
            const auto identity = std::make_pair(source.device, source.inode);
            const auto known = fileOf.find(identity);
            // With numbering a repeated file gets a new index each time; emplace then leaves the
            // first index in the map, which is not consulted in that mode.
            if (!options.number && known != fileOf.end()) {
                file = known->second;
            } else {
                file = static_cast<int>(plan.files.size());
                plan.files.push_back({path, {}, source.size, source.device, source.inode});
                plan.totalBytes += source.size;
                fileOf.emplace(identity, file);
            }
            isName = true;
        }
        // The lines held back now learn which file they depend on. Before a stream address file is
        // still -1, so they stay in the list unconditionally.
        for (CopyPlan::Line& line : waiting) {
            line.file = file;
            plan.lines.push_back(std::move(line));
        }
        waiting.clear();
        plan.lines.push_back({file, isName, isName ? QByteArray() : entry});
    }
    // Lines after the last entry belong to no file and keep -1.
    for (CopyPlan::Line& line : waiting)
        plan.lines.push_back(std::move(line));

    // The list's own name is reserved first, so a source file called like it becomes a variant,
    // "playlist (2).m3u" for instance, and the two do not collide.
    std::set<QByteArray> taken{nameKey(plan.listName, plan.safeNames)};
    // A file that lies in the destination already keeps its name first, so
    // that no other file of that name pushes it into a copy beside itself.
    std::vector<bool> inPlace(plan.files.size(), false);
    if (!options.number && !options.destination.isEmpty()) {
        const QByteArray folder =
            options.destination.endsWith('/') ? options.destination : options.destination + '/';
        for (std::size_t i = 0; i < plan.files.size(); ++i) {
            const QByteArray name = baseName(plan.files[i].source);
            const SourceFile there = probe(folder + name);
            // The same name is not enough: device and inode must show that it is the very file,
            // and the name must still be free.
            if (!there.readable || there.device != plan.files[i].device || there.inode != plan.files[i].inode
                || taken.count(nameKey(name, plan.safeNames)))
                continue;
            plan.files[i].name = name;
            taken.insert(nameKey(name, plan.safeNames));
            inPlace[i] = true;
        }
    }
    const int digits = digitsFor(plan.files.size());
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        if (inPlace[i])
            continue;
        QByteArray name = baseName(plan.files[i].source);
        if (plan.safeNames)
            name = safeFileName(name);
        if (options.number)
            name = QByteArray::number(qulonglong(i + 1)).rightJustified(digits, '0') + ' ' + name;
        // Fitted again because the number in front may have pushed the name over the limit.
        const auto [base, extension] = splitExtension(name);
        QByteArray chosen = fitted({}, base, {}, extension, plan.safeNames);
        const auto isTaken = [&](const QByteArray& candidate) {
            return taken.count(nameKey(candidate, plan.safeNames)) > 0;
        };
        int n = 1;
        // Searches from the uncut name, as variantName does its own cutting to make room for the
        // number.
        if (isTaken(chosen))
            chosen = freeVariant(name, &n, std::numeric_limits<int>::max(), plan.safeNames, isTaken);
        taken.insert(nameKey(chosen, plan.safeNames));
        plan.files[i].name = chosen;
    }
    return plan;
}

QByteArray copiedListBytes(const CopyPlan& plan, const std::vector<QByteArray>& names)
{
    QByteArray bytes;
    for (const CopyPlan::Line& line : plan.lines) {
        // A names vector shorter than plan.files is allowed: files beyond its end count as not
        // copied. With names {"", "b.mp3"} the lines of file 0 go, those of file 1 stay, and so do
        // lines with -1.
        const bool copied = line.file < 0
                            || (static_cast<std::size_t>(line.file) < names.size() && !names[line.file].isEmpty());
        if (!copied)
            continue;
        const QByteArray& text = line.isName ? names[line.file] : line.text;
        // Saved lists leave empty entries out.
        if (text.isEmpty())
            continue;
        bytes += text;
        bytes += "\r\n";
    }
    return bytes;
}

// Keeps a reference to the plan, which must therefore outlive this object. Planned names are
// reserved up front, so a substitute for one file does not use up the name of another still to
// come.
CopyNames::CopyNames(const CopyPlan& plan) : m_plan(plan)
{
    take(plan.listName);
    for (const PlannedFile& file : plan.files)
        take(file.name);
}

bool CopyNames::isTaken(const QByteArray& name) const { return m_taken.count(nameKey(name, m_plan.safeNames)) > 0; }

void CopyNames::take(const QByteArray& name) { m_taken.insert(nameKey(name, m_plan.safeNames)); }

NameSequence CopyNames::othersFor(int file) const
{
    return NameSequence(m_plan.files[static_cast<std::size_t>(file)].name, m_plan.safeNames,
                        [this](const QByteArray& name) { return isTaken(name); });
}

QByteArray earlierCopyName(const CopyPlan& plan, int file, const CopyNames& names, const SizeThere& sizeThere)
{
    const PlannedFile& planned = plan.files[static_cast<std::size_t>(file)];
    // Anything under the planned name settles it, whatever its size, even something that is not a
    // regular file.
    if (sizeThere(planned.name) != kNothingThere)
        return planned.name;
    NameSequence others = names.othersFor(file);
    // Replays what a copy does after a refusal: the plain form first, then its variants. If
    // "e.mp3" holds another size and "e (2).mp3" the right one, the second is returned.
    for (QByteArray name = others.next(true); !name.isEmpty(); name = others.next(false)) {
        const qint64 size = sizeThere(name);
        if (size == planned.size)
            return name;
        // A copy would have used this free name, so looking further along makes no sense.
        if (size == kNothingThere)
            break;
    }
    return {};
}

qint64 spaceNeeded(const CopyPlan& plan, qint64 listBytes, qint64 blockSize, const SizeThere& sizeThere)
{
    // A block size of zero or less would break the division below; 1 means no rounding.
    const qint64 block = std::max<qint64>(blockSize, 1);
    const auto takes = [&](const QByteArray& name, qint64 size) -> qint64 {
        if (sizeThere(name) == size)
            return 0;
        // Rounds up to whole blocks: 5000 bytes in blocks of 4096 give 9095 / 4096 = 2 blocks,
        // 8192 bytes. An empty file adds nothing.
        return (size + block - 1) / block * block;
    };
    qint64 needed = takes(plan.listName, listBytes);
    for (const PlannedFile& file : plan.files)
        needed += takes(file.name, file.size);
    return needed;
}

std::vector<QByteArray> strayCopies(const CopyPlan& plan, const std::vector<QByteArray>& made)
{
    std::vector<QByteArray> strays;
    // Keeps the order of made. If a first round made "a?.mp3" and the plan now says "a_.mp3", the
    // first is a stray.
    for (const QByteArray& name : made)
        if (std::none_of(plan.files.begin(), plan.files.end(),
                         [&](const PlannedFile& file) { return file.name == name; }))
            strays.push_back(name);
    return strays;
}

ListThere listThere(qint64 size, const std::function<std::optional<QByteArray>()>& read, const std::vector<QByteArray>& ours,
                    bool destinationIsListFolder)
{
    // Covers both kNothingThere and kNotAFile.
    if (size < 0)
        return ListThere::Nothing;
    std::optional<QByteArray> there;
    bool readYet = false;
    for (const QByteArray& bytes : ours) {
        // Comparing sizes first avoids reading a list that cannot match; the read happens at most
        // once, however many candidates have that size.
        if (bytes.size() != size)
            continue;
        if (!readYet) {
            there = read();
            readYet = true;
        }
        // An unreadable list is an empty optional, which equals no bytes, so it falls through to
        // the answers for a different list.
        if (there == bytes)
            return ListThere::TheSameBytes;
    }
    return destinationIsListFolder ? ListThere::TheListCopied : ListThere::AnotherList;
}

} // namespace playlist
