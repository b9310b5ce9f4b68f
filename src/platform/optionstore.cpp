#include "optionstore.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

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

} // namespace

OptionStore::OptionStore(QString section) : m_section(std::move(section)) {}

QString OptionStore::fileName()
{
    if (!safeToOpen())
        return expectedFileName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication).fileName();
}

QString OptionStore::read(const QString& key) const
{
    if (!safeToOpen())
        return {};
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.beginGroup(m_section);
    const QVariant value = settings.value(key);
    // A hand-edited a,b comes back as a list; keep the text the user wrote.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (!value.canConvert<QString>())
        return {};
    return value.toString();
}

bool OptionStore::readable() const
{
    if (!safeToOpen())
        return false;
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    return settings.status() == QSettings::NoError;
}

void OptionStore::setWriteObserver(WriteObserver observer) { writeObserver() = std::move(observer); }

bool OptionStore::write(const QString& key, const QString& value)
{
    m_error.clear();
    if (writeObserver())
        writeObserver()(key, value);
    if (!safeToOpen()) {
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.beginGroup(m_section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Qt reports FormatError for an old file it could not parse, even when it
    // has just written the new contents over it; a fresh read tells.
    if (settings.status() == QSettings::FormatError && readable() && read(key) == value)
        return true;
    m_error = settings.status() == QSettings::AccessError ? QStringLiteral("access denied")
                                                          : QStringLiteral("the file is not in a readable format");
    return false;
}

} // namespace platform
