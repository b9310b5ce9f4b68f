// The playlist and its editing buttons: Add, Delete, the selection rules, the
// four moves, Random, Save As.. and Load.
//
// The editor holds the playlist, List2's entries, the current entry and the
// button states; lst_mp3 and List2 show its two models, the buttons follow its
// states. The current entry is the selected row of lst_mp3, and only the
// user's clicks and keys, or the editor's operations, change it. The work
// list's widget List1 stays empty and hidden: a new order goes through a plain
// sequence in memory.
#include "frmmain.h"

#include "windowstep.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/number.h"
#include "platform/safefile.h"
#include "platform/shownpath.h"
#include "playlist/drops.h"
#include "playlist/m3u.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>

#include <memory>

using playlist::ButtonStates;
using playlist::Move;

namespace {

// Kept as marked texts; each is translated where a dialog shows it.
constexpr const char* kMp3Filter = QT_TRANSLATE_NOOP("frmmain", "MP3 Files (*.mp3) | *.mp3");
constexpr const char* kM3uFilter = QT_TRANSLATE_NOOP("frmmain", "m3u Files (*.m3u) | *.m3u");
// Load offers lists saved as UTF-8 too, after the playlist type.
QString openListFilter() { return frmmain::tr(kM3uFilter) + QLatin1Char('|') + playlist::m3u8Filter(); }

// The folder a playlist file chosen in a dialog lies in, as the file system
// names it.
QByteArray folderOf(const QString& path) { return QFile::encodeName(QFileInfo(path).absolutePath()); }

using platform::number;
using platform::shownPath;

QString droppedMessage(const playlist::DroppedEntries& drop)
{
    QStringList said;
    if (drop.folders > 0) {
        said << (drop.folders == 1 ? frmmain::tr("1 dropped folder was skipped: folders are not added, "
                                                    "only files.")
                                   : frmmain::tr("%1 dropped folders were skipped: folders are not added, "
                                                    "only files.")
                                         .arg(number(drop.folders)));
    }
    if (drop.skipped > 0) {
        said << (drop.skipped == 1 ? frmmain::tr("1 dropped item was skipped: only local files whose names "
                                                    "hold no line break can be added.")
                                   : frmmain::tr("%1 dropped items were skipped: only local files whose names "
                                                    "hold no line break can be added.")
                                         .arg(number(drop.skipped)));
    }
    return said.join(QLatin1Char('\n'));
}

} // namespace

void frmmain::setupPlaylist()
{
    // Parented to the window after the views, so the views go first.
    m_editor = new playlist::Editor(this);
    lst_mp3->setModel(&m_editor->playlistModel());
    List2->setModel(&m_editor->coverModel());

    connect(m_editor, &playlist::Editor::currentChanged, this, &frmmain::showCurrent);
    connect(m_editor, &playlist::Editor::buttonsChanged, this, &frmmain::showButtons);
    connect(lst_mp3->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmmain::playlistSelectionChanged);
    connect(lst_mp3, &playlist::PlaylistView::filesDropped, this, &frmmain::filesDropped);
    connect(lst_mp3, &playlist::PlaylistView::menuRequested, this, &frmmain::showPlaylistMenu);

    connect(cmd_add, &QPushButton::clicked, this, &frmmain::cmd_add_Click);
    connect(cmd_delete, &QPushButton::clicked, this, &frmmain::cmd_delete_Click);
    connect(cmd_first, &QPushButton::clicked, this, &frmmain::cmd_first_Click);
    connect(CMD_UP, &QPushButton::clicked, this, &frmmain::CMD_UP_Click);
    connect(cmd_down, &QPushButton::clicked, this, &frmmain::cmd_down_Click);
    connect(cmd_last, &QPushButton::clicked, this, &frmmain::cmd_last_Click);
    connect(cmd_Random, &QPushButton::clicked, this, &frmmain::cmd_Random_Click);
    connect(cmd_save, &QPushButton::clicked, this, &frmmain::cmd_save_Click);
    connect(cmd_load, &QPushButton::clicked, this, &frmmain::cmd_load_Click);
    setupHistory();
}

void frmmain::showButtons(const ButtonStates& s)
{
    cmd_save->setEnabled(s.save);
    cmd_Random->setEnabled(s.random);
    cmd_delete->setEnabled(s.remove);
    cmd_play->setEnabled(s.play);
    cmd_first->setEnabled(s.upFirst);
    CMD_UP->setEnabled(s.upFirst);
    cmd_down->setEnabled(s.downLast);
    cmd_last->setEnabled(s.downLast);
}

// Shows the editor's current entry as lst_mp3's selection, without running
// the selection rules again.
void frmmain::showCurrent(int row)
{
    QItemSelectionModel* selection = lst_mp3->selectionModel();
    m_showingCurrent = true;
    if (row < 0) {
        // Before rows go, so that Qt moves no selection onto a neighbour.
        selection->clear();
    } else if (!selection->isRowSelected(row, {})) {
        const QModelIndex index = m_editor->playlistModel().index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        lst_mp3->scrollTo(index);
    }
    m_showingCurrent = false;
}

void frmmain::playlistSelectionChanged()
{
    if (m_showingCurrent)
        return;
    const QModelIndexList rows = lst_mp3->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        // A click beside the rows or a Ctrl+click would leave a single
        // selection list with nothing selected; the entry stays current.
        showCurrent(m_editor->current());
        return;
    }
    if (rows.constFirst().row() != m_editor->current())
        lst_mp3_Click();
}

bool frmmain::saidRefused(const playlist::Refused& refused)
{
    QStringList said;
    for (const playlist::Entry& name : refused.lineBreaks) {
        // Saved, the name would become two lines.
        said << tr("%1 was not added: only files whose names hold no line break can be added.")
                    .arg(shownPath(QFile::decodeName(name)));
    }
    if (refused.full()) {
        said << tr("Nothing was added: the playlist would hold %1 entries, "
                   "and a playlist holds at most %2.")
                    .arg(number(refused.wouldHold), number(playlist::kMaxEntries));
    }
    if (!said.isEmpty())
        platform::messageBoxes().information(this, said.join(QLatin1Char('\n')));
    return !refused.full();
}

void frmmain::filesDropped(const QByteArray& uriList)
{
    const playlist::DroppedEntries drop = playlist::entriesFromUriList(uriList);
    QStringList said;
    const playlist::Arrivals arriving = droppedArrivals(drop.entries, said);
    const bool fits = saidRefused(m_editor->appendDropped(arriving.entries(), arriving.folder()));
    if (const QString skipped = droppedMessage(drop); !skipped.isEmpty())
        said.prepend(skipped);
    if (fits && !said.isEmpty())
        platform::messageBoxes().information(this, said.join(QLatin1Char('\n')));
}

void frmmain::cmd_add_Click()
{
    const QString path = ShowFileDialog(this, tr(kMp3Filter), platform::FileDialogKind::Open, QStringLiteral("cmd_add"));
    playlist::Entries chosen;
    if (!path.isEmpty())
        chosen.push_back(QFile::encodeName(path));
    // Appended to lst_mp3 and List2; Save As.. and Random on, chosen or not.
    saidRefused(m_editor->add(chosen));
}

void frmmain::cmd_delete_Click() { m_editor->remove(); }

void frmmain::lst_mp3_Click()
{
    const QModelIndexList rows = lst_mp3->selectionModel()->selectedRows();
    m_editor->select(rows.isEmpty() ? -1 : rows.constFirst().row());
}

void frmmain::moveCurrent(Move how)
{
    // Step 1: nothing when no entry with text is current.
    if (!m_editor->canMove(how))
        return;
    // The cover list stands in front while the playlist changes. The
    // playlist stays shown behind it: hiding and showing it again would
    // make Qt lay out all its rows anew.
    List2->raise();
    List2->show();
    m_editor->move(how);
    List2->hide();
}

void frmmain::cmd_first_Click() { moveCurrent(Move::First); }
void frmmain::CMD_UP_Click() { moveCurrent(Move::Up); }
void frmmain::cmd_down_Click() { moveCurrent(Move::Down); }
void frmmain::cmd_last_Click() { moveCurrent(Move::Last); }

void frmmain::cmd_Random_Click() { m_editor->random(); }

void frmmain::cmd_save_Click()
{
    if (m_stepRunning)
        return;
    const QString path = ShowFileDialog(this, tr(kM3uFilter), platform::FileDialogKind::Save, QStringLiteral("cmd_save"));
    if (path.isEmpty())
        return;

    // Saved into another folder, each relative entry is rewritten to name the
    // same file from there, since the player reads it against the new file.
    const QByteArray folder = folderOf(path);
    std::optional<playlist::Entries> rewritten = m_editor->entriesSavedInto(folder);
    // The old file stays whole until the new one is complete.
    const playlist::Entries written = m_editor->entries();
    QByteArray bytes = playlist::m3uBytes(rewritten ? *rewritten : written);
    // A save over a large file in a folder that takes no new file copies
    // every old byte first: the window shows it is busy meanwhile, as Remove
    // Missing Files does.
    m_saves.setExpiryTimeout(0);
    m_stepRunning = true;
    app::runStep(
        this, {tr("Saving the playlist..."), QString(), 0, QStringLiteral("savingProgress")},
        [path, bytes = std::move(bytes)](const std::function<void(int)>&, const platform::Stop&) {
            return platform::writeWholeFile(path, bytes);
        },
        [this, path, folder, rewritten = std::move(rewritten), written](std::optional<platform::FileWrite> write) {
            m_stepRunning = false;
            if (write) // a save cannot be cancelled: always
                savedAs(path, folder, rewritten, written, *write);
        },
        &m_saves);
}

void frmmain::savedAs(const QString& path, const QByteArray& folder, std::optional<playlist::Entries> rewritten,
                      const playlist::Entries& written, const platform::FileWrite& write)
{
    if (!write.written) {
        // Nothing was saved, so Save As.. stays on and nothing else changes.
        platform::messageBoxes().information(this, tr("The playlist was not saved: %1 could not be written (%2).")
                                                        .arg(shownPath(path), write.describe()));
        return;
    }
    // Files handed over by a later start while the save ran are not in the
    // file: the playlist stays as it is, with Save As.. on.
    if (m_editor->entries() != written)
        return;
    // Every entry was current in turn, the last one stays; Save As.. off. The
    // playlist holds what was written, and the file's folder is the list's.
    m_editor->saved(folder, std::move(rewritten));
}

void frmmain::cmd_load_Click()
{
    const QString path = ShowFileDialog(this, openListFilter(), platform::FileDialogKind::Open, QStringLiteral("cmd_load"));
    std::optional<playlist::Entries> entries;
    if (!path.isEmpty()) {
        // The whole file is read and split before the playlist is touched.
        playlist::M3uRead read = playlist::loadM3u(path);
        if (read.status == playlist::M3uRead::Status::Ok) {
            entries = std::move(read.entries);
        } else {
            platform::messageBoxes().information(
                this, tr("The playlist was not loaded: %1").arg(playlist::loadProblem(path, read)));
        }
    }
    // Both lists replaced by what was read; Save As.. and Random on, read or not.
    m_editor->load(std::move(entries), folderOf(path));
}

bool frmmain::appendEntries(const std::vector<QByteArray>& entries)
{
    return saidRefused(m_editor->appendFound(entries));
}
