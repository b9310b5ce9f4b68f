#pragma once
// How a message names a file: in the system's separators, and with the middle
// of a very long path left out, so that the box stays readable and its end,
// the file's own name, stays whole.
#include <QString>

namespace platform {

// The most characters a path takes in a message.
inline constexpr qsizetype kShownPathLength = 240;

QString shownPath(const QString& path);

} // namespace platform
