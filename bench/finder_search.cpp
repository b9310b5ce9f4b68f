// How long the finder's whole search takes with its window attached, beside
//   find TREE -name '.*' -prune -o -type f -iname '*.mp3' -print
// over the same tree. Every iteration runs find and then the search, back to
// back, so both see the same warm cache; each result carries find's time as
// its floor ("floor_ms") and the ratio of the two. The trees, built once in a
// temporary folder when first needed:
//   deep    2,000 folders three levels deep, 40,000 files (20,000 matching);
//   large   20,000 folders four levels deep, 400,000 files (20,000 matching);
//   wide/W  one folder holding W empty subfolders and W matching files.
// In the first two, each top folder also holds a hidden folder of music and
// a hidden file, which neither lists.
// After the run, the growth exponent of both over the wide folders is printed.
#include "finder/findfile.h"
#include "support/recording_services.h"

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
    std::vector<int> fanOut; // folders in each folder, level by level below the root
    int filesPerDir = 0;     // files in each of those folders
    int matchingPerDir = 0;
    int wide = 0;            // instead: one folder of `wide` empty subfolders and `wide` matching files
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

// The folders of one level below `dir`, each filled, then the levels below them.
bool buildLevel(const QByteArray& dir, const TreeShape& shape, size_t level, int* matching)
{
    if (level == shape.fanOut.size())
        return true;
    for (int i = 0; i < shape.fanOut[level]; ++i) {
        const QByteArray sub = dir + (level == 0 ? "/Artist " : "/Album ") + QByteArray::number(i);
        if (::mkdir(sub.constData(), 0755) != 0)
            return false;
        *matching += fillDirectory(sub, shape);
        if (level == 0) {
            const QByteArray hidden = sub + "/.cache";
            if (::mkdir(hidden.constData(), 0755) != 0 || ::mkdir((hidden + "/old").constData(), 0755) != 0)
                return false;
            for (int k = 0; k < 5; ++k) {
                touch(hidden + "/kept " + QByteArray::number(k) + ".mp3");
                touch(hidden + "/old/kept " + QByteArray::number(k) + ".mp3");
            }
            touch(sub + "/.hidden.mp3");
        }
        if (!buildLevel(sub, shape, level + 1, matching))
            return false;
    }
    return true;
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
    return buildLevel(tree.root, shape, 0, &tree.expected);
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
    add("deep", {{20, 9, 10}, 20, 10, 0});      // 20 + 180 + 1,800 = 2,000 folders
    add("large", {{20, 9, 10, 10}, 20, 1, 0});  // 20 + 180 + 1,800 + 18,000 = 20,000 folders
    for (int width : {1000, 2000, 4000, 8000})
        add("wide/" + std::to_string(width), {{}, 0, 0, width});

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
