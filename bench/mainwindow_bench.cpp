// The main window's construction as a start pays it: every iteration forks a
// child that makes its QApplication (offscreen), then times `frmmain` being
// built, so the first font matching and text layout count as they do at a real
// start. The parent never makes a QApplication, so each child starts clean.
// The stores are the two start-ups that matter: a window-mode store, and an
// empty one (the defaults path). A second benchmark times the configuration
// window's first build after such a start.
#include "app/frmmain.h"
#include "support/keystrokes_double.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "settings/frmconfig.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class StoreKind { Window, Empty };
enum class Timed { MainWindow, ConfigurationAfterwards };

// In the child: seconds of the timed step, or a negative number on a failure.
double timeInChild(StoreKind store, Timed timed)
{
    int argc = 1;
    char name[] = "bench_mainwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    platform::RecordingTrayService tray;
    platform::RecordingProcessStarter processes;
    platform::RecordingWindowKeystrokes keystrokes;
    if (store == StoreKind::Window)
        testsupport::writeWindowStore();
    else
        testsupport::clearStore();

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    frmmain window;
    auto end = Clock::now();
    if (timed == Timed::ConfigurationAfterwards) {
        start = Clock::now();
        if (!window.config())
            return -1;
        end = Clock::now();
    }
    return std::chrono::duration<double>(end - start).count();
}

void BM_Start(benchmark::State& state, StoreKind store, Timed timed)
{
    for (auto _ : state) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            const double seconds = timeInChild(store, timed);
            const bool written = ::write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
            ::_exit(written ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        double seconds = -1;
        const bool read = ::read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!read || seconds < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK_CAPTURE(BM_Start, main_window_stored_player, StoreKind::Window, Timed::MainWindow)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_Start, main_window_empty_store, StoreKind::Empty, Timed::MainWindow)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_Start, configuration_first_needed, StoreKind::Window, Timed::ConfigurationAfterwards)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath(QStringLiteral("cache")).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit()); // made 0700, as Qt wants it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
