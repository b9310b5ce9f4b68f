#pragma once
// The folders of the program's own files per user: the option store's, the
// cache and the state folder (the kept playlist). What is in them is the
// user's alone: folders 0700, files 0600, whatever the umask says, and a
// looser one found there is tightened.
#include <QString>

namespace platform {

// $XDG_CONFIG_HOME/Tunewell, where the option store's file lies.
QString storeFolder();
// $XDG_CACHE_HOME/Tunewell (~/.cache/Tunewell by default).
QString cacheFolder();
// $XDG_STATE_HOME/tunewell (~/.local/state/tunewell by default).
QString stateFolder();

// Makes path a folder that only this user may enter: a missing one is made
// 0700 (with each missing folder above it, as the XDG rules ask), one that
// is there and looser becomes 0700. A link to a folder of this user's is
// followed. Gives "" when done, else why not: the path is no folder, or
// another user's, or the system refused.
QString privateFolder(const QString& path);
// Takes the group's and others' permissions off a file of this user's at
// path (links are not followed); nothing when it is not there. "" when done.
QString privateFile(const QString& path);
// Each folder that is there, and every regular file of this user's directly
// in it, made private; a missing folder is left missing. For start-up, so
// that what an older version made readable is tightened.
void tightenPrivateFolders();

// Makes a rename or a new file in the folder last through a power cut.
bool syncFolder(const QString& path);

} // namespace platform
