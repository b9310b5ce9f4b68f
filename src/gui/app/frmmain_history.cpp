// Undo and redo of the playlist's changes, and the playlist's context menu
// with its clean-ups. Each is an operation of the editor, which makes its own
// undo step; Remove Missing Files checks the files here first, with a
// progress dialog.
#include "frmmain.h"

#include "copydialog.h"
#include "windowstep.h"
#include "relinkdialog.h"
#include "playlist/cleanups.h"
#include "playlist/keeper.h"
#include "platform/async.h"
#include "playlist/relink.h"
#include "playlist/songs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSemaphore>


using playlist::Entries;
using playlist::Positions;


void frmmain::setupHistory()
{
    QUndoStack& stack = m_editor->history();

    undoAction = new QAction(tr("Undo"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = new QAction(tr("Redo"), this);
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
    }
    connect(undoAction, &QAction::triggered, this, &frmmain::undoStep);
    connect(redoAction, &QAction::triggered, this, &frmmain::redoStep);
    connect(&stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    buildPlaylistMenu();
}

void frmmain::undoStep() { m_editor->undo(); }

void frmmain::redoStep() { m_editor->redo(); }

void frmmain::removeDuplicates() { m_editor->removeDuplicates(); }

void frmmain::sortByPath() { m_editor->sortByPath(); }

void frmmain::sortByFileName() { m_editor->sortByFileName(); }

void frmmain::reverseOrder() { m_editor->reverseOrder(); }

void frmmain::makePathsAbsolute() { m_editor->makePathsAbsolute(); }

void frmmain::makePathsRelative() { m_editor->makePathsRelative(); }

void frmmain::relinkMissingFiles() { app::relinkMissingFiles(this, *m_editor); }

// Whether some entry names no file is known only by asking the disk, which
// may be slow (a network share). The menu asks on a pool thread at each
// opening and waits a moment for the answer, which local files give at once;
// an answer that comes later sets the item while the menu is open. Until
// then the item shows the last answer for the same list, or, without one,
// what the list tells without the disk: a Windows path names no file here.
struct frmmain::MissingAnswer {
    Entries entries;
    QByteArray folder;
    bool any = false;
};

namespace {
constexpr int kMissingWaitMs = 150;
}

void frmmain::checkForMissing()
{
    if (m_checkingMissing)
        return; // one question at a time: a stuck share holds one thread only
    m_checkingMissing = true;
    auto asked = std::make_shared<MissingAnswer>(MissingAnswer{m_editor->entries(), m_editor->folder(), false});
    auto answered = std::make_shared<QSemaphore>();
    const playlist::FileCheck check = playlist::fileCheck();
    platform::runAsync(
        this,
        [asked, check, answered] {
            asked->any = playlist::hasUnlinkedEntry(asked->entries, asked->folder, check);
            answered->release();
        },
        [this, asked] {
            m_checkingMissing = false;
            takeMissingAnswer(asked);
        },
        playlist::fileCheckPool());
    if (answered->tryAcquire(1, kMissingWaitMs))
        takeMissingAnswer(asked);
}

void frmmain::takeMissingAnswer(const std::shared_ptr<MissingAnswer>& answer)
{
    m_missingAnswer = answer;
    if (playlist::sameEntries(answer->entries, m_editor->entries()) && answer->folder == m_editor->folder())
        m_relinkItem->setEnabled(answer->any);
}

void frmmain::keepPlaylist(const QString& folder)
{
    m_keeper = std::make_unique<playlist::Keeper>(folder, *m_editor);
    m_keeper->start();
}

bool frmmain::canRestoreLastPlaylist() const
{
    if (!m_keeper || !m_keeper->lastPlaylist())
        return false;
    const playlist::KeptPlaylist& last = *m_keeper->lastPlaylist();
    return !last.entries.empty() && last != m_editor->kept();
}

void frmmain::restoreLastPlaylist()
{
    if (canRestoreLastPlaylist())
        m_editor->restoreLastPlaylist(*m_keeper->lastPlaylist());
}

void frmmain::copyPlaylistAndFiles()
{
    const playlist::PlaylistModel& model = m_editor->playlistModel();
    app::CopySongs songs;
    songs.totals = songTotalsText();
    songs.titles = playlist::titlesForCopy(
        model.entries(), [&](const playlist::Entry& entry) { return model.pathOf(entry); }, model.tagsLookup());
    app::copyPlaylistAndFiles(this, m_editor->entries(), playlistFolder(), std::move(songs));
}

void frmmain::removeMissingFiles()
{
    const Entries entries = m_editor->entries();
    if (entries.empty() || m_stepRunning)
        return;
    // Relative entries are read against the list's folder, however the list
    // came in; without one, against the working folder at start.
    const QByteArray base = playlistFolder();
    const playlist::FileCheck check = playlist::fileCheck();
    const int count = static_cast<int>(entries.size());

    // The check runs on a worker thread over its own copy of the list (the
    // bytes are shared, not copied); a slow share must not freeze the window.
    const auto checkAll = [entries, base, check](const std::function<void(int)>& progressed,
                                                 const platform::Stop& stop) {
        return playlist::missingPositions(entries, base, check, [&](int checked) {
            progressed(checked);
            return !stop.requested();
        });
    };
    m_stepRunning = true;
    app::runStep(this, {tr("Checking the files of the playlist..."), tr("Cancel"), count, QString()}, checkAll,
                 [this, entries](std::optional<Positions> missing) {
                     m_stepRunning = false;
                     // A cancel changes nothing.
                     if (!missing)
                         return;
                     // Nothing reaches the playlist while the check runs but a
                     // change from outside (files handed over by a second
                     // start); then the editor finds the result stale and
                     // removes nothing.
                     m_editor->removeMissingFiles(entries, *missing);
                 },
                 playlist::fileCheckPool());
}

// One menu for the window's lifetime: a screen reader follows a menu that
// stays the same object from one opening to the next.
void frmmain::buildPlaylistMenu()
{
    m_playlistMenu = new QMenu(this);
    m_playlistMenu->setObjectName(QStringLiteral("playlistMenu"));
    m_playlistMenu->setAccessibleName(tr("Playlist"));
    m_playlistMenu->addAction(undoAction);
    m_playlistMenu->addAction(redoAction);
    const auto item = [&](const QString& caption, void (frmmain::*clean)()) {
        QAction* action = m_playlistMenu->addAction(caption);
        connect(action, &QAction::triggered, this, clean);
        return action;
    };
    m_restoreItem = item(tr("Restore Last Playlist"), &frmmain::restoreLastPlaylist);
    m_playlistMenu->addSeparator();
    m_showTitlesItem = m_playlistMenu->addAction(tr("Show Titles"));
    m_showTitlesItem->setCheckable(true);
    connect(m_showTitlesItem, &QAction::triggered, this, &frmmain::showTitlesToggled);
    m_playlistMenu->addSeparator();
    m_removeDuplicatesItem = item(tr("Remove Duplicates"), &frmmain::removeDuplicates);
    m_removeMissingItem = item(tr("Remove Missing Files"), &frmmain::removeMissingFiles);
    m_addTitlesItem = item(tr("Add Titles from Tags"), &frmmain::addTitlesFromTags);
    m_playlistMenu->addSeparator();
    m_sortByPathItem = item(tr("Sort by Path"), &frmmain::sortByPath);
    m_sortByFileNameItem = item(tr("Sort by File Name"), &frmmain::sortByFileName);
    m_sortByArtistItem = item(tr("Sort by Artist and Album"), &frmmain::sortByArtistAndAlbum);
    m_reverseItem = item(tr("Reverse Order"), &frmmain::reverseOrder);
    m_playlistMenu->addSeparator();
    m_absoluteItem = item(tr("Make Paths Absolute"), &frmmain::makePathsAbsolute);
    m_relativeItem = item(tr("Make Paths Relative"), &frmmain::makePathsRelative);
    m_relinkItem = item(tr("Relink Missing Files..."), &frmmain::relinkMissingFiles);
    m_playlistMenu->addSeparator();
    m_copyItem = item(tr("Copy Playlist and Files to Folder..."), &frmmain::copyPlaylistAndFiles);
}

void frmmain::showPlaylistMenu(const QPoint& globalPos)
{
    // An item that would change nothing is off. Whether files are missing is
    // known only by asking the disk, which the check itself does.
    m_restoreItem->setEnabled(canRestoreLastPlaylist());
    m_removeDuplicatesItem->setEnabled(m_editor->canRemoveDuplicates());
    m_removeMissingItem->setEnabled(m_editor->canRemoveMissingFiles());
    m_sortByPathItem->setEnabled(m_editor->canSortByPath());
    m_sortByFileNameItem->setEnabled(m_editor->canSortByFileName());
    m_reverseItem->setEnabled(m_editor->canReverseOrder());
    m_absoluteItem->setEnabled(m_editor->canMakePathsAbsolute());
    m_relativeItem->setEnabled(m_editor->canMakePathsRelative());
    // The wish for this list, before its tags are judged complete.
    refreshSongs();
    showSongItems();
    const Entries& entries = m_editor->entries();
    const bool known = m_missingAnswer && playlist::sameEntries(m_missingAnswer->entries, entries)
                       && m_missingAnswer->folder == m_editor->folder();
    m_relinkItem->setEnabled(known ? m_missingAnswer->any
                                   : std::any_of(entries.begin(), entries.end(), [](const playlist::Entry& entry) {
                                         return playlist::kindOf(entry) == playlist::EntryKind::WindowsPath;
                                     }));
    checkForMissing();
    m_copyItem->setEnabled(app::canCopyPlaylist(m_editor->entries()));
    m_playlistMenu->exec(globalPos);
    // A platform that activates popups (the offscreen one) leaves the closed
    // menu as the active window, and the window's own shortcuts (Ctrl+Z)
    // would then find no window of theirs.
    if (QApplication::activeWindow() == m_playlistMenu)
        QApplication::setActiveWindow(this);
}
