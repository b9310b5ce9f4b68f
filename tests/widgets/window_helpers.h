#pragma once
// What the tests of the real main window share: files written and read
// whole, the states of the playlist's buttons, a click on a row, a drop as a
// file manager delivers it, and the playlist's context menu opened and used.
#include "app/frmmain.h"
#include "support/entries.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QList>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// False when the file cannot be written whole.
[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The eight buttons the rules drive, in the order Save As.., Random, Delete,
// Play, Up, First, Down, Last; '1' for enabled.
inline std::string buttonsOf(const frmmain& w)
{
    std::string s;
    for (const QPushButton* b :
         {w.cmd_save, w.cmd_Random, w.cmd_delete, w.cmd_play, w.CMD_UP, w.cmd_first, w.cmd_down, w.cmd_last})
        s += b->isEnabled() ? '1' : '0';
    return s;
}

// A click of the user's on row `row` of the playlist, which makes it current.
inline void pickRow(frmmain& w, int row)
{
    QListView* view = w.lst_mp3;
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(w.currentIndex(), row);
}

// A drop of this text/uri-list on the middle of `target`; the target must
// take both the drag and the drop.
inline void dropUriList(QWidget* target, const QByteArray& uriList)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    ASSERT_TRUE(dropped.isAccepted());
}

// What a file manager delivers when these files are dropped on `target`.
inline void drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    dropUriList(target, data.data(QStringLiteral("text/uri-list")));
}

// Waits until the window's step off the interface thread (Remove Missing
// Files' check, a save) has ended; false when it is still running.
inline bool waitForStepEnd(const frmmain& w)
{
    for (int waited = 0; w.stepRunning() && waited < 20000; waited += 10)
        QTest::qWait(10);
    return !w.stepRunning();
}

// A click on button as the window system hands it to its window, so that
// whatever holds the window's input (a modal dialog over it) holds it back.
inline void clickThroughWindow(QWidget* button)
{
    QWidget* window = button->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

// Opens the playlist's menu the way `open` does and hands it to `inMenu`
// while it is up; the menu is closed afterwards if still open.
inline void withMenu(frmmain& w, const std::function<void()>& open, const std::function<void(QMenu&)>& inMenu)
{
    bool reached = false;
    QTimer::singleShot(0, &w, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        reached = true;
        inMenu(*menu);
        if (menu->isVisible())
            menu->close();
    });
    open();
    EXPECT_TRUE(reached) << "no menu opened";
    // The window manager gives the focus back to the window.
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A right click on row `row` of the playlist.
inline void rightClickRow(frmmain& w, int row)
{
    QListView* view = w.lst_mp3;
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    // What the window sends after a right press (QTest hands the press to
    // the widget straight, past the window).
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu);
}

// Chooses an item of the menu with the keyboard, as a user would.
inline void choose(QMenu& menu, const QString& caption)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) {
            ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return;
        }
    }
    FAIL() << "no item " << caption.toStdString();
}

// The menu's items as it shows them at an opening by a right click on the
// first row: caption ("--" for a separator) and whether it is on.
inline std::vector<std::pair<std::string, bool>> menuItems(frmmain& w)
{
    std::vector<std::pair<std::string, bool>> out;
    withMenu(w, [&] { rightClickRow(w, 0); }, [&](QMenu& menu) {
        // Whether some entry names no file is the disk's answer, which
        // comes while the menu is open.
        for (int waited = 0; w.missingCheckRunning() && waited < 10000; waited += 10)
            QTest::qWait(10);
        EXPECT_FALSE(w.missingCheckRunning());
        for (const QAction* action : menu.actions())
            out.emplace_back(action->isSeparator() ? "--" : action->text().toStdString(), action->isEnabled());
    });
    return out;
}

// Opens the menu by a right click on the first row and chooses an item.
inline void fromMenu(frmmain& w, const QString& caption)
{
    withMenu(w, [&] { rightClickRow(w, 0); }, [&](QMenu& menu) { choose(menu, caption); });
}

} // namespace testsupport
