// The songs of a full list through the real main window (offscreen) and the
// program's tag reader, without a cache and from one: 32,767 entries, each a
// link to one short MP3 that lame wrote with tags (so the files are in the
// page cache).
// Timed from the Load's click: until every row on screen shows its tags
// (goal: 100 ms), and until every tag is in; beside it the longest the
// interface thread went without turning its event loop meanwhile (goal:
// under 16 ms).
#include "app/frmmain.h"
#include "playlist/playlistmodel.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "tags/library.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kCount = playlist::kMaxEntries;
QTemporaryDir* g_dir = nullptr;
platform::RecordingFileDialogs* g_dialogs = nullptr;

QString listPath(int list = 0)
{
    return QDir(g_dir->path()).filePath(list == 0 ? QStringLiteral("list.m3u") : QStringLiteral("other.m3u"));
}

// Two lists of kCount links each: the second Load asks for files the first
// did not.
bool makeFiles()
{
    const QDir dir(g_dir->path());
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = 8000 * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    wav.append(QByteArray(int(data), '\0'));
    QFile wavFile(dir.filePath(QStringLiteral("s.wav")));
    if (!wavFile.open(QIODevice::WriteOnly) || wavFile.write(wav) != wav.size())
        return false;
    wavFile.close();
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    if (QProcess::execute(QStringLiteral("lame"), {"--quiet", "--ta", "Artist", "--tt", "Title", "--tl", "Album",
                                                   wavFile.fileName(), song}) != 0)
        return false;
    // A file takes at most 65,000 links: each list links to its own copy.
    const QString copy = dir.filePath(QStringLiteral("song2.mp3"));
    if (!QFile::copy(song, copy))
        return false;
    for (int list = 0; list < 2; ++list) {
        const QString folder = list == 0 ? QStringLiteral("m") : QStringLiteral("n");
        const QByteArray target = QFile::encodeName(list == 0 ? song : copy);
        dir.mkpath(folder);
        QByteArray bytes;
        for (int i = 0; i < kCount; ++i) {
            const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("%1/%2 song.mp3").arg(folder).arg(i)));
            if (::link(target.constData(), link.constData()) != 0)
                return false;
            bytes += link + "\r\n";
        }
        QFile listFile(listPath(list));
        if (!listFile.open(QIODevice::WriteOnly) || listFile.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

struct Watched {
    qint64 sightMs = -1;
    qint64 allInMs = 0;
    qint64 longestNs = 0;
};

// Loads list into the window and turns its event loop until every tag is in
// (or, with stopAt set, until that many files are still pending), noting
// the longest time between two turns.
Watched loadAndWatch(frmmain& window, tags::Library& library, int list, size_t stopAt = 0)
{
    Watched seen;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        seen.longestNs = std::max(seen.longestNs, now - lastTurn);
        lastTurn = now;
    });
    g_dialogs->answers.push_back(listPath(list));
    clock.start();
    window.cmd_load->click();
    turns.start();
    lastTurn = clock.nsecsElapsed();
    playlist::PlaylistModel& model = window.editor().playlistModel();
    const QByteArray folder = list == 0 ? QByteArray("/m/") : QByteArray("/n/");
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool loaded = window.editor().count() == kCount && model.at(0).contains(folder);
        if (seen.sightMs < 0 && loaded) {
            const auto [first, last] = window.lst_mp3->shownRows();
            bool shown = first >= 0;
            for (int row = std::max(first, 0); shown && row <= last; ++row)
                shown = model.tagsOf(model.at(row)) != nullptr;
            if (shown)
                seen.sightMs = clock.elapsed();
        }
        if (stopAt > 0 && loaded && library.pending() > 0 && library.pending() <= stopAt)
            break;
        if (stopAt == 0 && seen.sightMs >= 0 && library.pending() == 0)
            break;
        if (clock.elapsed() > 120000)
            qFatal("the tags did not come in");
    }
    turns.stop();
    seen.allInMs = clock.elapsed();
    return seen;
}

void report(benchmark::State& state, const Watched& seen)
{
    state.counters["rows_in_sight_ms"] = double(seen.sightMs);
    state.counters["all_in_ms"] = double(seen.allInMs);
    state.counters["longest_stall_ms"] = double(seen.longestNs) / 1e6;
}

// Args: Show Titles on (1) or off (0); the tags from no cache (0: a first
// start) or from the cache a first start left (1: a second start).
void BM_TagsAfterLoad(benchmark::State& state)
{
    const bool titles = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    QTemporaryDir cacheDir;
    const QString cacheFile = cached ? QDir(cacheDir.path()).filePath(QStringLiteral("tags.sqlite")) : QString();
    frmmain window;
    window.showTitlesToggled(titles);
    QApplication::processEvents();
    if (cached) {
        // The first start, which leaves every tag in the cache as it goes.
        tags::Library first(tags::Library::Options{cacheFile, 12});
        window.setTagSource(&first);
        loadAndWatch(window, first, 0);
        window.setTagSource(nullptr);
        g_dialogs->answers.push_back(listPath(1)); // the next Load is a new list again
        window.cmd_load->click();
        while (window.editor().count() != kCount || !window.editor().playlistModel().at(0).contains("/n/"))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    for (auto _ : state) {
        tags::Library library(tags::Library::Options{cacheFile, 12});
        window.setTagSource(&library);
        report(state, loadAndWatch(window, library, 0));
        window.setTagSource(nullptr);
    }
}
BENCHMARK(BM_TagsAfterLoad)
    ->ArgNames({"titles", "cached"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A Load while the tags of the list before are still coming in: timed from
// the second Load, when a quarter of the first list's files is read.
void BM_LoadWhileTagsComeIn(benchmark::State& state)
{
    frmmain window;
    window.showTitlesToggled(true);
    QApplication::processEvents();
    for (auto _ : state) {
        tags::Library library(tags::Library::Options{QString(), 12});
        window.setTagSource(&library);
        loadAndWatch(window, library, 0, size_t(kCount) * 3 / 4);
        report(state, loadAndWatch(window, library, 1));
        window.setTagSource(nullptr);
    }
}
BENCHMARK(BM_LoadWhileTagsComeIn)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: the same Load without a tag source, its event loop watched for
// as long as the tags took to come in above (half a second).
void BM_FloorLoadWithoutTags(benchmark::State& state)
{
    frmmain window;
    window.showTitlesToggled(true);
    QApplication::processEvents();
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 longest = 0;
        qint64 lastTurn = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTurn);
            lastTurn = now;
        });
        g_dialogs->answers.push_back(listPath());
        clock.start();
        window.cmd_load->click();
        turns.start();
        lastTurn = clock.nsecsElapsed();
        while (clock.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        turns.stop();
        stall += double(longest) / 1e6;
    }
    state.counters["longest_stall_ms"] = benchmark::Counter(stall, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FloorLoadWithoutTags)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    QTemporaryDir dir;
    if (!home.isValid() || !dir.isValid())
        return 2;
    g_dir = &dir;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath(QStringLiteral("cache")).toLocal8Bit());
    QApplication app(argc, argv);
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    g_dialogs = &dialogs;
    QApplication::setQuitOnLastWindowClosed(false);
    testsupport::writeStore({{"Location", "/x"}, {"Leftclick", "0"}, {"m3u_to_play", ""}, {"autoplay", "0"},
                             {"Startup", "0"}, {"Startupsys", "0"}, {"starthide", "0"}});
    if (!makeFiles())
        return 3;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
