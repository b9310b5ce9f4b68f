#pragma once
// Starting another program without waiting for it. The program is started
// directly, never through a shell, so nothing in a path or an argument can
// change what runs.
#include "platform/service.h"

#include <QString>
#include <QStringList>

namespace platform {

struct StartResult {
    bool started = false;
    QString reason; // why it could not be started; "" when it was
};

// Why the program cannot be started, or "" when it looks startable: an empty
// path, no such file, a folder or other non-regular file, or a file the user
// may not execute. A name without a slash is looked up on PATH.
QString startProblem(const QString& program);

// The file that would be executed for the program: the name looked up on PATH
// when it has no slash, the path itself otherwise.
QString resolveProgram(const QString& program);

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts the program with exactly these arguments and returns at once.
    virtual StartResult startDetached(const QString& program, const QStringList& arguments) = 0;
};

template <> ProcessStarter& Service<ProcessStarter>::real(); // QProcess, detached
inline ProcessStarter& processStarter() { return Service<ProcessStarter>::get(); }
inline void setProcessStarter(ProcessStarter* service) { Service<ProcessStarter>::replace(service); }

} // namespace platform
