/*
 * Keeps two process-wide tables that turn windows and icons into 32-bit numbers and back, and a
 * service that shows tray icons from records carrying those numbers. A caller gets its handles
 * first, puts them in a record and passes it with the add operation. The service looks the icon up
 * at once, but the window only when the tray icon is activated; the activation then becomes a
 * mouse event code for that window. The tables have no lock and refer to widgets, so all of this
 * belongs on the interface thread.
 */
#include "trayicon.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace platform {
namespace {

// A QPointer turns null when its widget is destroyed, so a handle kept too long finds null and not
// a dangling pointer.
QHash<std::uint32_t, QPointer<QWidget>>& windows()
{
    static QHash<std::uint32_t, QPointer<QWidget>> table;
    return table;
}

// A handle is the position plus one, which leaves 0 for no icon. Entries must keep their places,
// or handles already given out would name other icons.
std::vector<QIcon>& icons()
{
    static std::vector<QIcon> table;
    return table;
}

QString tipText(const TrayIconData& data)
{
    const auto* begin = data.szTip.data();
    // The search stops at 64, so a tip that fills the array without a NUL is taken whole.
    const std::size_t length = strnlen(begin, data.szTip.size());
    return QString::fromLatin1(begin, static_cast<qsizetype>(length));
}

class QtTrayService final : public TrayService {
public:
    int notifyIcon(std::uint32_t operation, const TrayIconData& data) override
    {
        // The window is part of the key, so two windows may use the same icon id.
        const auto key = std::make_pair(data.hWnd, data.uID);
        if (operation == kTrayDelete) {
            auto it = m_icons.find(key);
            if (it == m_icons.end())
                return 0;
            // Destroying the QSystemTrayIcon takes it out of the tray and ends its connection.
            m_icons.erase(it);
            return 1;
        }
        // An add for a key already present is refused and leaves the existing icon as it was.
        if (operation != kTrayAdd || data.hWnd == 0 || m_icons.count(key))
            return 0;
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return 0;
        auto icon = std::make_unique<QSystemTrayIcon>();
        // A handle outside 1 to the table size leaves the picture unset, but the add still goes
        // on.
        if ((data.uFlags & kTrayIcon) && data.hIcon > 0 && data.hIcon <= icons().size())
            icon->setIcon(icons()[data.hIcon - 1]);
        if (data.uFlags & kTrayTip)
            icon->setToolTip(tipText(data));
        if (data.uFlags & kTrayMessage) {
            // Copied, because the caller's record may be gone by the time the icon is activated.
            const std::uint32_t window = data.hWnd;
            const std::uint32_t message = data.uCallbackMessage;
            QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                             [window, message](QSystemTrayIcon::ActivationReason reason) {
                                 const int code = eventCodeForActivation(reason);
                                 // Looked up at each activation: a window destroyed since, or one
                                 // that is no receiver, gives null and the event is dropped.
                                 auto* receiver = dynamic_cast<TrayNotificationReceiver*>(windowFromHandle(window));
                                 if (code != 0 && receiver)
                                     receiver->trayNotification(message, code);
                             });
        }
        icon->show();
        m_icons.emplace(key, std::move(icon));
        return 1;
    }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<QSystemTrayIcon>> m_icons;
};

} // namespace

std::uint32_t windowHandle(QWidget* window)
{
    if (!window)
        return 0;
    auto& table = windows();
    // A window that is gone lets go of its entry: otherwise every main window
    // made and destroyed (the tests, the start-up fuzz target) kept one for
    // the rest of the process. Its handle is not given out again.
    table.removeIf([](QHash<std::uint32_t, QPointer<QWidget>>::iterator entry) { return entry.value().isNull(); });
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.value() == window)
            return it.key();
    // Handles run 16, 20, 24 and so on, so 0 stays free for no window.
    static std::uint32_t next = 0x10;
    const std::uint32_t handle = next;
    next += 4;
    table.insert(handle, window);
    return handle;
}

QWidget* windowFromHandle(std::uint32_t handle) { return windows().value(handle); }

std::size_t windowHandlesHeld()
{
    return static_cast<std::size_t>(windows().size());
}

std::uint32_t iconHandle(const QIcon& icon)
{
    auto& table = icons();
    // Copies of one QIcon share a cache key and get the same handle; with two icons held, a new
    // one gets 3.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].cacheKey() == icon.cacheKey())
            return static_cast<std::uint32_t>(i + 1);
    table.push_back(icon);
    return static_cast<std::uint32_t>(table.size());
}

QIcon iconFromHandle(std::uint32_t handle)
{
    return handle > 0 && handle <= icons().size() ? icons()[handle - 1] : QIcon();
}

int eventCodeForActivation(int activationReason)
{
    switch (static_cast<QSystemTrayIcon::ActivationReason>(activationReason)) {
    case QSystemTrayIcon::Trigger: return kLeftButtonDown;
    case QSystemTrayIcon::DoubleClick: return kLeftButtonDoubleClick;
    case QSystemTrayIcon::Context: return kRightButtonDown;
    case QSystemTrayIcon::MiddleClick: return kMiddleButtonDown;
    case QSystemTrayIcon::Unknown: break;
    }
    return 0;
}

template <>
TrayService& Service<TrayService>::real()
{
    static QtTrayService qtService;
    return qtService;
}

} // namespace platform
