#pragma once
// The per-user option store: texts under an application name and a section.
// On Linux this is $XDG_CONFIG_HOME/Tunewell/Tunewell.conf.
#include <QString>

#include <functional>

namespace platform {

class OptionStore {
public:
    explicit OptionStore(QString section);
    // "" when the key (or the whole store) is missing or unreadable.
    QString read(const QString& key) const;
    // False when the value could not be made to last; error() then says why.
    bool write(const QString& key, const QString& value);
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
    QString m_section;
    QString m_error;
};

} // namespace platform
