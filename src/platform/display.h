#pragma once
// Whether there is a desktop to show windows on, asked before Qt is started so
// that a missing one is one clear line instead of Qt's abort.
#include <QString>

namespace platform {

// "" when windows can be shown; otherwise what is missing, in one line.
QString displayProblem();

} // namespace platform
