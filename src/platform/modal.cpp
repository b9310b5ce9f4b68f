#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <X11/Xlib.h>

namespace platform {
namespace {

// Under X11 the window manager is to focus a dialog's parent when the dialog
// unmaps; with fluxbox and Qt 6.4 it often does not after a file dialog whose
// completion list was open (the list grabs the keyboard and lets go as the
// dialog goes). The keys then still reach the window, but Qt holds no active
// window: no focus ring, no focus event, a silent screen reader.
// True when the X server's keyboard focus is on the window itself.
bool keyboardIsIn(QWidget* window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11->display(), &focus, &revert);
    return focus != 0 && focus == static_cast<Window>(window->winId());
}

void giveBack(const QPointer<QWidget>& window, const QPointer<QWidget>& focus)
{
    if (!window || !window->isVisible())
        return; // hidden meanwhile (the tray's own dialogs): nothing to go back to
    // Another dialog opened by the caller has the keyboard now; its own close
    // gives it back.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled()
        && window->focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    if (window->isActiveWindow())
        return;
    // The keyboard may be back already, the window manager having nothing left
    // to do, while Qt missed the focus-in (it comes as the grab ends and Qt
    // passes over such ones): then only Qt has to hear it.
    if (keyboardIsIn(window))
        QApplication::setActiveWindow(window);
    else
        window->activateWindow();
}

} // namespace

int execAndGiveFocusBack(QDialog& dialog)
{
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window && dialog.parentWidget())
        window = dialog.parentWidget()->window();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = dialog.exec();
    giveBack(window, focus);
    // The window manager settles the focus once the dialog has unmapped, which
    // is after exec() returns: look again once it has had its say.
    QTimer::singleShot(0, window, [window, focus] { giveBack(window, focus); });
    QTimer::singleShot(150, window, [window, focus] { giveBack(window, focus); });
    return result;
}

} // namespace platform
