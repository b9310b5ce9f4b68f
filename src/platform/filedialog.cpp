#include "filedialog.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {
namespace {

// Turns "desc|pattern|desc|pattern" into Qt name filters "desc (pattern)".
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i] + QStringLiteral(" (") + parts[i + 1].trimmed() + QLatin1Char(')');
    return result;
}

class QtFileDialogs final : public FileDialogs {
public:
    QString choose(const FileDialogRequest& request) override
    {
        QFileDialog dialog(request.window, request.title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(nameFilters(request.filter));
        if (request.kind == FileDialogKind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        dialog.selectFile(QString());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

QtFileDialogs g_qtDialogs;
FileDialogs* g_current = nullptr;

} // namespace

FileDialogs& fileDialogs() { return g_current ? *g_current : g_qtDialogs; }
void setFileDialogs(FileDialogs* service) { g_current = service; }

} // namespace platform

QString ShowFileDialog(QWidget* window, const QString& filter, int kind)
{
    platform::FileDialogRequest request;
    request.window = window;
    request.filter = filter;
    request.title = QStringLiteral("Please Select a Command Prompt");
    request.kind = kind == 2 ? platform::FileDialogKind::Save : platform::FileDialogKind::Open;
    return platform::fileDialogs().choose(request);
}
