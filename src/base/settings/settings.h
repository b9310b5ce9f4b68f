#pragma once
// The seven options live under section "Mp3 Player" of the per-user store.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The stored text, "" when the key is missing.
QString ReadSetting(const QString& key);
// Stores the text. False when it could not be saved; settingsError() says why.
bool WriteSetting(const QString& key, const QString& value);
QString settingsError();
// False when the store is there but cannot be read (a folder in its place, no
// permission); a missing store reads as empty and counts as readable.
bool settingsReadable();
// The stored bytes, also where they are not UTF-8 (ReadSetting shows those as
// U+FFFD); writing them back keeps them as they were.
QByteArray ReadSettingBytes(const QString& key);
// The same for several keys, in their order, from one reading of the store.
std::vector<QByteArray> ReadSettingsBytes(const QStringList& keys);
bool WriteSettingBytes(const QString& key, const QByteArray& value);
// Writes each key in the order given, every one even after a failure. True when
// all were saved; otherwise settingsError() gives the first failure's reason.
bool WriteSettings(const std::vector<std::pair<QString, QByteArray>>& values);

namespace settings {

// The keys, in the order start-up reads them and Apply writes them.
inline const QString kLocation = QStringLiteral("Location");
inline const QString kLeftclick = QStringLiteral("Leftclick");
inline const QString kM3uToPlay = QStringLiteral("m3u_to_play");
inline const QString kAutoplay = QStringLiteral("autoplay");
inline const QString kStartup = QStringLiteral("Startup");
inline const QString kStartupsys = QStringLiteral("Startupsys");
inline const QString kStarthide = QStringLiteral("starthide");

inline constexpr std::size_t kOptionCount = 7;

// The seven options' values in their stored form, in the order of the option
// table (options.h): a text as its bytes, a check box as its digits.
struct Options {
    std::array<QByteArray, kOptionCount> stored;
    friend bool operator==(const Options&, const Options&) = default;
};

// What the player location shows when none is stored.
inline const QString kDefaultLocation = QStringLiteral("C:\\winplay3\\winplay3.exe");

// Whole numbers as the store holds them: optional blanks around, an optional
// sign, decimal digits (leading zeros allowed), within 16 bits. Anything else,
// the empty text and fractions included, is not a whole number.
std::optional<int> toWholeNumber(const QString& text);

// A check box takes 0, 1 and 2 (greyed, counts as not set).
bool isCheckBoxValue(int value);

// The check box's value read from a stored text, or nothing when it is no
// value a check box takes.
std::optional<int> checkBoxValue(const QString& text);

} // namespace settings
