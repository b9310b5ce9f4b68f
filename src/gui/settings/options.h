#pragma once
// The seven options, each described once: its key, the configuration window's
// control that holds it, its kind and its default. Start-up's fill and its
// defaults path, Apply, the revert on close and the fuzz target all go by this
// table; its order is the order in which start-up reads the keys and Apply
// writes them.
#include "frmconfig.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QLineEdit;

namespace settings {

enum class OptionKind { Text, CheckBox };

struct Option {
    QString key;
    OptionKind kind;
    QLineEdit* frmconfig::*text;       // the control of a text, else nullptr
    WrappingCheckBox* frmconfig::*box; // the control of a check box, else nullptr
    // A text: what its control shows while nothing is stored. A check box:
    // what start-up's defaults path stores in place of a broken value.
    QString defaultValue;
};

inline const std::array<Option, kOptionCount> kOptionTable = {{
    {kLocation, OptionKind::Text, &frmconfig::txt_location, nullptr, kDefaultLocation},
    {kLeftclick, OptionKind::CheckBox, nullptr, &frmconfig::Check1, QStringLiteral("0")},
    {kM3uToPlay, OptionKind::Text, &frmconfig::txt_m3u, nullptr, QString()},
    {kAutoplay, OptionKind::CheckBox, nullptr, &frmconfig::chk_play, QStringLiteral("0")},
    {kStartup, OptionKind::CheckBox, nullptr, &frmconfig::chk_min, QStringLiteral("0")},
    {kStartupsys, OptionKind::CheckBox, nullptr, &frmconfig::chk_ststupin, QStringLiteral("1")},
    {kStarthide, OptionKind::CheckBox, nullptr, &frmconfig::chk_hide, QStringLiteral("0")},
}};

// The row of the key (one of the seven).
const Option& option(const QString& key);
// Its position in the table.
std::size_t optionIndex(const Option& option);
// The seven keys, in the table's order.
QStringList optionKeys();

// Whether the option takes the stored value: a text takes anything, a check
// box only a whole number that a check box holds.
bool takes(const Option& option, const QByteArray& stored);
// What the defaults path leaves stored: the value when the option takes it,
// else the option's default.
QByteArray keptOrDefault(const Option& option, const QByteArray& stored);
// What a text option's control shows for the stored bytes.
QString shownText(const Option& option, const QByteArray& stored);

// What start-up's fill read of the store. Start-up acts on it without the
// configuration window, which is built only when first needed and then shows
// what the fill would have given it (frmconfig::presentStartupFill).
struct StartupFill {
    // The bytes read, in table order, up to the first value a check box could
    // not take (included).
    std::vector<QByteArray> read;
    // What the defaults path left stored, when the fill broke off there.
    std::optional<Options> defaults;

    // For an option read and taken: what its text control shows, and whether
    // its check box is set (its value exactly 1). That is what the control
    // holds after the fill, but for "Startup", which a set "starthide" clears.
    QString text(const QString& key) const;
    bool isSet(const QString& key) const;
};

} // namespace settings
