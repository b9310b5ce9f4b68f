#pragma once
// Message boxes go through one service so that tests can see what would have
// been shown and answer in advance instead of blocking.
#include "platform/service.h"

#include <QString>

class QWidget;

namespace platform {

// Shown on any box whose caller gives no title of its own.
inline const QString kProgramTitle = QStringLiteral("songdock");

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // OK button only. An empty title shows kProgramTitle.
    virtual void information(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // Yes and No, the critical icon, Yes as default. True for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    // Yes and No, the question icon, No as default: for a step that cannot
    // be undone, such as replacing a file. True for Yes. (Stand-ins that do
    // not tell the two questions apart answer it as askYesNo.)
    virtual bool confirm(QWidget* parent, const QString& text, const QString& title = {})
    {
        return askYesNo(parent, text, title);
    }
};

template <> MessageBoxes& Service<MessageBoxes>::real(); // Qt's boxes
inline MessageBoxes& messageBoxes() { return Service<MessageBoxes>::get(); }
inline void setMessageBoxes(MessageBoxes* service) { Service<MessageBoxes>::replace(service); }

} // namespace platform
