#pragma once
// The notification-area service. Callers fill one fixed 88-byte record and hand
// it over with an operation, as the desktop shell this program grew up on
// expects; the Qt backend turns that into a QSystemTrayIcon.
#include "platform/service.h"

#include <array>
#include <cstddef>
#include <cstdint>

class QWidget;
class QIcon;

namespace platform {

struct TrayIconData {
    std::uint32_t cbSize = 0;           // record size, 88 once filled
    std::uint32_t hWnd = 0;             // window handle (see windowHandle())
    std::uint32_t uID = 0;              // icon id
    std::uint32_t uFlags = 0;           // kTrayMessage | kTrayIcon | kTrayTip
    std::uint32_t uCallbackMessage = 0; // delivered to the window with each notification
    std::uint32_t hIcon = 0;            // icon handle (see iconHandle())
    std::array<char, 64> szTip{};       // NUL-terminated tip text, single-byte characters
};
static_assert(sizeof(TrayIconData) == 88);
static_assert(offsetof(TrayIconData, cbSize) == 0);
static_assert(offsetof(TrayIconData, hWnd) == 4);
static_assert(offsetof(TrayIconData, uID) == 8);
static_assert(offsetof(TrayIconData, uFlags) == 12);
static_assert(offsetof(TrayIconData, uCallbackMessage) == 16);
static_assert(offsetof(TrayIconData, hIcon) == 20);
static_assert(offsetof(TrayIconData, szTip) == 24);

constexpr std::uint32_t kTrayMessage = 1;
constexpr std::uint32_t kTrayIcon = 2;
constexpr std::uint32_t kTrayTip = 4;

constexpr std::uint32_t kTrayAdd = 0;
constexpr std::uint32_t kTrayDelete = 2;

// Mouse event codes a notification carries.
constexpr int kMouseMove = 512;
constexpr int kLeftButtonDown = 513;
constexpr int kLeftButtonUp = 514;
constexpr int kLeftButtonDoubleClick = 515;
constexpr int kRightButtonDown = 516;
constexpr int kRightButtonUp = 517;
constexpr int kRightButtonDoubleClick = 518;
constexpr int kMiddleButtonDown = 519;

// A window that takes tray notifications implements this.
class TrayNotificationReceiver {
public:
    virtual ~TrayNotificationReceiver() = default;
    // message is the record's callback message; eventCode the mouse event code.
    virtual void trayNotification(std::uint32_t message, int eventCode) = 0;
};

// 32-bit handles stand for windows and icons inside the record. A window given a
// handle must outlive its use in a record; 0 is never a valid handle.
std::uint32_t windowHandle(QWidget* window);
QWidget* windowFromHandle(std::uint32_t handle);
// How many entries the handle table keeps: one for each window given a
// handle, and, until the next handle is given, those that have gone since.
std::size_t windowHandlesHeld();
std::uint32_t iconHandle(const QIcon& icon);
QIcon iconFromHandle(std::uint32_t handle); // a null icon for an unknown handle

class TrayService {
public:
    virtual ~TrayService() = default;
    // Nonzero on success.
    virtual int notifyIcon(std::uint32_t operation, const TrayIconData& data) = 0;
};

template <> TrayService& Service<TrayService>::real(); // QSystemTrayIcon
inline TrayService& trayService() { return Service<TrayService>::get(); }
inline void setTrayService(TrayService* service) { Service<TrayService>::replace(service); }

// Maps a QSystemTrayIcon::ActivationReason to a mouse event code (0 for none).
int eventCodeForActivation(int activationReason);

} // namespace platform
