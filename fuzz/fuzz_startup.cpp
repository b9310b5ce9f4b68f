// Start-up over whatever the option store file holds. Afterwards the program
// can be reached (a window or a tray icon), every check-box key holds a value a
// check box takes, the configuration window's controls hold what is stored, and
// Apply writes back what is stored. Nothing may wait for a person: the message
// boxes, file dialogs, processes, keystrokes and the tray are recording doubles.
#include "app/frmmain.h"
#include "app/tray.h"
#include "support/keystrokes_double.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "platform/optionstore.h"
#include "settings/frmconfig.h"
#include "settings/options.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

// Qt keeps caches (fonts, styles) for the life of the process; they are no leak.
// The heap holds the same after each input. What the process takes still
// grows, by some KB an input, in ASan's store of allocation stacks: its fast
// unwinder walks on through library frames built without frame pointers and
// brings back new stacks each time. With malloc_context_size=0 (or
// fast_unwind_on_malloc=0) in ASAN_OPTIONS that growth is gone.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

struct Harness {
    std::unique_ptr<QTemporaryDir> home;
    QApplication* app = nullptr; // never destroyed: at exit the statics it needs are gone
    QString storePath;
    qint64 writes = 0;
    platform::RecordingMessageBoxes* boxes = nullptr;
    platform::RecordingFileDialogs* dialogs = nullptr;
    platform::RecordingTrayService* tray = nullptr;
    platform::RecordingProcessStarter* processes = nullptr;
    platform::RecordingWindowKeystrokes* keystrokes = nullptr;
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_startup: %s\n", what);
        std::abort();
    }
}

// A key of the section as the program reads it.
QByteArray stored(const QString& key) { return platform::OptionStore(QStringLiteral("Mp3 Player")).readBytes(key); }

std::optional<int> storedBox(const QString& key) { return settings::checkBoxValue(QString::fromUtf8(stored(key))); }

// What the option's control must hold, in the store's form, when the store
// holds `bytes`: an empty text shows its default, and a set "starthide" clears
// "Minimize Winplay" as the fill runs, whatever "Startup" holds.
QByteArray expectedForm(const settings::Option& option, const QByteArray& bytes)
{
    if (option.kind == settings::OptionKind::Text)
        return bytes.isEmpty() ? option.defaultValue.toUtf8() : bytes;
    if (option.key == settings::kStartup && storedBox(settings::kStarthide) == 1)
        return "0";
    const auto value = settings::checkBoxValue(QString::fromUtf8(bytes));
    return value ? QByteArray::number(*value) : QByteArray("none");
}

void writeStoreFile(const std::uint8_t* data, std::size_t size)
{
    Harness& h = harness();
    QFile file(h.storePath);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the store file");
    check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size),
          "short write of the store file");
    // Qt rereads a settings file only when its size or time changed; a new
    // time for every input keeps it from serving the previous one.
    check(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++h.writes), QFileDevice::FileModificationTime),
          "cannot set the store file's time");
}

void checkControlsHoldTheStore(const frmconfig& config)
{
    for (const settings::Option& option : settings::kOptionTable) {
        const QByteArray bytes = stored(option.key);
        if (option.kind == settings::OptionKind::Text)
            check((config.*option.text)->text() == settings::shownText(option, bytes), "a text box differs from the store");
        check(config.storedForm(option) == expectedForm(option, bytes), "a control differs from the store");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Harness& h = harness();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    h.home = std::make_unique<QTemporaryDir>();
    check(h.home->isValid(), "no temporary folder");
    qputenv("XDG_CONFIG_HOME", QDir(h.home->path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(h.home->path()).filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(h.home->path()).filePath(QStringLiteral("state")).toLocal8Bit());
    h.app = new QApplication(*argc, *argv);
    QApplication::setQuitOnLastWindowClosed(false);
    h.storePath = platform::OptionStore::fileName();
    check(QDir().mkpath(QFileInfo(h.storePath).absolutePath()), "cannot make the store's folder");
    // Installed for the whole run; each input starts from empty records.
    h.boxes = new platform::RecordingMessageBoxes;
    h.dialogs = new platform::RecordingFileDialogs;
    h.tray = new platform::RecordingTrayService;
    h.processes = new platform::RecordingProcessStarter;
    h.keystrokes = new platform::RecordingWindowKeystrokes;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness& h = harness();
    h.boxes->shown.clear();
    h.dialogs->shown.clear();
    h.tray->calls.clear();
    h.tray->iconsShown = 0;
    h.processes->starts.clear();
    app::TrayIconData = {};
    writeStoreFile(data, size);
    {
        frmmain window;
        frmconfig& config = *window.config();

        check(window.isVisible() || (window.trayIconAdded() && h.tray->iconsShown == 1),
              "neither a window nor a tray icon");
        check(!config.isVisible(), "the configuration window is shown");
        check(h.dialogs->shown.empty(), "a file dialog was asked for");
        for (const settings::Option& option : settings::kOptionTable)
            check(option.kind == settings::OptionKind::Text || storedBox(option.key).has_value(),
                  "a check-box key holds no valid value");
        checkControlsHoldTheStore(config);

        for (const auto& shown : h.boxes->shown)
            check(!shown.text.contains(QLatin1String("could not save its options")), "a store failure was reported");

        // Apply writes the controls back, which must leave every option as
        // stored, but for the "Startup" that a set "starthide" clears, and an
        // empty location, which shows and is stored as the default path.
        std::vector<QByteArray> expected;
        for (const settings::Option& option : settings::kOptionTable)
            expected.push_back(expectedForm(option, stored(option.key)));
        config.cmd_apply_Click();
        for (const settings::Option& option : settings::kOptionTable)
            check(expectedForm(option, stored(option.key)) == expected[settings::optionIndex(option)],
                  "Apply changed an option");
        check(!config.cmd_apply->isEnabled(), "Apply failed");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Showing and hiding the windows queued expose events with the window
    // system; only an event loop hands them out, and without one they pile up
    // for the whole run. Their windows are gone, so delivering them does nothing.
    QCoreApplication::processEvents();
    return 0;
}
