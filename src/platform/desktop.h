#pragma once
// Small facts about the desktop and the process, and the window-centring rule
// every window's load runs first.
#include <QLocale>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {

// The whole screen (not just the area free of panels), in logical pixels.
QSize screenSize(const QWidget* window = nullptr);

// Where a window of the given outer size goes on a screen of the given size:
// half the difference, truncated toward zero, so it is negative for a window
// larger than the screen. All values in twips.
struct TwipsPoint {
    int left;
    int top;
};
TwipsPoint centeredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// The folder that holds the running executable, and the process's current one.
QString executableFolder();
QString currentDirectory();

// Qt's own texts (file dialog, message box buttons) in the locale's language,
// from the translations Qt ships; false when there are none for it. Once per
// run is enough: later calls do nothing and say whether the first one loaded.
bool installQtTranslations(const QLocale& locale = QLocale());

// Lets pending window events run once.
void processPendingEvents();

} // namespace platform

// Moves the window, keeping its size, to the middle of the whole screen.
void CenterForm(QWidget* window);
