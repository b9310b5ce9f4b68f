// The keystroke notation, read into presses and releases.
#include "support/keystrokes_double.h"
#include "platform/keynotation.h"
#include "platform/keystrokes.h"
#include "platform/keystrokes_x11.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>

namespace {

using platform::KeyEvent;
using platform::NamedKey;

// "+Alt -Alt +'n' -'n'": a press is "+", a release "-", characters quoted.
std::string render(const std::vector<KeyEvent>& events)
{
    // An empty event list leaves no parts, so the result is the empty string, which is what the
    // "Empty" row expects.
    QStringList parts;
    for (const KeyEvent& event : events) {
        // The character field is read only when the key is NamedKey::Character; other keys go by
        // platform::keyName. It is converted as one UCS-4 code point, so a non-ASCII character
        // stays whole. The quotes keep a typed plus apart from the press sign: pressing and
        // releasing it gives +'+' -'+'.
        const QString key = event.key == NamedKey::Character
            ? QStringLiteral("'%1'").arg(QString::fromUcs4(&event.character, 1))
            : platform::keyName(event.key);
        parts.append((event.press ? QStringLiteral("+") : QStringLiteral("-")) + key);
    }
    return parts.join(u' ').toStdString();
}

// One row of the accepted table: the notation to parse and the text render() must give for its
// events. The pointers refer to string literals, so copies of a row stay valid for the whole run.
struct Accepted {
    const char* name;
    const char* notation; // UTF-8
    const char* events;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Accepted. Without it a failing row would be printed as the raw bytes of the struct instead of
// its notation.
void PrintTo(const Accepted& c, std::ostream* os) { *os << '"' << c.notation << '"'; }

// The fixture holds no state; it ties the test body to the table. Rejected rows have a fixture of
// their own, so each table runs only against its own checks.
class KeyNotationAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(KeyNotationAccepted, GivesTheseKeyEvents)
{
    const platform::KeyNotation parsed = platform::parseKeyNotation(QString::fromUtf8(GetParam().notation));
    // Stops here on a refused notation, so the failure shows the parser's reason and not a
    // confusing mismatch of events.
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
    EXPECT_EQ(render(parsed.events), GetParam().events);
}

// A modifier goes down before the next key or group and comes up after it, the last pressed
// released first: "+^%x" presses Shift, Ctrl, Alt, then x, and releases Alt, Ctrl, Shift. With
// nothing left to hold for, it is tapped alone. One that is already held is not pressed again, so
// "%(%a)" gives a single Alt press and release.
const Accepted kAccepted[] = {
    {"Empty", "", ""},
    {"Letter", "n", "+'n' -'n'"},
    {"CharactersInOrder", "Ab1!", "+'A' -'A' +'b' -'b' +'1' -'1' +'!' -'!'"},
    {"Blank", " ", "+' ' -' '"},
    {"NonAscii", "\xc3\xa9\xe2\x82\xac", "+'\xc3\xa9' -'\xc3\xa9' +'\xe2\x82\xac' -'\xe2\x82\xac'"},
    {"AltAloneTapsAlt", "%", "+Alt -Alt"},
    {"ShiftAlone", "+", "+Shift -Shift"},
    {"CtrlAlone", "^", "+Ctrl -Ctrl"},
    {"ModifiersAloneAtTheEnd", "a^%", "+'a' -'a' +Ctrl +Alt -Alt -Ctrl"},
    {"AltHeldForNextKey", "%a", "+Alt +'a' -'a' -Alt"},
    {"ModifierOnlyForNextKey", "+ab", "+Shift +'a' -'a' -Shift +'b' -'b'"},
    {"ModifiersStackAndReleaseInReverse", "+^%x", "+Shift +Ctrl +Alt +'x' -'x' -Alt -Ctrl -Shift"},
    {"ModifierHeldOverGroup", "+(ab)c", "+Shift +'a' -'a' +'b' -'b' -Shift +'c' -'c'"},
    {"ModifierInsideGroup", "^(a+b)", "+Ctrl +'a' -'a' +Shift +'b' -'b' -Shift -Ctrl"},
    {"HeldModifierNotPressedTwice", "%(%a)", "+Alt +'a' -'a' -Alt"},
    {"ModifierAloneAtGroupEnd", "(a%)", "+'a' -'a' +Alt -Alt"},
    {"PlainGroup", "(ab)", "+'a' -'a' +'b' -'b'"},
    {"NestedGroups", "^(a%(b))", "+Ctrl +'a' -'a' +Alt +'b' -'b' -Alt -Ctrl"},
    {"TildeIsEnter", "a~", "+'a' -'a' +Enter -Enter"},
    // Written together, "%" holds Alt for the next key: why the player's window
    // is sent "%" and "{LEFT}" apart.
    {"AltHeldForNamedKey", "%{LEFT}{DOWN}n", "+Alt +Left -Left -Alt +Down -Down +'n' -'n'"},
    {"NamesAnyCase", "{left}{Down}", "+Left -Left +Down -Down"},
    {"Backspace", "{BACKSPACE}{BS}{BKSP}", "+Backspace -Backspace +Backspace -Backspace +Backspace -Backspace"},
    {"DeleteInsert", "{DELETE}{DEL}{INSERT}{INS}", "+Delete -Delete +Delete -Delete +Insert -Insert +Insert -Insert"},
    {"LockKeys", "{CAPSLOCK}{NUMLOCK}{SCROLLLOCK}", "+CapsLock -CapsLock +NumLock -NumLock +ScrollLock -ScrollLock"},
    {"Movement", "{UP}{RIGHT}{HOME}{END}{PGUP}{PGDN}",
     "+Up -Up +Right -Right +Home -Home +End -End +PageUp -PageUp +PageDown -PageDown"},
    {"OtherNames", "{ENTER}{TAB}{ESC}{HELP}{BREAK}{PRTSC}",
     "+Enter -Enter +Tab -Tab +Esc -Esc +Help -Help +Break -Break +PrintScreen -PrintScreen"},
    {"FunctionKeys", "{F1}{F9}{F10}{F16}", "+F1 -F1 +F9 -F9 +F10 -F10 +F16 -F16"},
    {"RepeatedName", "{LEFT 3}", "+Left -Left +Left -Left +Left -Left"},
    {"RepeatedCharacter", "{h 2}", "+'h' -'h' +'h' -'h'"},
    {"RepeatedLiteral", "{+ 2}", "+'+' -'+' +'+' -'+'"},
    {"ModifierHeldOverRepeat", "+{TAB 2}", "+Shift +Tab -Tab +Tab -Tab -Shift"},
    {"LiteralPlus", "{+}", "+'+' -'+'"},
    {"LiteralCaret", "{^}", "+'^' -'^'"},
    {"LiteralPercent", "{%}", "+'%' -'%'"},
    {"LiteralTilde", "{~}", "+'~' -'~'"},
    {"LiteralParens", "{(}{)}", "+'(' -'(' +')' -')'"},
    {"LiteralBraces", "{{}{}}", "+'{' -'{' +'}' -'}'"},
    {"LiteralBlank", "{ }", "+' ' -' '"},
    {"ModifiedLiteral", "^{%}", "+Ctrl +'%' -'%' -Ctrl"},
};

// The row's name becomes the last part of the test's name, so it must be unique within the table
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, KeyNotationAccepted, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct Rejected {
    const char* name;
    const char* notation;
    const char* error; // a part of the message
};

void PrintTo(const Rejected& c, std::ostream* os) { *os << '"' << c.notation << '"'; }

class KeyNotationRejected : public ::testing::TestWithParam<Rejected> {};

TEST_P(KeyNotationRejected, AsAWholeWithAReason)
{
    const platform::KeyNotation parsed = platform::parseKeyNotation(QString::fromUtf8(GetParam().notation));
    EXPECT_FALSE(parsed.ok());
    // A refused notation yields no events at all, even when good keys come before the mistake:
    // "n{LEFT}{DOWN" does not give the n or the Left.
    EXPECT_TRUE(parsed.events.empty()) << render(parsed.events);
    // Only a part of the message is compared, so a row can leave out the position or the quoted
    // name where that is not its point.
    EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(GetParam().error))) << parsed.error.toStdString();
}

// Positions count from 1 and name the offending bracket: in "n{LEFT}{DOWN" the n is 1, "{LEFT}"
// takes 2 to 7, and the open brace is 8. "{}" counts as unclosed because a "}" right after "{" is
// the literal brace, which still needs its own closing one. Repeat counts run from 1 to 1000,
// written without a sign.
const Rejected kRejected[] = {
    {"UnclosedBrace", "{LEFT", "unclosed \"{\" at position 1"},
    {"LoneBrace", "{", "unclosed \"{\""},
    {"EmptyBraces", "{}", "unclosed \"{\""},
    {"UnclosedAfterGoodKeys", "n{LEFT}{DOWN", "unclosed \"{\" at position 8"},
    {"UnclosedParen", "+(ab", "unclosed \"(\" at position 2"},
    {"UnclosedNestedParen", "((a)", "unclosed \"(\" at position 1"},
    {"UnmatchedParen", "ab)", "unmatched \")\" at position 3"},
    {"UnmatchedBrace", "a}", "unmatched \"}\" at position 2"},
    {"ModifiedCloseBrace", "%}", "unmatched \"}\""},
    {"UnknownName", "{LEFTT}", "unknown key name \"LEFTT\""},
    {"UnknownNameAfterModifier", "%{WINDOWS}", "unknown key name"},
    {"FunctionKeyZero", "{F0}", "unknown key name"},
    {"FunctionKeyTooHigh", "{F17}", "unknown key name"},
    {"FunctionKeyLeadingZero", "{F01}", "unknown key name"},
    {"FunctionKeySigned", "{F+1}", "unknown key name"},
    {"CountNotANumber", "{LEFT x}", "bad repeat count \"x\""},
    {"CountZero", "{LEFT 0}", "bad repeat count"},
    {"CountNegative", "{LEFT -1}", "bad repeat count"},
    {"CountMissing", "{LEFT }", "bad repeat count"},
    {"CountTooLarge", "{LEFT 1001}", "bad repeat count"},
    {"CountHuge", "{a 99999999999}", "bad repeat count"},
    {"CountWithSign", "{a +2}", "bad repeat count"},
    {"ControlCharacter", "a\tb", "control character at position 2"},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyNotationRejected, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNotation, LargestRepeatIsAccepted)
{
    const platform::KeyNotation parsed = platform::parseKeyNotation(u"{TAB 1000}");
    ASSERT_TRUE(parsed.ok());
    // 1000 repeats, each one press and one release. A count of 1001 is in the rejected table, so
    // the two together fix the limit.
    EXPECT_EQ(parsed.events.size(), 2000u);
}

// Each group is one level of the parser's recursion: nesting is bounded, so a
// long run of "(" is refused with a reason instead of overflowing the stack.
TEST(KeyNotation, NestingIsBounded)
{
    // Builds a modified group inside another: depth 2 gives "+(+(a))".
    const auto nested = [](int depth) {
        return QStringLiteral("+(").repeated(depth) + u'a' + QString(depth, u')');
    };
    const platform::KeyNotation deepest = platform::parseKeyNotation(nested(platform::kMaxKeyGroupDepth));
    ASSERT_TRUE(deepest.ok()) << deepest.error.toStdString();
    // Only the outermost level presses Shift, since the inner ones find it already held. That
    // leaves Shift down, a down, a up, Shift up, whatever the depth.
    EXPECT_EQ(deepest.events.size(), 4u); // Shift held once around the a
    // The first depth is one past the limit and catches an off-by-one; the second is long enough
    // to show that the refusal comes before deep recursion.
    for (const int depth : {platform::kMaxKeyGroupDepth + 1, 200'000}) {
        const platform::KeyNotation parsed = platform::parseKeyNotation(nested(depth));
        EXPECT_FALSE(parsed.ok()) << depth;
        EXPECT_TRUE(parsed.events.empty());
        EXPECT_TRUE(parsed.error.contains(QStringLiteral("groups nested more than %1 deep at position")
                                              .arg(platform::kMaxKeyGroupDepth)))
            << parsed.error.toStdString();
    }
    // The same length without modifiers or closing brackets. It could be refused for its depth or
    // for being unclosed, so no particular message is expected.
    const platform::KeyNotation bare = platform::parseKeyNotation(QString(200'000, u'('));
    EXPECT_FALSE(bare.ok());
    EXPECT_TRUE(bare.events.empty());
}

} // namespace

// Under the offscreen platform (as here) there is no X11 display to type into,
// even when a DISPLAY is in the environment: nothing is activated or sent, and
// the user is told once.
TEST(WindowKeystrokes, WithoutAnX11DisplayNothingIsSentAndItIsSaidOnce)
{
    // Everything below relies on this platform. It is checked before the capture starts because a
    // failed ASSERT returns from the test at once and would leave stderr captured.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    ::testing::internal::CaptureStderr();
    platform::WindowKeystrokes& keys = platform::windowKeystrokes();
    EXPECT_FALSE(keys.activateWindow(QStringLiteral("Winplay3")));
    EXPECT_FALSE(keys.sendKeys(QStringLiteral("%")));
    // A third refused call, repeating the first, so that a message given per call or per kind of
    // call would be counted more than once below.
    EXPECT_FALSE(keys.activateWindow(QStringLiteral("Winplay3")));
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    // Counts the prefix that opens a message, so a second message with different wording would
    // fail this too.
    EXPECT_EQ(said.count(QStringLiteral("Tunewell: ")), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("no X11 display"))) << said.toStdString();
}

TEST(WindowKeystrokes, X11BackendNeedsADisplay)
{
    // A display that cannot be opened is reported by a null result, which callers have to check
    // before using the backend.
    EXPECT_EQ(platform::makeX11WindowKeystrokes(":64999"), nullptr);
}

TEST(WindowKeystrokes, AnInstalledServiceIsUsedUntilRemoved)
{
    // Taken before the double exists, so that the last check can compare addresses and show the
    // same service is back.
    platform::WindowKeystrokes& real = platform::windowKeystrokes();
    {
        // The double's lifetime does the installing: it is in use as soon as it is constructed,
        // and gone once this block ends.
        platform::RecordingWindowKeystrokes recording;
        // With no window to be found, both activating and sending are refused.
        recording.windowExists = false;
        EXPECT_EQ(&platform::windowKeystrokes(), &recording);
        EXPECT_FALSE(platform::windowKeystrokes().activateWindow(QStringLiteral("Winplay3")));
        EXPECT_FALSE(platform::windowKeystrokes().sendKeys(QStringLiteral("n")));
        // Refused calls are still recorded, in the order they were made, while sent stays empty. A
        // test can thus tell an attempt from keys that were delivered.
        EXPECT_EQ(recording.calls, (QStringList{QStringLiteral("activate Winplay3"), QStringLiteral("keys n")}));
        EXPECT_TRUE(recording.sent.isEmpty());
    }
    EXPECT_EQ(&platform::windowKeystrokes(), &real);
}
