#include "controls.h"

#include <QPushButton>

namespace platform {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // The access key's "&" is not part of what a screen reader should say.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(at);
    return button;
}

} // namespace platform
