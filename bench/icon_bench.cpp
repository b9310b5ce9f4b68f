// The first use of the program's icon (every size made into a pixmap, as a
// window's icon is handed to X) and of its picture, each timed in a fresh
// process: images are read once per process, and what the first read loads
// (the image format plugins) is what a start pays for. Beside it the same
// pictures decoded from the resource PNGs and XPM. Each iteration is a whole
// child process, so the iterations are few and fixed.
#include "fresh_process.h"
#include "platform/controls.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

QIcon iconFromResources()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/tunewell.png").arg(size), QSize(size, size));
    return icon;
}

// In a child: makes the application object, then times the icon with every
// size made into a pixmap and the picture; seconds.
template <typename MakeIcon, typename MakePicture>
double firstUseSeconds(MakeIcon makeIcon, MakePicture makePicture)
{
    int argc = 1;
    char name[] = "bench_icon";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    const QIcon icon = makeIcon();
    qint64 pixels = 0;
    for (const QSize& size : icon.availableSizes())
        pixels += icon.pixmap(size).width();
    pixels += makePicture().width();
    const auto end = std::chrono::steady_clock::now();
    return pixels > 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

template <typename MakeIcon, typename MakePicture>
void timeFirstUse(benchmark::State& state, MakeIcon makeIcon, MakePicture makePicture)
{
    for (auto _ : state) {
        const double seconds =
            benchsupport::secondsInFreshProcess([=] { return firstUseSeconds(makeIcon, makePicture); });
        if (seconds < 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ProgramIconFirstUse(benchmark::State& state)
{
    timeFirstUse(state, platform::programIcon, platform::programPicture);
}
BENCHMARK(BM_ProgramIconFirstUse)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_DecodedFromResourcesFirstUse(benchmark::State& state)
{
    timeFirstUse(state, iconFromResources, [] { return QPixmap(QStringLiteral(":/tunewell.xpm")); });
}
BENCHMARK(BM_DecodedFromResourcesFirstUse)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
