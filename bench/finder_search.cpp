// How long a search over a large tree takes with the window attached, beside
// `find TREE -iname '*.mp3'` over the same tree in the same run. The tree has
// 2,000 directories and 40,000 files, half of them matching. find runs once
// before anything is timed, so both are measured with a warm cache.
#include "finder/findfile.h"
#include "platform/doubles/recording_services.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTopDirs = 50;
constexpr int kSubdirsEach = 39;     // 50 + 50 * 39 = 2,000 directories
constexpr int kFilesPerDir = 20;     // 40,000 files
constexpr int kMatchingPerDir = 10;  // 20,000 of them *.mp3

QByteArray g_tree;
int g_expected = 0;

void fillDirectory(const QByteArray& dir)
{
    for (int i = 0; i < kFilesPerDir; ++i) {
        const QByteArray name = dir + (i < kMatchingPerDir ? "/Track " : "/notes ") + QByteArray::number(i)
            + (i < kMatchingPerDir ? (i % 2 ? ".MP3" : ".mp3") : ".txt");
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        if (i < kMatchingPerDir)
            ++g_expected;
    }
}

bool buildTree(const QByteArray& root)
{
    int dirs = 0;
    for (int top = 0; top < kTopDirs; ++top) {
        const QByteArray a = root + "/Artist " + QByteArray::number(top);
        if (::mkdir(a.constData(), 0755) != 0)
            return false;
        ++dirs;
        fillDirectory(a);
        for (int sub = 0; sub < kSubdirsEach; ++sub) {
            const QByteArray b = a + "/Album " + QByteArray::number(sub);
            if (::mkdir(b.constData(), 0755) != 0)
                return false;
            ++dirs;
            fillDirectory(b);
        }
    }
    return dirs == 2000 && g_expected == 20000;
}

int runFind()
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {QFile::decodeName(g_tree), QStringLiteral("-iname"), QStringLiteral("*.mp3")});
    find.waitForFinished(-1);
    return find.exitCode();
}

void BM_FindCommand(benchmark::State& state)
{
    for (auto _ : state) {
        if (runFind() != 0)
            state.SkipWithError("find failed");
    }
}

void BM_FinderSearch(benchmark::State& state)
{
    platform::RecordingMessageBoxes boxes;
    FindFile finder;
    finder.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        if (finder.cmdSearch->text() == QStringLiteral("&Reset"))
            finder.cmdSearch->click();
        finder.dirList->setPath(g_tree);
        QApplication::processEvents();
        state.ResumeTiming();

        finder.cmdSearch->click(); // the whole search, to the caption "&Reset"
        QApplication::processEvents(); // and the views caught up

        state.PauseTiming();
        if (finder.resultCount() != g_expected)
            state.SkipWithError("wrong number of results");
        state.ResumeTiming();
    }
    if (!boxes.shown.empty())
        state.SkipWithError("a message was shown");
}

} // namespace

BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FinderSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_tree = QFile::encodeName(dir.path());
    if (!dir.isValid() || !buildTree(g_tree)) {
        std::fprintf(stderr, "could not build the tree\n");
        return 1;
    }
    if (runFind() != 0) { // warms the cache for both
        std::fprintf(stderr, "find did not run\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
