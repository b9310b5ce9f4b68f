#include "app/frmmain.h"
#include "platform/display.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (const QString problem = platform::displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "tunewell: %s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    // In the notification area no window is shown; the program ends by Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    frmmain window;
    return QApplication::exec();
}
