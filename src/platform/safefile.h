#pragma once
// Writing a whole file, complete or not at all. Every file the program writes
// goes through here, so a full disk or a refused rename never leaves a cut-off
// file behind while the caller believes it saved.
#include <QByteArray>
#include <QString>

namespace platform {

struct FileWrite {
    // What became of the file that was there before, when the write failed.
    enum class OldFile {
        Untouched, // the new bytes went to a temporary file beside it
        Restored,  // written in place, failed, and the old bytes were put back
        Damaged,   // written in place, failed, and the old bytes could not be put back
    };
    bool written = false;
    QString reason; // the system's words for the step that failed
    OldFile oldFile = OldFile::Untouched;
    QString restoreReason; // why the old bytes could not be put back, when Damaged
    QString keptCopy;      // when Damaged: the file that still holds the old bytes

    // The reason, and for an in-place write what became of the old bytes; for
    // the parentheses of a message that names the file.
    QString describe() const;
};

// Who may read the file written: as the old file allowed (the umask's
// choice for a new one), or its owner alone (the files in the program's own
// folders, privatefiles.h).
enum class FileAccess { AsBefore, OwnerOnly };

// Writes bytes as the whole new content of path. The bytes go to a temporary
// file in the same folder, which replaces path only after every byte was
// written, flushed and synced. A folder that refuses the user new files,
// holding a file the user may write, has that file rewritten in place
// instead: its old bytes are first copied to a file in the cache folder
// (never held in memory), and written back if the rewrite fails. When no such
// copy can be made the save is refused. Any other failure to make the
// temporary file fails the save with the old file untouched.
FileWrite writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::AsBefore);

} // namespace platform
