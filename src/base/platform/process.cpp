/*
 * Launches another program detached and turns each failure into a translated reason for the user.
 * The starter first asks startProblem(), and only an empty answer lets it go on to QProcess. Both
 * steps look the name up through resolveProgram(), so they follow the same rule. The file can
 * still change between check and launch, so a failed launch gets its own reason.
 */
#include "process.h"

#include "sessionbus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

QString resolveProgram(const QString& program)
{
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return program;
    // As a shell would find a bare name, but without a shell.
    const QString found = QStandardPaths::findExecutable(program);
    // An unfound name comes back without a slash, which is how startProblem() knows the lookup
    // failed: "player" stays "player", a found one becomes "/usr/bin/player".
    return found.isEmpty() ? program : found;
}

QString startProblem(const QString& program)
{
    if (program.isEmpty())
        return QCoreApplication::translate("platform::Process", "no player location is set");
    const QString resolved = resolveProgram(program);
    // A bare name is found on PATH or not at all, never in the current folder.
    if (!resolved.contains(QLatin1Char('/')))
        return QCoreApplication::translate("platform::Process", "there is no such file");
    const QFileInfo info(resolved);
    if (!info.exists()) {
        // exists() follows links, so a dangling link counts as missing above; isSymLink() looks at
        // the link itself.
        if (info.isSymLink())
            return QCoreApplication::translate("platform::Process", "it is a link to a file that does not exist");
        return QCoreApplication::translate("platform::Process", "there is no such file");
    }
    // Asked before the execute check, since a folder normally carries execute bits too.
    if (info.isDir())
        return QCoreApplication::translate("platform::Process", "it is a folder, not a program");
    if (!info.isFile())
        return QCoreApplication::translate("platform::Process", "it is not a regular file");
    if (!info.isExecutable())
        return QCoreApplication::translate("platform::Process", "the file is not marked as executable");
    return {};
}

namespace {

class QtProcessStarter final : public ProcessStarter {
public:
    StartResult startDetached(const QString& program, const QStringList& arguments) override
    {
        if (QString problem = startProblem(program); !problem.isEmpty())
            return {false, problem};
        QProcess process;
        process.setProgram(resolveProgram(program));
        process.setArguments(arguments);
        process.setProcessEnvironment(environmentForChild());
        // A player must not read the keyboard of the terminal we were started from.
        process.setStandardInputFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!process.startDetached(&pid)) {
            const QString detail = process.errorString();
            // QProcess's placeholder text explains nothing, so it is left out of the reason.
            if (detail.isEmpty() || detail == QLatin1String("Unknown error"))
                return {false, QCoreApplication::translate("platform::Process", "the system could not run it")};
            return {false,
                    QCoreApplication::translate("platform::Process", "the system could not run it (%1)").arg(detail)};
        }
        // Tells only that the launch worked; a program that exits right afterwards still counts as
        // started.
        return {true, {}};
    }
};

} // namespace

template <>
ProcessStarter& Service<ProcessStarter>::real()
{
    // Built on the first call and kept until exit, so the returned reference stays valid and
    // callers must not delete it.
    static QtProcessStarter starter;
    return starter;
}

} // namespace platform
