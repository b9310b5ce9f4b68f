#pragma once
// Placeholder until the finder lands.
#include <QWidget>

class FindFile : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
