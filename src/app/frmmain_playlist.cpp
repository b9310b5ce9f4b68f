// The playlist and its editing buttons: Add, Delete, the selection rules, the
// four moves, Random, Save As.. and Load.
//
// lst_mp3 shows a model of its own; List2, the cover list, shows a second one
// whose entries share their bytes with the first. The moves and Random change
// lst_mp3's entries in place and a whole new order goes through a plain
// sequence in memory, so the work list's widget List1 stays empty and hidden. The
// current entry is the selected row of lst_mp3, and only the user's clicks and
// keys, or the operations below, change it.
#include "frmmain.h"

#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/number.h"
#include "platform/safefile.h"
#include "platform/shownpath.h"
#include "playlist/buttons.h"
#include "playlist/cleanups.h"
#include "playlist/drops.h"
#include "playlist/m3u.h"
#include "playlist/playlistmodel.h"
#include "playlist/playlistview.h"
#include "playlist/reorder.h"
#include "playlist/shuffle.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>

using playlist::ButtonStates;
using playlist::Entries;
using playlist::PlaylistModel;

namespace {

const QString kMp3Filter = QStringLiteral("MP3 Files (*.mp3) | *.mp3");
const QString kM3uFilter = QStringLiteral("m3u Files (*.m3u) | *.m3u");

using platform::number;

QString capacityMessage(qsizetype wouldHold)
{
    return QStringLiteral("Nothing was added: the playlist would hold %1 entries, "
                          "and a playlist holds at most %2.")
        .arg(number(wouldHold), number(playlist::kMaxEntries));
}

using platform::shownPath;

} // namespace

struct frmmain::PlaylistState {
    PlaylistModel* entries = nullptr; // lst_mp3
    PlaylistModel* cover = nullptr;   // List2
    int current = -1;
    bool quiet = false; // the program itself is changing lst_mp3's selection
    QString folder;     // of the playlist file last loaded or saved

    ButtonStates buttons(const frmmain& w) const
    {
        ButtonStates s;
        s.save = w.cmd_save->isEnabled();
        s.random = w.cmd_Random->isEnabled();
        s.remove = w.cmd_delete->isEnabled();
        s.play = w.cmd_play->isEnabled();
        s.upFirst = w.cmd_first->isEnabled();
        s.downLast = w.cmd_down->isEnabled();
        return s;
    }

    void setButtons(frmmain& w, const ButtonStates& s) const
    {
        w.cmd_save->setEnabled(s.save);
        w.cmd_Random->setEnabled(s.random);
        w.cmd_delete->setEnabled(s.remove);
        w.cmd_play->setEnabled(s.play);
        w.cmd_first->setEnabled(s.upFirst);
        w.CMD_UP->setEnabled(s.upFirst);
        w.cmd_down->setEnabled(s.downLast);
        w.cmd_last->setEnabled(s.downLast);
    }

    template <class Change>
    void changeButtons(frmmain& w, Change change)
    {
        ButtonStates s = buttons(w);
        change(s);
        setButtons(w, s);
    }

    // Makes row current without running the selection rules; the caller has
    // already settled the buttons.
    void select(frmmain& w, int row)
    {
        quiet = true;
        QItemSelectionModel* model = w.lst_mp3->selectionModel();
        const QModelIndex index = entries->index(row);
        model->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        w.lst_mp3->scrollTo(index);
        quiet = false;
        current = row;
    }

    // Leaves no entry current, before rows go, so that Qt moves no selection
    // onto a neighbour.
    void clearCurrent(frmmain& w)
    {
        quiet = true;
        w.lst_mp3->selectionModel()->clear();
        quiet = false;
        current = -1;
    }

    void selectionChanged(frmmain& w)
    {
        if (quiet)
            return;
        const QModelIndexList rows = w.lst_mp3->selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            // A click beside the rows or a Ctrl+click would leave a single
            // selection list with nothing selected; the entry stays current.
            if (current >= 0 && current < entries->count())
                select(w, current);
            return;
        }
        const int row = rows.constFirst().row();
        if (row == current)
            return;
        current = row;
        w.lst_mp3_Click();
    }

    bool fits(frmmain& w, qsizetype adding)
    {
        const qsizetype wouldHold = entries->count() + adding;
        if (wouldHold <= playlist::kMaxEntries)
            return true;
        platform::messageBoxes().information(&w, capacityMessage(wouldHold));
        return false;
    }

    // Every new entry goes to lst_mp3 and then to List2.
    void append(const Entries& added)
    {
        entries->append(added);
        cover->append(added);
    }

    void move(frmmain& w, playlist::Move how)
    {
        const auto step = playlist::planMove(entries->entries(), how, current, entries->hasEmpty());
        if (!step)
            return;
        // The cover list stands in front while the playlist changes. The
        // playlist stays shown behind it: hiding and showing it again would
        // make Qt lay out all its rows anew.
        w.List2->raise();
        w.List2->show();
        // One entry changes its place; the rows between close up.
        clearCurrent(w);
        entries->moveEntry(step->from, step->to);
        changeButtons(w, [&](ButtonStates& s) { playlist::applyWalk(s, step->walk); });
        w.List2->hide();
    }

    void dropped(frmmain& w, const QByteArray& uriList)
    {
        const playlist::DroppedEntries drop = playlist::entriesFromUriList(uriList);
        if (fits(w, static_cast<qsizetype>(drop.entries.size()))) {
            append(drop.entries);
            QStringList said;
            if (drop.folders > 0) {
                said << (drop.folders == 1 ? QStringLiteral("1 dropped folder was skipped: folders are not added, "
                                                            "only files.")
                                           : QStringLiteral("%1 dropped folders were skipped: folders are not added, "
                                                            "only files.")
                                                 .arg(number(drop.folders)));
            }
            if (drop.skipped > 0) {
                said << (drop.skipped == 1
                             ? QStringLiteral("1 dropped item was skipped: only local files whose names "
                                              "hold no line break can be added.")
                             : QStringLiteral("%1 dropped items were skipped: only local files whose names "
                                              "hold no line break can be added.")
                                   .arg(number(drop.skipped)));
            }
            if (!said.isEmpty())
                platform::messageBoxes().information(&w, said.join(QLatin1Char('\n')));
        }
        changeButtons(w, playlist::applyAddOrLoad);
    }
};

void frmmain::PlaylistStateDeleter::operator()(PlaylistState* state) const { delete state; }

void frmmain::setupPlaylist()
{
    m_playlist.reset(new PlaylistState);
    PlaylistState& state = *m_playlist;
    // Parented to the window after the views, so the views go first.
    state.entries = new PlaylistModel(this);
    state.cover = new PlaylistModel(this);

    // lst_mp3 becomes a view of our own kind, in the same place and tab position.
    QListView* plain = lst_mp3;
    auto* view = new playlist::PlaylistView(plain->parentWidget());
    view->setObjectName(plain->objectName());
    view->setAccessibleName(plain->accessibleName());
    view->setGeometry(plain->geometry());
    view->stackUnder(plain);
    QWidget* before = plain->previousInFocusChain();
    delete plain;
    if (before && before != view)
        setTabOrder(before, view);
    lst_mp3 = view;
    lst_mp3->setModel(state.entries);

    playlist::PlaylistView::makeFastAndPassive(List2);
    // The cover list is shown only inside a move, which is over before anything
    // is painted, so it never paints. Without this its coming and going would
    // make Qt paint the whole playlist again after every move.
    List2->setUpdatesEnabled(false);
    List2->setModel(state.cover);

    connect(lst_mp3->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_playlist->selectionChanged(*this); });
    // Each change of the entries or their order becomes an undo step.
    connect(view, &playlist::PlaylistView::filesDropped, this, [this](const QByteArray& uriList) {
        recordStep(QStringLiteral("Drop"), [&] { m_playlist->dropped(*this, uriList); });
    });
    connect(view, &playlist::PlaylistView::menuRequested, this, &frmmain::showPlaylistMenu);

    connect(cmd_add, &QPushButton::clicked, this, [this] { recordStep(QStringLiteral("Add"), [this] { cmd_add_Click(); }); });
    connect(cmd_delete, &QPushButton::clicked, this,
            [this] { recordStep(QStringLiteral("Delete"), [this] { cmd_delete_Click(); }); });
    connect(cmd_first, &QPushButton::clicked, this,
            [this] { recordMove(QStringLiteral("First"), playlist::Move::First, &frmmain::cmd_first_Click); });
    connect(CMD_UP, &QPushButton::clicked, this,
            [this] { recordMove(QStringLiteral("Up"), playlist::Move::Up, &frmmain::CMD_UP_Click); });
    connect(cmd_down, &QPushButton::clicked, this,
            [this] { recordMove(QStringLiteral("Down"), playlist::Move::Down, &frmmain::cmd_down_Click); });
    connect(cmd_last, &QPushButton::clicked, this,
            [this] { recordMove(QStringLiteral("Last"), playlist::Move::Last, &frmmain::cmd_last_Click); });
    connect(cmd_Random, &QPushButton::clicked, this,
            [this] { recordStep(QStringLiteral("Random"), [this] { cmd_Random_Click(); }); });
    // Saving changes a file, not the playlist: no step.
    connect(cmd_save, &QPushButton::clicked, this, &frmmain::cmd_save_Click);
    connect(cmd_load, &QPushButton::clicked, this,
            [this] { recordStep(QStringLiteral("Load"), [this] { cmd_load_Click(); }); });
    setupHistory();
}

void frmmain::cmd_add_Click()
{
    PlaylistState& state = *m_playlist;
    const QString path = ShowFileDialog(this, kMp3Filter, platform::FileDialogKind::Open);
    const playlist::Entry entry = QFile::encodeName(path);
    if (entry.contains('\r') || entry.contains('\n')) {
        // Saved, the name would become two lines.
        platform::messageBoxes().information(
            this, QStringLiteral("%1 was not added: only files whose names hold no line break can be added.")
                      .arg(shownPath(path)));
    } else if (!path.isEmpty() && state.fits(*this, 1)) {
        state.append({entry});
    }
    state.changeButtons(*this, playlist::applyAddOrLoad);
}

void frmmain::cmd_delete_Click()
{
    PlaylistState& state = *m_playlist;
    if (!currentText().isEmpty()) {
        const int index = state.current;
        state.clearCurrent(*this);
        // The cover list loses the entry at the same index, which after a move
        // may be another one; nothing reads it.
        state.cover->removeAt(index);
        state.entries->removeAt(index);
    }
    state.changeButtons(*this, playlist::applyDelete);
}

void frmmain::lst_mp3_Click()
{
    PlaylistState& state = *m_playlist;
    state.changeButtons(*this, [&](ButtonStates& s) {
        playlist::applySelection(s, state.current, state.entries->count(), currentText().isEmpty());
    });
}

void frmmain::cmd_first_Click() { m_playlist->move(*this, playlist::Move::First); }
void frmmain::CMD_UP_Click() { m_playlist->move(*this, playlist::Move::Up); }
void frmmain::cmd_down_Click() { m_playlist->move(*this, playlist::Move::Down); }
void frmmain::cmd_last_Click() { m_playlist->move(*this, playlist::Move::Last); }

void frmmain::cmd_Random_Click()
{
    PlaylistState& state = *m_playlist;
    // A generator seeded anew at every click.
    const int n = state.entries->count();
    const std::vector<int> drawn = playlist::newDrawOrder(n);
    const playlist::WalkOutcome walk
        = playlist::shuffleWalk(n, n > 0 && state.entries->at(drawn.back()).isEmpty(), state.entries->hasEmpty());
    state.clearCurrent(*this);
    state.entries->permute(drawn);
    // The undo step takes the order as drawn instead of working it out again.
    if (m_history->recording())
        m_history->expectOrder(drawn);
    state.changeButtons(*this, [&](ButtonStates& s) {
        playlist::applyWalk(s, walk);
        playlist::applyShuffled(s);
    });
}

void frmmain::cmd_save_Click()
{
    PlaylistState& state = *m_playlist;
    const QString path = ShowFileDialog(this, kM3uFilter, platform::FileDialogKind::Save);
    if (path.isEmpty())
        return;

    // The old file stays whole until the new one is complete.
    const platform::FileWrite write = platform::writeWholeFile(path, playlist::m3uBytes(state.entries->entries()));
    if (!write.written) {
        // Nothing was saved, so Save As.. stays on and nothing else changes.
        platform::messageBoxes().information(this, QStringLiteral("The playlist was not saved: %1 could not be written (%2).")
                                                        .arg(shownPath(path), write.describe()));
        return;
    }
    state.folder = QFileInfo(path).absolutePath();

    // Saving makes every entry current in turn and leaves the last one current.
    const Entries& entries = state.entries->entries();
    playlist::WalkOutcome walk;
    if (!entries.empty()) {
        walk.lastIndex = static_cast<int>(entries.size()) - 1;
        walk.countAtLast = static_cast<int>(entries.size());
        walk.lastEmpty = entries.back().isEmpty();
        walk.anyEmpty = std::any_of(entries.begin(), entries.end(), [](const QByteArray& e) { return e.isEmpty(); });
        state.select(*this, walk.lastIndex);
    }
    state.changeButtons(*this, [&](ButtonStates& s) {
        playlist::applyWalk(s, walk);
        playlist::applySaved(s);
    });
}

void frmmain::cmd_load_Click()
{
    PlaylistState& state = *m_playlist;
    const QString path = ShowFileDialog(this, kM3uFilter, platform::FileDialogKind::Open);
    if (!path.isEmpty()) {
        // The whole file is read and split before the playlist is touched.
        playlist::M3uRead read = playlist::loadM3u(path);
        if (read.status == playlist::M3uRead::Status::Ok) {
            state.clearCurrent(*this);
            state.cover->replace(read.entries);
            state.entries->replace(std::move(read.entries));
            state.folder = QFileInfo(path).absolutePath();
        } else {
            platform::messageBoxes().information(
                this, QStringLiteral("The playlist was not loaded: %1").arg(playlist::loadProblem(path, read)));
        }
    }
    state.changeButtons(*this, playlist::applyAddOrLoad);
}

int frmmain::playlistCount() const { return m_playlist->entries->count(); }

int frmmain::currentIndex() const { return m_playlist->current; }

QByteArray frmmain::currentText() const
{
    const PlaylistState& state = *m_playlist;
    if (state.current < 0 || state.current >= state.entries->count())
        return {};
    return state.entries->at(state.current);
}

std::vector<QByteArray> frmmain::playlistEntries() const { return m_playlist->entries->entries(); }

bool frmmain::appendEntries(const std::vector<QByteArray>& entries)
{
    const EditStep step(*this, QStringLiteral("Add"));
    PlaylistState& state = *m_playlist;
    if (!state.fits(*this, static_cast<qsizetype>(entries.size())))
        return false;
    state.append(entries);
    return true;
}

QString frmmain::playlistFolder() const { return m_playlist->folder; }

PlaylistModel& frmmain::playlistModel() const { return *m_playlist->entries; }

PlaylistModel& frmmain::coverModel() const { return *m_playlist->cover; }

playlist::Frame frmmain::playlistFrame() const { return {m_playlist->current, m_playlist->buttons(*this)}; }

void frmmain::setPlaylistFrame(const playlist::Frame& frame)
{
    PlaylistState& state = *m_playlist;
    if (frame.current >= 0 && frame.current < state.entries->count())
        state.select(*this, frame.current);
    else
        state.clearCurrent(*this);
    state.setButtons(*this, frame.buttons);
}

void frmmain::leaveNoneCurrent() { m_playlist->clearCurrent(*this); }

void frmmain::showCleanedUp(Entries order)
{
    PlaylistState& state = *m_playlist;
    state.clearCurrent(*this);
    state.cover->replace(order);
    if (order.size() == state.entries->entries().size())
        state.entries->rearrange(std::move(order));
    else
        state.entries->replace(std::move(order));
    state.changeButtons(*this, [&](ButtonStates& s) { playlist::applyCleanedUp(s, state.entries->count() == 0); });
}
