// Undo and redo of the playlist's changes, and the playlist's context menu
// with its clean-ups. The editing handlers stay as they are: each way in is
// wrapped so that the state before and after it becomes one step.
#include "frmmain.h"

#include "playlist/cleanups.h"
#include "playlist/playlistmodel.h"
#include "playlist/reorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QMenu>
#include <QProgressDialog>
#include <QPromise>
#include <QPushButton>
#include <QtConcurrent>

#include <numeric>

using playlist::Entries;
using playlist::Positions;

struct frmmain::HistoryTarget final : playlist::EditorTarget {
    explicit HistoryTarget(frmmain& window) : w(window) {}
    playlist::PlaylistModel& playlistModel() override { return w.playlistModel(); }
    playlist::PlaylistModel& coverModel() override { return w.coverModel(); }
    playlist::Frame frame() const override { return w.playlistFrame(); }
    void clearCurrent() override { w.leaveNoneCurrent(); }
    void setFrame(const playlist::Frame& frame) override { w.setPlaylistFrame(frame); }
    frmmain& w;
};

void frmmain::HistoryTargetDeleter::operator()(HistoryTarget* target) const { delete target; }

namespace {

// While files are checked, the user's input goes to the progress dialog only,
// so that the playlist cannot change under the check.
class InputOnlyFor final : public QObject {
public:
    explicit InputOnlyFor(QWidget* dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~InputOnlyFor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == m_dialog || m_dialog->isAncestorOf(widget)))
                return false;
            if (event->type() == QEvent::ShortcutOverride)
                event->accept(); // taken: no shortcut fires
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_dialog;
};

} // namespace

frmmain::EditStep::EditStep(frmmain& window, QString label) : m_window(window), m_label(std::move(label))
{
    m_window.m_history->begin();
}

frmmain::EditStep::~EditStep() { m_window.m_history->end(m_label); }

void frmmain::setupHistory()
{
    m_historyTarget.reset(new HistoryTarget(*this));
    m_history = std::make_unique<playlist::History>(*m_historyTarget);
    QUndoStack& stack = m_history->stack();

    undoAction = new QAction(QStringLiteral("Undo"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = new QAction(QStringLiteral("Redo"), this);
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
}

void frmmain::undoStep() { m_history->undo(); }

void frmmain::redoStep() { m_history->redo(); }

playlist::EditorState frmmain::editorState() const
{
    return {playlistModel().entries(), coverModel().entries(), playlistFrame()};
}

void frmmain::recordMove(const QString& label, playlist::Move how, void (frmmain::*click)())
{
    const playlist::Frame before = playlistFrame();
    const int count = playlistCount();
    const QByteArray moving = currentText();
    const auto step = playlist::planMove(playlistModel().entries(), how, before.current, playlistModel().hasEmpty());
    (this->*click)();
    // A move leaves no entry current; one that did nothing leaves it be.
    if (!step || currentIndex() != -1 || playlistCount() != count)
        return;
    if (playlistModel().at(step->to).constData() != moving.constData())
        return;
    m_history->pushMove(label, step->from, step->to, before);
}

void frmmain::applyCleanup(const QString& label, Entries order, Positions positions)
{
    const EditStep step(*this, label);
    m_history->expectOrder(std::move(positions));
    showCleanedUp(std::move(order));
}

void frmmain::removeDuplicates()
{
    const Entries& entries = playlistModel().entries();
    const Positions later = playlist::duplicatePositions(entries);
    if (!later.empty())
        applyCleanup(QStringLiteral("Remove Duplicates"), playlist::without(entries, later));
}

void frmmain::sortByPath()
{
    const Entries& entries = playlistModel().entries();
    const Positions order = playlist::pathOrder(entries);
    if (!playlist::keepsOrder(order))
        applyCleanup(QStringLiteral("Sort by Path"), playlist::arranged(entries, order), order);
}

void frmmain::sortByFileName()
{
    const Entries& entries = playlistModel().entries();
    const Positions order = playlist::fileNameOrder(entries);
    if (!playlist::keepsOrder(order))
        applyCleanup(QStringLiteral("Sort by File Name"), playlist::arranged(entries, order), order);
}

void frmmain::reverseOrder()
{
    const Entries& entries = playlistModel().entries();
    if (playlist::reversesToItself(entries))
        return;
    Positions backwards(entries.size());
    std::iota(backwards.rbegin(), backwards.rend(), 0);
    applyCleanup(QStringLiteral("Reverse Order"), Entries(entries.rbegin(), entries.rend()), std::move(backwards));
}

void frmmain::removeMissingFiles()
{
    const Entries entries = playlistModel().entries();
    if (entries.empty())
        return;
    const QString folder = playlistFolder().isEmpty() ? QDir::currentPath() : playlistFolder();
    const QByteArray base = QFile::encodeName(folder);
    const playlist::FileCheck check = playlist::fileCheck();
    const int count = static_cast<int>(entries.size());

    // The check runs on a worker thread over its own copy of the list (the
    // bytes are shared, not copied); a slow share must not freeze the window.
    const auto checkAll = [entries, base, check](QPromise<Positions>& promise) {
        Positions missing = playlist::missingPositions(entries, base, check, [&](int checked) {
            promise.setProgressValue(checked);
            return !promise.isCanceled();
        });
        if (!promise.isCanceled())
            promise.addResult(std::move(missing));
    };
    QFuture<Positions> scan = QtConcurrent::run(playlist::fileCheckPool(), checkAll);

    QProgressDialog progress(QStringLiteral("Checking the files of the playlist..."), QStringLiteral("Cancel"), 0,
                             count, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(500); // shown only when the check takes that long
    progress.setValue(0);

    QFutureWatcher<Positions> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    connect(&watcher, &QFutureWatcherBase::progressValueChanged, &progress, [&](int checked) {
        if (!progress.wasCanceled())
            progress.setValue(checked);
    });
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    watcher.setFuture(scan);
    {
        const InputOnlyFor gate(&progress);
        if (!scan.isFinished())
            loop.exec();
    }
    if (progress.wasCanceled() || !scan.isFinished()) {
        // A cancel changes nothing. A check stuck on a dead share is left to
        // end on its own; its result is dropped.
        scan.cancel();
        return;
    }
    progress.reset();
    const Positions missing = scan.result();
    // Nothing reaches the playlist while the check runs but a change from
    // outside (files handed over by a second start); then the result is stale.
    if (missing.empty() || !playlist::sameEntries(entries, playlistModel().entries()))
        return;
    applyCleanup(QStringLiteral("Remove Missing Files"), playlist::without(entries, missing));
}

void frmmain::showPlaylistMenu(const QPoint& globalPos)
{
    const Entries& entries = playlistModel().entries();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("playlistMenu"));
    menu.addAction(undoAction);
    menu.addAction(redoAction);
    menu.addSeparator();
    const auto item = [&](const QString& caption, void (frmmain::*clean)(), bool changes) {
        QAction* action = menu.addAction(caption);
        action->setEnabled(changes);
        connect(action, &QAction::triggered, this, clean);
    };
    // An item that would change nothing is off. Whether files are missing is
    // known only by asking the disk, which the check itself does.
    item(QStringLiteral("Remove Duplicates"), &frmmain::removeDuplicates, !playlist::duplicatePositions(entries).empty());
    item(QStringLiteral("Remove Missing Files"), &frmmain::removeMissingFiles, !entries.empty());
    menu.addSeparator();
    item(QStringLiteral("Sort by Path"), &frmmain::sortByPath, !playlist::inPathOrder(entries));
    item(QStringLiteral("Sort by File Name"), &frmmain::sortByFileName, !playlist::inFileNameOrder(entries));
    item(QStringLiteral("Reverse Order"), &frmmain::reverseOrder, !playlist::reversesToItself(entries));
    menu.exec(globalPos);
}
