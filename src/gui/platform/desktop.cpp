#include "desktop.h"

#include "twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <cmath>

namespace platform {

QSize screenSize(const QWidget* window)
{
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

TwipsPoint centeredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // C++ division truncates toward zero, as the rule asks.
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

QString executableFolder() { return QCoreApplication::applicationDirPath(); }

QString currentDirectory() { return QDir::currentPath(); }

bool writtenInProgramsLanguage(const QLocale& locale)
{
    return locale.language() == QLocale::C || locale.language() == QLocale::English;
}

QStringList translationFolders(const QString& programFolder)
{
    return {QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(TUNEWELL_TRANSLATIONS_FROM_PROGRAM)),
            programFolder + QStringLiteral("/translations")};
}

namespace {
bool g_translated = false;
}

bool translationsLoaded() { return g_translated; }

LoadedTranslations loadTranslations(const QLocale& locale, const QString& programFolder)
{
    LoadedTranslations loaded;
    // The texts are written in English: there is nothing to look for.
    if (writtenInProgramsLanguage(locale))
        return loaded;
    const auto install = [&locale](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
        return false;
    };
    loaded.qt = install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed after Qt's, so ours are asked first: the texts of ours that
    // name Qt's context (a button's "OK") say what Qt's translation says.
    for (const QString& folder : translationFolders(programFolder)) {
        if ((loaded.ours = install(QStringLiteral("tunewell"), folder)))
            break;
    }
    g_translated = g_translated || loaded.ours;
    return loaded;
}

LoadedTranslations installTranslations(const QLocale& locale, const QString& programFolder)
{
    static const LoadedTranslations loaded = loadTranslations(locale, programFolder);
    return loaded;
}

void processPendingEvents() { QCoreApplication::processEvents(); }

} // namespace platform

namespace {

bool framed(const QWidget* window) { return window->frameGeometry().size() != window->size(); }

void centreOuterSize(QWidget* window)
{
    using namespace platform;
    const QSize screen = screenSize(window);
    const QSize outer = window->frameGeometry().size();
    const TwipsPoint at = centeredPosition(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()),
                                           pixelsToTwips(outer.width()), pixelsToTwips(outer.height()));
    // move() places the frame's top-left corner for a top-level window.
    window->move(at.left / kTwipsPerPixel, at.top / kTwipsPerPixel);
}

// The window manager adds the frame only once the window is first shown, and
// only then does Qt learn its size. Until then the window is centred by its
// inner size; this centres it again, once, as soon as the frame is known.
class CentreWhenFramed final : public QObject {
public:
    static constexpr char kName[] = "tunewellCentreWhenFramed";

    explicit CentreWhenFramed(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                                    || event->type() == QEvent::Show) && framed(m_window)) {
            m_window->removeEventFilter(this);
            centreOuterSize(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void CenterForm(QWidget* window)
{
    centreOuterSize(window);
    if (!framed(window) && window->isWindow() && !window->findChild<QObject*>(QLatin1String(CentreWhenFramed::kName), Qt::FindDirectChildrenOnly))
        new CentreWhenFramed(window);
}
