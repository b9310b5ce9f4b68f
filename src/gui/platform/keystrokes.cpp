#include "keystrokes.h"

#include <QCoreApplication>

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
        const QString line =
            QCoreApplication::translate("platform::Keystrokes", "Tunewell: %1; the player's window is left as it is.")
                .arg(QCoreApplication::translate("platform::Keystrokes", m_why));
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    const char* m_why;
    bool m_told = false;
};

} // namespace

std::unique_ptr<WindowKeystrokes> makeNoWindowKeystrokes(const char* why)
{
    return std::make_unique<NullWindowKeystrokes>(why);
}

} // namespace platform
