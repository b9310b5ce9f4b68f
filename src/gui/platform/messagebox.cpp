#include "messagebox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/modal.h"

namespace platform {
namespace {

QString titleOr(const QString& title) { return title.isEmpty() ? kProgramTitle : title; }

class QtMessageBoxes final : public MessageBoxes {
public:
    void information(QWidget* parent, const QString& text, const QString& title) override
    {
        // Qt's standard OK looks up its icon in the desktop's icon theme, which
        // the first time means reading the theme's whole index: several ms on
        // the first box of a first run, for an icon the buttons do not show.
        // The same text, in Qt's own translation, on a plain button.
        QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::NoButton, parent);
        box.addButton(QCoreApplication::translate("QPlatformTheme", "OK"), QMessageBox::AcceptRole);
        execAndGiveFocusBack(box);
    }
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::Critical, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return execAndGiveFocusBack(box) == QMessageBox::Yes;
    }
    bool confirm(QWidget* parent, const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

} // namespace

template <>
MessageBoxes& Service<MessageBoxes>::real()
{
    static QtMessageBoxes boxes;
    return boxes;
}

} // namespace platform
