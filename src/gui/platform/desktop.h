#pragma once
// Small facts about the desktop and the process, and the window-centring rule
// every window's load runs first.
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>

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

// Whether the locale's texts are the ones the program is written in: English,
// or the C locale (which LANGUAGE does not override, as with gettext).
bool writtenInProgramsLanguage(const QLocale& locale);

// Where the program's translations (tunewell_LANG.qm) are looked for: where
// they are installed relative to the program, then translations/ beside it,
// where the build puts them.
QStringList translationFolders(const QString& programFolder);

// The program's texts and Qt's own (file dialog, message box buttons) in the
// locale's language; in the program's own language nothing is looked for.
// Once per run is enough: later calls do nothing and say what the first one
// loaded.
struct LoadedTranslations {
    bool qt = false;   // Qt's qtbase_LANG.qm
    bool ours = false; // tunewell_LANG.qm
};
LoadedTranslations installTranslations(const QLocale& locale = QLocale(), const QString& programFolder = executableFolder());
// The same work, done on every call.
LoadedTranslations loadTranslations(const QLocale& locale, const QString& programFolder);
// Whether the program's own texts are translated in this run.
bool translationsLoaded();

// Lets pending window events run once.
void processPendingEvents();

} // namespace platform

// Moves the window, keeping its size, to the middle of the whole screen.
void CenterForm(QWidget* window);
