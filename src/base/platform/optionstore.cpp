#include "optionstore.h"

#include "privatefiles.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <memory>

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

// Where an @ may open what Qt's reader takes as a value: after "@Variant(" and
// "@DateTime(" it runs a binary decoder that takes lengths from the file and
// reserves that much memory at once (gigabytes for a pen's dash count). The
// program never writes those forms. An @ could open them when it may start a
// value and the plain bytes after it (up to an escape, a quote or the line's
// end) do not already spell something else; "@@" and "@ByteArray(", the forms
// Qt writes a leading @ and stray bytes in, never can.
bool mayOpenSerialized(QByteArrayView rest)
{
    constexpr QByteArrayView kForms[] = {"Variant(", "DateTime("};
    for (const QByteArrayView form : kForms) {
        qsizetype i = 0;
        while (i < form.size() && i < rest.size() && rest[i] == form[i])
            ++i;
        if (i == form.size())
            return true;
        const char next = i < rest.size() ? rest[i] : '\n';
        if (next == '\\' || next == '"' || next == '\n' || next == '\r')
            return true;
    }
    return false;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The store's file is read with Qt's own reader, which turns bytes that are not
// UTF-8 into U+FFFD. To get them back, a private copy of the file has each such
// byte b written as the escape Qt reads as the code unit U+DC00 + b (a lone
// surrogate, which no real text holds), and the values are read from the copy.
// An @ that may open a serialized value is hidden the same way, as U+DC40.
struct EscapedCopy {
    QByteArray bytes;
    bool changed = false;  // false: Qt may read the file itself
    bool hiddenAt = false; // Qt would decode a serialized value
};

// Without `keepBytes` the file is only scanned, and `bytes` stays empty.
EscapedCopy escapeForQt(const QByteArray& file, bool keepBytes)
{
    EscapedCopy copy;
    if (keepBytes)
        copy.bytes.reserve(file.size() * 2);
    const auto put = [&](QByteArrayView bytes) {
        if (keepBytes)
            copy.bytes += bytes;
    };
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool escaped = false;    // Qt's escape runs on over any hex digit that follows it
    bool valueStart = true;  // what comes next may be the first character of a value
    const auto hide = [&](unsigned char byte) {
        put(QByteArray("\\x") + QByteArray::number(0xDC00 + byte, 16));
        escaped = true;
        copy.changed = true;
        copy.hiddenAt = copy.hiddenAt || byte == '@';
    };
    for (qsizetype i = 0; i < file.size();) {
        qsizetype length = 1;
        const auto lead = static_cast<unsigned char>(file[i]);
        if (lead == '\\' && i + 1 < file.size() && static_cast<unsigned char>(file[i + 1]) < 0x80) {
            // Qt's escapes: \x and an octal digit run on over their digits and
            // stand for the low 16 bits; a letter of its list stands for one
            // character; anything else, a line break too, stands for nothing.
            const char kind = file[i + 1];
            const bool octal = kind >= '0' && kind <= '7';
            qsizetype end = i + 2;
            quint32 value = octal ? kind - '0' : 0;
            if (kind == 'x') {
                for (; end < file.size() && isHexDigit(file[end]); ++end)
                    value = value * 16 + QByteArray(1, file[end]).toUInt(nullptr, 16);
            } else if (octal) {
                for (; end < file.size() && file[end] >= '0' && file[end] <= '7'; ++end)
                    value = value * 8 + (file[end] - '0');
            }
            const bool numeric = octal || (kind == 'x' && end > i + 2);
            if (numeric && (value & 0xFFFF) == '@' && valueStart
                && mayOpenSerialized(QByteArrayView(file).sliced(end))) {
                hide('@');
            } else {
                put(QByteArrayView(file).sliced(i, end - i));
                escaped = false;
            }
            valueStart = !numeric && !QByteArrayView("abfnrtv\"?'\\").contains(kind);
            i = end;
            continue;
        }
        if (lead == '@' && valueStart && mayOpenSerialized(QByteArrayView(file).sliced(i + 1))) {
            hide('@');
            valueStart = false;
            ++i;
            continue;
        }
        valueStart = QByteArrayView("=,\" \t\r\n").contains(static_cast<char>(lead));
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
            hide(lead);
            ++i;
            continue;
        }
        if (escaped && length == 1 && isHexDigit(file[i])) {
            put(QByteArray("\\x") + QByteArray::number(static_cast<int>(lead), 16).rightJustified(4, '0'));
            ++i;
            continue;
        }
        escaped = false;
        put(QByteArrayView(file).sliced(i, length));
        i += length;
    }
    return copy;
}

bool isHidden(char16_t unit) { return unit == 0xDC40 || (unit >= 0xDC80 && unit <= 0xDCFF); }

bool holdsHidden(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isHidden(c.unicode()); });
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
        if (isHidden(unit)) {
            bytes += QStringView(text).sliced(run, i - run).toUtf8();
            bytes += static_cast<char>(unit - 0xDC00);
            run = i + 1;
        }
    }
    bytes += QStringView(text).sliced(run).toUtf8();
    return bytes;
}

// A value of the copy that Qt would have decoded as a serialized object: damaged.
bool isSerialized(const QVariant& value)
{
    // A list Qt decoded element by element comes as a QVariantList.
    const bool textual = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QStringList
                         || value.typeId() == QMetaType::QVariantList;
    const QStringList texts = textual ? value.toStringList() : QStringList{};
    const QString hiddenAt(QChar(0xDC40));
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) {
        return text.endsWith(QLatin1Char(')'))
               && (text.startsWith(hiddenAt + QLatin1String("Variant(")) || text.startsWith(hiddenAt + QLatin1String("DateTime(")));
    });
}

// A private copy of the store for Qt's reader, where the file itself may not be
// left to it. `needed` without a file: the copy could not be made, and the
// store is read as missing rather than by Qt.
struct StoreCopy {
    bool needed = false;
    std::unique_ptr<QTemporaryFile> file;
};

StoreCopy storeCopy()
{
    QFile file(expectedFileName());
    if (!safeToOpen() || !file.open(QIODevice::ReadOnly))
        return {};
    // Asked for no more than the file holds: a read makes room for all it may
    // get. Qt's reader holds the whole file as well.
    const QByteArray contents = file.read(file.size() + 1);
    // An option file is a few hundred bytes; a huge one holds no options of
    // ours and gets no copy. Qt reads it itself, unless it would decode a value.
    constexpr qint64 kLargestStore = 1 << 20;
    if (contents.size() > kLargestStore)
        return StoreCopy{escapeForQt(contents, false).hiddenAt, nullptr};
    const EscapedCopy escaped = escapeForQt(contents, true);
    if (!escaped.changed)
        return {};
    StoreCopy copy{true, std::make_unique<QTemporaryFile>()};
    if (!copy.file->open() || copy.file->write(escaped.bytes) < 0 || !copy.file->flush())
        copy.file.reset();
    return copy;
}

// An option's value from the copy: its bytes, "" when damaged.
QByteArray copiedBytes(const QSettings& copy, const QString& key)
{
    const QVariant value = copy.value(key);
    return isSerialized(value) ? QByteArray() : valueBytes(value);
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
    if (const StoreCopy copy = storeCopy(); copy.needed) {
        if (!copy.file)
            return {};
        const QSettings settings(copy.file->fileName(), QSettings::IniFormat);
        // As Qt's reader would show it: stray bytes as U+FFFD.
        return QString::fromUtf8(copiedBytes(settings, m_section + QLatin1Char('/') + key));
    }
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
    if (const StoreCopy copy = storeCopy(); copy.needed) {
        if (copy.file) {
            const QSettings settings(copy.file->fileName(), QSettings::IniFormat);
            for (const QString& key : keys)
                values.push_back(copiedBytes(settings, m_section + QLatin1Char('/') + key));
        }
        values.resize(keys.size());
        return values;
    }
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.beginGroup(m_section);
    for (const QString& key : keys) {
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
    // The options name the user's files and player; only the user reads
    // them. Qt would make the folder as the umask says.
    privateFolder(QFileInfo(expectedFileName()).absolutePath());
    if (StoreCopy copy = storeCopy(); copy.needed)
        return writeThroughCopy(copy.file.get(), key, value);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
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

bool OptionStore::writeThroughCopy(QTemporaryFile* copy, const QString& key, const QVariant& value)
{
    const QString unreadable = QCoreApplication::translate("platform::OptionStore", "the file is not in a readable format");
    if (!copy) {
        m_error = unreadable;
        return false;
    }
    // Qt writes the whole file anew from what it decoded, so the new file is
    // written by Qt from the copy: stray bytes go back in the form that keeps
    // them, a hidden @ as it stood, and a serialized value, damaged, not at all.
    {
        QSettings settings(copy->fileName(), QSettings::IniFormat);
        for (const QString& stored : settings.allKeys()) {
            const QVariant old = settings.value(stored);
            if (isSerialized(old)) {
                settings.remove(stored);
                continue;
            }
            if (!holdsHidden(stored) && !holdsHidden(textOf(old)))
                continue;
            settings.remove(stored);
            const QByteArray bytes = valueBytes(old);
            settings.setValue(QString(stored).replace(QChar(0xDC40), QLatin1Char('@')),
                              isUtf8(bytes) ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes));
        }
        settings.beginGroup(m_section);
        settings.setValue(key, value);
        settings.endGroup();
        settings.sync();
        if (settings.status() == QSettings::AccessError) {
            m_error = QCoreApplication::translate("platform::OptionStore", "access denied");
            return false;
        }
    }
    QFile written(copy->fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        m_error = unreadable;
        return false;
    }
    const FileWrite result = writeWholeFile(expectedFileName(), written.readAll(), FileAccess::OwnerOnly);
    if (!result.written) {
        m_error = result.describe();
        return false;
    }
    if (value.typeId() == QMetaType::QByteArray ? readBytes(key) == value.toByteArray() : read(key) == value.toString())
        return true;
    m_error = unreadable;
    return false;
}

} // namespace platform
