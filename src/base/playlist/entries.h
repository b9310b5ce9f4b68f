#pragma once
// A playlist entry is the bytes it arrived with: a file line, a finder path or
// a dialog path as QFile::encodeName gives it. Only painting decodes it.
#include <QByteArray>

#include <vector>

namespace playlist {

using Entry = QByteArray;
using Entries = std::vector<Entry>;

// Indexes and counts are 16-bit signed numbers, so a list holds this many.
inline constexpr int kMaxEntries = 32767;

} // namespace playlist
