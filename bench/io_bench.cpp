// What an entry of any length costs to show, and what a file of one huge line
// costs to load.
// - BM_ShowEntry/<bytes>: the text the list paints for one entry; its floor is
//   decoding the kShownBytes that are shown at most.
// - BM_PaintRows/<bytes>: the playlist's rows painted in the real main window,
//   the first entry that long; /4096 is an entry shown whole, and the floor is
//   the same with a short first entry.
// - BM_LoadOneLine: Load of a 64 MB file without a line break, with the peak
//   memory it took over the file's size; the floor reads the file in one go.
#include "app/frmmain.h"
#include "bench_support.h"
#include "support/recording_services.h"
#include "playlist/playlistmodel.h"
#include "support/store.h"

#include <QApplication>
#include <QFile>
#include <QListView>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using benchsupport::scratch;

QByteArray entryOf(qint64 bytes) { return QByteArray("/music/") + QByteArray(bytes - 7, 'a'); }

void BM_ShowEntry(benchmark::State& state)
{
    const QByteArray entry = entryOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(playlist::PlaylistModel::displayText(entry));
}
BENCHMARK(BM_ShowEntry)->Arg(100)->Arg(1 << 20)->Arg(8 << 20)->Arg(32 << 20)->Unit(benchmark::kMicrosecond);

void BM_ShowEntryFloor_DecodeShownBytes(benchmark::State& state)
{
    const QByteArray shown = entryOf(playlist::PlaylistModel::kShownBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(shown));
}
BENCHMARK(BM_ShowEntryFloor_DecodeShownBytes)->Unit(benchmark::kMicrosecond);

struct Window {
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> w;

    Window()
    {
        testsupport::writeWindowStore();
        w = std::make_unique<frmmain>();
        QCoreApplication::processEvents();
    }
    void load(const QString& path)
    {
        dialogs.answers.push_back(path);
        w->cmd_load_Click();
        QCoreApplication::processEvents();
        if (!boxes.shown.empty())
            qFatal("the benchmark playlist did not load: %s", qPrintable(boxes.shown.back().text));
    }
};

QString writeScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A first entry of the given length, then twenty ordinary ones.
void paintRows(benchmark::State& state, qint64 firstBytes)
{
    QByteArray file = entryOf(firstBytes) + "\r\n";
    for (int i = 0; i < 20; ++i)
        file += "/music/Some Artist/Some Album/" + QByteArray::number(i) + " - A Song.mp3\r\n";
    Window window;
    window.load(writeScratch(QStringLiteral("rows.m3u"), file));
    QWidget* viewport = window.w->lst_mp3->viewport();
    for (auto _ : state)
        benchmark::DoNotOptimize(viewport->grab());
}

void BM_PaintRows(benchmark::State& state) { paintRows(state, state.range(0)); }
BENCHMARK(BM_PaintRows)->Arg(4096)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

void BM_PaintRowsFloor_ShortFirstEntry(benchmark::State& state) { paintRows(state, 100); }
BENCHMARK(BM_PaintRowsFloor_ShortFirstEntry)->Unit(benchmark::kMillisecond);

constexpr qint64 kOneLineBytes = 64 << 20;

const QString& oneLinePath()
{
    static const QString path = writeScratch(QStringLiteral("one-line.m3u"), QByteArray(kOneLineBytes, 'z'));
    return path;
}

// A size from /proc/self/status in bytes: "VmRSS" now, "VmHWM" the largest
// since the last reset.
qint64 statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ':', 0) == 0)
            return std::stoll(line.substr(key.size() + 1)) * 1024;
    return -1;
}

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_LoadOneLine(benchmark::State& state)
{
    oneLinePath();
    double peakOverFile = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        const qint64 before = statusBytes("VmRSS");
        resetPeakResident();
        state.ResumeTiming();
        window->load(oneLinePath());
        state.PauseTiming();
        peakOverFile = std::max(peakOverFile, double(statusBytes("VmHWM") - before) / double(kOneLineBytes));
        window.reset();
        state.ResumeTiming();
    }
    state.counters["peak_memory_over_file_size"] = peakOverFile;
}
BENCHMARK(BM_LoadOneLine)->Unit(benchmark::kMillisecond);

void BM_LoadOneLineFloor_ReadAll(benchmark::State& state)
{
    oneLinePath();
    for (auto _ : state) {
        QFile file(oneLinePath());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the benchmark file");
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_LoadOneLineFloor_ReadAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
