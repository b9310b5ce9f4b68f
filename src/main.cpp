#include "app/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // In the notification area no window is shown; the program ends by Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    frmmain window;
    return QApplication::exec();
}
