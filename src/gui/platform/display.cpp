/*
 * Tells whether windows can be shown and holds back Qt's messages while the application object is
 * made. PlatformStart installs holdOrFail as the message handler, which queues messages until a
 * fatal one arrives or end() runs. A fatal one triggers displayProblem with a real connection
 * attempt; end() restores the earlier handler and replays the queue. The state is file-wide and
 * guarded by one mutex, so only one PlatformStart may be active at a time.
 */
#include "display.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

QString displayProblem(DisplayCheck check)
{
    // A platform chosen by hand (offscreen, wayland) is the user's business.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    // Covers DISPLAY being set to an empty string as well as unset.
    if (name.isEmpty())
        return QCoreApplication::translate("platform::Display",
                                           "no display found (DISPLAY is not set); start Tunewell from a desktop session.");
    if (check == DisplayCheck::WithoutConnecting)
        return {};
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return QCoreApplication::translate("platform::Display",
                                           "cannot open the display %1; start Tunewell from a desktop session.")
            .arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return {};
}

namespace {

// Owns copies of the context's strings, since the pointers in a QMessageLogContext need not
// outlive the handler call.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

std::mutex g_heldMutex;
QtMessageHandler g_before = nullptr; // Qt's own handler when none was set
// Doubles as the flag that messages are being held: null before a start and after end().
PlatformStart::Failed g_failed = nullptr;
std::vector<HeldMessage> g_held;

void passOnHeld(QtMessageHandler to, std::vector<HeldMessage>& held)
{
    for (const HeldMessage& m : held) {
        // A null array came from a null pointer and goes back as one, not as an empty string.
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        to(m.type, context, m.text);
    }
    held.clear();
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock<std::mutex> lock(g_heldMutex);
    if (!g_failed) { // a message from another thread that came as the start ended
        // Copied under the lock but called after unlocking, so the handler never runs with the
        // mutex held here.
        const QtMessageHandler before = g_before;
        lock.unlock();
        before(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        g_held.push_back({type, QByteArray(context.category), QByteArray(context.file),
                          QByteArray(context.function), context.line, text});
        return;
    }
    // Qt could not start its platform: the usual reason, a display that cannot
    // be opened, is asked about now, and told in one line.
    if (const QString problem = displayProblem(DisplayCheck::Connecting); !problem.isEmpty())
        g_failed(problem);
    // The queue goes first, so the fatal message keeps its place after the earlier ones.
    passOnHeld(g_before, g_held);
    const QtMessageHandler before = g_before;
    lock.unlock();
    before(type, context, text);
}

} // namespace

PlatformStart::PlatformStart(Failed failed)
{
    // Held across the install, so a message from another thread waits in holdOrFail until g_before
    // is set.
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    g_failed = failed;
    g_before = qInstallMessageHandler(holdOrFail);
}

void PlatformStart::end()
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    // Makes a second call do nothing, as when the destructor follows an explicit end().
    if (!g_failed)
        return;
    // Restored before the replay, so anything logged meanwhile bypasses holdOrFail, which would
    // wait for the mutex held here.
    qInstallMessageHandler(g_before);
    passOnHeld(g_before, g_held);
    g_failed = nullptr;
}

} // namespace platform
