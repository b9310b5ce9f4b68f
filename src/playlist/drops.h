#pragma once
// Which of the things dropped on the playlist become entries.
#include "entries.h"

#include <QList>
#include <QUrl>

namespace playlist {

struct DroppedEntries {
    Entries entries; // in drop order
    int skipped = 0; // folders, non-local URLs, names with a line break
};

// Local files become entries as Add makes them; a line-based playlist file
// could not hold a name with CR or LF, so those are skipped with the rest.
DroppedEntries entriesFromDrop(const QList<QUrl>& urls);

} // namespace playlist
