#pragma once
// The command line: --help, --version, and files to put into the playlist
// ("Open With" in a file manager runs `tunewell FILE...`).
#include <QByteArray>
#include <QString>

#include <vector>

namespace app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString error;                  // for Error: what was wrong, in one line
    std::vector<QByteArray> files;  // for Run: the FILE arguments as given, in order
};

// args[0] is the program. File names are kept as the bytes they arrived as,
// so a name that is not valid in the locale's encoding still names its file.
// Needs no QCoreApplication.
CommandLine parseCommandLine(const std::vector<QByteArray>& args);

// "Usage: ..." and the options, as --help prints them.
QString helpText();
// "Tunewell 1.1".
QString versionText();

// The path made absolute against the folder cwd, with "." and ".." segments
// and doubled slashes taken out, working on bytes so that nothing is decoded.
QByteArray absoluteFilePath(const QByteArray& path, const QByteArray& cwd);

} // namespace app
