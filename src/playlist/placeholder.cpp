// Placeholder until the playlist editor lands.
