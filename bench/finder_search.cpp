// How long the finder's whole search takes with its window attached, beside a
// floor doing the same work in this process on one thread: getdents64 over
// the same tree in the same order, hidden names skipped, each folder's names
// sorted as the finder sorts them, "*.mp3" matched and every found path kept,
// and each folder entered once per walk: its (device, inode) taken with fstat
// on the open folder and kept in a hashed set, as the finder does so that a
// folder bind-mounted twice below the start is listed once.
//   find TREE -name '.*' -prune -o -type f -iname '*.mp3' -print
// runs too, as a reference only ("find_ms"): it is a whole process. The
// finder walks on one worker thread while its window takes the results; the
// floor stays on one thread.
// Every iteration runs the floor and the search back to back (in turns, which
// goes first), so both see the same warm cache; "ratio" is the median of the
// iterations' ratios, "finder_ms" and "floor_ms" their medians, "shown_ms" the
// median of the part after the click (the window catching up). The trees,
// built once in a temporary folder when first needed:
//   deep    2,000 folders three levels deep, 40,000 files (20,000 matching);
//   large   20,000 folders four levels deep, 400,000 files (20,000 matching);
//   wide/W  one folder holding W empty subfolders and W matching files;
//   mixed/F/N  F folders of mixed depth (one to ten levels, each folder put
//           below one made before it) holding N files in all, from none to
//           a few dozen a folder, one in eight or eleven matching;
//   ten     ten folders of 20,000 files each, one in ten matching.
// In deep and large, each top folder also holds a hidden folder of music and
// a hidden file, which neither lists.
// After the run, the growth exponent of both over the wide folders is printed.
#include "finder/findfile.h"
#include "median.h"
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
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

QByteArray g_base; // the temporary folder that holds every tree

struct TreeShape {
    std::vector<int> fanOut; // folders in each folder, level by level below the root
    int filesPerDir = 0;     // files in each of those folders
    int matchingPerDir = 0;
    int wide = 0;            // instead: one folder of `wide` empty subfolders and `wide` matching files
    // instead: `folders` folders of mixed depth holding `files` files, one in `matchEvery` matching
    int folders = 0;
    int files = 0;
    int matchEvery = 0;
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

// The same tree every time: a small linear congruential generator, not the
// library's, whose sequence may differ between versions.
struct Steps {
    quint64 state = 0x2545F4914F6CDD1DULL;
    quint32 next(quint32 below)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<quint32>(state >> 33) % below;
    }
};

bool buildMixed(Tree& tree, const TreeShape& shape)
{
    Steps steps;
    struct Folder {
        QByteArray path;
        int depth;
    };
    std::vector<Folder> folders{{tree.root, 0}};
    for (int i = 0; i < shape.folders; ++i) {
        // Below a folder made lately, most often: runs of deep folders beside shallow ones.
        const size_t made = folders.size();
        size_t parent = steps.next(4) == 0 ? steps.next(static_cast<quint32>(made))
                                           : made - 1 - steps.next(static_cast<quint32>(std::min<size_t>(made, 8)));
        if (folders[parent].depth >= 10)
            parent = 0;
        const QByteArray path = folders[parent].path + (steps.next(2) ? "/Album " : "/artist ") + QByteArray::number(i);
        if (::mkdir(path.constData(), 0755) != 0)
            return false;
        folders.push_back({path, folders[parent].depth + 1});
    }
    // Each file to a folder drawn at random, the start's included.
    for (int i = 0; i < shape.files; ++i) {
        const Folder& folder = folders[steps.next(static_cast<quint32>(folders.size()))];
        const bool matching = i % shape.matchEvery == 0;
        touch(folder.path + (matching ? "/Track " : "/notes ") + QByteArray::number(i)
              + (matching ? (i % 3 ? ".mp3" : ".MP3") : ".txt"));
        tree.expected += matching ? 1 : 0;
    }
    return true;
}

bool buildTree(Tree& tree, const TreeShape& shape)
{
    if (::mkdir(tree.root.constData(), 0755) != 0)
        return false;
    if (shape.folders > 0)
        return buildMixed(tree, shape);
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

// The reference: find's whole run, from start to exit, as a user would time it.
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

// --- the floor -----------------------------------------------------------

unsigned char folded(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The finder's name order: ASCII letters folded, ties broken by the bytes.
bool floorLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char fa = folded(static_cast<unsigned char>(a[i]));
        const unsigned char fb = folded(static_cast<unsigned char>(b[i]));
        if (fa != fb)
            return fa < fb;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool isMp3(const std::string& name)
{
    static const char kTail[] = ".mp3";
    if (name.size() < 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (folded(static_cast<unsigned char>(name[name.size() - 4 + i])) != kTail[i])
            return false;
    }
    return true;
}

// The folders entered so far, by (device, inode).
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId& other) const { return device == other.device && inode == other.inode; }
};
struct FolderIdHash {
    size_t operator()(const FolderId& id) const
    {
        return std::hash<quint64>()(static_cast<quint64>(id.inode) ^ (static_cast<quint64>(id.device) << 40));
    }
};
using Entered = std::unordered_set<FolderId, FolderIdHash>;

// One folder: its subfolders entered from the last in name order to the
// first, each whole subtree before the folder's own matching files.
void floorWalk(const std::string& dir, Entered& entered, std::vector<std::string>& found)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The plain system call, as the finder makes it: the C library's fstat
    // is a lookup of an empty path.
    struct stat self {};
    if (::syscall(SYS_fstat, fd, &self) != 0 || !entered.insert({self.st_dev, self.st_ino}).second) {
        ::close(fd);
        return;
    }
    std::vector<std::string> subdirs;
    std::vector<std::string> files;
    alignas(8) static char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.')
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                subdirs.emplace_back(entry->d_name);
            else if (type == DT_REG)
                files.emplace_back(entry->d_name);
        }
    }
    ::close(fd);
    std::sort(subdirs.begin(), subdirs.end(), floorLess);
    std::sort(files.begin(), files.end(), floorLess);
    for (auto sub = subdirs.rbegin(); sub != subdirs.rend(); ++sub)
        floorWalk(dir + '/' + *sub, entered, found);
    for (const std::string& file : files) {
        if (isMp3(file))
            found.push_back(dir + '/' + file);
    }
}

double timeFloor(const QByteArray& root, size_t* found)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> paths;
    Entered entered;
    floorWalk(root.toStdString(), entered, paths);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    *found = paths.size();
    return seconds;
}

// -------------------------------------------------------------------------

using benchsupport::median;

// Every iteration's times of the wide folders, for the growth exponent.
std::map<int, std::vector<double>> g_wideFinder;
std::map<int, std::vector<double>> g_wideFloor;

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
    size_t floorFound = 0;
    timeFind(tree.root, &findOk); // warms the cache for all three
    std::vector<double> finderTimes;
    std::vector<double> floorTimes;
    std::vector<double> findTimes;
    std::vector<double> ratios;
    std::vector<double> shownTimes; // of each search, the part after the click: the views catching up
    for (auto _ : state) {
        if (finder.cmdSearch->text() == QStringLiteral("&Reset"))
            finder.cmdSearch->click();
        finder.dirList->setPath(tree.root);
        QApplication::processEvents();

        const bool floorFirst = finderTimes.size() % 2 == 0;
        double floor = floorFirst ? timeFloor(tree.root, &floorFound) : 0;
        QElapsedTimer clock;
        clock.start();
        finder.cmdSearch->click(); // the whole search, to the caption "&Reset"
        while (finder.walking())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double searched = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        QApplication::processEvents(); // and the views caught up
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        shownTimes.push_back(seconds - searched);
        if (!floorFirst)
            floor = timeFloor(tree.root, &floorFound);
        state.SetIterationTime(seconds);

        finderTimes.push_back(seconds);
        floorTimes.push_back(floor);
        ratios.push_back(seconds / floor);
        if (shape.wide > 0) {
            g_wideFinder[shape.wide].push_back(seconds);
            g_wideFloor[shape.wide].push_back(floor);
        }
        if (floorFound != static_cast<size_t>(tree.expected))
            state.SkipWithError("the floor found a wrong number");
        if (finder.resultCount() != tree.expected)
            state.SkipWithError("wrong number of results");
    }
    for (int i = 0; i < 3; ++i) // the reference, outside the pairs
        findTimes.push_back(timeFind(tree.root, &findOk));
    if (!findOk)
        state.SkipWithError("find failed");
    if (!boxes.shown.empty())
        state.SkipWithError("a message was shown");
    state.counters["finder_ms"] = median(finderTimes) * 1e3;
    state.counters["floor_ms"] = median(floorTimes) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["shown_ms"] = median(shownTimes) * 1e3;
    state.counters["find_ms"] = median(findTimes) * 1e3;
    state.counters["results"] = tree.expected;
}

// The walk alone, on this thread, without the window or the worker: what the
// window's search costs beyond it is the difference.
void BM_FinderWalk(benchmark::State& state, const std::string& name, TreeShape shape)
{
    const Tree& tree = treeFor(name, shape);
    if (!tree.built) {
        state.SkipWithError("could not build the tree");
        return;
    }
    size_t floorFound = 0;
    std::vector<double> walkTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
    timeFloor(tree.root, &floorFound);
    for (auto _ : state) {
        const bool floorFirst = walkTimes.size() % 2 == 0;
        double floor = floorFirst ? timeFloor(tree.root, &floorFound) : 0;
        QElapsedTimer clock;
        clock.start();
        finder::Search search(QStringLiteral("*.mp3"), FindFile::kMaxResults);
        search.run(tree.root, {}, {});
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        if (!floorFirst)
            floor = timeFloor(tree.root, &floorFound);
        state.SetIterationTime(seconds);
        walkTimes.push_back(seconds);
        floorTimes.push_back(floor);
        ratios.push_back(seconds / floor);
        if (search.foundCount() != tree.expected)
            state.SkipWithError("wrong number of results");
    }
    state.counters["walk_ms"] = median(walkTimes) * 1e3;
    state.counters["floor_ms"] = median(floorTimes) * 1e3;
    state.counters["ratio"] = median(ratios);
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
    for (int width : {1000, 2000, 4000, 8000, 16000})
        add("wide/" + std::to_string(width), {{}, 0, 0, width});
    for (const auto& [name, shape] : {std::pair<std::string, TreeShape>{"deep", {{20, 9, 10}, 20, 10, 0}},
                                      {"mixed/5000/112000", {{}, 0, 0, 0, 5000, 112000, 8}}}) {
        benchmark::RegisterBenchmark(("BM_FinderWalk/" + name).c_str(),
                                     [name = name, shape = shape](benchmark::State& state) { BM_FinderWalk(state, name, shape); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    add("mixed/5000/112000", {{}, 0, 0, 0, 5000, 112000, 8});
    add("mixed/12000/180000", {{}, 0, 0, 0, 12000, 180000, 11});
    add("mixed/20000/250000", {{}, 0, 0, 0, 20000, 250000, 14});
    add("ten", {{10}, 20000, 2000, 0});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_wideFinder.size() >= 2) {
        std::printf("Growth over the wide folders (W = %d ... %d, medians): finder W^%.2f, floor W^%.2f\n",
                    g_wideFinder.begin()->first, g_wideFinder.rbegin()->first, growthExponent(g_wideFinder),
                    growthExponent(g_wideFloor));
    }
    return 0;
}
