#pragma once
// A process starter for tests: it records every start and answers as the real
// one would judge the program, without starting anything unless asked to.
#include "platform/process.h"

#include <optional>
#include <vector>

namespace platform {

class RecordingProcessStarter final : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool operator==(const Start&) const = default;
    };

    RecordingProcessStarter();
    ~RecordingProcessStarter() override;

    StartResult startDetached(const QString& program, const QStringList& arguments) override;

    std::vector<Start> starts;          // every call, failed ones included
    std::optional<QString> failWith;    // set: every start fails with this reason
    bool startForReal = false;          // true: hand startable programs to the real starter
};

} // namespace platform
