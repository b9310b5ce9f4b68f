#pragma once
// Controls as every window of the program places them: named, at a fixed spot,
// and buttons that never answer Enter or Escape by themselves.
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace platform {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at);

} // namespace platform
