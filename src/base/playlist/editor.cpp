#include "editor.h"

#include "cleanups.h"
#include "listfolder.h"
#include "shuffle.h"
#include "songs.h"

#include "platform/async.h"

#include <QThreadPool>

#include <algorithm>

namespace playlist {

bool holdsLineBreak(QByteArrayView name) { return name.contains('\n') || name.contains('\r'); }

namespace {

// What of arriving a playlist that keeps `keeping` entries besides takes: the
// names without a line break (unless asked not to look), all of them or none.
Refused admit(Entries& arriving, qsizetype keeping, bool lookForLineBreaks = true)
{
    Refused refused;
    if (lookForLineBreaks
        && std::any_of(arriving.begin(), arriving.end(), [](const Entry& entry) { return holdsLineBreak(entry); })) {
        Entries taken;
        for (Entry& entry : arriving)
            (holdsLineBreak(entry) ? refused.lineBreaks : taken).push_back(std::move(entry));
        arriving = std::move(taken);
    }
    const qsizetype wouldHold = keeping + qsizetype(arriving.size());
    if (wouldHold > kMaxEntries) {
        refused.wouldHold = wouldHold;
        arriving.clear();
    }
    return refused;
}

} // namespace

bool sameEntries(const Entries& a, const Entries& b)
{
    // Copies of one QByteArray share their bytes.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Entry& x, const Entry& y) {
               return x.constData() == y.constData() && x.size() == y.size();
           });
}

Editor::Editor(QObject* parent) : QObject(parent)
{
    m_history.setUndoLimit(kStepsKept);
    connect(&m_history, &QUndoStack::indexChanged, this, &Editor::playlistChanged);
}

Entry Editor::currentText() const
{
    if (m_current < 0 || m_current >= count())
        return {};
    return m_entries.at(m_current);
}

EditorState Editor::state() const { return {m_entries.entries(), m_cover.entries(), frame()}; }

size_t Editor::heldBytes() const
{
    size_t bytes = 0;
    for (int i = 0; i < m_history.count(); ++i)
        bytes += static_cast<const EditStep*>(m_history.command(i))->heldBytes();
    return bytes;
}

void Editor::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Editor::setButtons(const ButtonStates& states)
{
    if (states == m_buttons)
        return;
    m_buttons = states;
    emit buttonsChanged(states);
}

void Editor::restore(const Frame& frame, bool withFolder)
{
    if (withFolder) {
        m_folder = frame.folder;
        m_entries.setListFolder(m_folder);
    }
    setCurrent(frame.current >= 0 && frame.current < count() ? frame.current : -1);
    setButtons(frame.buttons);
}

void Editor::edit(const QString& label, bool clearsCurrent, const std::function<void(QUndoCommand*)>& noteChanges,
                  const std::function<void(ButtonStates&)>& rule, const std::optional<QByteArray>& folder)
{
    auto* step = new EditStep(*this, label, frame());
    noteChanges(step);
    // Set even when no entry changes: an empty list read still names the
    // folder that entries added later are meant against.
    const bool folderChanges = folder && *folder != m_folder;
    if (folder) {
        m_folder = *folder;
        m_entries.setListFolder(m_folder);
    }
    if (clearsCurrent)
        leaveNoneCurrent();
    const bool changes = step->childCount() > 0;
    if (changes)
        m_history.push(step);
    else
        delete step;
    ButtonStates states = m_buttons;
    rule(states);
    setButtons(states);
    if (changes)
        step->setAfter(frame());
    if (changes || folderChanges)
        emit playlistChanged();
}

void Editor::select(int row)
{
    setCurrent(row);
    ButtonStates states = m_buttons;
    applySelection(states, m_current, count(), currentText().isEmpty());
    setButtons(states);
}

Refused Editor::append(const QString& label, Entries added, bool enablesSaveAndRandom,
                       std::optional<QByteArray> folder)
{
    const Refused refused = admit(added, count());
    if (refused.full())
        folder.reset();
    // Every new entry goes to lst_mp3 and then to List2.
    edit(
        label, false,
        [&](QUndoCommand* step) {
            if (added.empty())
                return;
            new AppendEntries(m_entries, added, step);
            new AppendEntries(m_cover, added, step);
            makeSortKeys(added);
        },
        [&](ButtonStates& states) {
            if (enablesSaveAndRandom)
                applyAddOrLoad(states);
        },
        folder);
    return refused;
}

Refused Editor::add(const Entries& chosen) { return append(tr("Add"), chosen, true); }

Refused Editor::appendFound(const Entries& found) { return append(tr("Add"), found, false); }

Refused Editor::appendDropped(const Entries& dropped, const std::optional<QByteArray>& listFolder)
{
    return append(tr("Drop"), dropped, true, listFolder);
}

Refused Editor::appendOpened(const Entries& opened, const std::optional<QByteArray>& listFolder)
{
    return append(tr("Open"), opened, true, listFolder);
}

void Editor::remove()
{
    const bool removing = !currentText().isEmpty();
    const int row = m_current;
    // The cover list loses the entry at the same index, which after a move
    // may be another one; nothing reads it.
    edit(
        tr("Delete"), removing,
        [&](QUndoCommand* step) {
            if (!removing)
                return;
            new RemoveEntry(m_cover, row, step);
            new RemoveEntry(m_entries, row, step);
        },
        applyDelete);
}

bool Editor::canMove(Move how) const { return planMove(entries(), how, m_current, m_entries.hasEmpty()).has_value(); }

void Editor::move(Move how)
{
    const auto planned = planMove(entries(), how, m_current, m_entries.hasEmpty());
    if (!planned)
        return;
    static const char* const labels[] = {QT_TR_NOOP("First"), QT_TR_NOOP("Up"), QT_TR_NOOP("Down"),
                                         QT_TR_NOOP("Last")};
    // One entry changes its place; the rows between close up. The cover
    // list keeps its order.
    edit(
        tr(labels[int(how)]), true,
        [&](QUndoCommand* step) {
            if (planned->from != planned->to)
                new MoveEntry(m_entries, planned->from, planned->to, step);
        },
        [&](ButtonStates& states) { applyWalk(states, planned->walk); });
}

void Editor::random()
{
    // A generator seeded anew at every click; the step keeps the seed.
    const int n = count();
    const quint64 seed = newSeed();
    std::vector<int> drawn = drawOrder(n, seed);
    const bool keeps = std::is_sorted(drawn.begin(), drawn.end());
    edit(
        tr("Random"), true,
        [&](QUndoCommand* step) {
            if (!keeps)
                new Reorder(m_entries, seed, std::move(drawn), m_lastDraw, step);
        },
        [&](ButtonStates& states) {
            // The last draw took the entry that now stands last.
            applyWalk(states, shuffleWalk(n, n > 0 && entries().back().isEmpty(), m_entries.hasEmpty()));
            applyShuffled(states);
        });
}

Refused Editor::load(std::optional<Entries> read, const QByteArray& folder)
{
    Refused refused;
    if (read) {
        // A file's lines, split at every CR and LF, hold none; looking would
        // cost a full list's Load a tenth of its time.
        refused = admit(*read, 0, false);
        if (refused.full())
            read.reset();
    }
    const bool wasRead = read.has_value();
    edit(
        tr("Load"), read.has_value(),
        [&](QUndoCommand* step) {
            if (!read || (read->empty() && count() == 0))
                return;
            makeSortKeys(*read);
            new ReplaceList(m_cover, *read, step);
            new ReplaceList(m_entries, std::move(*read), step);
        },
        applyAddOrLoad, wasRead ? std::optional<QByteArray>(folder) : std::nullopt);
    return refused;
}

Refused Editor::restoreLastPlaylist(const KeptPlaylist& kept)
{
    Entries restored = kept.entries;
    const Refused refused = admit(restored, 0);
    if (refused.full())
        return refused;
    edit(
        tr("Restore Last Playlist"), true,
        [&](QUndoCommand* step) {
            // Only the folder differing is a step too: the entries are
            // read against it, and Ctrl+Z gives the old one back.
            if (restored == entries() && kept.folder == m_folder)
                return;
            makeSortKeys(restored);
            new ReplaceList(m_cover, restored, step);
            new ReplaceList(m_entries, std::move(restored), step);
        },
        applyAddOrLoad, kept.folder);
    return refused;
}

std::optional<Entries> Editor::entriesSavedInto(const QByteArray& folder) const
{
    return savedAsPaths(entries(), m_folder, folder);
}

void Editor::saved(const QByteArray& folder, std::optional<Entries> written)
{
    const bool rewrites = written && *written != entries();
    edit(
        tr("Save As.."), rewrites,
        [&](QUndoCommand* step) {
            if (!rewrites)
                return;
            // The cover list gets its relative paths rewritten by the same
            // rule, in its own order.
            if (sameEntries(m_cover.entries(), entries()))
                new ReplaceList(m_cover, *written, step);
            else if (std::optional<Entries> cover = savedAsPaths(m_cover.entries(), m_folder, folder))
                new ReplaceList(m_cover, std::move(*cover), step);
            new ReplaceList(m_entries, std::move(*written), step);
        },
        [&](ButtonStates& states) {
            // Saving makes every entry current in turn and leaves the last
            // one current.
            WalkOutcome walk;
            if (count() > 0) {
                walk.lastIndex = count() - 1;
                walk.countAtLast = count();
                walk.lastEmpty = entries().back().isEmpty();
                walk.anyEmpty = m_entries.hasEmpty();
                setCurrent(walk.lastIndex);
            }
            applyWalk(states, walk);
            applySaved(states);
        },
        folder);
}

void Editor::finderClosed()
{
    if (count() == 0)
        return;
    ButtonStates states = m_buttons;
    applyAddOrLoad(states);
    setButtons(states);
}

bool Editor::canRemoveDuplicates() const { return !duplicatePositions(entries()).empty(); }

bool Editor::canSortByPath() const { return !inPathOrder(entries()); }

bool Editor::canSortByFileName() const { return !inFileNameOrder(entries()); }

bool Editor::canReverseOrder() const { return !reversesToItself(entries()); }

// After a clean-up both lists hold the new list and nothing is current. When
// the cover list held what the playlist held, it changes alike; otherwise it
// is replaced by a copy of the result.
void Editor::cleanUp(const QString& label, const std::function<Entries()>& result,
                     const std::function<void(PlaylistModel&, QUndoCommand*)>& change)
{
    edit(
        label, true,
        [&](QUndoCommand* step) {
            if (sameEntries(m_cover.entries(), entries()))
                change(m_cover, step);
            else
                new ReplaceList(m_cover, result(), step);
            change(m_entries, step);
        },
        [&](ButtonStates& states) { applyCleanedUp(states, count() == 0); });
}

void Editor::reorder(const QString& label, const std::vector<int>& order)
{
    if (keepsOrder(order))
        return;
    cleanUp(
        label, [&] { return arranged(entries(), order); },
        [&](PlaylistModel& list, QUndoCommand* step) { new Reorder(list, order, step); });
}

void Editor::removePositions(const QString& label, const std::vector<int>& removed)
{
    if (removed.empty())
        return;
    cleanUp(
        label, [&] { return without(entries(), removed); },
        [&](PlaylistModel& list, QUndoCommand* step) { new RemovePositions(list, removed, step); });
}

void Editor::removeDuplicates() { removePositions(tr("Remove Duplicates"), duplicatePositions(entries())); }

void Editor::removeMissingFiles(const Entries& checked, const std::vector<int>& missing)
{
    if (sameEntries(checked, entries()))
        removePositions(tr("Remove Missing Files"), missing);
}

void Editor::sortByPath()
{
    finishSortKeys(SortKeys::ByPath);
    reorder(tr("Sort by Path"), pathOrder(entries(), &m_sortKeys));
}

void Editor::sortByFileName()
{
    finishSortKeys(SortKeys::ByFileName);
    reorder(tr("Sort by File Name"), fileNameOrder(entries(), &m_sortKeys));
}

namespace {

// One thread makes keys, whatever the number of lists waiting: beside the
// interface thread it leaves the other cores alone, and a sort that helps
// never competes with more than it. Made at first use, and so gone before
// what the making uses: its end waits for one still running at the end.
QThreadPool* sortKeyPool()
{
    static struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    } pool;
    return &pool;
}

} // namespace

// Keys are kept by bytes, so edits leave them right; only another language
// makes them wrong. Keys of entries long gone are let go all at once when
// they far outnumber the playlist.
void Editor::makeSortKeys(const Entries& entries)
{
    const QByteArray language = collatorLanguage();
    if (m_sortKeys.language() != language || m_sortKeys.size(SortKeys::ByPath) > 2 * size_t(kMaxEntries)) {
        // Let go on a pool thread: freeing a full table costs a Load's time.
        auto gone = std::make_shared<SortKeys>(std::exchange(m_sortKeys, SortKeys(language)));
        platform::runAsync(this, [gone]() mutable { gone.reset(); }, [] {}, sortKeyPool());
    }
    if (entries.empty())
        return;
    // Even which keys are there already is found off this thread: for a
    // full list, looking that up here would cost more than the Load itself.
    auto making = std::make_shared<SortKeyMaking>(std::make_shared<const Entries>(entries), m_sortKeys);
    m_makingKeys.push_back(making);
    platform::runAsync(
        this, [making] { making->run(); },
        [this, making] {
            takeSortKeys(*making, SortKeys::ByPath);
            takeSortKeys(*making, SortKeys::ByFileName);
        },
        sortKeyPool());
}

// Once kind is ready.
void Editor::takeSortKeys(SortKeyMaking& making, SortKeys::Kind kind)
{
    if (making.taken(kind))
        return;
    std::shared_ptr<const SortKeys::Table> made = making.take(kind);
    if (making.language() == m_sortKeys.language()) // else made before the language changed
        m_sortKeys.keep(kind, std::move(made));
    if (making.taken(SortKeys::ByPath) && making.taken(SortKeys::ByFileName))
        std::erase_if(m_makingKeys, [&](const auto& m) { return m.get() == &making; });
}

void Editor::finishSortKeys()
{
    finishSortKeys(SortKeys::ByPath);
    finishSortKeys(SortKeys::ByFileName);
}

void Editor::finishSortKeys(SortKeys::Kind kind)
{
    // In the order they started, each made beside its pool thread.
    const std::vector<std::shared_ptr<SortKeyMaking>> making = m_makingKeys;
    for (const auto& m : making) {
        if (m->taken(kind))
            continue;
        m->finish(kind);
        takeSortKeys(*m, kind);
    }
}

void Editor::reverseOrder()
{
    // Each file keeps its title line (#EXTINF) before it. Done in place: a
    // full list's order would be built, checked and applied for each list.
    // A list without lines is one run per entry, known without reading each.
    const ReversedRuns runs = m_entries.hasLines() ? reversedRunsOf(entries()) : ReversedRuns{0, count(), {}};
    if (reversesToItself(entries(), runs))
        return;
    cleanUp(
        tr("Reverse Order"), [&] { return arranged(entries(), reversedOrder(entries())); },
        [&](PlaylistModel& list, QUndoCommand* step) { new ReverseEntries(list, runs, step); });
}

bool Editor::canAddTitlesFromTags() const
{
    return withTitlesFromTags(entries(), m_entries.tagsLookup()).has_value();
}

void Editor::addTitlesFromTags()
{
    rewritePaths(tr("Add Titles from Tags"), withTitlesFromTags(entries(), m_entries.tagsLookup()));
}

bool Editor::canSortByArtistAndAlbum() const
{
    return !keepsOrder(artistAlbumOrder(entries(), m_entries.tagsLookup()));
}

void Editor::sortByArtistAndAlbum()
{
    reorder(tr("Sort by Artist and Album"), artistAlbumOrder(entries(), m_entries.tagsLookup()));
}

bool Editor::canMakePathsAbsolute() const { return hasRelativePaths(entries(), m_folder); }

bool Editor::canMakePathsRelative() const { return hasAbsolutePaths(entries(), m_folder); }

void Editor::rewritePaths(const QString& label, std::optional<Entries> rewritten)
{
    if (!rewritten || *rewritten == entries())
        return;
    cleanUp(
        label, [&] { return *rewritten; },
        [&](PlaylistModel& list, QUndoCommand* step) { new ReplaceList(list, *rewritten, step); });
}

void Editor::makePathsAbsolute() { rewritePaths(tr("Make Paths Absolute"), absolutePaths(entries(), m_folder)); }

void Editor::makePathsRelative() { rewritePaths(tr("Make Paths Relative"), relativePaths(entries(), m_folder)); }

bool Editor::relinkMissingFiles(const Entries& checked, const std::vector<Relink>& relinks)
{
    if (!sameEntries(checked, entries()))
        return false;
    rewritePaths(tr("Relink Missing Files"), relinked(entries(), relinks));
    return true;
}

} // namespace playlist
