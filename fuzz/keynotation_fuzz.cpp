// Any text through the keystroke notation parser. Accepted input must leave no
// key held: every release undoes the latest press still down, and nothing is
// left pressed at the end. Rejected input must give no events and a reason.
#include "platform/keynotation.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::KeyNotation parsed = platform::parseKeyNotation(text);
    if (!parsed.ok()) {
        if (!parsed.events.empty())
            std::abort();
        return 0;
    }
    std::vector<platform::KeyEvent> down;
    for (const platform::KeyEvent& event : parsed.events) {
        if (event.key == platform::NamedKey::Character && event.character < 0x20)
            std::abort();
        if (event.press) {
            down.push_back(event);
            continue;
        }
        platform::KeyEvent pressed = event;
        pressed.press = true;
        if (down.empty() || !(down.back() == pressed))
            std::abort();
        down.pop_back();
    }
    if (!down.empty())
        std::abort();
    return 0;
}
