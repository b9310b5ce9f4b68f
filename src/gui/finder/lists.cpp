/*
 * Keeps the finder's drive, directory and file lists as raw path bytes and decodes them only for
 * display. A new path or listing is stored at once and marks the view stale; the view is rebuilt
 * from the stored data later, in one pass. Queries such as list() and listCount() therefore answer
 * from the data, never from the widget rows, and are right even while the list is hidden. Listings
 * are shared pointers, so a directory already read can be handed to a list without another read.
 */
#include "lists.h"

#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace finder {

namespace {

QString shown(const QByteArray& bytes) { return QFile::decodeName(bytes); }

} // namespace

// ---------------------------------------------------------------------------

LazyListWidget::LazyListWidget(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void LazyListWidget::invalidateView()
{
    m_dirty = true;
    // However many invalidations arrive before events run, one queued call serves them all. A
    // hidden list queues nothing and relies on showEvent.
    if (isVisible() && !m_queued) {
        m_queued = true;
        QMetaObject::invokeMethod(this, &LazyListWidget::catchUp, Qt::QueuedConnection);
    }
}

void LazyListWidget::showEvent(QShowEvent* event)
{
    catchUp();
    QListWidget::showEvent(event);
}

void LazyListWidget::catchUp()
{
    // Cleared before the early return, so a list hidden in the meantime can queue again. It also
    // stays dirty then, and the next show rebuilds it.
    m_queued = false;
    if (!m_dirty || !isVisible())
        return;
    m_dirty = false;
    // Tells DirList's row handler that row changes made while refilling are not the user's choice.
    m_rebuilding = true;
    rebuildView();
    m_rebuilding = false;
}

// ---------------------------------------------------------------------------

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    setVolumes({});
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit changed(); });
}

void DriveList::showPopup()
{
    if (!m_fixedVolumes) {
        const QByteArray current = drive();
        // setVolumes lifts its own blocker on return, so this one must also cover setDrive:
        // putting the selection back is not a change of drive.
        const QSignalBlocker quiet(this);
        setVolumes({});
        setDrive(current);
    }
    QComboBox::showPopup();
}

void DriveList::setVolumes(std::vector<QByteArray> roots)
{
    // Noted before the mounted volumes are added to the same vector; afterwards a given list and a
    // read one look alike.
    m_fixedVolumes = !roots.empty();
    if (roots.empty()) {
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume.fileSystemType()))
                continue;
            // Containers mount single files too; only directories can be opened.
            if (!QFileInfo(volume.rootPath()).isDir())
                continue;
            roots.push_back(normalizedPath(QFile::encodeName(volume.rootPath())));
        }
        // Gives any absolute path a volume that holds it. If "/" was read above as well, the
        // duplicate goes below, where sorting first puts equal roots side by side as unique needs.
        roots.push_back("/");
    }
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());

    // Filling an empty combo box selects its first row, which would otherwise be reported as a
    // change. Row i must stay m_volumes[i], since drive() and setDrive() convert by index.
    const QSignalBlocker quiet(this);
    m_volumes = std::move(roots);
    clear();
    for (const QByteArray& root : m_volumes)
        addItem(shown(root));
}

QByteArray DriveList::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(m_volumes.size()))
        return {};
    return m_volumes[static_cast<size_t>(index)];
}

QByteArray DriveList::volumeOf(const QByteArray& path) const
{
    QByteArray best;
    for (const QByteArray& root : m_volumes) {
        // The added slash keeps "/mnt/a" from claiming "/mnt/ab". The longest holder wins: with
        // "/" and "/home", "/home/x" belongs to "/home".
        const bool holds = root == "/" || path == root || path.startsWith(root + '/');
        if (holds && root.size() > best.size())
            best = root;
    }
    return best;
}

void DriveList::setDrive(const QByteArray& path)
{
    const QByteArray root = volumeOf(normalizedPath(path));
    const auto at = std::find(m_volumes.begin(), m_volumes.end(), root);
    if (at != m_volumes.end())
        setCurrentIndex(static_cast<int>(at - m_volumes.begin()));
}

// ---------------------------------------------------------------------------

DirList::DirList(QWidget* parent) : LazyListWidget(parent)
{
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rebuilding && row >= 0)
            m_listIndex = indexOf(row);
    });
    connect(this, &QListWidget::itemActivated, this, [this] { openHighlighted(); });
}

bool DirList::setPath(const QByteArray& path, ReadFailure* failure)
{
    const QByteArray target = normalizedPath(path);
    ReadFailure local;
    ReadFailure& why = failure ? *failure : local;
    if (!target.startsWith('/')) {
        why.error = ENOENT;
        why.reason = qt_error_string(ENOENT);
        return false;
    }
    // Read before any member is touched, so a failure leaves path, listing and selection as they
    // were.
    Listing listing = readDirectory(target, LinkPolicy::Follow, &why);
    if (!listing)
        return false;
    setListing(target, std::move(listing));
    return true;
}

void DirList::setListing(const QByteArray& path, Listing listing)
{
    m_path = path;
    m_listing = std::move(listing);
    // An index counts from the current directory, so the old one means nothing under a new path.
    // The signal comes last, when receivers can already query the new state.
    m_listIndex = -1;
    invalidateView();
    emit changed();
}

int DirList::listCount() const { return m_listing ? static_cast<int>(m_listing->subdirs.size()) : 0; }

int DirList::depth() const
{
    // The root holds one slash but has no ancestors; elsewhere slashes count levels, so "/a/b"
    // gives 2.
    if (m_path == "/")
        return 0;
    return static_cast<int>(m_path.count('/'));
}

QByteArray DirList::list(int index) const
{
    if (index >= 0) {
        if (index >= listCount())
            return {};
        return joinPath(m_path, m_listing->subdirs[static_cast<size_t>(index)]);
    }
    const int up = -index - 1; // levels above the current directory
    if (up > depth())
        return {};
    QByteArray ancestor = m_path;
    for (int i = 0; i < up; ++i) {
        const qsizetype slash = ancestor.lastIndexOf('/');
        // From "/a/b", index -3 goes up twice: the slash at 2 leaves "/a", then the slash at 0
        // keeps one character, "/". Index -4 would need three levels and was refused above.
        ancestor.truncate(slash <= 0 ? 1 : slash);
    }
    return ancestor;
}

// Rows: the root first, down to the current directory (index -1), then its subdirectories.
int DirList::rowOf(int index) const { return depth() + 1 + index; }

// In "/a/b", with depth 2, row 0 is index -3 (the root), row 2 is -1 and row 3 is 0, the first
// subdirectory.
int DirList::indexOf(int row) const { return row - depth() - 1; }

void DirList::setListIndex(int index)
{
    if (index < -(depth() + 1) || index >= listCount())
        return;
    m_listIndex = index;
    // With a different row count the view is still waiting for its rebuild, which selects
    // m_listIndex itself.
    if (!m_rebuilding && count() == depth() + 1 + listCount()) {
        m_rebuilding = true;
        setCurrentRow(rowOf(index));
        m_rebuilding = false;
    }
}

void DirList::openHighlighted()
{
    const QByteArray target = list(m_listIndex);
    if (target.isEmpty() || target == m_path)
        return;
    // A directory that cannot be opened leaves the list where it was.
    if (!setPath(target))
        setListIndex(-1);
}

void DirList::focusOutEvent(QFocusEvent* event)
{
    LazyListWidget::focusOutEvent(event);
    // Switching to another window, or a popup, does not leave the list.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

void DirList::rebuildView()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const int levels = depth();
    QList<QByteArray> parts = m_path.split('/');
    // "/a/b" splits into "", "a", "b": the root, then one part per level.
    for (int level = 0; level <= levels; ++level) {
        const QString name = level == 0 ? QStringLiteral("/") : shown(parts.value(level));
        addItem(new QListWidgetItem(open, QString(level * 2, QLatin1Char(' ')) + name));
    }
    const QString indent((levels + 1) * 2, QLatin1Char(' '));
    for (int i = 0; i < listCount(); ++i)
        addItem(new QListWidgetItem(closed, indent + shown(m_listing->subdirs[static_cast<size_t>(i)])));
    setCurrentRow(rowOf(m_listIndex));
}

// ---------------------------------------------------------------------------

FileList::FileList(QWidget* parent) : LazyListWidget(parent) {}

void FileList::setPath(const QByteArray& path)
{
    const QByteArray target = normalizedPath(path);
    Listing listing = readDirectory(target, LinkPolicy::Follow, nullptr);
    // Unlike DirList, the path moves on even when the read fails, with an empty listing in place
    // of the old names.
    if (!listing)
        listing = std::make_shared<DirectoryListing>();
    m_path = target;
    m_listing = std::move(listing);
    refilter();
}

void FileList::setListing(const QByteArray& path, Listing listing)
{
    // Compares the pointers, not the names: the same listing for the same path keeps the matches
    // already worked out.
    if (listing && listing == m_listing && path == m_path)
        return;
    m_path = path;
    m_listing = std::move(listing);
    refilter();
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = FilePattern(pattern);
    refilter();
}

QByteArray FileList::list(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return matches().names[static_cast<size_t>(index)];
}

void FileList::refilter()
{
    m_matched = false;
    m_matches = {};
    invalidateView();
}

// Runs the pattern at most once per listing and pattern; refilter() must follow a change of
// either, or old matches are returned.
const Matches& FileList::matches() const
{
    if (!m_matched) {
        m_matches = m_listing ? matchFiles(*m_listing, m_pattern) : Matches{};
        m_matched = true;
    }
    return m_matches;
}

void FileList::rebuildView()
{
    clear();
    for (const QByteArray& name : matches().names)
        addItem(shown(name));
}

// ---------------------------------------------------------------------------

void PatternBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // On a click, focus arrives before the press, and the base class's press and release handling
    // can drop the selection. Both handlers therefore select again, and the release ends it, so a
    // later click in the focused box places the cursor as usual.
    m_selectAfterClick = event->reason() == Qt::MouseFocusReason;
    emit gotFocus();
}

void PatternBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectAfterClick)
        selectAll();
}

void PatternBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAfterClick)
        selectAll();
    m_selectAfterClick = false;
}

} // namespace finder
