// What the interface thread does for the songs of a full list (32,767 file
// entries of about 80 bytes, every one with tags known): the totals walked
// over the whole list (a few times a second while tags come in, and at each
// change), the wish for every file nearest the screen first (at a Load and
// each scroll while tags are pending), and the rows in sight painted with
// titles (40 rows' texts, lengths and tooltips). Each beside a floor: the
// same number of plain look-ups of the entries' own bytes in a hash.
#include "playlist/playlistmodel.h"
#include "playlist/songs.h"
#include "support/tag_source_double.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>

namespace {

using playlist::Entries;

constexpr int kCount = playlist::kMaxEntries;

QByteArray path(int i)
{
    const int n = int((qint64(i) * 7919) % kCount);
    return "/home/listener/Music/Artist " + QByteArray::number(n % 97) + "/Album " + QByteArray::number(n % 13)
           + " (2001)/" + QByteArray::number(n % 20 + 1).rightJustified(2, '0') + " - A Song Title "
           + QByteArray::number(n) + ".mp3";
}

struct Full {
    Entries entries;
    TagSourceDouble source;
    playlist::PlaylistModel model;
    Full()
    {
        for (int i = 0; i < kCount; ++i) {
            entries.push_back(path(i));
            tags::Tags t;
            t.artist = QStringLiteral("Artist %1").arg(i % 97);
            t.title = QStringLiteral("A Song Title %1").arg(i);
            t.album = QStringLiteral("Album %1").arg(i % 13);
            t.seconds = 120 + i % 300;
            source.give(entries.back(), t);
        }
        model.replace(entries);
        model.setTagSource(&source);
        model.setShowTitles(true);
    }
};

Full& full()
{
    static Full f;
    return f;
}

void BM_Totals(benchmark::State& state)
{
    Full& f = full();
    for (auto _ : state)
        benchmark::DoNotOptimize(playlist::totalsOf(f.entries, f.model.tagsLookup()));
}
BENCHMARK(BM_Totals)->Unit(benchmark::kMillisecond);

void BM_Wish(benchmark::State& state)
{
    Full& f = full();
    for (auto _ : state)
        f.model.wantAround(16000, 16040);
}
BENCHMARK(BM_Wish)->Unit(benchmark::kMillisecond);

void BM_RowsInSight(benchmark::State& state)
{
    Full& f = full();
    for (auto _ : state) {
        for (int row = 16000; row < 16040; ++row) {
            const QModelIndex index = f.model.index(row);
            benchmark::DoNotOptimize(index.data(Qt::DisplayRole));
            benchmark::DoNotOptimize(index.data(playlist::PlaylistModel::LengthRole));
            benchmark::DoNotOptimize(index.data(Qt::ToolTipRole));
        }
    }
}
BENCHMARK(BM_RowsInSight)->Unit(benchmark::kMicrosecond);

// The floor: as many look-ups of the entries' own bytes.
void BM_FloorLookups(benchmark::State& state)
{
    Full& f = full();
    QHash<QByteArray, int> seconds;
    for (int i = 0; i < kCount; ++i)
        seconds.insert(f.entries[size_t(i)], i);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QByteArray& entry : f.entries)
            sum += seconds.value(entry);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorLookups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
