#include "display.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

QString displayProblem()
{
    // A platform chosen by hand (offscreen, wayland) is the user's business.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QCoreApplication::translate("platform::Display",
                                           "no display found (DISPLAY is not set); start Tunewell from a desktop session.");
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return QCoreApplication::translate("platform::Display",
                                           "cannot open the display %1; start Tunewell from a desktop session.")
            .arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return {};
}

} // namespace platform
