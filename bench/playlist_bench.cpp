// Load, Save, the four moves and Random on a playlist of 32,767 entries of
// about 80 bytes, through the main window's handlers with the list view
// attached, each beside a floor: the same work on plain std::vector<std::string>.
// Also the memory 32,767 entries cost above an empty playlist.
#include "app/frmmain.h"
#include "platform/doubles/recording_services.h"
#include "playlist/entries.h"
#include "playlist/shuffle.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCount = playlist::kMaxEntries;

QTemporaryDir* g_dir = nullptr;

QString scratch(const char* name) { return QDir(g_dir->path()).filePath(QLatin1String(name)); }

// 32,767 lines of about 80 bytes, CR LF ended, as Save would write them.
const QByteArray& playlistFile()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        for (int i = 0; i < kCount; ++i) {
            out += "/home/listener/Music/Some Artist Name/An Album Title (2001)/";
            out += QByteArray::number(i % 20 + 1).rightJustified(2, '0');
            out += " - A Song Title ";
            out += QByteArray::number(i).rightJustified(6, '0');
            out += ".mp3\r\n";
        }
        return out;
    }();
    return bytes;
}

const QString& playlistPath()
{
    static const QString path = [] {
        const QString p = scratch("big.m3u");
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) || file.write(playlistFile()) != playlistFile().size())
            qFatal("cannot write the benchmark playlist");
        return p;
    }();
    return path;
}

struct Window {
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    std::unique_ptr<frmmain> w;

    Window()
    {
        testsupport::writeStore({{"Location", "/x"}, {"Leftclick", "0"}, {"m3u_to_play", ""}, {"autoplay", "0"},
                                 {"Startup", "0"}, {"Startupsys", "0"}, {"starthide", "0"}});
        w = std::make_unique<frmmain>();
        settle();
    }
    void load()
    {
        dialogs.answers.push_back(playlistPath());
        w->cmd_load_Click();
        settle();
    }
    // Lets the view lay out and paint what changed, as after a real click.
    static void settle() { QCoreApplication::processEvents(); }
    // The user clicks the middle entry.
    void pickMiddle()
    {
        const QModelIndex middle = w->lst_mp3->model()->index(kCount / 2, 0);
        w->lst_mp3->selectionModel()->setCurrentIndex(middle, QItemSelectionModel::ClearAndSelect);
    }
};

Window& loadedWindow()
{
    static Window* window = [] {
        auto* made = new Window;
        made->load();
        return made;
    }();
    return *window;
}

// The floor's own splitting: CR LF, CR and LF end a line, nothing else is done.
std::vector<std::string> splitLines(const QByteArray& bytes)
{
    std::vector<std::string> lines;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        lines.emplace_back(p, stop);
        p = stop;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return lines;
}

std::vector<std::string> plainLines() { return splitLines(playlistFile()); }

// ---- Load ------------------------------------------------------------------------

void BM_Load(benchmark::State& state)
{
    Window& window = loadedWindow();
    for (auto _ : state) {
        window.load();
        if (window.w->playlistCount() != kCount)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_LoadFloor_ReadAndSplit(benchmark::State& state)
{
    const QString path = playlistPath();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const std::vector<std::string> lines = splitLines(file.readAll());
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_LoadFloor_ReadAndSplit)->Unit(benchmark::kMillisecond);

// ---- Save ------------------------------------------------------------------------

void BM_Save(benchmark::State& state)
{
    Window& window = loadedWindow();
    const QString out = scratch("saved.m3u");
    for (auto _ : state) {
        window.dialogs.answers.push_back(out);
        window.w->cmd_save_Click();
        Window::settle();
        if (!window.boxes.shown.empty())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_SaveFloor_PlainWrite(benchmark::State& state)
{
    const std::vector<std::string> lines = plainLines();
    const QString out = scratch("plain.m3u");
    for (auto _ : state) {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line;
            bytes += "\r\n";
        }
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            state.SkipWithError("cannot write");
    }
}
BENCHMARK(BM_SaveFloor_PlainWrite)->Unit(benchmark::kMillisecond);

// ---- the moves, the middle entry current -------------------------------------------

template <void (frmmain::*Click)()>
void BM_Move(benchmark::State& state)
{
    Window& window = loadedWindow();
    for (auto _ : state) {
        window.pickMiddle();
        (window.w.get()->*Click)();
        Window::settle();
    }
}
BENCHMARK(BM_Move<&frmmain::cmd_first_Click>)->Name("BM_First")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::CMD_UP_Click>)->Name("BM_Up")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::cmd_down_Click>)->Name("BM_Down")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::cmd_last_Click>)->Name("BM_Last")->Unit(benchmark::kMillisecond);

// The new order built whole into a second vector, as the walk builds it.
enum class PlainMove { First, Up, Down, Last };
template <PlainMove M>
void BM_MoveFloor(benchmark::State& state)
{
    std::vector<std::string> lines = plainLines();
    const size_t s = kCount / 2;
    for (auto _ : state) {
        std::vector<std::string> order;
        order.reserve(lines.size());
        switch (M) {
        case PlainMove::First:
            order.push_back(lines[s]);
            for (size_t i = 0; i < lines.size(); ++i)
                if (i != s)
                    order.push_back(lines[i]);
            break;
        case PlainMove::Up:
        case PlainMove::Down:
            order = lines;
            std::swap(order[M == PlainMove::Up ? s - 1 : s], order[M == PlainMove::Up ? s : s + 1]);
            break;
        case PlainMove::Last:
            for (size_t i = 0; i < lines.size(); ++i)
                if (i != s)
                    order.push_back(lines[i]);
            order.push_back(lines[s]);
            break;
        }
        lines.swap(order);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_MoveFloor<PlainMove::First>)->Name("BM_FirstFloor_PlainVector")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<PlainMove::Up>)->Name("BM_UpFloor_PlainVector")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<PlainMove::Down>)->Name("BM_DownFloor_PlainVector")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<PlainMove::Last>)->Name("BM_LastFloor_PlainVector")->Unit(benchmark::kMillisecond);

// ---- Random ----------------------------------------------------------------------

void BM_Random(benchmark::State& state)
{
    Window& window = loadedWindow();
    for (auto _ : state) {
        window.w->cmd_Random_Click(); // its own clock-seeded generator, as in use
        Window::settle();
    }
}
BENCHMARK(BM_Random)->Unit(benchmark::kMillisecond);

void BM_RandomFloor_PlainShuffle(benchmark::State& state)
{
    std::vector<std::string> lines = plainLines();
    std::mt19937_64 engine(1);
    for (auto _ : state) {
        std::vector<std::string> order = lines;
        std::shuffle(order.begin(), order.end(), engine);
        lines.swap(order);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_RandomFloor_PlainShuffle)->Unit(benchmark::kMillisecond);

// ---- memory ------------------------------------------------------------------------

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap in use with 32,767 entries loaded and shown, minus the same window empty.
void BM_MemoryAboveEmpty(benchmark::State& state)
{
    for (auto _ : state) {
        Window window;
        window.w->lst_mp3->update();
        Window::settle();
        malloc_trim(0);
        const size_t empty = heapInUse();
        window.load();
        window.w->lst_mp3->scrollToBottom();
        Window::settle();
        malloc_trim(0);
        const size_t full = heapInUse();
        state.counters["MB_above_empty"] = double(full - empty) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_MemoryAboveEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    g_dir = &home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath(QStringLiteral("cache")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
