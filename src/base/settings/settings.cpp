/*
 * Passes option reads and writes to one shared store and keeps the outcome of the latest write for
 * settingsError(). Reads leave that reason alone, so it must be asked for before the next write
 * replaces it. The settings namespace turns stored text into checked numbers.
 */
#include "settings.h"

#include "platform/optionstore.h"

#include <limits>

namespace {

platform::OptionStore& store()
{
    // Built at the first call, not at program start, then shared by every function here.
    static platform::OptionStore instance(QStringLiteral("Mp3 Player"));
    return instance;
}

QString& lastFailure()
{
    static QString reason;
    return reason;
}

} // namespace

QString ReadSetting(const QString& key) { return store().read(key); }

bool WriteSetting(const QString& key, const QString& value)
{
    const bool saved = store().write(key, value);
    // Copied after success too, so an old reason does not outlive a later write.
    lastFailure() = store().error();
    return saved;
}

QString settingsError() { return lastFailure(); }

bool settingsReadable() { return store().readable(); }

QByteArray ReadSettingBytes(const QString& key) { return store().readBytes(key); }

std::vector<QByteArray> ReadSettingsBytes(const QStringList& keys) { return store().readBytes(keys); }

bool WriteSettingBytes(const QString& key, const QByteArray& value)
{
    const bool saved = store().writeBytes(key, value);
    lastFailure() = store().error();
    return saved;
}

bool WriteSettings(const std::vector<std::pair<QString, QByteArray>>& values)
{
    // A report after several writes gives the first failure's reason.
    QString firstFailure;
    for (const auto& [key, value] : values) {
        if (!WriteSettingBytes(key, value) && firstFailure.isEmpty())
            firstFailure = settingsError();
    }
    // Each write in the loop replaced the shared reason, so the first failure is put back. An
    // empty list succeeds and clears it.
    lastFailure() = firstFailure;
    return firstFailure.isEmpty();
}

namespace settings {

std::optional<int> toWholeNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    // Blank text or a sign alone has no digits.
    if (i == trimmed.size())
        return std::nullopt;
    long value = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Stopping here keeps long digit strings from overflowing value. 32768 itself must pass,
        // since "-32768" is valid; "32768" is refused by the range check below.
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

bool isCheckBoxValue(int value) { return value >= 0 && value <= 2; }

std::optional<int> checkBoxValue(const QString& text)
{
    const auto number = toWholeNumber(text);
    if (!number || !isCheckBoxValue(*number))
        return std::nullopt;
    return number;
}

} // namespace settings
