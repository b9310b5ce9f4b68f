#include "startup.h"

#include "commandline.h"
#include "frmmain.h"
#include "instance.h"
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"
#include "platform/sessionbus.h"
#include "platform/warmup.h"
#include "tags/library.h"

#include <QApplication>
#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

// The command line's messages, marked for translation.
QString said(const char* text) { return QCoreApplication::translate("app::Startup", text); }

std::vector<QByteArray> arguments(int argc, char* argv[])
{
    std::vector<QByteArray> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

// The current folder as bytes; "" when it is gone.
QByteArray currentFolder()
{
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.data());
}

void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Prints the text on standard output; 0 when all of it got there, 1 (with
// the reason on standard error) when it did not: a full disk, a closed pipe.
int printAnswer(const QString& text, const char* what)
{
    errno = 0;
    const bool written = std::fputs(text.toLocal8Bit().constData(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (written)
        return 0;
    const int error = errno;
    printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: the %1 could not be written (%2)."))
                          .arg(QLatin1String(what), qt_error_string(error)));
    return 1;
}

} // namespace

int run(int argc, char* argv[])
{
    // The command line comes first: --help and --version need no display.
    const CommandLine line = parseCommandLine(arguments(argc, argv));
    // The usage line names the program as the parser's application does: by
    // its name, not the path it was started by. The application is made only
    // where a text is printed in the user's language.
    char name[] = "tunewell";
    char* names[] = {name, nullptr};
    int count = 1;
    switch (line.action) {
    case CommandLine::Action::Help: {
        const QCoreApplication core(count, names);
        platform::installTranslations();
        return printAnswer(helpText(), "help");
    }
    case CommandLine::Action::Version:
        return printAnswer(versionText() + QLatin1Char('\n'), "version");
    case CommandLine::Action::Error: {
        const QCoreApplication core(count, names);
        platform::installTranslations();
        // Parsed again, so that the parser's own words are translated too.
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: %1\nTry \"tunewell --help\"."))
                              .arg(parseCommandLine(arguments(argc, argv)).error));
        return 1;
    }
    case CommandLine::Action::Run:
        break;
    }

    if (!platform::displayProblem(platform::DisplayCheck::WithoutConnecting).isEmpty()) {
        const QCoreApplication core(count, names);
        platform::installTranslations();
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: %1"))
                              .arg(platform::displayProblem(platform::DisplayCheck::WithoutConnecting)));
        return 1;
    }

    // Before any thread: from here on Qt may look for the session bus.
    platform::skipSessionBusSearchWhereNone();

    // The names as given and the folder they are relative to: a running
    // instance has a current folder of its own. A folder that is gone leaves
    // the root, as an absolute name of its own would.
    OpenRequest request;
    request.folder = currentFolder();
    if (request.folder.isEmpty())
        request.folder = "/";
    request.files = line.files;

    // One instance per user and display: a later start hands over and ends.
    const InstanceFolder place = instanceFolder();
    Instance instance(place.folder, instanceName(qgetenv("DISPLAY")));
    const Instance::Role role = instance.claim();
    if (role == Instance::Role::Later) {
        const QCoreApplication core(argc, argv);
        if (instance.handOver(request))
            return 0;
    }

    const platform::WarmUp fonts = platform::WarmUp::fontConfig();
    platform::PlatformStart start([](const QString& problem) {
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: %1")).arg(problem));
        std::fflush(stderr);
        std::_Exit(1);
    });
    QApplication application(argc, argv);
    start.end();
    // Before the first text is printed or shown.
    platform::installTranslations();
    if (role == Instance::Role::Later) {
        // Its files are not dropped: this start opens them itself.
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: Tunewell runs on this display but does not answer; "
                                                               "this start opens a window of its own.")));
    }
    if (role == Instance::Role::Unavailable) {
        const QString why = place.folder.isEmpty() ? place.problem : instance.problem();
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: %1; a later start will open a window of its own.")).arg(why));
    }
    // In the notification area no window is shown; the program ends by Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Declared after the application, so it ends before the application does.
    const platform::WarmUp sessionBus = platform::WarmUp::sessionBus();
    if (role == Instance::Role::First && !instance.listen())
        printLine(stderr, said(QT_TRANSLATE_NOOP("app::Startup", "tunewell: %1; a later start will open a window of its own.")).arg(instance.problem()));

    // A later start may ask while start-up still waits in a message box; its
    // request is taken then and acted on once the window exists.
    frmmain* window = nullptr;
    std::vector<OpenRequest> waiting;
    const auto act = [&window](const OpenRequest& asked) {
        window->presentMainWindow();
        window->openFiles(asked.absoluteFiles());
    };
    QObject::connect(&instance, &Instance::requestReceived, &application,
                     [&](const OpenRequest& asked) {
                         if (window)
                             act(asked);
                         else
                             waiting.push_back(asked);
                     });

    // What an older version made readable to all is the user's alone again.
    platform::tightenPrivateFolders();
    // Before the window reads any playlist (autoplay does): a save over a file
    // that a crash cut short is finished first, and told once the window is up.
    const QString interrupted = platform::interruptedSavesText(platform::finishInterruptedSaves());
    // The program's one tag reader, cached in $XDG_CACHE_HOME/tunewell; made
    // before the window, so that it goes after it.
    tags::Library tagLibrary;
    frmmain mainWindow;
    window = &mainWindow;
    mainWindow.setTagSource(&tagLibrary);
    // Before any file comes in: each change is kept from the first on.
    mainWindow.keepPlaylist(platform::stateFolder());
    mainWindow.keepShowTitlesIn(platform::stateFolder());
    if (!interrupted.isEmpty())
        platform::messageBoxes().information(&mainWindow, interrupted);
    if (!request.files.empty())
        act(request);
    for (const OpenRequest& asked : waiting)
        act(asked);
    waiting.clear();
    return QApplication::exec();
}

} // namespace app
