#pragma once
// Writing a whole file, complete or not at all. Every file the program writes
// goes through here, so a full disk or a refused rename never leaves a cut-off
// file behind while the caller believes it saved.
#include <QByteArray>
#include <QString>

#include <vector>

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

// A rewrite in place first makes a record of the save durable beside the copy
// of the old bytes, and removes both when it is over. A start after a crash
// (or after a failure that could not put the old bytes back) finds the
// record: the file keeps the new bytes when they are complete, and gets the
// old ones back otherwise. Each save so finished is one of these.
struct InterruptedSave {
    enum class Outcome {
        NewKept,    // the new bytes were there whole
        OldKept,    // the file was never touched
        OldPutBack, // it held part of the new bytes; the old ones are back
        Damaged,    // they could not be put back: kept in keptCopy
        Replaced,   // another file stands at the name now, left alone; the old bytes are in keptCopy
        Unreadable, // the record (file) could not be read; left where it is
    };
    QString file;
    Outcome outcome = Outcome::OldKept;
    QString keptCopy;
    QString reason;
};
// Finishes every save a crash cut short, leaving alone one that another
// instance is running now. Meant for start-up, before anything reads a playlist.
std::vector<InterruptedSave> finishInterruptedSaves();
// The one message that tells the user of them all; "" for none.
QString interruptedSavesText(const std::vector<InterruptedSave>& saves);

// The steps of a rewrite in place, for tests that end the process at one.
enum class SaveStep {
    BackupStarted, // the copy and the pending record made, both empty
    BackupChunk,   // after each chunk of old bytes copied
    BackupSynced,
    RecordWritten, // the pending record on the disk, not yet renamed
    RecordDurable, // renamed, the folder synced: before the first new byte
    TargetChunk,   // after each chunk of new bytes over the old ones
    TargetWritten, // every new byte written, the file not yet cut to size
    TargetSynced,
    BackupRemoved, // the copy gone, the record not yet
    RestoreChunk,  // after each chunk of old bytes put back
};
using SaveStepHook = void (*)(SaveStep);
void setSaveStepHookForTests(SaveStepHook hook);

// Writes bytes as the whole file `name` in `folder`, only where no other user
// can have a hand in it: the folder must be this user's and writable by
// nobody else, and a file already at the name a regular one of this user's
// (never a link). The bytes go to a new file in that folder, renamed over the
// name, so no link is followed at any step. Anything else fails with the
// reason and leaves the folder as it was.
FileWrite writeOwnFile(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace platform
