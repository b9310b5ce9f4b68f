#pragma once
// The per-user option store: texts under an application name and a section.
// On Linux this is $XDG_CONFIG_HOME/Tunewell/Tunewell.conf.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTemporaryFile;
class QVariant;

namespace platform {

class OptionStore {
public:
    explicit OptionStore(QString section);
    // "" when the key (or the whole store) is missing or unreadable.
    QString read(const QString& key) const;
    // False when the value could not be made to last; error() then says why.
    bool write(const QString& key, const QString& value);

    // The value's bytes exactly as stored, also where they are not UTF-8 (a
    // path from a hand-edited file); read() shows such bytes as U+FFFD.
    QByteArray readBytes(const QString& key) const;
    // The same for several keys, in their order, from one reading of the store.
    std::vector<QByteArray> readBytes(const QStringList& keys) const;
    // Stores these very bytes: as text where they are UTF-8, otherwise in the
    // store's byte-array form, which gives them back unchanged.
    bool writeBytes(const QString& key, const QByteArray& value);
    QString error() const { return m_error; }
    // False when the file is there but cannot be read (a folder, no permission,
    // a FIFO or anything else that is not a regular file).
    bool readable() const;
    // The file behind the store, for messages.
    static QString fileName();

    // Called with every write, before it is made; lets tests see the order.
    using WriteObserver = std::function<void(const QString& key, const QString& value)>;
    static void setWriteObserver(WriteObserver observer);

private:
    QVariant value(const QString& key) const;
    bool writeValue(const QString& key, const QVariant& value);
    // The write where Qt may not read the file itself: from a copy it may read
    // (null when it could not be made), which then replaces the file.
    bool writeThroughCopy(QTemporaryFile* copy, const QString& key, const QVariant& value);

    QString m_section;
    QString m_error;
};

} // namespace platform
