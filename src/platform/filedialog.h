#pragma once
// The common open/save dialog, behind a service so tests can answer it.
#include "platform/service.h"

#include <QString>

class QWidget;

namespace platform {

// Folder: an existing folder, for the places the program copies to.
enum class FileDialogKind { Open = 1, Save = 2, Folder = 3 };

// A file type offered after the caller's own: no name pattern can say "the
// files I may run", so the dialog asks each file instead.
enum class ExtraFileType { None, Programs };

// What the type that lists programs is called in the dialog.
inline constexpr const char* kProgramsTypeName = QT_TRANSLATE_NOOP("platform::FileDialogs", "Programs");

struct FileDialogRequest {
    QWidget* window = nullptr;
    QString filter;   // description|pattern pairs, exactly as the caller wrote them
    QString title;
    FileDialogKind kind = FileDialogKind::Open;
    ExtraFileType extra = ExtraFileType::None;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's (or folder's) full path, or "" when the user cancelled.
    virtual QString choose(const FileDialogRequest& request) = 0;
};

template <> FileDialogs& Service<FileDialogs>::real(); // Qt's dialog
inline FileDialogs& fileDialogs() { return Service<FileDialogs>::get(); }
inline void setFileDialogs(FileDialogs* service) { Service<FileDialogs>::replace(service); }

} // namespace platform

// Every file the program asks for goes through here: the fixed title, an empty
// proposed name, the caller's filter and kind, and after the caller's types the
// extra one asked for (open dialogs only). "" on cancel.
QString ShowFileDialog(QWidget* window, const QString& filter, platform::FileDialogKind kind,
                       platform::ExtraFileType extra = platform::ExtraFileType::None);
