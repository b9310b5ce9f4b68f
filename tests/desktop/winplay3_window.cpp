// A stand-in for the player's window in desktop tests: a top-level X window with
// the given title that appends every key it receives to a log file, one line
// each ("press Alt_L", "release Alt_L", ...), after a first line "mapped <id>"
// with the window's id in decimal.
//
//   winplay3_window --title Winplay3 --log /tmp/keys.log [--refuse-focus]
//
// --refuse-focus marks the window as never taking input (ICCCM "No Input"), so
// a window manager will not make it the active window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string title = "Winplay3";
    std::string logPath;
    bool refuseFocus = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--title") && i + 1 < argc)
            title = argv[++i];
        else if (!std::strcmp(argv[i], "--log") && i + 1 < argc)
            logPath = argv[++i];
        else if (!std::strcmp(argv[i], "--refuse-focus"))
            refuseFocus = true;
        else {
            std::fprintf(stderr, "usage: %s --title T --log FILE [--refuse-focus]\n", argv[0]);
            return 2;
        }
    }
    std::FILE* log = std::fopen(logPath.c_str(), "a");
    Display* display = XOpenDisplay(nullptr);
    if (!log || !display) {
        std::fprintf(stderr, "winplay3_window: cannot open the log or the display\n");
        return 1;
    }

    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 240, 120, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XClassHint classHint{const_cast<char*>("winplay3_window"), const_cast<char*>("Winplay3Window")};
    XSetClassHint(display, window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = refuseFocus ? False : True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::fprintf(log, "mapped %lu\n", static_cast<unsigned long>(window));
        } else if (event.type == KeyPress || event.type == KeyRelease) {
            KeySym keysym = NoSymbol;
            char text[16];
            XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
            const char* name = XKeysymToString(keysym);
            std::fprintf(log, "%s %s\n", event.type == KeyPress ? "press" : "release", name ? name : "?");
        }
        std::fflush(log);
    }
}
