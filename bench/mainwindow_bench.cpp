// The main window's construction as a start pays it: every iteration forks a
// child that makes its QApplication (offscreen), then times `frmmain` being
// built, so the first font matching and text layout count as they do at a real
// start. The parent never makes a QApplication, so each child starts clean.
// The stores are the two start-ups that matter: a window-mode store, and an
// empty one (the defaults path). A second benchmark times the configuration
// window's first build after such a start.
#include "app/frmmain.h"
#include "bench_support.h"
#include "fresh_process.h"
#include "support/keystrokes_double.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "settings/frmconfig.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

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
        const double seconds = benchsupport::secondsInFreshProcess([=] { return timeInChild(store, timed); });
        if (seconds < 0) {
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

// The children make their own application objects, so the run makes none.
int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv, false); }
