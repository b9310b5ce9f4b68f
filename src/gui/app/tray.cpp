#include "tray.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstring>

int AddTrayIcon(const QString& tip, QWidget* window)
{
    platform::TrayIconData& data = app::TrayIconData;
    data.cbSize = sizeof(platform::TrayIconData);
    data.hWnd = platform::windowHandle(window);
    data.uID = data.hWnd;
    data.uFlags = platform::kTrayMessage | platform::kTrayIcon | platform::kTrayTip;
    data.uCallbackMessage = platform::kMouseMove;
    data.hIcon = 0;
    // Image1 shows the window's icon; the window holds that design at every
    // size, so the tray's icon stays sharp at any size and scale factor.
    if (auto* image = window ? window->findChild<QLabel*>(QStringLiteral("Image1")) : nullptr)
        data.hIcon = platform::iconHandle(window->windowIcon().availableSizes().size() > 1 ? window->windowIcon()
                                                                                          : QIcon(image->pixmap()));
    // Single-byte characters; what does not fit in 63 is cut off before the NUL.
    const QByteArray bytes = tip.toLatin1();
    data.szTip.fill('\0');
    std::memcpy(data.szTip.data(), bytes.constData(),
                std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), data.szTip.size() - 1));
    return platform::trayService().notifyIcon(platform::kTrayAdd, data);
}

int RemoveTrayIcon() { return platform::trayService().notifyIcon(platform::kTrayDelete, app::TrayIconData); }
