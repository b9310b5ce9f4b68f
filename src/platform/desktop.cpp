#include "desktop.h"

#include "twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform {

QSize screenSize(const QWidget* window)
{
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

TwipsPoint centeredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // C++ division truncates toward zero, as the rule asks.
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

QString executableFolder() { return QCoreApplication::applicationDirPath(); }

QString currentDirectory() { return QDir::currentPath(); }

void processPendingEvents() { QCoreApplication::processEvents(); }

} // namespace platform

void CenterForm(QWidget* window)
{
    using namespace platform;
    const QSize screen = screenSize(window);
    // Once the window manager has framed the window, centre the frame; before
    // that the client size is all there is.
    const QRect frame = window->frameGeometry();
    const QSize outer = window->isVisible() || frame.size() != window->size() ? frame.size() : window->size();
    const TwipsPoint at = centeredPosition(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()),
                                           pixelsToTwips(outer.width()), pixelsToTwips(outer.height()));
    // move() places the frame's top-left corner for a top-level window.
    window->move(at.left / kTwipsPerPixel, at.top / kTwipsPerPixel);
}
