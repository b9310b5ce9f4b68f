#include "keystrokes.h"

#include "platform/keystrokes_x11.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace platform {
namespace {

// Where there is no X11 display (Wayland without XWayland, the offscreen
// platform) there is no player window to reach: do nothing, and say so once.
class NullWindowKeystrokes final : public WindowKeystrokes {
public:
    explicit NullWindowKeystrokes(const char* why) : m_why(why) {}
    bool activateWindow(const QString&) override
    {
        tellOnce();
        return false;
    }
    bool sendKeys(const QString&) override
    {
        tellOnce();
        return false;
    }

private:
    void tellOnce()
    {
        if (m_told)
            return;
        m_told = true;
        std::fprintf(stderr, "Tunewell: %s; the player's window is left as it is.\n", m_why);
    }
    const char* m_why;
    bool m_told = false;
};

std::unique_ptr<WindowKeystrokes> makeRealService()
{
    // Under the offscreen platform a DISPLAY left in the environment is not ours
    // to type into.
    const QString platformName = QGuiApplication::platformName();
    if (platformName == u"offscreen" || platformName == u"minimal")
        return std::make_unique<NullWindowKeystrokes>("no X11 display on this platform");
    if (auto x11 = makeX11WindowKeystrokes())
        return x11;
    return std::make_unique<NullWindowKeystrokes>("no X11 display to send keys to");
}

WindowKeystrokes* g_current = nullptr;

} // namespace

WindowKeystrokes& windowKeystrokes()
{
    if (g_current)
        return *g_current;
    static const std::unique_ptr<WindowKeystrokes> real = makeRealService();
    return *real;
}

void setWindowKeystrokes(WindowKeystrokes* service) { g_current = service; }

} // namespace platform
