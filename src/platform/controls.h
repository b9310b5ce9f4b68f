#pragma once
// Controls as every window of the program places them: named, at a fixed spot,
// and buttons that never answer Enter or Escape by themselves.
#include <QRect>
#include <QString>

#include <map>

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect at);

// Tab moves through the widgets in the order of their tab indexes, across
// frames and pages alike.
void chainTabOrder(const std::map<int, QWidget*>& byTabIndex);

} // namespace platform
