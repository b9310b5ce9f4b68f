// The time from a change of the playlist to the kept file on the disk
// (renamed into place and its folder synced), for a quiet playlist, where
// the write starts at once; beside it the floor, the same bytes written by
// the complete-or-nothing write alone. A change within a second of the last
// write waits for that second by design, so its time is this plus up to
// one second. Also what a write costs the interface thread (the snapshot
// and the hand-over to the worker), and what keeping adds to start-up there.
#include "bench_support.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"
#include "playlist/editor.h"
#include "playlist/keeper.h"
#include "playlist/keptplaylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

playlist::Entries numbered(int n)
{
    playlist::Entries out;
    for (int i = 0; i < n; ++i)
        out.push_back("/music/Artist " + QByteArray::number(i % 97) + "/Album/" + QByteArray::number(i)
                      + " - A Song Title.mp3");
    return out;
}

// Each round's change comes two seconds after the last by the keeper's
// clock, so each is written at once.
void BM_ChangeToKeptFileOnDisk(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString folder = benchsupport::scratch(QStringLiteral("state-%1").arg(n));
    playlist::Editor editor;
    qint64 clock = 0;
    playlist::Keeper keeper(folder, editor, [&] { return clock; });
    if (!keeper.start()) {
        state.SkipWithError("the state folder could not be had");
        return;
    }
    editor.load(numbered(n - 1), "/lists");
    keeper.finish();
    QCoreApplication::processEvents(); // that write's end is told
    bool ok = true;
    QObject::connect(&keeper, &playlist::Keeper::written, [&](bool written) { ok = ok && written; });
    std::vector<double> floors;
    for (auto _ : state) {
        clock += 2000;
        const int before = keeper.writesStarted();
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QObject::connect(&keeper, &playlist::Keeper::written, &loop, &QEventLoop::quit);
        // A change as Add makes it, then its undo next round.
        if (editor.count() == n)
            editor.undo();
        else
            editor.add({"/music/added.mp3"});
        loop.exec();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (keeper.writesStarted() != before + 1)
            ok = false;

        const QByteArray bytes = playlist::keptBytes(editor.kept());
        QElapsedTimer floorTimer;
        floorTimer.start();
        platform::writeWholeFile(QDir(folder).filePath(QStringLiteral("floor")), bytes, platform::FileAccess::OwnerOnly);
        platform::syncFolder(folder);
        floors.push_back(double(floorTimer.nsecsElapsed()) / 1e6);
    }
    if (!ok)
        state.SkipWithError("a write failed or did not come");
    std::sort(floors.begin(), floors.end());
    state.counters["floor_ms"] = floors.empty() ? 0 : floors[floors.size() / 2];
    state.counters["file_MB"] = double(playlist::keptBytes(editor.kept()).size()) / 1e6;
}
BENCHMARK(BM_ChangeToKeptFileOnDisk)->Arg(100)->Arg(playlist::kMaxEntries)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a due write costs the interface thread: the snapshot of the whole
// list and the hand-over; the write itself runs on the worker.
void BM_WriteStartOnTheInterfaceThread(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString folder = benchsupport::scratch(QStringLiteral("start-%1").arg(n));
    playlist::Editor editor;
    qint64 clock = 0;
    playlist::Keeper keeper(folder, editor, [&] { return clock; });
    if (!keeper.start()) {
        state.SkipWithError("the state folder could not be had");
        return;
    }
    editor.load(numbered(n), "/lists");
    keeper.finish();
    for (auto _ : state) {
        state.PauseTiming();
        clock += 2000;
        if (editor.count() > n)
            editor.undo();
        else
            editor.add({"/music/added.mp3"});
        state.ResumeTiming();
        keeper.writeIfDue();
        state.PauseTiming();
        keeper.finish();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteStartOnTheInterfaceThread)->Arg(playlist::kMaxEntries)->Unit(benchmark::kMicrosecond);

// What keeping adds to start-up on the interface thread: the folders made
// private, the lock, and the set-aside handed to the worker (a full kept
// playlist of the last run waits there).
void BM_StartOnTheInterfaceThread(benchmark::State& state)
{
    const QString folder = benchsupport::scratch(QStringLiteral("starts"));
    {
        playlist::Editor editor;
        playlist::Keeper keeper(folder, editor);
        keeper.start();
        editor.load(numbered(playlist::kMaxEntries), "/lists");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<playlist::Editor>();
        state.ResumeTiming();
        auto keeper = std::make_unique<playlist::Keeper>(folder, *editor);
        platform::tightenPrivateFolders();
        if (!keeper->start())
            state.SkipWithError("the state folder could not be had");
        state.PauseTiming();
        keeper->finish();
        // Each round finds the same playlist left.
        QFile::rename(keeper->previousFile(), keeper->currentFile());
        keeper.reset();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartOnTheInterfaceThread)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
