#pragma once
// What the tests of the real main window share: entry lists written short,
// files written and read whole, the states of the playlist's buttons, and a
// drop as a file manager delivers it.
#include "app/frmmain.h"

#include <QApplication>
#include <QByteArray>
#include <QDropEvent>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QPushButton>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

using Entries = std::vector<QByteArray>;

inline Entries E(std::initializer_list<const char*> texts)
{
    Entries out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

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
