#pragma once
// Starting the outside player, shared by every play action, and the temporary
// playlist that Play hands to it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace app {

// The player gets the file as its one argument, or none for "". A name that
// begins with "-" would be taken for an option, so it goes as "./" + name.
QStringList playerArguments(const QString& file);

struct PlayerStart {
    QString program;
    QStringList arguments;
    bool operator==(const PlayerStart&) const = default;
};
// What every play action starts, in this order: the player alone, then the
// player with the file.
std::vector<PlayerStart> playerStarts(const QString& player, const QString& file);

// Starts one of those; when it fails the user is told which player and why.
bool startPlayerOnce(const PlayerStart& start, QWidget* parent);
QString playerFailureText(const QString& player, const QString& reason);

// Where Play writes "tmp.m3u": the executable's folder, and the per-user cache
// folder for when the program is installed where the user may not write or
// that folder is not the user's alone. A program installed under /usr or /opt
// never writes into its installation folder: only the cache folder is tried.
QStringList temporaryPlaylistPaths();
// Tests put the temporary playlist's first place somewhere of their own;
// "" returns it to the executable's folder.
void setProgramFolderForTests(const QString& folder);

struct TemporaryPlaylist {
    bool written = false;
    QString path;  // the file written, when written
    QString error; // why none of the places could be written, otherwise
};
// Writes the one entry line (even an empty one) in the playlist file format,
// trying each place in turn; a failed place keeps whatever it held. A place
// another user could reach (a folder others may write to, a link or another
// user's file at the name) is passed over untouched.
TemporaryPlaylist writeTemporaryPlaylist(const QByteArray& entry);

// What Play hands to the player for an entry of the playlist whose relative
// entries are read against folder: the line for tmp.m3u (the path of the file
// the entry names; a stream address, a '#' line or no entry as they are), or,
// when the entry names no file, why not, naming the entry as the playlist
// shows it. Then nothing is to be written or started.
struct PlayedEntry {
    QByteArray line;
    QString problem;
};
PlayedEntry playedEntry(const QByteArray& entry, const QByteArray& folder);

} // namespace app

// Starts the player alone, then with the file, waiting for neither. Stops and
// tells the user at the first start that fails. True when both started.
bool StartPlayer(const QString& player, const QString& file, QWidget* parent = nullptr);
