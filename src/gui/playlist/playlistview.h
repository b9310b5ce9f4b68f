#pragma once
// The list box lst_mp3: a QListView that stays fast at 32,767 rows, takes
// files dropped from a file manager, and never makes an entry current by itself.
#include <QByteArray>
#include <QListView>

#include <functional>

namespace playlist {

class PlaylistView final : public QListView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

    // Sets up a plain list (the cover list) for the same speed, without
    // selection or editing.
    static void makeFastAndPassive(QListView* view);

    // The tooltip over the part of the list below its rows.
    void setEmptyPartToolTip(std::function<QString()> text) { m_emptyPartToolTip = std::move(text); }
    // The rows on screen, first and last; -1, -1 when none.
    std::pair<int, int> shownRows() const;

signals:
    // The rows on screen may be others now (a scroll, a resize, new rows).
    void shownRowsMoved();

    // The raw text/uri-list bytes: decoding them is left to the receiver.
    void filesDropped(const QByteArray& uriList);
    // The right button, the Menu key or Shift+F10: where the menu goes.
    void menuRequested(const QPoint& globalPos);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<QString()> m_emptyPartToolTip;
};

} // namespace playlist
