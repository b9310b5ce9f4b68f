// 200 files of 5 MB copied into a folder on the same disk through the real
// dialog, against cp of the same files followed by sync, each iteration
// timing both on fresh destinations.
// - BM_CopyPlaylistVsCpSync: the time is the dialog's copy (until its closing
//   message); counters: cp_sync_s, the pair's ratio (goal <= 1.2), and
//   longest_stall_ms, the longest gap between two ticks of a 1 ms timer on
//   the interface thread while the copy ran (goal < 50).
#include "app/copydialog.h"
#include "bench_support.h"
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

void BM_CopyPlaylistVsCpSync(benchmark::State& state)
{
    const playlist::Entries& entries = sources();
    platform::RecordingMessageBoxes boxes;
    QWidget window;
    window.resize(400, 300);
    window.show();
    double longestStallMs = 0;
    double cpSeconds = 0;
    double ourSeconds = 0;
    for (auto _ : state) {
        // Ours, through the dialog, with a tick on the interface thread.
        const QString ours = freshFolder(QStringLiteral("ours"));
        QPointer<app::CopyDialog> dialog = app::copyPlaylistAndFiles(&window, entries, {});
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
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
        longestStallMs = std::max(longestStallMs, stallNs / 1e6);

        // cp of the same files, then sync.
        const QString theirs = freshFolder(QStringLiteral("theirs"));
        QStringList arguments;
        for (const QByteArray& entry : entries)
            arguments << QFile::decodeName(entry);
        arguments << theirs;
        clock.restart();
        if (QProcess::execute(QStringLiteral("cp"), arguments) != 0 || QProcess::execute(QStringLiteral("sync"), {}) != 0)
            qFatal("cp + sync failed");
        cpSeconds += clock.nsecsElapsed() / 1e9;
    }
    const double n = double(state.iterations());
    state.counters["cp_sync_s"] = cpSeconds / n;
    state.counters["ours_s"] = ourSeconds / n;
    state.counters["ours_over_cp_sync"] = ourSeconds / cpSeconds;
    state.counters["longest_stall_ms"] = longestStallMs;
    QDir(scratch(QStringLiteral("ours"))).removeRecursively();
    QDir(scratch(QStringLiteral("theirs"))).removeRecursively();
}
BENCHMARK(BM_CopyPlaylistVsCpSync)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
