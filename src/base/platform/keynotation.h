#pragma once
// The keystroke notation callers write ("%", "{LEFT}", "+(ab)", "{TAB 3}"),
// turned into the key presses and releases it stands for. Pure: no display,
// no keyboard map; a backend turns each event into a real key.
//
//   a 1 ! [          the character itself (a capital letter is the capital)
//   + ^ %            Shift, Ctrl, Alt held for the next key or "(...)" group;
//                    with nothing after them they tap the modifier alone
//   ~                Enter
//   {NAME}           a named key: BACKSPACE BS BKSP BREAK CAPSLOCK DELETE DEL
//                    DOWN END ENTER ESC HELP HOME INSERT INS LEFT NUMLOCK PGDN
//                    PGUP PRTSC RIGHT SCROLLLOCK TAB UP F1..F16 (any case)
//   {c}              one character taken literally: {+} {^} {%} {~} {(} {)} {{} {}}
//   {NAME n} {c n}   the key n times (1..kMaxKeyRepeat)
//   groups nest at most kMaxKeyGroupDepth deep
//
// Malformed input is rejected as a whole, so nothing is ever half-sent.
#include <QString>
#include <QStringView>

#include <vector>

namespace platform {

enum class NamedKey {
    Character, // not a named key: the event's character
    Shift, Control, Alt,
    Backspace, Break, CapsLock, Delete, Down, End, Enter, Escape, Help, Home,
    Insert, Left, NumLock, PageDown, PageUp, PrintScreen, Right, ScrollLock, Tab, Up,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
};

struct KeyEvent {
    bool press = true;                 // false: release
    NamedKey key = NamedKey::Character;
    char32_t character = 0;            // when key is Character

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct KeyNotation {
    std::vector<KeyEvent> events; // empty when the notation was rejected
    QString error;                // "" when it was accepted
    bool ok() const { return error.isEmpty(); }
};

inline constexpr int kMaxKeyRepeat = 1000;
// How deep "(...)" groups may nest.
inline constexpr int kMaxKeyGroupDepth = 100;

KeyNotation parseKeyNotation(QStringView notation);

// "Alt", "Left", "F12" ...: for messages and test output.
QString keyName(NamedKey key);

} // namespace platform
