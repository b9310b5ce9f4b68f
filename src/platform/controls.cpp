#include "controls.h"

#include <QLabel>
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

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    label->setGeometry(at);
    return label;
}

void chainTabOrder(const std::map<int, QWidget*>& byTabIndex)
{
    QWidget* previous = nullptr;
    for (const auto& [index, widget] : byTabIndex) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace platform
