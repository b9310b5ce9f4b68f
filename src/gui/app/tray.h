#pragma once
// The program's one notification-area icon and the record that describes it.
#include "platform/trayicon.h"

#include <QString>

class QWidget;

namespace app {
// All zeros until AddTrayIcon fills it; RemoveTrayIcon hands it over as it is.
inline platform::TrayIconData TrayIconData{};
} // namespace app

// Fills the record for the window (its "Image1" gives the icon) and adds the
// icon. Nonzero on success.
int AddTrayIcon(const QString& tip, QWidget* window);
// Removes the icon the record describes; an unfilled record removes nothing.
int RemoveTrayIcon();
