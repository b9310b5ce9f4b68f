#pragma once
// The enabling table of the playlist's editing buttons, as plain values so the
// rules can be checked without a window.
namespace playlist {

struct ButtonStates {
    bool save = false;     // Save As..
    bool random = false;   // Random
    bool remove = false;   // Delete
    bool play = false;     // Play
    bool upFirst = false;  // Up and First change together
    bool downLast = false; // and so do Down and Last

    friend bool operator==(const ButtonStates&, const ButtonStates&) = default;
};

// The selection rules (lst_mp3_Click) for the entry at index of count entries.
void applySelection(ButtonStates& states, int index, int count, bool textEmpty);

// Add or Load, once the dialog has closed (file chosen or not).
void applyAddOrLoad(ButtonStates& states);
void applyDelete(ButtonStates& states);
// A save that wrote its file.
void applySaved(ButtonStates& states);
// The end of a shuffle.
void applyShuffled(ButtonStates& states);

// What a walk over the playlist left behind: the entry it made current last
// and whether any entry it made current had empty text. A walk makes many
// entries current one after another; since the rules for each depend only on
// that entry, the last one and the "any empty" flag decide the outcome.
struct WalkOutcome {
    int lastIndex = -1; // -1: the walk made no entry current
    int countAtLast = 0;
    bool lastEmpty = false;
    bool anyEmpty = false;
};

// The button states left exactly as if each entry had been made current in turn.
void applyWalk(ButtonStates& states, const WalkOutcome& walk);

} // namespace playlist
