#pragma once
// The program's type: the desktop's sans-serif at 8.25 pt, and a way to keep a
// caption inside the small fixed box a layout gives it.
#include <QFont>

class QLabel;

namespace platform {

constexpr double kClassicPointSize = 8.25;

QFont classicFont(bool bold = false);

// The family the desktop's sans-serif stands for, as fontconfig picks it for
// Qt's "Sans Serif" (that, when fontconfig finds none). Named directly, Qt
// finds it in its font list at once; asked for the alias, it first has
// fontconfig sort every installed font to find the ones standing in for it.
// Looked up once, on the first call; start-up makes that call early, on a
// thread of its own.
QString sansSerifFamily();

// Keeps the label's own font when its text fits its box; otherwise steps the
// size down to the largest one that fits (a word-wrapping label by height, any
// other by width), but no smaller than minimumPointSize. Returns whether it fits.
bool fitTextToBox(QLabel* label, double minimumPointSize = 6.0);

// The same, done when the label is first shown (or asked whether its text
// fits): measuring text is costly, and a window may be built only for its
// controls' values (the tray reads the configuration window's) and not shown.
void fitTextToBoxWhenShown(QLabel* label, double minimumPointSize = 6.0);

// Whether the label's text is wholly visible in its current box.
bool textFitsBox(const QLabel* label);

} // namespace platform
