// Prints the window that owns an X selection (default _NET_SYSTEM_TRAY_S0) and
// exits 0, or exits 1 when nobody owns it. desktop-session uses it to wait until
// the notification area is really there, which no stock X tool can tell.
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    const char* name = argc > 1 ? argv[1] : "_NET_SYSTEM_TRAY_S0";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "selection_owner: cannot open the display\n");
        return 2;
    }
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, name, False));
    XCloseDisplay(display);
    if (owner == None)
        return 1;
    std::printf("0x%lx\n", owner);
    return 0;
}
