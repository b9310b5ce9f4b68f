// How long Relink Missing Files' search takes for a full playlist of 32,767
// entries that name no file, against a tree of 400,000 files, beside the
// finder's own search of that same tree, run back to back in each iteration
// (in turns, which goes first) so both see the same warm cache.
//   relink_ms   the dialog's Search, from the press to the line "N of M
//               missing files found" with every row shown: the entries
//               checked on disk, the walk (off the interface thread, with
//               the finder's reads), every listed name looked up, the
//               matching, the rows;
//   finder_ms   the finder window's Search of the tree, "*.MP3", to "&Reset"
//               with its results shown;
//   ratio       the median of the iterations' relink / finder.
// The tree (the finder benchmark's "large" shape): 20,000 folders four levels
// deep, 20 files each (one "Track 0.mp3", 19 "notes K.txt"), with hidden
// folders and files that neither lists; built once per run on a tmpfs
// (/dev/shm) where there is one, else in the working folder. The entries name
// its files as a list made elsewhere would: half Windows drive paths, half
// "..\..\" paths from a folder where nothing is; 20,000 name a "Track 0.mp3",
// each of which only its folders tell apart, the rest a "notes K.txt".
#include "app/relinkdialog.h"
#include "finder/findfile.h"
#include "median.h"
#include "support/recording_services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 32767;

struct Tree {
    QByteArray root;
    std::vector<QByteArray> folders; // below the root, "Artist 3/Album 1/Album 4/Album 7"
    bool built = false;
};

void touch(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

bool buildLevel(Tree& tree, const QByteArray& below, int level)
{
    static const int fanOut[] = {20, 9, 10, 10};
    if (level == 4)
        return true;
    for (int i = 0; i < fanOut[level]; ++i) {
        const QByteArray name = (level == 0 ? "Artist " : "Album ") + QByteArray::number(i);
        const QByteArray relative = below.isEmpty() ? name : below + '/' + name;
        const QByteArray dir = tree.root + '/' + relative;
        if (::mkdir(dir.constData(), 0755) != 0)
            return false;
        tree.folders.push_back(relative);
        touch(dir + "/Track 0.mp3");
        for (int k = 1; k < 20; ++k)
            touch(dir + "/notes " + QByteArray::number(k) + ".txt");
        if (level == 0) {
            const QByteArray hidden = dir + "/.cache";
            if (::mkdir(hidden.constData(), 0755) != 0)
                return false;
            for (int k = 0; k < 5; ++k)
                touch(hidden + "/kept " + QByteArray::number(k) + ".mp3");
            touch(dir + "/.hidden.mp3");
        }
        if (!buildLevel(tree, relative, level + 1))
            return false;
    }
    return true;
}

playlist::Entries missingEntries(const Tree& tree)
{
    playlist::Entries entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray& folder = tree.folders[size_t(i) % tree.folders.size()];
        const QByteArray name = i < int(tree.folders.size()) ? QByteArray("Track 0.mp3")
                                                              : "notes " + QByteArray::number(1 + i % 19) + ".txt";
        QByteArray entry = (i % 2 ? "..\\..\\Music\\" : "C:\\Music\\") + folder + '\\' + name;
        entry.replace('/', '\\');
        entries.push_back(entry);
    }
    return entries;
}

using benchsupport::median;

Tree* g_tree = nullptr;
QByteArray g_lists; // the list's folder: there, no entry names a file

void BM_RelinkBesideFinder(benchmark::State& state)
{
    if (!g_tree->built) {
        state.SkipWithError("could not build the tree");
        return;
    }
    platform::RecordingMessageBoxes boxes;
    playlist::Editor editor;
    editor.load(missingEntries(*g_tree), g_lists);
    app::RelinkDialog relink(nullptr, editor, g_tree->root);
    relink.show();
    FindFile finder;
    finder.show();
    QApplication::processEvents();
    const QString expectedLine = QStringLiteral("%1 of %1 missing files found").arg(kEntries);

    const auto timeRelink = [&]() -> double {
        bool ended = false;
        const QMetaObject::Connection noted =
            QObject::connect(&relink, &app::RelinkDialog::searchEnded, [&] { ended = true; });
        QElapsedTimer clock;
        clock.start();
        relink.cmd_search->click();
        while (!ended)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(noted);
        QApplication::processEvents(); // and the rows caught up
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        return relink.lbl_status->text() == expectedLine && relink.rowCount() == kEntries ? seconds : -1;
    };
    const auto timeFinder = [&]() -> double {
        if (finder.cmdSearch->text() == QStringLiteral("&Reset"))
            finder.cmdSearch->click();
        finder.dirList->setPath(g_tree->root);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        finder.cmdSearch->click();
        QApplication::processEvents();
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        return finder.resultCount() == int(g_tree->folders.size()) ? seconds : -1;
    };

    timeFinder(); // warms the cache for both
    std::vector<double> relinkTimes, finderTimes, ratios;
    for (auto _ : state) {
        const bool relinkFirst = relinkTimes.size() % 2 == 0;
        double relinked = relinkFirst ? timeRelink() : 0;
        const double found = timeFinder();
        if (!relinkFirst)
            relinked = timeRelink();
        if (relinked < 0 || found < 0) {
            state.SkipWithError(relinked < 0 ? "the relink search found a wrong number"
                                             : "the finder found a wrong number");
            return;
        }
        state.SetIterationTime(relinked);
        relinkTimes.push_back(relinked);
        finderTimes.push_back(found);
        ratios.push_back(relinked / found);
    }
    if (!boxes.shown.empty())
        state.SkipWithError("a message was shown");
    state.counters["relink_ms"] = median(relinkTimes) * 1e3;
    state.counters["finder_ms"] = median(finderTimes) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["entries"] = kEntries;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::currentPath();
    QTemporaryDir dir(base + QStringLiteral("/tunewell-relink-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    Tree tree;
    tree.root = QFile::encodeName(dir.path()) + "/Library";
    g_lists = QFile::encodeName(dir.path()) + "/lists";
    tree.built = ::mkdir(tree.root.constData(), 0755) == 0 && ::mkdir(g_lists.constData(), 0755) == 0
                 && buildLevel(tree, {}, 0);
    g_tree = &tree;

    benchmark::RegisterBenchmark("BM_RelinkBesideFinder/32767_entries/400k_files", BM_RelinkBesideFinder)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(9);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
