#pragma once
// A stand-in for window activation and keystrokes: records what the program
// asked for, in order, and answers from a flag the test sets. Installs itself on
// construction and restores the real service on destruction.
#include "platform/keystrokes.h"

#include <QString>
#include <QStringList>

namespace platform {

class RecordingWindowKeystrokes final : public WindowKeystrokes {
public:
    RecordingWindowKeystrokes();
    ~RecordingWindowKeystrokes() override;

    bool activateWindow(const QString& title) override;
    bool sendKeys(const QString& notation) override;

    bool windowExists = true;   // false: activation finds no window, and no keys go out
    QStringList activated;      // every title asked for
    QStringList sent;           // the notations that went out
    QStringList refused;        // the notations that did not (no window activated)
    // Both in the order asked: "activate Winplay3", "keys %", ...
    QStringList calls;

private:
    bool m_active = false;
};

} // namespace platform
