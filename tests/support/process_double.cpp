#include "process_double.h"

namespace platform {

RecordingProcessStarter::RecordingProcessStarter() { setProcessStarter(this); }
RecordingProcessStarter::~RecordingProcessStarter() { setProcessStarter(nullptr); }

StartResult RecordingProcessStarter::startDetached(const QString& program, const QStringList& arguments)
{
    starts.push_back({program, arguments});
    if (failWith)
        return {false, *failWith};
    if (QString problem = startProblem(program); !problem.isEmpty())
        return {false, problem};
    if (!startForReal)
        return {true, {}};
    // The real starter is the one installed when nothing is: step aside for the call.
    setProcessStarter(nullptr);
    const StartResult result = processStarter().startDetached(program, arguments);
    setProcessStarter(this);
    return result;
}

} // namespace platform
