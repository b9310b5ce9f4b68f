#include "keystrokes_x11.h"

#include "platform/keynotation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

extern "C" {
#include <xdo.h>
}
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// XTest pacing between key events, as xdotool does by default (microseconds).
constexpr useconds_t kKeyDelayUs = 12000;

// Xlib's default error handler ends the process; a window that goes away while
// we read its title must not. Errors are ignored while a trap is alive: every
// reply we use is checked on its own.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// libxdo is opened when keys are first sent, not at start-up: it and the
// three libraries it needs cost every start a few milliseconds.
struct Xdo {
    decltype(&xdo_new_with_opened_display) newWithOpenedDisplay;
    decltype(&xdo_free) free;
    decltype(&xdo_activate_window) activateWindow;
    decltype(&xdo_send_keysequence_window_down) keysDown;
    decltype(&xdo_send_keysequence_window_up) keysUp;
    decltype(&xdo_get_active_window) activeWindow;
};

// The library, or null when it cannot be opened or lacks a function.
const Xdo* xdoLibrary()
{
    static const std::optional<Xdo> loaded = []() -> std::optional<Xdo> {
        void* handle = dlopen("libxdo.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return std::nullopt;
        Xdo xdo{};
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function;
        };
        bind(xdo.newWithOpenedDisplay, "xdo_new_with_opened_display");
        bind(xdo.free, "xdo_free");
        bind(xdo.activateWindow, "xdo_activate_window");
        bind(xdo.keysDown, "xdo_send_keysequence_window_down");
        bind(xdo.keysUp, "xdo_send_keysequence_window_up");
        bind(xdo.activeWindow, "xdo_get_active_window");
        if (!complete) {
            dlclose(handle);
            return std::nullopt;
        }
        return xdo; // kept open for the rest of the run
    }();
    return loaded ? &*loaded : nullptr;
}

// A line on standard error, in the terminal's encoding.
void tell(const QString& line) { std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData()); }

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display), m_previous(XSetErrorHandler(ignoreError)) {}
    ~ErrorTrap()
    {
        XSync(m_display, False); // errors of our requests arrive while we still ignore them
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous;
};

const char* namedKeysym(NamedKey key)
{
    switch (key) {
    case NamedKey::Character: return nullptr;
    case NamedKey::Shift: return "Shift_L";
    case NamedKey::Control: return "Control_L";
    case NamedKey::Alt: return "Alt_L";
    case NamedKey::Backspace: return "BackSpace";
    case NamedKey::Break: return "Break";
    case NamedKey::CapsLock: return "Caps_Lock";
    case NamedKey::Delete: return "Delete";
    case NamedKey::Down: return "Down";
    case NamedKey::End: return "End";
    case NamedKey::Enter: return "Return";
    case NamedKey::Escape: return "Escape";
    case NamedKey::Help: return "Help";
    case NamedKey::Home: return "Home";
    case NamedKey::Insert: return "Insert";
    case NamedKey::Left: return "Left";
    case NamedKey::NumLock: return "Num_Lock";
    case NamedKey::PageDown: return "Next";
    case NamedKey::PageUp: return "Prior";
    case NamedKey::PrintScreen: return "Print";
    case NamedKey::Right: return "Right";
    case NamedKey::ScrollLock: return "Scroll_Lock";
    case NamedKey::Tab: return "Tab";
    case NamedKey::Up: return "Up";
    default: break;
    }
    static const char* const functionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                               "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
    return functionKeys[static_cast<int>(key) - static_cast<int>(NamedKey::F1)];
}

// The keysym name libxdo reads back with XStringToKeysym: Latin-1 characters
// have keysyms of their own value, the rest the Unicode range ("U20AC").
QByteArray keysymName(const KeyEvent& event)
{
    if (event.key != NamedKey::Character)
        return namedKeysym(event.key);
    const char32_t c = event.character;
    const KeySym keysym = (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff) ? KeySym(c) : KeySym(0x01000000 | c);
    const char* name = XKeysymToString(keysym);
    return name ? QByteArray(name) : QByteArray();
}

class X11WindowKeystrokes final : public WindowKeystrokes {
public:
    X11WindowKeystrokes(const Xdo& lib, Display* display, xdo_t* xdo, int activationWaitMs)
        : m_lib(lib), m_display(display), m_xdo(xdo), m_activationWaitMs(activationWaitMs)
    {
        m_xdo->quiet = 1; // a missing window or refused activation is not worth a line on stderr
    }
    ~X11WindowKeystrokes() override { m_lib.free(m_xdo); }

    bool activateWindow(const QString& title) override
    {
        m_matched = None;
        const Window window = findWindow(title);
        if (window == None)
            return false;
        m_matched = window;
        if (isActive(window))
            return true;
        {
            ErrorTrap trap(m_display);
            if (m_lib.activateWindow(m_xdo, window) != XDO_SUCCESS)
                return false;
        }
        // libxdo's own wait polls for fifteen seconds and then reports success;
        // ours gives up sooner and says so.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (isActive(window))
                return true;
            if (waited.elapsed() >= m_activationWaitMs)
                return false;
            QThread::msleep(10);
        }
    }

    bool sendKeys(const QString& notation) override
    {
        const KeyNotation keys = parseKeyNotation(notation);
        if (!keys.ok()) {
            tell(QCoreApplication::translate("platform::Keystrokes", "Tunewell: keys \"%1\" not sent: %2")
                     .arg(notation, keys.error));
            return false;
        }
        std::vector<QByteArray> names;
        names.reserve(keys.events.size());
        for (const KeyEvent& event : keys.events) {
            names.push_back(keysymName(event));
            if (names.back().isEmpty()) {
                tell(QCoreApplication::translate("platform::Keystrokes", "Tunewell: keys \"%1\" not sent: no key for a character")
                         .arg(notation));
                return false;
            }
        }
        // The window manager may have refused the activation or another window
        // may have taken over since: then the keys would land there.
        if (m_matched == None || !isActive(m_matched))
            return false;
        ErrorTrap trap(m_display);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (keys.events[i].press)
                m_lib.keysDown(m_xdo, CURRENTWINDOW, names[i].constData(), kKeyDelayUs);
            else
                m_lib.keysUp(m_xdo, CURRENTWINDOW, names[i].constData(), kKeyDelayUs);
        }
        XFlush(m_display);
        return true;
    }

private:
    // The window manager calls it the active window, and the keyboard focus
    // really is there: in the window itself, inside it, or on the frame the
    // window manager put around it. The two can disagree for a moment while a
    // new window takes the focus.
    bool isActive(Window window) const
    {
        if (activeWindow() != window)
            return false;
        ErrorTrap trap(m_display);
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == None || focus == PointerRoot)
            return false;
        const std::vector<Window> focusLine = ancestry(focus);
        if (std::find(focusLine.begin(), focusLine.end(), window) != focusLine.end())
            return true;
        const std::vector<Window> frames = ancestry(window);
        return std::find(frames.begin(), frames.end(), focus) != frames.end();
    }

    // The window and its parents up to, not including, the root.
    std::vector<Window> ancestry(Window window) const
    {
        std::vector<Window> line;
        while (window != None && line.size() < 64) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            if (window == root)
                break;
            line.push_back(window);
            window = parent;
        }
        return line;
    }

    Window activeWindow() const
    {
        ErrorTrap trap(m_display);
        Window active = None;
        if (m_lib.activeWindow(m_xdo, &active) != XDO_SUCCESS)
            return None;
        return active;
    }

    // The window manager's top-level clients, topmost first.
    std::vector<Window> clientWindows() const
    {
        const Window root = DefaultRootWindow(m_display);
        struct ClientList {
            const char* property;
            bool bottomToTop;
        };
        for (const ClientList list : {ClientList{"_NET_CLIENT_LIST_STACKING", true}, ClientList{"_NET_CLIENT_LIST", false}}) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            const int status = XGetWindowProperty(m_display, root, XInternAtom(m_display, list.property, False), 0, 1L << 16,
                                                  False, XA_WINDOW, &type, &format, &count, &remaining, &data);
            if (status != Success || type != XA_WINDOW || format != 32 || !data) {
                if (data)
                    XFree(data);
                continue;
            }
            // Format 32 properties arrive as longs whatever the word size.
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            std::vector<Window> windows(ids, ids + count);
            XFree(data);
            if (list.bottomToTop)
                std::reverse(windows.begin(), windows.end());
            return windows;
        }
        return {};
    }

    QString windowTitle(Window window) const
    {
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1L << 16, False,
                               utf8, &type, &format, &count, &remaining, &data) == Success
            && type == utf8 && format == 8 && data) {
            const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
            XFree(data);
            return title;
        }
        if (data)
            XFree(data);

        XTextProperty text{};
        if (!XGetWMName(m_display, window, &text) || !text.value)
            return QString();
        QString title;
        const auto* bytes = reinterpret_cast<const char*>(text.value);
        if (text.encoding == XA_STRING) {
            title = QString::fromLatin1(bytes, qsizetype(text.nitems));
        } else if (text.encoding == utf8) {
            title = QString::fromUtf8(bytes, qsizetype(text.nitems));
        } else {
            char** list = nullptr;
            int parts = 0;
            if (Xutf8TextPropertyToTextList(m_display, &text, &list, &parts) == Success && list) {
                for (int i = 0; i < parts; ++i)
                    title += QString::fromUtf8(list[i]);
                XFreeStringList(list);
            }
        }
        XFree(text.value);
        return title;
    }

    // An exact title first, otherwise the first title that begins with it.
    Window findWindow(const QString& title) const
    {
        ErrorTrap trap(m_display);
        Window prefixMatch = None;
        for (Window window : clientWindows()) {
            const QString name = windowTitle(window);
            if (name == title)
                return window;
            if (prefixMatch == None && name.startsWith(title))
                prefixMatch = window;
        }
        return prefixMatch;
    }

    const Xdo& m_lib;
    Display* m_display;
    xdo_t* m_xdo;
    int m_activationWaitMs;
    Window m_matched = None;
};

} // namespace

std::unique_ptr<WindowKeystrokes> makeX11WindowKeystrokes(const QByteArray& displayName, int activationWaitMs)
{
    const Xdo* lib = xdoLibrary();
    if (!lib)
        return nullptr;
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    xdo_t* xdo = lib->newWithOpenedDisplay(display, nullptr, 1); // the display is closed with it
    if (!xdo) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11WindowKeystrokes>(*lib, display, xdo, activationWaitMs);
}

namespace {

std::unique_ptr<WindowKeystrokes> makeRealService()
{
    // Under the offscreen platform a DISPLAY left in the environment is not ours
    // to type into.
    const QString platformName = QGuiApplication::platformName();
    if (platformName == u"offscreen" || platformName == u"minimal")
        return makeNoWindowKeystrokes(QT_TRANSLATE_NOOP("platform::Keystrokes", "no X11 display on this platform"));
    if (auto x11 = makeX11WindowKeystrokes())
        return x11;
    return makeNoWindowKeystrokes(QT_TRANSLATE_NOOP("platform::Keystrokes", "no X11 display to send keys to"));
}

} // namespace

template <>
WindowKeystrokes& Service<WindowKeystrokes>::real()
{
    static const std::unique_ptr<WindowKeystrokes> service = makeRealService();
    return *service;
}

} // namespace platform
