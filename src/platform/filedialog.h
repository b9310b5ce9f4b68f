#pragma once
// The common open/save dialog, behind a service so tests can answer it.
#include <QString>

class QWidget;

namespace platform {

// Folder: an existing folder, for the places the program copies to.
enum class FileDialogKind { Open = 1, Save = 2, Folder = 3 };

struct FileDialogRequest {
    QWidget* window = nullptr;
    QString filter;   // description|pattern pairs, exactly as the caller wrote them
    QString title;
    FileDialogKind kind = FileDialogKind::Open;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's (or folder's) full path, or "" when the user cancelled.
    virtual QString choose(const FileDialogRequest& request) = 0;
};

FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* service); // not owned; nullptr restores Qt's

} // namespace platform

// Every file the program asks for goes through here: the fixed title, an empty
// proposed name, the caller's filter and kind (1 open, 2 save). "" on cancel.
QString ShowFileDialog(QWidget* window, const QString& filter, int kind);
