// 200 files of 5 MB copied into a folder on the same disk through the real
// dialog, against cp of the same files followed by a flush of the
// destination's file system alone (syncfs), each round timing both on fresh
// destinations, the two in turn and the one that goes first alternating.
// - BM_CopyPlaylistVsCpSync: the time is the dialog's copy (until its closing
//   message); counters: the medians of each side (ours_s, cp_sync_s), the
//   median of the rounds' ratios (ratio, goal <= 1.2), and longest_stall_ms,
//   the longest gap between two ticks of a 1 ms timer on the interface
//   thread while the copy ran (goal < 50).
#include "app/copydialog.h"
#include "bench_support.h"
#include "lean_view.h"
#include "support/recording_services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

using benchsupport::scratch;

constexpr int kFiles = 200;
constexpr qint64 kFileBytes = 5 << 20;

const playlist::Entries& sources()
{
    static const playlist::Entries entries = [] {
        playlist::Entries made;
        QDir().mkpath(scratch(QStringLiteral("music")));
        QByteArray bytes(kFileBytes, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (qint64 j = 0; j < kFileBytes; j += 4096)
                bytes[j] = char(i + j / 4096);
            const QString path = scratch(QStringLiteral("music/song %1.mp3").arg(i, 3, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != kFileBytes)
                qFatal("cannot write %s", qPrintable(path));
            made.push_back(QFile::encodeName(path));
        }
        ::sync();
        return made;
    }();
    return entries;
}

QString freshFolder(const QString& name)
{
    const QString path = scratch(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    ::sync();
    return path;
}

// Flushes only the file system that holds folder, as the copy's own flushes
// reach only what it wrote there.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        qFatal("cannot flush %s", qPrintable(folder));
    ::close(fd);
}

// The dialog's copy into a fresh folder, its longest stall of the interface
// thread kept in longestStallMs; the seconds to its closing message.
double copyThroughTheDialog(QWidget& window, platform::RecordingMessageBoxes& boxes, double& longestStallMs)
{
    const QString ours = freshFolder(QStringLiteral("ours"));
    QPointer<app::CopyDialog> dialog = app::copyPlaylistAndFiles(&window, sources(), {});
    dialog->txt_destination->setText(ours);
    QElapsedTimer sinceTick;
    qint64 stallNs = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stallNs = std::max(stallNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    QEventLoop untilClosed;
    QObject::connect(dialog, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
    dialog->cmd_copy->click();
    untilClosed.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    tick.stop();
    if (boxes.shown.empty() || !boxes.shown.back().text.startsWith(QStringLiteral("The playlist playlist.m3u and 200 files")))
        qFatal("the copy failed: %s", boxes.shown.empty() ? "no message" : qPrintable(boxes.shown.back().text));
    longestStallMs = std::max(longestStallMs, stallNs / 1e6);
    return seconds;
}

double cpThenSync()
{
    const QString theirs = freshFolder(QStringLiteral("theirs"));
    QStringList arguments;
    for (const QByteArray& entry : sources())
        arguments << QFile::decodeName(entry);
    arguments << theirs;
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QStringLiteral("cp"), arguments) != 0)
        qFatal("cp failed");
    syncFolder(theirs);
    return clock.nsecsElapsed() / 1e9;
}

void BM_CopyPlaylistVsCpSync(benchmark::State& state)
{
    sources();
    platform::RecordingMessageBoxes boxes;
    QWidget window;
    window.resize(400, 300);
    window.show();
    double longestStallMs = 0;
    benchsupport::Paired paired;
    bool oursFirst = true;
    for (auto _ : state) {
        double ours = 0;
        double theirs = 0;
        if (oursFirst) {
            ours = copyThroughTheDialog(window, boxes, longestStallMs);
            theirs = cpThenSync();
        } else {
            theirs = cpThenSync();
            ours = copyThroughTheDialog(window, boxes, longestStallMs);
        }
        oursFirst = !oursFirst;
        paired.add(state, ours * 1000, theirs * 1000);
    }
    paired.report(state);
    state.counters["ours_s"] = state.counters["program_ms"] / 1000;
    state.counters["cp_sync_s"] = state.counters["floor_ms"] / 1000;
    state.counters.erase("program_ms");
    state.counters.erase("floor_ms");
    state.counters["longest_stall_ms"] = longestStallMs;
    QDir(scratch(QStringLiteral("ours"))).removeRecursively();
    QDir(scratch(QStringLiteral("theirs"))).removeRecursively();
}
BENCHMARK(BM_CopyPlaylistVsCpSync)->Iterations(6)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
