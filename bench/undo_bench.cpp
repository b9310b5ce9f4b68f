// Each clean-up, undo and redo of a Random, on a playlist of 32,767 entries
// of about 80 bytes, through the main window with its list view attached,
// each beside a floor: the same work on a plain std::vector<std::string>.
// Also the memory that 100 Random steps keep above the playlist itself.
#include "app/frmmain.h"
#include "support/recording_services.h"
#include "playlist/entries.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kCount = playlist::kMaxEntries;

QTemporaryDir* g_dir = nullptr;

QString scratch(const QString& name) { return QDir(g_dir->path()).filePath(name); }

// About 80 bytes each, in a mixed order, with every tenth entry a copy of an
// earlier one so that Remove Duplicates has work to do.
std::vector<std::string> plainEntries(const std::string& folder)
{
    std::vector<std::string> out;
    out.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        const int n = i % 10 == 9 ? i - 5 : i;
        const int scrambled = int((long(n) * 7919) % kCount);
        out.push_back(folder + "Artist " + std::to_string(scrambled % 97) + "/Album (" +
                      std::to_string(1990 + scrambled % 30) + ")/" + std::to_string(scrambled % 20 + 1) +
                      " - A Song Title " + std::to_string(scrambled) + ".mp3");
    }
    return out;
}

const std::string& musicFolder()
{
    static const std::string folder = [] {
        const QByteArray base = QFile::encodeName(scratch(QStringLiteral("Music")));
        return std::string(base.constData()) + "/";
    }();
    return folder;
}

// The entries as files on disk, for Remove Missing Files: all but every
// hundredth exist.
void makeFiles(const std::vector<std::string>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i % 100 == 50)
            continue;
        const QString path = QFile::decodeName(QByteArray::fromStdString(entries[i]));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", entries[i].c_str());
    }
}

const QString& playlistPath()
{
    static const QString path = [] {
        const std::vector<std::string> entries = plainEntries(musicFolder());
        makeFiles(entries);
        QByteArray bytes;
        for (const std::string& e : entries)
            bytes += QByteArray::fromStdString(e) + "\r\n";
        const QString p = scratch(QStringLiteral("big.m3u"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark playlist");
        return p;
    }();
    return path;
}

std::vector<std::string> plainLines() { return plainEntries(musicFolder()); }

// Installed for the whole run, so no real dialog can ever wait for a person.
platform::RecordingFileDialogs* g_dialogs = nullptr;

struct Window {
    std::unique_ptr<frmmain> w;

    Window()
    {
        testsupport::writeStore({{"Location", "/x"}, {"Leftclick", "0"}, {"m3u_to_play", ""}, {"autoplay", "0"},
                                 {"Startup", "0"}, {"Startupsys", "0"}, {"starthide", "0"}});
        w = std::make_unique<frmmain>();
        settle();
        g_dialogs->answers.push_back(playlistPath());
        w->cmd_load->click();
        settle();
        if (w->playlistCount() != kCount)
            qFatal("the benchmark playlist did not load");
    }
    // The playlist as loaded and an empty history: what each benchmark
    // starts from, whatever ran before it.
    void reset()
    {
        g_dialogs->answers.push_back(playlistPath());
        w->cmd_load->click();
        settle();
        w->editor().history().clear();
    }
    static void settle() { QCoreApplication::processEvents(); }
};

// One window for the run; the doubles stay installed throughout. Each
// benchmark takes it as loaded, with an empty history.
Window& window()
{
    static Window* made = new Window;
    made->reset();
    return *made;
}

// A clean-up, then its undo outside the timing, so every round starts alike.
template <void (frmmain::*CleanUp)()>
void BM_CleanUp(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        (win.w.get()->*CleanUp)();
        Window::settle();
        state.PauseTiming();
        if (win.w->editor().history().index() != 1) {
            state.SkipWithError("the clean-up made no step");
            break;
        }
        win.w->undoStep();
        Window::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CleanUp<&frmmain::removeDuplicates>)->Name("BM_RemoveDuplicates")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::sortByPath>)->Name("BM_SortByPath")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::sortByFileName>)->Name("BM_SortByFileName")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::reverseOrder>)->Name("BM_ReverseOrder")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::removeMissingFiles>)->Name("BM_RemoveMissingFiles")->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicatesFloor_UnorderedSetPass(benchmark::State& state)
{
    const std::vector<std::string> lines = plainLines();
    for (auto _ : state) {
        std::unordered_set<std::string_view> seen;
        seen.reserve(lines.size());
        std::vector<const std::string*> kept;
        kept.reserve(lines.size());
        for (const std::string& line : lines) {
            if (seen.insert(line).second)
                kept.push_back(&line);
        }
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_RemoveDuplicatesFloor_UnorderedSetPass)->Unit(benchmark::kMillisecond);

void BM_SortFloor_StableSort(benchmark::State& state)
{
    const std::vector<std::string> lines = plainLines();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> sorted = lines;
        state.ResumeTiming();
        std::stable_sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortFloor_StableSort)->Unit(benchmark::kMillisecond);

void BM_ReverseFloor_StdReverse(benchmark::State& state)
{
    std::vector<std::string> lines = plainLines();
    for (auto _ : state) {
        std::reverse(lines.begin(), lines.end());
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReverseFloor_StdReverse)->Unit(benchmark::kMillisecond);

void BM_RemoveMissingFloor_StatEach(benchmark::State& state)
{
    const std::vector<std::string> lines = plainLines();
    for (auto _ : state) {
        std::vector<int> missing;
        for (size_t i = 0; i < lines.size(); ++i) {
            struct stat info;
            if (::stat(lines[i].c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                missing.push_back(int(i));
        }
        benchmark::DoNotOptimize(missing.data());
    }
}
BENCHMARK(BM_RemoveMissingFloor_StatEach)->Unit(benchmark::kMillisecond);

// ---- undo and redo of a Random -------------------------------------------------

void BM_UndoRandom(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        state.PauseTiming();
        win.w->cmd_Random->click();
        Window::settle();
        state.ResumeTiming();
        win.w->undoStep();
        Window::settle();
    }
}
BENCHMARK(BM_UndoRandom)->Unit(benchmark::kMillisecond);

void BM_RedoRandom(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        state.PauseTiming();
        win.w->cmd_Random->click();
        Window::settle();
        win.w->undoStep();
        Window::settle();
        state.ResumeTiming();
        win.w->redoStep();
        Window::settle();
    }
}
BENCHMARK(BM_RedoRandom)->Unit(benchmark::kMillisecond);

// Putting a vector of strings into another order by a table of positions.
void BM_RandomStepFloor_ApplyOrder(benchmark::State& state)
{
    std::vector<std::string> lines = plainLines();
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    for (auto _ : state) {
        std::vector<std::string> next;
        next.reserve(lines.size());
        for (int from : order)
            next.push_back(std::move(lines[size_t(from)]));
        lines = std::move(next);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_RandomStepFloor_ApplyOrder)->Unit(benchmark::kMillisecond);

// ---- what noting a move costs ------------------------------------------------------

// First pressed on the middle entry, through the button and through the
// handler the button calls; both make the step now.
void pickMiddle(frmmain& w)
{
    const QModelIndex middle = w.lst_mp3->model()->index(kCount / 2, 0);
    w.lst_mp3->selectionModel()->setCurrentIndex(middle, QItemSelectionModel::ClearAndSelect);
}

void BM_FirstNotedAsStep(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        pickMiddle(*win.w);
        const QByteArray moving = win.w->currentText();
        win.w->cmd_first->click();
        Window::settle();
        if (win.w->playlistEntries().front().constData() != moving.constData()) {
            state.SkipWithError("First moved nothing");
            break;
        }
    }
}
BENCHMARK(BM_FirstNotedAsStep)->Unit(benchmark::kMillisecond);

void BM_FirstBareHandler(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        pickMiddle(*win.w);
        win.w->cmd_first_Click();
        Window::settle();
    }
}
BENCHMARK(BM_FirstBareHandler)->Unit(benchmark::kMillisecond);

// ---- memory -----------------------------------------------------------------------

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// What 100 Random steps keep: the heap after them minus the heap before,
// with the playlist loaded in both.
void BM_MemoryOf100RandomSteps(benchmark::State& state)
{
    for (auto _ : state) {
        auto win = std::make_unique<Window>();
        Window::settle();
        const size_t before = heapInUse();
        for (int i = 0; i < 100; ++i) {
            win->w->cmd_Random->click();
            Window::settle();
        }
        const size_t after = heapInUse();
        if (win->w->editor().history().count() < 100)
            state.SkipWithError("fewer than 100 steps kept");
        state.counters["MB_above_playlist"] = double(after - before) / 1e6;
        state.counters["MB_held_by_steps"] = double(win->w->editor().heldBytes()) / 1e6;
        state.counters["steps"] = win->w->editor().history().count();
    }
}
BENCHMARK(BM_MemoryOf100RandomSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    QApplication app(argc, argv);
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    g_dialogs = &dialogs;
    QApplication::setQuitOnLastWindowClosed(false);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
