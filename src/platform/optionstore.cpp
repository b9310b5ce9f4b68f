#include "optionstore.h"

#include "privatefiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <map>

namespace platform {
namespace {

constexpr auto kOrganisation = "Tunewell";
constexpr auto kApplication = "Tunewell";

OptionStore::WriteObserver& writeObserver()
{
    static OptionStore::WriteObserver observer;
    return observer;
}

// Where Qt keeps the per-user file of the native format on Linux.
QString expectedFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(kOrganisation) + QLatin1Char('/') + QLatin1String(kApplication)
           + QLatin1String(".conf");
}

// Qt opens the file as soon as a QSettings is made, and opening a FIFO waits
// for a writer for good; a device or a socket is no store either. Qt may open
// a regular file, a folder (which it refuses at once) or nothing yet.
bool safeToOpen()
{
    const QFileInfo info(expectedFileName());
    return !info.exists() || info.isFile() || info.isDir();
}

// A hand-edited a,b comes back as a list; keep the text the user wrote.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (!value.canConvert<QString>())
        return {};
    return value.toString();
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes); // decodes only when made a QString
    return !decoder.hasError();
}

// The store's file is read with Qt's own reader, which turns bytes that are not
// UTF-8 into U+FFFD. To get them back, a private copy of the file has each such
// byte b written as the escape Qt reads as the code unit U+DC00 + b (a lone
// surrogate, which no real text holds), and the values are read from the copy.
QByteArray escapeStrayBytes(const QByteArray& file)
{
    QByteArray out;
    out.reserve(file.size() * 2);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const auto isHexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    bool escaped = false; // Qt's escape runs on over any hex digit that follows it
    for (qsizetype i = 0; i < file.size();) {
        qsizetype length = 1;
        const auto lead = static_cast<unsigned char>(file[i]);
        if (lead >= 0x80) {
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
            if (length > 0 && i + length <= file.size()) {
                decoder.resetState();
                const QString decoded = decoder(QByteArrayView(file).sliced(i, length));
                if (decoder.hasError())
                    length = 0;
            } else {
                length = 0;
            }
        }
        if (length == 0) {
            out += QByteArray("\\x") + QByteArray::number(0xDC00 + lead, 16);
            escaped = true;
            ++i;
            continue;
        }
        if (escaped && length == 1 && isHexDigit(file[i])) {
            out += QByteArray("\\x") + QByteArray::number(static_cast<int>(lead), 16).rightJustified(4, '0');
            ++i;
            continue;
        }
        escaped = false;
        out += QByteArrayView(file).sliced(i, length);
        i += length;
    }
    return out;
}

// A value read from the escaped copy, back to the bytes it stands for.
QByteArray valueBytes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = textOf(value);
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += QStringView(text).sliced(run, i - run).toUtf8();
            bytes += static_cast<char>(unit - 0xDC00);
            run = i + 1;
        }
    }
    bytes += QStringView(text).sliced(run).toUtf8();
    return bytes;
}

// Every key of the store whose bytes are not UTF-8, with those bytes; empty
// when the whole file is UTF-8 (or unreadable).
std::map<QString, QByteArray> strayValues()
{
    QFile file(expectedFileName());
    if (!safeToOpen() || !file.open(QIODevice::ReadOnly))
        return {};
    // An option file is a few hundred bytes; a huge one holds no options of ours.
    constexpr qint64 kLargestStore = 1 << 20;
    if (file.size() > kLargestStore)
        return {};
    // Asked for no more than the file holds: a read makes room for all it may get.
    const QByteArray contents = file.read(file.size() + 1);
    if (contents.size() > kLargestStore || isUtf8(contents))
        return {};
    QTemporaryFile copy;
    if (!copy.open() || copy.write(escapeStrayBytes(contents)) < 0 || !copy.flush())
        return {};
    std::map<QString, QByteArray> found;
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        const QByteArray bytes = valueBytes(settings.value(key));
        if (!isUtf8(bytes))
            found.emplace(key, bytes);
    }
    return found;
}

} // namespace

OptionStore::OptionStore(QString section) : m_section(std::move(section)) {}

QString OptionStore::fileName()
{
    if (!safeToOpen())
        return expectedFileName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication).fileName();
}

QVariant OptionStore::value(const QString& key) const
{
    if (!safeToOpen())
        return {};
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.beginGroup(m_section);
    return settings.value(key);
}

QString OptionStore::read(const QString& key) const { return textOf(value(key)); }

bool OptionStore::readable() const
{
    if (!safeToOpen())
        return false;
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    return settings.status() == QSettings::NoError;
}

QByteArray OptionStore::readBytes(const QString& key) const { return readBytes(QStringList{key}).front(); }

std::vector<QByteArray> OptionStore::readBytes(const QStringList& keys) const
{
    std::vector<QByteArray> values;
    values.reserve(keys.size());
    if (!safeToOpen()) {
        values.resize(keys.size());
        return values;
    }
    const std::map<QString, QByteArray> stray = strayValues();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.beginGroup(m_section);
    for (const QString& key : keys) {
        if (const auto it = stray.find(m_section + QLatin1Char('/') + key); it != stray.end()) {
            values.push_back(it->second);
            continue;
        }
        const QVariant stored = settings.value(key);
        values.push_back(stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : textOf(stored).toUtf8());
    }
    return values;
}

bool OptionStore::writeBytes(const QString& key, const QByteArray& value)
{
    return isUtf8(value) ? write(key, QString::fromUtf8(value)) : writeValue(key, value);
}

void OptionStore::setWriteObserver(WriteObserver observer) { writeObserver() = std::move(observer); }

bool OptionStore::write(const QString& key, const QString& value) { return writeValue(key, value); }

bool OptionStore::writeValue(const QString& key, const QVariant& value)
{
    m_error.clear();
    if (writeObserver())
        writeObserver()(key, value.toString());
    if (!safeToOpen()) {
        m_error = QCoreApplication::translate("platform::OptionStore", "not a regular file");
        return false;
    }
    // Qt writes the whole file anew from what it decoded; values whose bytes
    // it cannot decode go back in the form that keeps them.
    const std::map<QString, QByteArray> stray = strayValues();
    // The options name the user's files and player; only the user reads
    // them. Qt would make the folder as the umask says.
    privateFolder(QFileInfo(expectedFileName()).absolutePath());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    for (const auto& [strayKey, bytes] : stray)
        settings.setValue(strayKey, bytes);
    settings.beginGroup(m_section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    // A new file gets the umask's permissions; Qt keeps them at every
    // later write.
    privateFile(expectedFileName());
    if (settings.status() == QSettings::NoError)
        return true;
    // Qt reports FormatError for an old file it could not parse, even when it
    // has just written the new contents over it; a fresh read tells.
    if (settings.status() == QSettings::FormatError && readable()
        && (value.typeId() == QMetaType::QByteArray ? readBytes(key) == value.toByteArray() : read(key) == value.toString()))
        return true;
    m_error = settings.status() == QSettings::AccessError
                  ? QCoreApplication::translate("platform::OptionStore", "access denied")
                  : QCoreApplication::translate("platform::OptionStore", "the file is not in a readable format");
    return false;
}

} // namespace platform
