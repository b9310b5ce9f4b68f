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

QtMessageBoxes g_qtBoxes;
MessageBoxes* g_current = nullptr;

} // namespace

MessageBoxes& messageBoxes() { return g_current ? *g_current : g_qtBoxes; }
void setMessageBoxes(MessageBoxes* service) { g_current = service; }

} // namespace platform
