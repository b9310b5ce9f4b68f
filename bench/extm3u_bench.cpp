// Each clean-up of the context menu, and the checks that decide whether its
// item is on, as the plain functions the window calls, at the playlist's
// capacity of 32,767 entries: on an extended list ("#EXTM3U", then 16,383
// files each after its "#EXTINF:" line) beside a plain list of 32,767 files.
// The paths are about 80 bytes, in a scrambled order, one in ten a copy of an
// earlier one. Remove Missing Files asks an in-memory set instead of the disk,
// so that the rule's own cost is what is timed; every seventh file is missing.
#include "playlist/cleanups.h"
#include "playlist/entries.h"
#include "playlist/listfolder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <unordered_set>

namespace {

using playlist::Entries;

constexpr int kCount = playlist::kMaxEntries;

QByteArray path(int i)
{
    // A scrambled order: i times a number prime to the count.
    const int n = int((qint64(i) * 7919) % kCount);
    QByteArray out = "/home/listener/Music/Artist " + QByteArray::number(n % 97) + "/Album " +
                     QByteArray::number(n % 13) + " (2001)/";
    out += QByteArray::number(n % 20 + 1).rightJustified(2, '0') + " - A Song Title " + QByteArray::number(n) + ".mp3";
    return out;
}

Entries files(int count)
{
    Entries out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(i % 10 == 9 ? out[size_t(i / 2)] : path(i));
    return out;
}

const Entries& plainList()
{
    static const Entries entries = files(kCount);
    return entries;
}

const Entries& extendedList()
{
    static const Entries entries = [] {
        const Entries songs = files((kCount - 1) / 2);
        Entries out{"#EXTM3U"};
        for (size_t i = 0; i < songs.size(); ++i) {
            out.push_back("#EXTINF:" + QByteArray::number(int(120 + i % 300)) + ",Some Artist - A Song Title " +
                          QByteArray::number(int(i)));
            out.push_back(songs[i]);
        }
        return out;
    }();
    return entries;
}

const Entries& list(const benchmark::State& state) { return state.range(0) ? extendedList() : plainList(); }

void label(benchmark::State& state)
{
    state.SetLabel(state.range(0) ? "extended: header + 16,383 x (#EXTINF, file)" : "plain: 32,767 files");
}

void BM_RemoveDuplicates(benchmark::State& state)
{
    const Entries& entries = list(state);
    for (auto _ : state) {
        Entries kept = playlist::without(entries, playlist::duplicatePositions(entries));
        benchmark::DoNotOptimize(kept.data());
    }
    label(state);
}

void BM_RemoveMissingFiles(benchmark::State& state)
{
    const Entries& entries = list(state);
    std::unordered_set<std::string> present;
    for (size_t i = 0; i < entries.size(); ++i)
        if (i % 7 != 3)
            present.insert(entries[i].toStdString());
    const playlist::FileCheck check = [&present](const QByteArray& path) {
        return present.count(path.toStdString()) > 0;
    };
    for (auto _ : state) {
        Entries kept = playlist::without(entries, playlist::missingPositions(entries, "/home/listener", check));
        benchmark::DoNotOptimize(kept.data());
    }
    label(state);
}

playlist::Positions byPath(const Entries& entries) { return playlist::pathOrder(entries); }
playlist::Positions byFileName(const Entries& entries) { return playlist::fileNameOrder(entries); }

template <playlist::Positions (*Order)(const Entries&)>
void BM_Order(benchmark::State& state)
{
    const Entries& entries = list(state);
    for (auto _ : state) {
        Entries arranged = playlist::arranged(entries, Order(entries));
        benchmark::DoNotOptimize(arranged.data());
    }
    label(state);
}

template <bool (*Check)(const Entries&)>
void BM_Check(benchmark::State& state)
{
    const Entries& entries = list(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Check(entries));
    label(state);
}

void BM_MakePathsRelative(benchmark::State& state)
{
    const Entries& entries = list(state);
    const playlist::SameFileCheck same = [](const QByteArray&, const QByteArray&) { return true; };
    for (auto _ : state)
        benchmark::DoNotOptimize(playlist::relativePaths(entries, "/home/listener/Music/Artist 5", same));
    label(state);
}

void BM_MakePathsAbsolute(benchmark::State& state)
{
    const auto made = playlist::relativePaths(list(state), "/home/listener/Music",
                                              [](const QByteArray&, const QByteArray&) { return true; });
    const Entries relative = *made;
    const playlist::ExistsCheck exists = [](const QByteArray&) { return true; };
    const playlist::SameFileCheck same = [](const QByteArray&, const QByteArray&) { return true; };
    for (auto _ : state)
        benchmark::DoNotOptimize(playlist::absolutePaths(relative, "/home/listener/Music", exists, same));
    label(state);
}

#define BOTH_LISTS ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_RemoveDuplicates) BOTH_LISTS;
BENCHMARK(BM_RemoveMissingFiles) BOTH_LISTS;
BENCHMARK(BM_Order<byPath>)->Name("BM_SortByPath") BOTH_LISTS;
BENCHMARK(BM_Order<byFileName>)->Name("BM_SortByFileName") BOTH_LISTS;
BENCHMARK(BM_Order<playlist::reversedOrder>)->Name("BM_ReverseOrder") BOTH_LISTS;
BENCHMARK(BM_Check<playlist::inPathOrder>)->Name("BM_MenuCheck_InPathOrder") BOTH_LISTS;
BENCHMARK(BM_Check<playlist::inFileNameOrder>)->Name("BM_MenuCheck_InFileNameOrder") BOTH_LISTS;
BENCHMARK(BM_Check<playlist::reversesToItself>)->Name("BM_MenuCheck_ReversesToItself") BOTH_LISTS;
BENCHMARK(BM_MakePathsRelative) BOTH_LISTS;
BENCHMARK(BM_MakePathsAbsolute) BOTH_LISTS;

} // namespace

int main(int argc, char** argv)
{
    // The sorts collate in the user's language, as the window's do.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
