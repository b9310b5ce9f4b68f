// A window that offers Copy Playlist and Files for a playlist file, as the
// playlist's menu will: the real dialog, real file dialogs and message boxes.
//   copy_host LIST.m3u
#include "app/copydialog.h"
#include "playlist/m3u.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: copy_host LIST.m3u\n");
        return 2;
    }
    const QString list = QString::fromLocal8Bit(argv[1]);
    const playlist::M3uRead read = playlist::loadM3u(list);
    if (read.status != playlist::M3uRead::Status::Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(playlist::loadProblem(list, read)));
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Copy Host"));
    window.resize(400, 300);
    window.show();
    app::CopyDialog* dialog =
        app::copyPlaylistAndFiles(&window, read.entries, QFile::encodeName(QFileInfo(list).absolutePath()));
    QObject::connect(dialog, &QObject::destroyed, &app, &QApplication::quit);
    return app.exec();
}
