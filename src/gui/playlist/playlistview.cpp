#include "playlistview.h"

#include "playlist/playlistmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace playlist {

namespace {

// A row with titles shown: its length at the right, the text cut before it.
class SongDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString length = index.data(PlaylistModel::LengthRole).toString();
        if (length.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const int gap = row.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2;
        const int lengthWidth = row.fontMetrics.horizontalAdvance(length);
        const int textWidth = std::max(0, row.rect.width() - lengthWidth - 2 * gap);
        row.text = row.fontMetrics.elidedText(row.text, Qt::ElideRight, textWidth);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        const bool selected = row.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(row.font);
        painter->setPen(row.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(row.rect.adjusted(0, 0, -gap / 2, 0), Qt::AlignRight | Qt::AlignVCenter, length);
        painter->restore();
    }
};

} // namespace

PlaylistView::PlaylistView(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new SongDelegate(this));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlaylistView::shownRowsMoved);
    // Every row is one line of text: no per-row size queries over 32,767 rows.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void PlaylistView::makeFastAndPassive(QListView* view)
{
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PlaylistView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Every row is one line of the same height, so changed text moves no row:
    // QListView's own handler would lay out all 32,767 rows again, and the
    // base one would measure each changed row. Repainting the changed rows in
    // sight is enough, unless an assistive tool is listening for every row.
    if (QAccessible::isActive() || !topLeft.isValid() || !bottomRight.isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QRect shown = viewport()->rect();
    const QModelIndex firstShown = indexAt(shown.topLeft());
    if (!firstShown.isValid())
        return; // nothing in sight, or a layout is pending and repaints anyway
    QModelIndex lastShown = indexAt(QPoint(shown.left(), shown.bottom()));
    if (!lastShown.isValid())
        lastShown = model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex());
    const int top = std::max(topLeft.row(), firstShown.row());
    const int bottom = std::min(bottomRight.row(), lastShown.row());
    if (top <= bottom)
        QAbstractItemView::dataChanged(model()->index(top, 0, rootIndex()), model()->index(bottom, 0, rootIndex()), roles);
}

std::pair<int, int> PlaylistView::shownRows() const
{
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return {-1, -1};
    const QRect shown = viewport()->rect();
    const QModelIndex first = indexAt(shown.topLeft());
    if (!first.isValid())
        return {0, 0};
    const QModelIndex last = indexAt(QPoint(shown.left(), shown.bottom()));
    return {first.row(), last.isValid() ? last.row() : model()->rowCount(rootIndex()) - 1};
}

bool PlaylistView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_emptyPartToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!indexAt(help->pos()).isValid()) {
            QToolTip::showText(help->globalPos(), m_emptyPartToolTip(), viewport());
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

void PlaylistView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    emit shownRowsMoved();
}

void PlaylistView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Qt gives an unfocused list a current row when it gains the focus; here
    // no entry is current until the user picks one.
    if (selectionModel() && !selectionModel()->hasSelection() && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

void PlaylistView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard the menu opens beside the current entry, or at
        // the top of the list.
        const QRect row = visualRect(currentIndex());
        const QPoint at = row.isValid() && viewport()->rect().intersects(row) ? row.bottomLeft() : QPoint(0, 0);
        emit menuRequested(viewport()->mapToGlobal(at));
        return;
    }
    emit menuRequested(event->globalPos());
}

namespace {

// The right button only opens the menu: QListView would make the row under
// it current, and with it run the selection rules.
bool takeRightButton(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return false;
    event->accept();
    return true;
}

} // namespace

void PlaylistView::mousePressEvent(QMouseEvent* event)
{
    if (!takeRightButton(event))
        QListView::mousePressEvent(event);
}

void PlaylistView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!takeRightButton(event))
        QListView::mouseReleaseEvent(event);
}

void PlaylistView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!takeRightButton(event))
        QListView::mouseDoubleClickEvent(event);
}

void PlaylistView::keyPressEvent(QKeyEvent* event)
{
    // The X11 platform turns the Menu key into a context menu event by itself;
    // Shift+F10 is left to the widget.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    QListView::keyPressEvent(event);
}

void PlaylistView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlaylistView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlaylistView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Not urls(): QUrl decodes names as UTF-8 and loses bytes that are not.
    emit filesDropped(event->mimeData()->data(QStringLiteral("text/uri-list")));
}

} // namespace playlist
