// The floor of the start-up benchmark, built with the same flags as the
// program: with --label a window holding one line of text in a layout, the
// least a window that shows any text does (fontconfig is loaded and a font
// matched before its map). Without it the bare window, which opens no font
// file at all: a reference beside the floor, not a goal.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(480, 360);
    window.setWindowTitle(QStringLiteral("Minimal"));
    if (label)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Minimal")));
    window.show();
    return QApplication::exec();
}
