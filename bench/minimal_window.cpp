// The floor of the start-up benchmark, built with the same flags as the
// program: with --label a window holding one line of text in a layout, the
// least a window that shows any text does (fontconfig is loaded and a font
// matched before its map). Without it the bare window, which opens no font
// file at all: a reference beside the floor, not a goal. With --list FILE the
// floor of a start with a playlist: the labelled window with the file's lines
// read and shown in a list view.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QStringList>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    const bool list = argc > 2 && std::strcmp(argv[1], "--list") == 0;
    const bool label = list || (argc > 1 && std::strcmp(argv[1], "--label") == 0);
    const QString listFile = list ? QFile::decodeName(argv[2]) : QString();
    QApplication application(argc, argv);
    QWidget window;
    window.resize(480, 360);
    window.setWindowTitle(QStringLiteral("Minimal"));
    if (label) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Minimal")));
        if (list) {
            QFile file(listFile);
            QStringList lines;
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray& line : file.readAll().split('\n'))
                    if (const QByteArray name = line.trimmed(); !name.isEmpty())
                        lines.append(QFile::decodeName(name));
            auto* view = new QListView;
            view->setUniformItemSizes(true);
            view->setModel(new QStringListModel(lines, view));
            layout->addWidget(view);
        }
    }
    window.show();
    return QApplication::exec();
}
