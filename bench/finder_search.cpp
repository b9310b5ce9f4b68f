// How long the finder's whole search takes with its window attached, beside
//   find TREE -name '.*' -prune -o -type f -iname '*.mp3' -print
// over the same tree. Every iteration runs find and then the search, back to
// back, so both see the same warm cache; each result carries find's time as
// its floor ("floor_ms") and the ratio of the two. The trees, built once in a
// temporary folder when first needed:
//   nested  2,000 folders, 40,000 files (20,000 matching), hidden folders too;
//   large   20,000 folders, 400,000 files (20,000 matching), hidden folders too;
//   wide/W  one folder holding W empty subfolders and W matching files.
// After the run, the growth exponent of both over the wide folders is printed.
#include "finder/findfile.h"
#include "platform/doubles/recording_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray g_base; // the temporary folder that holds every tree

struct TreeShape {
    int tops = 0;          // folders below the root
    int subsEach = 0;      // folders below each of those
    int filesPerDir = 0;   // files in each of the folders above
    int matchingPerDir = 0;
    bool hidden = false;   // a hidden folder of music in each top folder, never listed
    int wide = 0;          // instead: one folder of `wide` empty subfolders and `wide` matching files
};

struct Tree {
    QByteArray root;
    int expected = 0;
    bool built = false;
};

void touch(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

int fillDirectory(const QByteArray& dir, const TreeShape& shape)
{
    for (int i = 0; i < shape.filesPerDir; ++i) {
        const bool matching = i < shape.matchingPerDir;
        touch(dir + (matching ? "/Track " : "/notes ") + QByteArray::number(i)
              + (matching ? (i % 2 ? ".MP3" : ".mp3") : ".txt"));
    }
    return shape.matchingPerDir;
}

bool buildTree(Tree& tree, const TreeShape& shape)
{
    if (::mkdir(tree.root.constData(), 0755) != 0)
        return false;
    if (shape.wide > 0) {
        for (int i = 0; i < shape.wide; ++i) {
            if (::mkdir((tree.root + "/Folder " + QByteArray::number(i)).constData(), 0755) != 0)
                return false;
            touch(tree.root + "/Track " + QByteArray::number(i) + ".mp3");
        }
        tree.expected = shape.wide;
        return true;
    }
    for (int top = 0; top < shape.tops; ++top) {
        const QByteArray a = tree.root + "/Artist " + QByteArray::number(top);
        if (::mkdir(a.constData(), 0755) != 0)
            return false;
        tree.expected += fillDirectory(a, shape);
        if (shape.hidden) {
            const QByteArray cache = a + "/.cache";
            if (::mkdir(cache.constData(), 0755) != 0 || ::mkdir((cache + "/old").constData(), 0755) != 0)
                return false;
            for (int i = 0; i < 5; ++i) {
                touch(cache + "/kept " + QByteArray::number(i) + ".mp3");
                touch(cache + "/old/kept " + QByteArray::number(i) + ".mp3");
            }
            touch(a + "/.hidden.mp3");
        }
        for (int sub = 0; sub < shape.subsEach; ++sub) {
            const QByteArray b = a + "/Album " + QByteArray::number(sub);
            if (::mkdir(b.constData(), 0755) != 0)
                return false;
            tree.expected += fillDirectory(b, shape);
        }
    }
    return true;
}

Tree& treeFor(const std::string& name, const TreeShape& shape)
{
    static std::map<std::string, Tree> trees;
    Tree& tree = trees[name];
    if (!tree.built) {
        tree.root = g_base + '/' + QByteArray::fromStdString(name).replace('/', '-');
        tree.built = buildTree(tree, shape);
    }
    return tree;
}

// The floor: find's whole run, from start to exit, as a user would time it.
double timeFind(const QByteArray& root, bool* ok)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), {QFile::decodeName(root), QStringLiteral("-name"), QStringLiteral(".*"),
                                        QStringLiteral("-prune"), QStringLiteral("-o"), QStringLiteral("-type"),
                                        QStringLiteral("f"), QStringLiteral("-iname"), QStringLiteral("*.mp3"),
                                        QStringLiteral("-print")});
    find.waitForFinished(-1);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    *ok = find.exitStatus() == QProcess::NormalExit && find.exitCode() == 0;
    return seconds;
}

// Every iteration's times of the wide folders, for the growth exponent.
std::map<int, std::vector<double>> g_wideFinder;
std::map<int, std::vector<double>> g_wideFind;

void BM_FinderSearch(benchmark::State& state, const std::string& name, TreeShape shape)
{
    const Tree& tree = treeFor(name, shape);
    if (!tree.built) {
        state.SkipWithError("could not build the tree");
        return;
    }
    platform::RecordingMessageBoxes boxes;
    FindFile finder;
    finder.show();
    QApplication::processEvents();
    bool findOk = true;
    timeFind(tree.root, &findOk); // warms the cache for both
    double finderTotal = 0;
    double findTotal = 0;
    for (auto _ : state) {
        if (finder.cmdSearch->text() == QStringLiteral("&Reset"))
            finder.cmdSearch->click();
        finder.dirList->setPath(tree.root);
        QApplication::processEvents();

        const double floor = timeFind(tree.root, &findOk);
        QElapsedTimer clock;
        clock.start();
        finder.cmdSearch->click();     // the whole search, to the caption "&Reset"
        QApplication::processEvents(); // and the views caught up
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);

        finderTotal += seconds;
        findTotal += floor;
        if (shape.wide > 0) {
            g_wideFinder[shape.wide].push_back(seconds);
            g_wideFind[shape.wide].push_back(floor);
        }
        if (!findOk)
            state.SkipWithError("find failed");
        if (finder.resultCount() != tree.expected)
            state.SkipWithError("wrong number of results");
    }
    if (!boxes.shown.empty())
        state.SkipWithError("a message was shown");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = iterations > 0 ? findTotal / iterations * 1e3 : 0;
    state.counters["ratio"] = findTotal > 0 ? finderTotal / findTotal : 0;
    state.counters["results"] = tree.expected;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The least-squares slope of log(time) over log(W).
double growthExponent(const std::map<int, std::vector<double>>& times)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    double n = 0;
    for (const auto& [width, samples] : times) {
        if (samples.empty())
            continue;
        const double x = std::log(static_cast<double>(width));
        const double y = std::log(median(samples));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        n += 1;
    }
    return n >= 2 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : std::nan("");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_base = QFile::encodeName(dir.path());

    const auto add = [](const std::string& name, TreeShape shape) {
        benchmark::RegisterBenchmark(("BM_FinderSearch/" + name).c_str(),
                                     [name, shape](benchmark::State& state) { BM_FinderSearch(state, name, shape); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    };
    add("nested", {50, 39, 20, 10, true, 0});  // 50 + 50 * 39 = 2,000 folders
    add("large", {100, 199, 20, 1, true, 0});  // 100 + 100 * 199 = 20,000 folders
    for (int width : {1000, 2000, 4000, 8000})
        add("wide/" + std::to_string(width), {0, 0, 0, 0, false, width});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_wideFinder.size() >= 2) {
        std::printf("Growth over the wide folders (W = %d ... %d, medians): finder W^%.2f, find W^%.2f\n",
                    g_wideFinder.begin()->first, g_wideFinder.rbegin()->first, growthExponent(g_wideFinder),
                    growthExponent(g_wideFind));
    }
    return 0;
}
