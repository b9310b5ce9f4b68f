#pragma once
// What the tests of the real main window share: files written and read
// whole, the states of the playlist's buttons, a click on a row, and a drop
// as a file manager delivers it.
#include "app/frmmain.h"
#include "support/entries.h"

#include <QApplication>
#include <QByteArray>
#include <QDropEvent>
#include <QFile>
#include <QList>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace testsupport
