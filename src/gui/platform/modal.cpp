#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <X11/Xlib.h>

namespace platform {
namespace {

// Where the X server's keyboard focus is, as far as giving it back goes.
enum class Keyboard { InWindow, Nowhere, Elsewhere, Unknown };

Keyboard keyboardFor(QWidget* window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return Keyboard::Unknown; // not on X11: Qt knows
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11->display(), &focus, &revert);
    if (focus == static_cast<Window>(window->winId()))
        return Keyboard::InWindow;
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(x11->display()))
        return Keyboard::Nowhere;
    // The dialog that just went may still hold it; any other window of ours
    // has no claim once Qt holds no active window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->testAttribute(Qt::WA_WState_Created) && focus == static_cast<Window>(top->winId()))
            return Keyboard::Nowhere;
    return Keyboard::Elsewhere; // another program's window, as the player's
}

// Under X11 the window manager is to focus a dialog's parent when the dialog
// unmaps; with fluxbox and Qt 6.4 it often does not after a file dialog whose
// completion list was open (the list grabs the keyboard and lets go as the
// dialog goes). The keys then still reach the window, but Qt holds no active
// window: no focus ring, no focus event, a silent screen reader.
// late: a look after the dialog's close, when the user may already have gone
// to another control, which then keeps the focus.
void giveBack(const QPointer<QWidget>& window, const QPointer<QWidget>& focus, bool late)
{
    if (!window || !window->isVisible())
        return; // hidden meanwhile (the tray's own dialogs): nothing to go back to
    // Another dialog opened by the caller has the keyboard now; its own close
    // gives it back.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    const QWidget* now = window->focusWidget();
    const bool taken = late && now && now->isVisible() && now->isEnabled();
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled() && now != focus && !taken)
        focus->setFocus(Qt::OtherFocusReason);
    if (window->isActiveWindow())
        return;
    // Another window of ours, opened since, keeps it (the dialog that went
    // may still count as active until the focus-out comes).
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return;
    switch (keyboardFor(window)) {
    case Keyboard::InWindow:
        // The keyboard is back, the window manager having nothing left to
        // do, but Qt missed the focus-in (it comes as the grab ends, and Qt
        // passes over such ones): only Qt has to hear it.
        QApplication::setActiveWindow(window);
        break;
    case Keyboard::Nowhere:
    case Keyboard::Unknown:
        window->activateWindow();
        break;
    case Keyboard::Elsewhere:
        break; // the user, or a program just started, has it
    }
}

int pendingChecks = 0;

} // namespace

int focusChecksPending() { return pendingChecks; }

int execAndGiveFocusBack(QDialog& dialog)
{
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window && dialog.parentWidget())
        window = dialog.parentWidget()->window();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = dialog.exec();
    giveBack(window, focus, false);
    // The window manager settles the focus once the dialog has unmapped, which
    // is after exec() returns: look again once it has had its say.
    for (const int ms : {0, 150}) {
        ++pendingChecks;
        QTimer::singleShot(ms, qApp, [window, focus] {
            --pendingChecks;
            giveBack(window, focus, true);
        });
    }
    return result;
}

} // namespace platform
