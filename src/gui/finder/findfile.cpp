#include "findfile.h"

#include "finder/feed.h"

#include "platform/fonts.h"

#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/shownpath.h"
#include "platform/twips.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>

using platform::twipsRect;
using platform::twipsToPixels;

namespace finder {

// The results list's entries, kept as the bytes of their paths.
class ResultsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return QFile::decodeName(m_entries[static_cast<size_t>(index.row())]);
        return {};
    }
    const QByteArray& at(int row) const { return m_entries[static_cast<size_t>(row)]; }
    const std::vector<QByteArray>& entries() const { return m_entries; }

    void append(std::vector<QByteArray>& more)
    {
        if (more.empty())
            return;
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
        m_entries.insert(m_entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        endInsertRows();
        more.clear();
    }
    void clear()
    {
        beginResetModel();
        m_entries.clear();
        endResetModel();
    }

private:
    std::vector<QByteArray> m_entries;
};

// The results list: Qt makes the first row current when an unfocused list
// gains the focus, without selecting it. Here no entry becomes current until
// the user picks one, so Add keeps its state and the first Down selects row 0.
class ResultsView final : public QListView {
public:
    using QListView::QListView;
    // The focus is arriving: a change of the current entry now is nobody's click.
    bool takingFocus() const { return m_takingFocus; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        m_takingFocus = true;
        QListView::focusInEvent(event);
        if (selectionModel() && !selectionModel()->hasSelection() && currentIndex().isValid())
            selectionModel()->clearCurrentIndex();
        m_takingFocus = false;
    }

private:
    bool m_takingFocus = false;
};

} // namespace finder

namespace {

using platform::classicFont;
using platform::makeLabel;

constexpr const char* kSearchCaption = QT_TRANSLATE_NOOP("FindFile", "&Search");
constexpr const char* kResetCaption = QT_TRANSLATE_NOOP("FindFile", "&Reset");
const QColor kBackColour(0xC0, 0xC0, 0xC0); // &H00C0C0C0
const QColor kForeColour(0x80, 0x00, 0x00); // &H00000080: blue, green, red
const QColor kDisabledCaption(0x80, 0x80, 0x80);
// The walk's results are taken at most once a frame.
constexpr int kTakeIntervalMs = 16;

void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* button = platform::makeButton(parent, name, caption, at);
    button->setFont(classicFont(false));
    // The layout fixes the buttons' grey, so their captions get the classic
    // black (and grey when disabled) rather than a dark theme's white.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, kBackColour);
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledCaption);
    button->setPalette(palette);
    return button;
}

// The count label lies off its page, where nobody can read it; a screen reader
// hears the count as the results list's description instead.
void describeCount(QListView* results, int count)
{
    results->setAccessibleDescription(count == 1 ? QCoreApplication::translate("FindFile", "1 file found")
                                                 : QCoreApplication::translate("FindFile", "%1 files found").arg(count));
}

QWidget* makePage(QWidget* parent, const char* name, QRect at)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    page->setGeometry(at);
    return page;
}

// The count label: "0" until something is found, then the number with a space in front.
QString countText(int count) { return count == 0 ? QStringLiteral("0") : QLatin1Char(' ') + QString::number(count); }

} // namespace

FindFile::FindFile(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FindFile"));
    platform::installAccessibility();
    platform::setAccessibleWindowRole(this, QAccessible::Window);
    buildLayout();
    Form_Load();
}

FindFile::~FindFile() { m_stop.request(); }

void FindFile::buildLayout()
{
    setWindowTitle(tr("Find Mp3s"));
    setWindowIcon(platform::windowIcon());
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsToPixels(4665), twipsToPixels(3555));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackColour);
    palette.setColor(QPalette::WindowText, kForeColour);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(classicFont(true));

    cmdSearch = makeButton(this, "cmdSearch", tr(kSearchCaption), twipsRect(120, 3000, 975, 495));

    Picture1 = makePage(this, "Picture1", twipsRect(120, 0, 4335, 2775));
    lblCriteria = makeLabel(Picture1, "lblCriteria", tr("Search &Criteria:"), twipsRect(840, 120, 1335, 255));
    txtSearchSpec = new finder::PatternBox(QStringLiteral("*.MP3"), Picture1);
    txtSearchSpec->setObjectName(QStringLiteral("txtSearchSpec"));
    txtSearchSpec->setGeometry(twipsRect(2280, 120, 1575, 285));
    filList = new finder::FileList(Picture1);
    filList->setObjectName(QStringLiteral("filList"));
    filList->setAccessibleName(tr("Files"));
    filList->setGeometry(twipsRect(120, 480, 2055, 2010));
    filList->hide();
    dirList = new finder::DirList(Picture1);
    dirList->setObjectName(QStringLiteral("dirList"));
    dirList->setAccessibleName(tr("Folders"));
    dirList->setGeometry(twipsRect(240, 840, 3975, 1605));
    drvList = new finder::DriveList(Picture1);
    drvList->setObjectName(QStringLiteral("drvList"));
    drvList->setAccessibleName(tr("Drives"));
    drvList->setGeometry(twipsRect(1320, 480, 2655, 315));
    lblCriteria->setBuddy(txtSearchSpec);
    platform::fitTextToBox(lblCriteria);

    Picture2 = makePage(this, "Picture2", twipsRect(240, 120, 4455, 2895));
    lblfound = makeLabel(Picture2, "lblfound", tr("&Files Found:"), twipsRect(120, 120, 1095, 255));
    lblCount = makeLabel(Picture2, "lblCount", QStringLiteral("0"), twipsRect(-960, 0, 1095, 255));
    m_results = new finder::ResultsModel(this);
    m_resultsView = new finder::ResultsView(Picture2);
    lstFoundFiles = m_resultsView;
    lstFoundFiles->setObjectName(QStringLiteral("lstFoundFiles"));
    // A list takes no name from the label in front of it.
    lstFoundFiles->setAccessibleName(tr("Files Found"));
    lstFoundFiles->setGeometry(twipsRect(120, 480, 4095, 2205));
    lstFoundFiles->setModel(m_results);
    lstFoundFiles->setUniformItemSizes(true);
    lstFoundFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFoundFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    describeCount(lstFoundFiles, 0);
    lblfound->setBuddy(lstFoundFiles);
    platform::fitTextToBox(lblfound);
    Picture2->hide();

    cmd_add = makeButton(this, "cmd_add", tr("Add"), twipsRect(1200, 3000, 975, 495));
    cmd_addall = makeButton(this, "cmd_addall", tr("Add All"), twipsRect(2280, 3000, 975, 495));
    cmd_exit = makeButton(this, "cmd_exit", tr("Exit"), twipsRect(3360, 3000, 975, 495));
    cmd_add->setEnabled(false);
    cmd_addall->setEnabled(false);

    // Pages and labels take no focus; the file list is never shown.
    platform::chainTabOrder({{0, cmdSearch}, {3, txtSearchSpec}, {4, filList}, {5, dirList}, {6, drvList},
                             {10, lstFoundFiles}, {11, cmd_add}, {12, cmd_addall}, {13, cmd_exit}});

    // Where the window starts: the working directory, on its volume.
    const QByteArray start = QFile::encodeName(platform::currentDirectory());
    if (!dirList->setPath(start))
        dirList->setPath("/");
    drvList->setDrive(dirList->path());
    filList->setPattern(txtSearchSpec->text());
    filList->setListing(dirList->path(), dirList->listing());

    connect(cmdSearch, &QPushButton::clicked, this, &FindFile::cmdSearch_Click);
    connect(cmd_add, &QPushButton::clicked, this, &FindFile::cmd_add_Click);
    connect(cmd_addall, &QPushButton::clicked, this, &FindFile::cmd_addall_Click);
    connect(cmd_exit, &QPushButton::clicked, this, &FindFile::cmd_exit_Click);
    connect(drvList, &finder::DriveList::changed, this, &FindFile::drvList_Change);
    connect(dirList, &finder::DirList::changed, this, &FindFile::dirList_Change);
    connect(dirList, &finder::DirList::lostFocus, this, &FindFile::dirList_LostFocus);
    connect(txtSearchSpec, &QLineEdit::textChanged, this, &FindFile::txtSearchSpec_Change);
    connect(txtSearchSpec, &finder::PatternBox::gotFocus, this, &FindFile::txtSearchSpec_GotFocus);
    // Enter in the pattern box searches, as the button does.
    connect(txtSearchSpec, &QLineEdit::returnPressed, cmdSearch, &QPushButton::click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &FindFile::escapePressed);
    connect(lstFoundFiles->selectionModel(), &QItemSelectionModel::currentChanged, this, &FindFile::lstFoundFiles_Click);
    connect(lstFoundFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FindFile::lstFoundFiles_Click);
    m_nextTake.setSingleShot(true);
    m_nextTake.setTimerType(Qt::PreciseTimer);
    connect(&m_nextTake, &QTimer::timeout, this, [this] {
        if (m_feed)
            takeFeed();
    });
}

// ---------------------------------------------------------------------------
// The window

void FindFile::Form_Load()
{
    move(twipsToPixels(3630), twipsToPixels(1710));
    CenterForm(this);
    const QColor back = palette().color(QPalette::Window);
    const int innerWidth = width();

    Picture2->move(0, 0);
    Picture2->resize(innerWidth, Picture2->height());
    paintBackground(Picture2, back);
    for (QLabel* label : {lblCount, lblCriteria, lblfound})
        paintBackground(label, back);
    Picture1->move(0, 0);
    Picture1->resize(innerWidth, Picture1->height());
    paintBackground(Picture1, back);
}

void FindFile::Form_Unload()
{
    // Closed by the window manager: the playlist lives in the main window, so
    // this only hides the finder, exactly as Exit does.
    cmd_exit_Click();
}

void FindFile::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Form_Unload();
}

void FindFile::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    QWidget::setVisible(visible);
    if (wasVisible && !visible)
        emit finderHidden();
}

void FindFile::cmd_exit_Click() { hide(); }

void FindFile::drvList_Change()
{
    if (m_inDriveChange)
        return;
    const QByteArray drive = drvList->drive();
    // Like a drive letter, a volume opens at the directory already current on it.
    const QByteArray target = drvList->volumeOf(dirList->path()) == drive ? dirList->path() : drive;
    if (dirList->setPath(target))
        return;
    // A volume that cannot be opened: the list goes back to the one still shown.
    m_inDriveChange = true;
    drvList->setDrive(dirList->path());
    m_inDriveChange = false;
}

void FindFile::dirList_Change()
{
    // The walk drives the directory list; the file list follows it once the walk is over.
    if (walking())
        return;
    filList->setListing(dirList->path(), dirList->listing());
}

void FindFile::dirList_LostFocus()
{
    const QByteArray highlighted = dirList->list(dirList->listIndex());
    if (highlighted.isEmpty() || highlighted == dirList->path())
        return;
    // One that cannot be opened leaves the list where it was, without a word.
    if (!dirList->setPath(highlighted))
        dirList->setListIndex(-1);
}

void FindFile::txtSearchSpec_Change() { filList->setPattern(txtSearchSpec->text()); }

void FindFile::txtSearchSpec_GotFocus() { txtSearchSpec->setSelection(0, static_cast<int>(txtSearchSpec->text().size())); }

// ---------------------------------------------------------------------------
// The search

void FindFile::cmdSearch_Click()
{
    switch (m_state) {
    case WalkState::Walking:
    case WalkState::Stopping:
    case WalkState::Ending:
        return; // one walk at a time: a press while one runs is ignored
    case WalkState::Done:
        ClearSearch();
        txtSearchSpec->setFocus(Qt::OtherFocusReason);
        return;
    case WalkState::Idle:
        break;
    }

    const QByteArray highlighted = dirList->list(dirList->listIndex());
    if (highlighted != dirList->path()) {
        finder::ReadFailure failure;
        if (!dirList->setPath(highlighted, &failure)) {
            dirList->setListIndex(-1);
            platform::messageBoxes().information(
                this, tr("%1 cannot be opened: %2")
                          .arg(platform::shownPath(QFile::decodeName(highlighted)), failure.reason));
        }
        return;
    }

    Picture2->move(0, 0);
    Picture1->hide();
    Picture2->show();
    filList->setPattern(txtSearchSpec->text());

    m_state = WalkState::Walking;
    setCursor(Qt::BusyCursor);
    SearchDirTree(dirList->path());
}

void FindFile::SearchDirTree(const QByteArray& startDir)
{
    auto search = std::make_shared<finder::Search>(txtSearchSpec->text(), kMaxResults, m_reader);
    auto feed = std::make_shared<finder::Feed>();
    m_search = search;
    m_feed = feed;
    m_pending.clear();
    m_pendingShown = m_pendingReached = 0;
    m_sinceTaken.invalidate(); // the first results show at once
    m_walkEnd.reset();
    m_fedMeanwhile = false;
    m_stop = platform::runAsync(
        this,
        [search, feed, startDir, excluded = m_pseudoDevices.current(), this](const platform::Poster& post,
                                                                            const platform::Stop& stop) {
            // `this` is only used on the window's thread, in what is posted to it.
            const auto tell = [&post, &feed, this] { post([this, feed] { fed(feed); }); };
            return finder::runFed(*search, startDir, excluded, *feed, tell, stop);
        },
        [this, feed](finder::Search::End end) {
            if (feed == m_feed)
                walkEnded(end);
        },
        finder::walkPool());
}

void FindFile::fed(const std::shared_ptr<finder::Feed>& feed)
{
    if (feed != m_feed || m_nextTake.isActive())
        return;
    if (m_taking) {
        m_fedMeanwhile = true;
        return;
    }
    // At most once a frame: what comes meanwhile waits in the feed.
    const qint64 wait = m_sinceTaken.isValid() ? kTakeIntervalMs - m_sinceTaken.elapsed() : 0;
    if (wait > 0)
        m_nextTake.start(static_cast<int>(wait));
    else
        takeFeed();
}

bool FindFile::takeFeed()
{
    m_nextTake.stop();
    m_sinceTaken.start();
    finder::Feed::Batch batch = m_feed->take();
    m_pending = std::move(batch.found);
    m_pendingShown = m_pendingReached = 0;
    // A folder's receivers may run anything, a message box's loop too: a
    // batch that arrives meanwhile waits for this one.
    m_taking = true;
    for (const finder::Feed::Entered& entered : batch.entered) {
        m_pendingReached = entered.foundBefore;
        emit directoryEntered(entered.path);
        if (m_state != WalkState::Walking) {
            // Stopped here: the lists stay where the window had come to,
            // read again (or where the walk was, should that fail now).
            m_taking = false;
            if (!dirList->setPath(entered.path) && batch.at)
                dirList->setListing(batch.atPath, batch.at);
            finishWalk(finder::Search::End::Stopped);
            return false;
        }
    }
    m_taking = false;
    m_pendingReached = m_pending.size();
    if (batch.at)
        dirList->setListing(batch.atPath, batch.at);
    flushResults();
    if (m_walkEnd) {
        walkEnded(*m_walkEnd);
        return false;
    }
    if (m_fedMeanwhile) {
        m_fedMeanwhile = false;
        fed(m_feed);
    }
    return true;
}

void FindFile::walkEnded(finder::Search::End end)
{
    if (m_taking) {
        m_walkEnd = end;
        return;
    }
    m_walkEnd.reset();
    // Everything the walk posted came before its end.
    if (!takeFeed())
        return;
    finishWalk(end);
}

void FindFile::finishWalk(finder::Search::End end)
{
    m_stop.request();
    m_feed.reset();
    m_nextTake.stop();
    m_walkEnd.reset();
    m_fedMeanwhile = false;
    const bool ending = m_state == WalkState::Ending;
    const bool stoppedByUser = m_state == WalkState::Stopping;
    if (!ending)
        m_state = WalkState::Done;
    unsetCursor();
    flushResults();
    m_pending.clear();
    m_pendingShown = m_pendingReached = 0;
    if (end == finder::Search::End::Full && !ending)
        platform::messageBoxes().information(this, tr("You've filled the list box. Abandoning search..."));

    filList->setListing(dirList->path(), dirList->listing());
    cmdSearch->setText(tr(kResetCaption));
    // Hidden meanwhile (Exit): the focus waits for the next showing.
    if (isVisible() && !ending)
        cmdSearch->setFocus(Qt::OtherFocusReason);
    cmd_addall->setEnabled(resultCount() > 0);
    if (!ending && !stoppedByUser && end != finder::Search::End::Stopped)
        reportSkipped();
    emit searchFinished();
}

void FindFile::flushResults()
{
    if (m_pendingShown >= m_pendingReached)
        return;
    std::vector<QByteArray> more;
    if (m_pendingShown == 0 && m_pendingReached == m_pending.size()) {
        more.swap(m_pending);
    } else {
        more.assign(std::make_move_iterator(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingShown)),
                    std::make_move_iterator(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingReached)));
    }
    m_pendingShown = m_pendingReached;
    m_results->append(more);
    lblCount->setText(countText(m_results->rowCount()));
    describeCount(lstFoundFiles, m_results->rowCount());
}

void FindFile::reportSkipped()
{
    const int skipped = m_search->skippedCount();
    const int lineBreakNames = m_search->lineBreakNames();
    if (skipped == 0 && lineBreakNames == 0)
        return;
    QStringList lines;
    if (skipped > 0) {
        lines << (skipped == 1 ? tr("1 folder could not be read and was skipped:")
                               : tr("%1 folders could not be read and were skipped:").arg(skipped));
        for (const finder::SkippedFolder& folder : m_search->firstSkipped())
            //: A folder that was skipped, and why it could not be read
            lines << tr("%1 (%2)").arg(platform::shownPath(QFile::decodeName(folder.path)), folder.reason);
        if (skipped > finder::Search::kSkippedNamed)
            lines << tr("and %1 more.").arg(skipped - finder::Search::kSkippedNamed);
    }
    if (lineBreakNames > 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << (lineBreakNames == 1
                      ? tr("1 name holding a line break was left out: a playlist line cannot hold it.")
                      : tr("%1 names holding a line break were left out: a playlist line cannot hold them.")
                            .arg(lineBreakNames));
    }
    platform::messageBoxes().information(isVisible() ? this : parentWidget(), lines.join(QLatin1Char('\n')));
}

void FindFile::ClearSearch()
{
    m_clearing = true;
    m_search.reset();
    m_pending.clear();
    m_pendingShown = m_pendingReached = 0;
    m_results->clear();
    m_clearing = false;
    lblCount->setText(countText(0));
    describeCount(lstFoundFiles, 0);
    if (m_state != WalkState::Ending)
        m_state = WalkState::Idle;
    Picture2->hide();
    cmdSearch->setText(tr(kSearchCaption));
    Picture1->show();
    dirList->setPath(QFile::encodeName(platform::currentDirectory()));
    drvList->setDrive(dirList->path());
}

void FindFile::escapePressed()
{
    if (m_state == WalkState::Walking) {
        // The walk stops where the window shows it; while a batch is gone
        // through, at the folder it has come to.
        m_state = WalkState::Stopping;
        if (!m_taking)
            finishWalk(finder::Search::End::Stopped);
        return;
    }
    if (walking())
        return;
    cmd_exit->click();
}

void FindFile::stopForProgramEnd()
{
    const bool wasWalking = walking();
    m_state = WalkState::Ending;
    if (wasWalking && !m_taking)
        finishWalk(finder::Search::End::Stopped);
}

// ---------------------------------------------------------------------------
// Adding found files

std::vector<QByteArray> FindFile::results()
{
    flushResults();
    return m_results->entries();
}

int FindFile::resultCount()
{
    flushResults();
    return m_results->rowCount();
}

QByteArray FindFile::currentResultText()
{
    const QModelIndex current = lstFoundFiles->currentIndex();
    if (!current.isValid() || !lstFoundFiles->selectionModel()->isSelected(current))
        return {};
    return m_results->at(current.row());
}

void FindFile::lstFoundFiles_Click()
{
    // Emptying the list, or the focus arriving, is no click: Add keeps its state.
    if (m_clearing || m_resultsView->takingFocus())
        return;
    cmd_add->setEnabled(!currentResultText().isEmpty());
}

void FindFile::cmd_add_Click()
{
    flushResults();
    const QByteArray text = currentResultText();
    if (text.isEmpty() || !m_sink)
        return;
    m_sink({text});
}

void FindFile::cmd_addall_Click()
{
    flushResults();
    const int count = m_results->rowCount();
    if (count == 0 || !m_sink)
        return;
    // All or nothing: past the playlist's capacity nothing is appended.
    // A copy: a message shown while appending lets events run.
    const std::vector<QByteArray> entries = m_results->entries();
    if (!m_sink(entries))
        return;
    lstFoundFiles->setCurrentIndex(m_results->index(count - 1));
}
