/*
 * Finds files for playlist entries that name none, and rewrites the entries the user ticks. A
 * search copies the list and starts two background jobs, a walk of the folder tree and a disk
 * check of the entries. When both have answered, a third job matches the missing entries against
 * the walk, and its outcome becomes the rows. The shared progress object carries the stop flag and
 * the counters, and its pointer marks the current search: a result that comes with another pointer
 * is ignored. Rows hold positions in the copy, so the copy goes to the editor together with the
 * changes.
 */
#include "relinkdialog.h"

#include "finder/paths.h"
#include "finder/relinksearch.h"
#include "platform/async.h"
#include "platform/filedialog.h"
#include "platform/shownpath.h"
#include "playlist/playlistmodel.h"
#include "playlist/relink.h"

#include <QAbstractListModel>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>
#include <optional>

namespace app {

// What a search found: for each entry that names no file, its position and
// the match.
struct RelinkFound {
    // Indexes into the list as it was copied at the search, in ascending order; the same index
    // reaches the match in the next list.
    std::vector<int> positions;
    std::vector<finder::NameMatch> matches; // one per position
    int folders = 0;
    int skippedCount = 0;
};

// Shared with the search's thread, which may outlive the dialog.
struct RelinkProgress {
    // Set by the dialog and read by both jobs in their callbacks, which return its opposite to say
    // whether to go on.
    std::atomic<bool> cancelled{false};
    // Chooses the status line: folders while it is true, the count of checked entries after that.
    std::atomic<bool> walking{false};
    std::atomic<int> checked{0};
    std::atomic<int> folders{0};
    // Guards the folder name alone, which the walk replaces while the timer reads it; the other
    // fields are atomic and need no lock.
    std::mutex mutex;
    QByteArray folder; // the folder entered last
};

// The walk's and the disk check's answers, as each comes in.
struct RelinkHalves {
    // Ascending, and in step with the names given to the walk: index i here is name i there.
    std::vector<int> paths; // positions of the entries that name a path
    // Unset means not answered yet. An empty list of missing positions is still an answer, which
    // is why these are optionals and not plain values.
    std::optional<finder::RelinkOutcome> walk;
    std::optional<playlist::Positions> missing;
};

namespace {

// Only marked here and translated by tr() in the constructor; the context must stay the class's
// full name or the translation is not found.
constexpr const char* kTitle = QT_TRANSLATE_NOOP("app::RelinkDialog", "Relink Missing Files");
constexpr int kProgressIntervalMs = 100;

// For display only. Rows keep the raw bytes, because decoding can lose bytes of a name that is not
// valid in the locale's encoding.
QString shownBytes(const QByteArray& path) { return platform::shownPath(QFile::decodeName(path)); }

} // namespace

// The rows: one per entry that names no file and has a file, or several,
// of its name; those with one file can be ticked.
class RelinkRows final : public QAbstractListModel {
public:
    struct Row {
        // The entry's index in the searched list, not the row number: entries that still have
        // their file, or for which nothing was found, get no row.
        int position;
        playlist::Entry entry;
        QByteArray file; // empty: several files fit equally well
        int candidates;
        bool ticked;
    };
    using QAbstractListModel::QAbstractListModel;

    // A reset emits no dataChanged, so the handler that updates the Relink button does not run;
    // whoever calls this sets the button too.
    void reset(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return m_rows; }

    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_rows.size())
            return {};
        const Row& row = m_rows[size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return text(row);
        if (role == Qt::ToolTipRole && !row.file.isEmpty())
            return QFile::decodeName(row.file);
        // An ambiguous row falls through to an empty value, and so the view draws no check box for
        // it.
        if (role == Qt::CheckStateRole && !row.file.isEmpty())
            return row.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || size_t(index.row()) >= m_rows.size())
            return false;
        Row& row = m_rows[size_t(index.row())];
        // Keeps an ambiguous row unticked for good, also when the call comes from setRowTicked()
        // and not from the view.
        if (row.file.isEmpty())
            return false;
        row.ticked = value.toInt() == Qt::Checked;
        // Besides repainting the row, this lets the dialog enable Relink only while a row is
        // ticked.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_rows.size())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!m_rows[size_t(index.row())].file.isEmpty())
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    static QString text(const Row& row)
    {
        const QString old = playlist::PlaylistModel::displayText(row.entry);
        if (row.file.isEmpty())
            //: An entry for which several files of its name fit equally well
            return RelinkDialog::tr("%1 \u2192 ambiguous: %2 files of that name fit equally well")
                .arg(old)
                .arg(row.candidates);
        //: An entry and the file it would name from now on
        return RelinkDialog::tr("%1 \u2192 %2").arg(old, shownBytes(row.file));
    }

private:
    std::vector<Row> m_rows;
};

// The controls and the row model are children of the dialog and go with it. The editor is held by
// reference and must outlive the dialog.
RelinkDialog::RelinkDialog(QWidget* parent, playlist::Editor& editor, const QByteArray& startFolder)
    : QDialog(parent), m_editor(editor), m_rows(new RelinkRows(this))
{
    setObjectName(QStringLiteral("frmrelink"));
    setWindowTitle(tr(kTitle));

    auto* lbl_folder = new QLabel(tr("&Look in folder:"), this);
    lbl_folder->setObjectName(QStringLiteral("lbl_folder"));
    txt_folder = new QLineEdit(QFile::decodeName(startFolder), this);
    txt_folder->setObjectName(QStringLiteral("txt_folder"));
    txt_folder->setAccessibleDescription(tr("The folder below which files of the missing entries' names are looked for"));
    lbl_folder->setBuddy(txt_folder);
    cmd_browse = new QPushButton(tr("&Browse..."), this);
    cmd_browse->setObjectName(QStringLiteral("cmd_browse"));
    cmd_browse->setAccessibleDescription(tr("Chooses the folder to look in"));
    cmd_search = new QPushButton(tr("&Search"), this);
    cmd_search->setObjectName(QStringLiteral("cmd_search"));
    cmd_search->setAccessibleDescription(tr("Looks below the folder for a file for each entry that names no file"));

    lst_relink = new QListView(this);
    lst_relink->setObjectName(QStringLiteral("lst_relink"));
    lst_relink->setModel(m_rows);
    lst_relink->setUniformItemSizes(true);
    // Ticking still works: the delegate handles clicks and the Space key on a check box without
    // opening an editor.
    lst_relink->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No caption of its own.
    lst_relink->setAccessibleName(tr("Files found"));
    lst_relink->setAccessibleDescription(tr("Each ticked entry is rewritten to name the file after the arrow"));

    lbl_status = new QLabel(this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    // The line shows folder names, which a label left to guess the format could take for markup.
    lbl_status->setTextFormat(Qt::PlainText);
    lbl_status->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    cmd_relink = buttons->addButton(tr("&Relink"), QDialogButtonBox::AcceptRole);
    cmd_relink->setObjectName(QStringLiteral("cmd_relink"));
    cmd_relink->setAccessibleDescription(tr("Rewrites the ticked entries; one Undo takes it all back"));
    cmd_relink->setEnabled(false);
    cmd_cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cmd_cancel->setObjectName(QStringLiteral("cmd_cancel"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(lbl_folder);
    folderRow->addWidget(txt_folder, 1);
    folderRow->addWidget(cmd_browse);
    folderRow->addWidget(cmd_search);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(lst_relink, 1);
    layout->addWidget(lbl_status);
    layout->addWidget(buttons);
    setMinimumSize(720, 360);

    // Enter in the folder field starts the search; once files are found, searchFinished() makes
    // Relink the default instead.
    cmd_search->setDefault(true);
    txt_folder->setFocus();
    setTabOrder(txt_folder, cmd_browse);
    setTabOrder(cmd_browse, cmd_search);
    setTabOrder(cmd_search, lst_relink);
    setTabOrder(lst_relink, cmd_relink);
    setTabOrder(cmd_relink, cmd_cancel);

    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &RelinkDialog::showProgress);
    connect(cmd_browse, &QPushButton::clicked, this, &RelinkDialog::cmd_browse_Click);
    connect(cmd_search, &QPushButton::clicked, this, &RelinkDialog::cmd_search_Click);
    // The box's own accepted() would close the dialog; Relink decides that itself.
    connect(cmd_relink, &QPushButton::clicked, this, &RelinkDialog::cmd_relink_Click);
    connect(cmd_cancel, &QPushButton::clicked, this, &RelinkDialog::reject);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this] {
        const auto& rows = m_rows->rows();
        cmd_relink->setEnabled(!searching()
                               && std::any_of(rows.begin(), rows.end(), [](const RelinkRows::Row& r) { return r.ticked; }));
    });
}

// The jobs hold the progress object and copies of the list, not the dialog, so they are told to
// stop but not waited for.
RelinkDialog::~RelinkDialog() { stopSearch(); }

int RelinkDialog::rowCount() const { return m_rows->rowCount(); }

// The row must exist: at() throws for one out of range, here and in rowTicked().
QString RelinkDialog::rowText(int row) const { return RelinkRows::text(m_rows->rows().at(size_t(row))); }

bool RelinkDialog::rowTicked(int row) const { return m_rows->rows().at(size_t(row)).ticked; }

void RelinkDialog::setRowTicked(int row, bool ticked)
{
    // Goes through setData() so that the button follows. A row out of range gives an invalid index
    // and changes nothing.
    m_rows->setData(m_rows->index(row), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void RelinkDialog::cmd_browse_Click()
{
    platform::FileDialogRequest request;
    request.window = this;
    request.title = tr("Choose the Folder to Look In");
    request.kind = platform::FileDialogKind::Folder;
    const QString folder = platform::fileDialogs().choose(request);
    if (!folder.isEmpty())
        txt_folder->setText(folder);
}

void RelinkDialog::cmd_search_Click()
{
    if (searching())
        return;
    const QString folder = txt_folder->text().trimmed();
    // A refused search returns before anything is cleared, so the rows of an earlier search stay
    // and can still be relinked. The signal is sent all the same, for whoever waits for an end.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        lbl_status->setText(folder.isEmpty() ? tr("Choose the folder to look in.")
                                             : tr("The folder %1 does not exist.").arg(platform::shownPath(folder)));
        emit searchEnded();
        return;
    }
    // The old rows go before the copy they index is replaced below.
    m_rows->reset({});
    cmd_relink->setEnabled(false);
    // The search's inputs stay locked until searchFinished() opens them again.
    cmd_search->setEnabled(false);
    txt_folder->setEnabled(false);
    cmd_browse->setEnabled(false);

    // The search works on its own copy of the list (the bytes are shared).
    m_searched = m_editor.entries();
    m_searchedFolder = m_editor.folder();
    // A relative name is resolved against the program's current folder, then turned back into
    // bytes for the walk.
    const QByteArray start = finder::normalizedPath(QFile::encodeName(QFileInfo(folder).absoluteFilePath()));
    auto progress = std::make_shared<RelinkProgress>();
    // From here on searching() is true. The jobs' results carry the same pointer, so halfDone()
    // can tell this search from a later one.
    m_progress = progress;
    const playlist::FileCheck check = playlist::fileCheck();
    // The walk looks for the names of every path entry while another thread
    // asks the disk which entries name no file; only those found missing are
    // matched at the end.
    std::vector<int> paths; // positions of the entries that name a path
    std::vector<QByteArray> named;
    // With four entries of which those at 1 and 3 name files, paths becomes {1, 3} and named holds
    // these two entries at indexes 0 and 1.
    for (size_t i = 0; i < m_searched.size(); ++i) {
        if (playlist::namesFile(m_searched[i])) {
            paths.push_back(int(i));
            named.push_back(m_searched[i]);
        }
    }
    auto halves = std::make_shared<RelinkHalves>();
    halves->paths = std::move(paths);
    // Set before the walk is started: set afterwards, it could overwrite the false of a walk that
    // had already ended.
    progress->walking = true;
    // Both ask the disk, and a question to a dead share may never come back:
    // they run on the pool that asks about files, which is never waited for.
    // A result that comes after the search was stopped, or after the dialog
    // is gone, is dropped.
    platform::runAsync(
        this,
        [named = std::move(named), start, progress] {
            finder::RelinkOutcome outcome = finder::relinkSearch(
                named, start, finder::pseudoFileSystemDevices(), [&](const QByteArray& folder) {
                    // A call with an empty name is not counted as a folder, but it still gets the
                    // answer whether to go on.
                    if (!folder.isEmpty()) {
                        ++progress->folders;
                        const std::lock_guard lock(progress->mutex);
                        progress->folder = folder;
                    }
                    // A stop reaches the walk at its next folder.
                    return !progress->cancelled;
                });
            progress->walking = false;
            return outcome;
        },
        [this, progress, halves](finder::RelinkOutcome outcome) {
            // Only the two result callbacks fill halves, never the jobs themselves, so it needs no
            // lock.
            halves->walk = std::move(outcome);
            halfDone(progress, halves);
        },
        playlist::fileCheckPool());
    platform::runAsync(
        this,
        [entries = m_searched, listFolder = m_searchedFolder, check, progress] {
            // Gets the whole list, not just the path entries, so the positions it returns count
            // every line of the playlist.
            return playlist::unlinkedPositions(entries, listFolder, check, [&](int checked) {
                progress->checked = checked;
                return !progress->cancelled;
            });
        },
        [this, progress, halves](playlist::Positions missing) {
            halves->missing = std::move(missing);
            halfDone(progress, halves);
        },
        playlist::fileCheckPool());
    // Shows a first line at once instead of after the timer's first 100 ms.
    showProgress();
    m_progressTimer.start();
}

// Runs once for each of the two answers, in whichever order they come. The first call finds the
// other half unset and returns; the second starts the matching.
void RelinkDialog::halfDone(const std::shared_ptr<RelinkProgress>& progress,
                            const std::shared_ptr<RelinkHalves>& halves)
{
    if (progress != m_progress || !halves->walk || !halves->missing)
        return;
    // A walk cut short has not seen the whole tree, so nothing is matched; the null result makes
    // searchFinished() report a stop.
    if (halves->walk->stopped || progress->cancelled) {
        searchFinished({});
        return;
    }
    // Which path entry each missing position is, and the matches of those.
    platform::runAsync(
        this,
        [halves] {
            auto found = std::make_shared<RelinkFound>();
            found->positions = std::move(*halves->missing);
            // Both lists ascend: each missing position's index among the path entries.
            std::vector<int> which;
            which.reserve(found->positions.size());
            size_t at = 0;
            // With paths {0, 2, 5} and missing positions {2, 5}, at moves to 1 and then to 2, so
            // which becomes {1, 2}. It never moves back, so one pass over both lists is enough.
            for (const int position : found->positions) {
                while (at < halves->paths.size() && halves->paths[at] < position)
                    ++at;
                which.push_back(int(at));
            }
            // The matcher knows the entries by their index in the names given to the walk, hence
            // which and not the positions. Match i belongs to position i.
            found->matches = halves->walk->matcher->matches(which);
            found->folders = halves->walk->folders;
            found->skippedCount = halves->walk->skippedCount;
            return found;
        },
        [this, progress](std::shared_ptr<RelinkFound> found) {
            // Asked again, because the search may have been stopped while the matching ran.
            if (progress == m_progress)
                searchFinished(std::move(found));
        },
        playlist::fileCheckPool());
}

void RelinkDialog::showProgress()
{
    if (!m_progress)
        return;
    // The walk and the check run side by side, but only one line is shown: the check's count
    // appears once the walk is over.
    if (!m_progress->walking) {
        lbl_status->setText(tr("Checking the files of the playlist... %1 of %2")
                                .arg(m_progress->checked.load())
                                .arg(m_searched.size()));
        return;
    }
    QByteArray folder;
    {
        // Held just for the copy, so that the walk does not wait while the text is built.
        const std::lock_guard lock(m_progress->mutex);
        folder = m_progress->folder;
    }
    lbl_status->setText(tr("Searching: %1 folders so far, now in %2").arg(m_progress->folders.load()).arg(shownBytes(folder)));
}

void RelinkDialog::searchFinished(const std::shared_ptr<RelinkFound>& found)
{
    m_progressTimer.stop();
    // Cleared before the rest, so that searching() is already false for Relink and for receivers
    // of searchEnded().
    m_progress.reset();
    cmd_search->setEnabled(true);
    txt_folder->setEnabled(true);
    cmd_browse->setEnabled(true);
    if (!found) {
        lbl_status->setText(tr("The search was stopped."));
        emit searchEnded();
        return;
    }

    std::vector<RelinkRows::Row> rows;
    rows.reserve(found->matches.size());
    int proposed = 0;
    int ambiguous = 0;
    const std::vector<finder::NameMatch>& matches = found->matches;
    // Entries without a match get no row but stay in the total. Of 5 missing entries with 3 found,
    // 1 ambiguous and 1 not found, 4 rows appear and the status begins "3 of 5 missing files
    // found".
    for (size_t i = 0; i < matches.size(); ++i) {
        const finder::NameMatch& match = matches[i];
        if (match.kind == finder::NameMatch::Kind::NotFound)
            continue;
        const int position = found->positions[i];
        const bool one = match.kind == finder::NameMatch::Kind::Found;
        // A single match starts ticked; an ambiguous one gets an empty path, which is what the
        // model goes by to refuse a tick.
        rows.push_back({position, m_searched[size_t(position)], one ? match.path : QByteArray(), match.candidates, one});
        (one ? proposed : ambiguous) += 1;
    }
    m_rows->reset(std::move(rows));
    QStringList lines;
    lines << tr("%1 of %2 missing files found").arg(proposed).arg(found->positions.size());
    if (ambiguous > 0)
        lines << (ambiguous == 1 ? tr("1 entry fits several files equally well and is not relinked.")
                                 : tr("%1 entries fit several files equally well and are not relinked.").arg(ambiguous));
    const int skipped = found->skippedCount;
    if (skipped > 0)
        lines << (skipped == 1 ? tr("1 folder could not be read and was skipped.")
                               : tr("%1 folders could not be read and were skipped.").arg(skipped));
    lbl_status->setText(lines.join(QLatin1Char('\n')));
    cmd_relink->setEnabled(proposed > 0);
    if (proposed > 0) {
        cmd_relink->setDefault(true);
        lst_relink->setCurrentIndex(m_rows->index(0));
        lst_relink->setFocus(Qt::OtherFocusReason);
    }
    // Sent last, when the rows, the status line and the buttons are final.
    emit searchEnded();
}

void RelinkDialog::cmd_relink_Click()
{
    if (searching())
        return;
    std::vector<playlist::Relink> relinks;
    // The new text is made from the entry as it was searched and the list's folder at that time,
    // the one its relative entries were read against.
    for (const RelinkRows::Row& row : m_rows->rows()) {
        if (row.ticked && !row.file.isEmpty())
            relinks.push_back({row.position, playlist::relinkedEntry(row.entry, row.file, m_searchedFolder)});
    }
    // With nothing ticked the dialog stays open and the playlist is left alone.
    if (relinks.empty())
        return;
    // A change that came in meanwhile (files handed over by a second start)
    // makes the rows stale: nothing is written, and the search is to be made anew.
    if (m_editor.folder() != m_searchedFolder || !m_editor.relinkMissingFiles(m_searched, relinks)) {
        // The positions no longer fit the list, so the rows are dropped and Enter goes back to
        // Search.
        m_rows->reset({});
        cmd_relink->setEnabled(false);
        cmd_search->setDefault(true);
        lbl_status->setText(tr("The playlist changed meanwhile. Search again."));
        return;
    }
    accept();
}

// Does not wait for the jobs, send searchEnded() or unlock the inputs: both callers, reject() and
// the destructor, are closing the dialog.
void RelinkDialog::stopSearch()
{
    m_progressTimer.stop();
    // The result, when it comes, is for a search that is no longer this
    // dialog's, and dropped.
    if (m_progress)
        m_progress->cancelled = true;
    m_progress.reset();
}

void RelinkDialog::reject()
{
    // Done before the base class closes the dialog, which may then delete itself.
    stopSearch();
    QDialog::reject();
}

RelinkDialog* relinkMissingFiles(QWidget* window, playlist::Editor& editor)
{
    // A playlist without a folder of its own starts from the general start folder.
    const QByteArray folder = editor.folder().isEmpty() ? playlist::startFolder() : editor.folder();
    auto* dialog = new RelinkDialog(window, editor, folder);
    // Nobody else deletes the dialog, so the returned pointer is good only until it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

} // namespace app
