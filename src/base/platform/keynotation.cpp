#include "keynotation.h"

#include <QCoreApplication>
#include <QList>

#include <utility>

namespace platform {
namespace {

struct NameEntry {
    const char* name;
    NamedKey key;
};

constexpr NameEntry kNames[] = {
    {"BACKSPACE", NamedKey::Backspace}, {"BS", NamedKey::Backspace}, {"BKSP", NamedKey::Backspace},
    {"BREAK", NamedKey::Break}, {"CAPSLOCK", NamedKey::CapsLock},
    {"DELETE", NamedKey::Delete}, {"DEL", NamedKey::Delete},
    {"DOWN", NamedKey::Down}, {"END", NamedKey::End}, {"ENTER", NamedKey::Enter},
    {"ESC", NamedKey::Escape}, {"HELP", NamedKey::Help}, {"HOME", NamedKey::Home},
    {"INSERT", NamedKey::Insert}, {"INS", NamedKey::Insert}, {"LEFT", NamedKey::Left},
    {"NUMLOCK", NamedKey::NumLock}, {"PGDN", NamedKey::PageDown}, {"PGUP", NamedKey::PageUp},
    {"PRTSC", NamedKey::PrintScreen}, {"RIGHT", NamedKey::Right},
    {"SCROLLLOCK", NamedKey::ScrollLock}, {"TAB", NamedKey::Tab}, {"UP", NamedKey::Up},
    // F1..F16 are read by number below.
};

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

NamedKey lookUpName(const QString& upper)
{
    for (const NameEntry& entry : kNames)
        if (upper == QLatin1String(entry.name))
            return entry.key;
    if (upper.size() >= 2 && upper.size() <= 3 && upper.front() == u'F'
        && allDigits(QStringView(upper).mid(1)) && upper.at(1) != u'0') {
        const int n = QStringView(upper).mid(1).toInt();
        if (n <= 16)
            return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1);
    }
    return NamedKey::Character;
}

NamedKey modifierFor(char32_t c)
{
    switch (c) {
    case U'+': return NamedKey::Shift;
    case U'^': return NamedKey::Control;
    case U'%': return NamedKey::Alt;
    default: return NamedKey::Character;
    }
}

struct Failure {
    QString message;
};

class Parser {
public:
    explicit Parser(QStringView text) : m_text(text.toUcs4()) {}

    std::vector<KeyEvent> run()
    {
        sequence(false);
        return std::move(m_events);
    }

private:
    // One key as a press and a release, `times` over.
    struct Atom {
        NamedKey key = NamedKey::Character;
        char32_t character = 0;
        int times = 1;
    };

    [[noreturn]] void fail(const QString& what, qsizetype at) const
    {
        throw Failure{QCoreApplication::translate("platform::KeyNotation", "%1 at position %2").arg(what).arg(at + 1)};
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char32_t peek() const { return char32_t(m_text.at(m_pos)); }

    void push(bool press, NamedKey key, char32_t character = 0)
    {
        m_events.push_back(KeyEvent{press, key, character});
    }

    bool held(NamedKey modifier) const
    {
        for (NamedKey m : m_held)
            if (m == modifier)
                return true;
        return false;
    }

    // Items until the end, or until the ")" that closes the group being read.
    void sequence(bool inGroup)
    {
        while (!atEnd()) {
            if (peek() == U')') {
                if (inGroup)
                    return;
                fail(QCoreApplication::translate("platform::KeyNotation", "unmatched \")\""), m_pos);
            }
            item();
        }
    }

    void item()
    {
        // Modifiers already held by an enclosing prefix are not pressed again.
        std::vector<NamedKey> pressed;
        while (!atEnd() && modifierFor(peek()) != NamedKey::Character) {
            const NamedKey modifier = modifierFor(peek());
            ++m_pos;
            if (held(modifier))
                continue;
            push(true, modifier);
            m_held.push_back(modifier);
            pressed.push_back(modifier);
        }
        // A prefix with nothing after it taps the modifiers alone.
        if (!atEnd() && peek() != U')')
            target();
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
            push(false, *it);
            m_held.pop_back();
        }
    }

    void target()
    {
        const qsizetype start = m_pos;
        const char32_t c = peek();
        ++m_pos;
        switch (c) {
        case U'(':
            // Each group is a level of recursion: a bound keeps a long run of
            // "(" from running out of stack.
            if (++m_depth > kMaxKeyGroupDepth)
                fail(QCoreApplication::translate("platform::KeyNotation", "groups nested more than %1 deep").arg(kMaxKeyGroupDepth),
                     start);
            sequence(true);
            --m_depth;
            if (atEnd())
                fail(QCoreApplication::translate("platform::KeyNotation", "unclosed \"(\""), start);
            ++m_pos; // the ")"
            return;
        case U'{':
            tap(braced(start));
            return;
        case U'}':
            fail(QCoreApplication::translate("platform::KeyNotation", "unmatched \"}\""), start);
        case U'~':
            tap(Atom{NamedKey::Enter});
            return;
        default:
            tap(character(c, start));
            return;
        }
    }

    Atom character(char32_t c, qsizetype at) const
    {
        if (c < 0x20 || c == 0x7f)
            // Named keys are written {ENTER}, {TAB}.
            fail(QCoreApplication::translate("platform::KeyNotation", "control character"), at);
        return Atom{NamedKey::Character, c};
    }

    // After "{": one character taken as it stands (so "{}}" is "}"), then
    // everything up to the next "}".
    Atom braced(qsizetype open)
    {
        if (atEnd())
            fail(QCoreApplication::translate("platform::KeyNotation", "unclosed \"{\""), open);
        const qsizetype first = m_pos++;
        while (!atEnd() && peek() != U'}')
            ++m_pos;
        if (atEnd())
            fail(QCoreApplication::translate("platform::KeyNotation", "unclosed \"{\""), open);
        const QString content = QString::fromUcs4(reinterpret_cast<const char32_t*>(m_text.constData()) + first, m_pos - first);
        ++m_pos; // the "}"

        QString name = content;
        int times = 1;
        const qsizetype blank = content.lastIndexOf(u' ');
        if (blank > 0) {
            name = content.left(blank);
            times = count(content.mid(blank + 1), open);
        }
        if (name.toUcs4().size() == 1) {
            Atom atom = character(char32_t(name.toUcs4().front()), open);
            atom.times = times;
            return atom;
        }
        const NamedKey key = lookUpName(name.toUpper());
        if (key == NamedKey::Character)
            fail(QCoreApplication::translate("platform::KeyNotation", "unknown key name \"%1\"").arg(name),
                 open);
        return Atom{key, 0, times};
    }

    int count(const QString& digits, qsizetype open) const
    {
        const int n = allDigits(digits) && digits.size() <= 4 ? digits.toInt() : 0;
        if (n < 1 || n > kMaxKeyRepeat)
            fail(QCoreApplication::translate("platform::KeyNotation", "bad repeat count \"%1\" (1 to %2)")
                     .arg(digits)
                     .arg(kMaxKeyRepeat),
                 open);
        return n;
    }

    void tap(const Atom& atom)
    {
        for (int i = 0; i < atom.times; ++i) {
            push(true, atom.key, atom.character);
            push(false, atom.key, atom.character);
        }
    }

    QList<uint> m_text; // code points
    qsizetype m_pos = 0;
    int m_depth = 0; // groups open around the position
    std::vector<NamedKey> m_held;
    std::vector<KeyEvent> m_events;
};

} // namespace

KeyNotation parseKeyNotation(QStringView notation)
{
    KeyNotation result;
    try {
        result.events = Parser(notation).run();
    } catch (const Failure& failure) {
        result.error = failure.message;
    }
    return result;
}

QString keyName(NamedKey key)
{
    switch (key) {
    case NamedKey::Character: return QString();
    case NamedKey::Shift: return QStringLiteral("Shift");
    case NamedKey::Control: return QStringLiteral("Ctrl");
    case NamedKey::Alt: return QStringLiteral("Alt");
    case NamedKey::Backspace: return QStringLiteral("Backspace");
    case NamedKey::Break: return QStringLiteral("Break");
    case NamedKey::CapsLock: return QStringLiteral("CapsLock");
    case NamedKey::Delete: return QStringLiteral("Delete");
    case NamedKey::Down: return QStringLiteral("Down");
    case NamedKey::End: return QStringLiteral("End");
    case NamedKey::Enter: return QStringLiteral("Enter");
    case NamedKey::Escape: return QStringLiteral("Esc");
    case NamedKey::Help: return QStringLiteral("Help");
    case NamedKey::Home: return QStringLiteral("Home");
    case NamedKey::Insert: return QStringLiteral("Insert");
    case NamedKey::Left: return QStringLiteral("Left");
    case NamedKey::NumLock: return QStringLiteral("NumLock");
    case NamedKey::PageDown: return QStringLiteral("PageDown");
    case NamedKey::PageUp: return QStringLiteral("PageUp");
    case NamedKey::PrintScreen: return QStringLiteral("PrintScreen");
    case NamedKey::Right: return QStringLiteral("Right");
    case NamedKey::ScrollLock: return QStringLiteral("ScrollLock");
    case NamedKey::Tab: return QStringLiteral("Tab");
    case NamedKey::Up: return QStringLiteral("Up");
    default:
        return QStringLiteral("F%1").arg(static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1);
    }
}

} // namespace platform
