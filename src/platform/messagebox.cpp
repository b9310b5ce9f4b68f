#include "messagebox.h"

#include <QMessageBox>

namespace platform {
namespace {

QString titleOr(const QString& title) { return title.isEmpty() ? kProgramTitle : title; }

class QtMessageBoxes final : public MessageBoxes {
public:
    void information(QWidget* parent, const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::Critical, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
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
