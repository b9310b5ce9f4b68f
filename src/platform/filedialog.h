#pragma once
// The common open/save dialog, behind a service so tests can answer it.
#include "platform/service.h"

#include <QString>

class QWidget;

namespace platform {

enum class FileDialogKind { Open = 1, Save = 2 };

struct FileDialogRequest {
    QWidget* window = nullptr;
    QString filter;   // description|pattern pairs, exactly as the caller wrote them
    QString title;
    FileDialogKind kind = FileDialogKind::Open;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path, or "" when the user cancelled.
    virtual QString choose(const FileDialogRequest& request) = 0;
};

template <> FileDialogs& Service<FileDialogs>::real(); // Qt's dialog
inline FileDialogs& fileDialogs() { return Service<FileDialogs>::get(); }
inline void setFileDialogs(FileDialogs* service) { Service<FileDialogs>::replace(service); }

} // namespace platform

// Every file the program asks for goes through here: the fixed title, an empty
// proposed name, the caller's filter and kind (1 open, 2 save). "" on cancel.
QString ShowFileDialog(QWidget* window, const QString& filter, int kind);
