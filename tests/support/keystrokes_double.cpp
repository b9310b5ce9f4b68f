#include "keystrokes_double.h"

namespace platform {

RecordingWindowKeystrokes::RecordingWindowKeystrokes() { setWindowKeystrokes(this); }
RecordingWindowKeystrokes::~RecordingWindowKeystrokes() { setWindowKeystrokes(nullptr); }

bool RecordingWindowKeystrokes::activateWindow(const QString& title)
{
    activated.append(title);
    calls.append(QStringLiteral("activate ") + title);
    m_active = windowExists;
    return m_active;
}

bool RecordingWindowKeystrokes::sendKeys(const QString& notation)
{
    // Like the real service: keys go out only to a window that was activated.
    calls.append(QStringLiteral("keys ") + notation);
    (m_active ? sent : refused).append(notation);
    return m_active;
}

} // namespace platform
