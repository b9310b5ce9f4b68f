#pragma once
// The common open/save dialog, behind a service so tests can answer it.
#include "platform/service.h"

#include <QString>

#include <functional>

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
    // Which of the program's dialogs this is (the control that opens it):
    // where it opens next is kept under this name.
    QString dialog;
    // The folder it opens in; chooseFile fills it in when the caller has
    // none of its own.
    QString folder;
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

// Where a dialog without a folder of its own opens the first time (the list's
// folder); "" or no function: the working folder. Forgets where the dialogs
// were, as a new main window begins afresh.
void setFirstDialogFolder(std::function<QString()> folder);

// The dialog service with the folder filled in: where this dialog was when a
// file was last chosen in it during the run, else the first folder. Keeps the
// chosen file's folder (a chosen folder itself) for the next time.
QString chooseFile(FileDialogRequest request);

} // namespace platform

// Every file the program asks for goes through here: the fixed title, an empty
// proposed name, the caller's filter and kind, and after the caller's types the
// extra one asked for (open dialogs only); it opens where chooseFile says for
// the named dialog. "" on cancel.
QString ShowFileDialog(QWidget* window, const QString& filter, platform::FileDialogKind kind, const QString& dialog,
                       platform::ExtraFileType extra = platform::ExtraFileType::None);
