#pragma once
// Which of the things dropped on the playlist become entries.
#include "entries.h"

#include <QByteArray>

namespace playlist {

struct DroppedEntries {
    Entries entries; // in drop order
    int folders = 0; // folders are not added
    int skipped = 0; // non-local URLs, names with a line break
};

// Takes the names from the raw text/uri-list bytes a file manager sends,
// percent-decoded and nothing else, so that a name keeps its exact bytes even
// when they are not valid text (QUrl would turn those into U+FFFD). Local
// files become entries as Add makes them; a line-based playlist file could not
// hold a name with CR or LF, so those are skipped with the rest.
DroppedEntries entriesFromUriList(const QByteArray& uriList);

} // namespace playlist
