// The songs of a full list through the real main window (offscreen) and the
// program's tag reader, without a cache: 32,767 entries, each a link to one
// short MP3 that lame wrote with tags (so the files are in the page cache).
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

QString listPath() { return QDir(g_dir->path()).filePath(QStringLiteral("list.m3u")); }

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
    dir.mkpath(QStringLiteral("m"));
    QByteArray list;
    for (int i = 0; i < kCount; ++i) {
        const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("m/%1 song.mp3").arg(i)));
        if (::link(QFile::encodeName(song).constData(), link.constData()) != 0)
            return false;
        list += link + "\r\n";
    }
    QFile listFile(listPath());
    return listFile.open(QIODevice::WriteOnly) && listFile.write(list) == list.size();
}

void BM_TagsAfterLoad(benchmark::State& state)
{
    frmmain window;
    window.showTitlesToggled(true);
    QApplication::processEvents();
    double inSight = 0, allIn = 0, stall = 0;
    for (auto _ : state) {
        tags::Library library(tags::Library::Options{QString(), 12});
        window.setTagSource(&library);
        QElapsedTimer clock;
        qint64 sightMs = -1;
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
        playlist::PlaylistModel& model = window.editor().playlistModel();
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (sightMs < 0) {
                const auto [first, last] = window.lst_mp3->shownRows();
                bool shown = first >= 0;
                for (int row = std::max(first, 0); shown && row <= last; ++row)
                    shown = model.tagsOf(model.at(row)) != nullptr;
                if (shown)
                    sightMs = clock.elapsed();
            }
            if (sightMs >= 0 && window.editor().count() == kCount && library.pending() == 0)
                break;
            if (clock.elapsed() > 120000)
                qFatal("the tags did not come in");
        }
        turns.stop();
        inSight += double(sightMs);
        allIn += double(clock.elapsed());
        stall += double(longest) / 1e6;
        window.setTagSource(nullptr);
    }
    state.counters["rows_in_sight_ms"] = benchmark::Counter(inSight, benchmark::Counter::kAvgIterations);
    state.counters["all_in_ms"] = benchmark::Counter(allIn, benchmark::Counter::kAvgIterations);
    state.counters["longest_stall_ms"] = benchmark::Counter(stall, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TagsAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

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
