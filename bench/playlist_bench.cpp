// Load, Save, the four moves and Random on a playlist of 32,767 entries of
// about 80 bytes, through the main window's handlers with the list view
// attached, each beside its floors measured in the same run: a list view over
// a minimal model holding the same entries, doing the same change the cheapest
// way (a rotate in place and one dataChanged for a move, a shuffle in place
// for Random). The view is either a plain QListView, which lays out all its
// rows again at every change, or a lean one that only paints the changed rows
// in sight, the least any view must do. Save's floor is the write, fdatasync
// and rename of a safe save. Also the memory 32,767 entries cost above an
// empty playlist.
//
// One pair of recording dialogs and message boxes stands in for the whole run,
// so that no benchmark, in any order, can meet a real modal dialog.
#include "app/frmmain.h"
#include "bench_support.h"
#include "lean_view.h"
#include "support/recording_services.h"
#include "playlist/entries.h"
#include "playlist/m3u.h"
#include "playlist/shuffle.h"
#include "support/store.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using playlist::Entries;

constexpr int kCount = playlist::kMaxEntries;
constexpr int kMiddle = kCount / 2;

platform::RecordingMessageBoxes* g_boxes = nullptr;
platform::RecordingFileDialogs* g_dialogs = nullptr;

QString scratch(const char* name) { return benchsupport::scratch(QLatin1String(name)); }

// 32,767 lines of about 80 bytes, CR LF ended, as Save would write them.
// With another salt, every line is one no list before had.
QByteArray playlistBytes(int count, const QByteArray& salt = {})
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += "/home/listener/Music/Some Artist Name/An Album Title (2001)";
        out += salt;
        out += '/';
        out += QByteArray::number(i % 20 + 1).rightJustified(2, '0');
        out += " - A Song Title ";
        out += QByteArray::number(i).rightJustified(6, '0');
        out += ".mp3\r\n";
    }
    return out;
}

const QByteArray& playlistFile()
{
    static const QByteArray bytes = playlistBytes(kCount);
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

// Lets the view lay out and paint what changed, as after a real click.
void settle() { QCoreApplication::processEvents(); }

struct Window {
    std::unique_ptr<frmmain> w;

    Window()
    {
        testsupport::writeWindowStore();
        w = std::make_unique<frmmain>();
        settle();
    }
    void load(const QString& path = playlistPath())
    {
        g_dialogs->answers.push_back(path);
        w->cmd_load->click(); // with the undo step that keeps the list it replaced
        settle();
    }
    // The user clicks the middle entry, shown in the middle of the list (so
    // that a move changes as many rows in sight for the program as for the
    // floors, whatever ran before).
    void pickMiddle()
    {
        const QModelIndex middle = w->lst_mp3->model()->index(kMiddle, 0);
        w->lst_mp3->scrollTo(middle, QAbstractItemView::PositionAtCenter);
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

using benchsupport::LeanListView;
using benchsupport::Paired;

// The floor's view, loaded with the benchmark playlist.
template <class View>
struct FloorView : benchsupport::FloorView<View> {
    FloorView() : benchsupport::FloorView<View>(*loadedWindow().w) {}
    void load(const QString& path = playlistPath())
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the benchmark playlist");
        this->model.replace(playlist::splitM3u(file.readAll()).entries);
        settle();
    }
    void pickMiddle()
    {
        this->view->scrollTo(this->model.index(kMiddle), QAbstractItemView::PositionAtCenter);
        this->view->selectionModel()->setCurrentIndex(this->model.index(kMiddle), QItemSelectionModel::ClearAndSelect);
    }
};

template <class View>
FloorView<View>& loadedFloor()
{
    static FloorView<View>* floor = [] {
        auto* made = new FloorView<View>;
        made->load();
        return made;
    }();
    return *floor;
}

// The clock-seeded generator a click of Random starts with.
QRandomGenerator clockSeeded()
{
    const auto seed = static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
    const quint32 words[2] = {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    return QRandomGenerator(words, 2);
}

// ---- Load ------------------------------------------------------------------------

// The same list loaded again and again: what the program learned of its
// entries at the last Load (their sort keys) is still at hand.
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

// Read, split and shown in place of the old list.
template <class View>
void BM_LoadFloor(benchmark::State& state)
{
    auto& floor = loadedFloor<View>();
    for (auto _ : state) {
        floor.load();
        if (floor.model.rowCount() != kCount)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFloor<QListView>)->Name("BM_LoadFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor<LeanListView>)->Name("BM_LoadFloor_LeanListView")->Unit(benchmark::kMillisecond);

// A list never loaded before, at three sizes: the program meets every entry
// for the first time (no sort key made, nothing cached), as with a list the
// user has not opened in this run. Each round writes a new list, outside the
// timing, then the program and the floor load it in turn.
void BM_LoadNewList_Paired(benchmark::State& state)
{
    const int count = int(state.range(0));
    Window& window = loadedWindow();
    auto& floor = loadedFloor<LeanListView>();
    const QString path = scratch("new.m3u");
    static int round = 0;
    Paired paired;
    for (auto _ : state) {
        {
            QFile file(path);
            const QByteArray bytes = playlistBytes(count, " #" + QByteArray::number(++round));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write the benchmark playlist");
        }
        const double program = Paired::timed([&] { window.load(path); });
        const double least = Paired::timed([&] { floor.load(path); });
        if (window.w->playlistCount() != count || floor.model.rowCount() != count)
            state.SkipWithError("load failed");
        paired.add(state, program, least);
    }
    paired.report(state);
}
BENCHMARK(BM_LoadNewList_Paired)->Arg(8192)->Arg(16384)->Arg(kCount)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Save ------------------------------------------------------------------------

void BM_Save(benchmark::State& state)
{
    Window& window = loadedWindow();
    const QString out = scratch("saved.m3u");
    for (auto _ : state) {
        const size_t shown = g_boxes->shown.size();
        g_dialogs->answers.push_back(out);
        window.w->cmd_save_Click();
        settle();
        if (g_boxes->shown.size() != shown)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same lines written as a safe save writes them: into a new file beside
// the old one, flushed to the disk, then renamed over it.
void BM_SaveFloor_WriteSyncRename(benchmark::State& state)
{
    const Entries& rows = loadedFloor<LeanListView>().model.rows;
    const QByteArray out = QFile::encodeName(scratch("plain.m3u"));
    const QByteArray temporary = out + ".new";
    for (auto _ : state) {
        QByteArray bytes;
        for (const QByteArray& line : rows) {
            if (!line.isEmpty()) {
                bytes += line;
                bytes += "\r\n";
            }
        }
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        written = fd >= 0 && ::fdatasync(fd) == 0 && written;
        written = fd >= 0 && ::close(fd) == 0 && written;
        if (!written || ::rename(temporary.constData(), out.constData()) != 0)
            state.SkipWithError("cannot write");
    }
}
BENCHMARK(BM_SaveFloor_WriteSyncRename)->Unit(benchmark::kMillisecond);

// ---- the moves, the middle entry current -------------------------------------------

// Through the button, as a click or its key reaches the handler: the undo
// step that records the move is part of the cost.
template <QPushButton* frmmain::*Button>
void BM_Move(benchmark::State& state)
{
    Window& window = loadedWindow();
    for (auto _ : state) {
        window.pickMiddle();
        (window.w.get()->*Button)->click();
        settle();
    }
}
BENCHMARK(BM_Move<&frmmain::cmd_first>)->Name("BM_First")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::CMD_UP>)->Name("BM_Up")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::cmd_down>)->Name("BM_Down")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move<&frmmain::cmd_last>)->Name("BM_Last")->Unit(benchmark::kMillisecond);

// The entry rotated to its new place, the rows between reported changed.
enum class PlainMove { First, Up, Down, Last };
template <class View, PlainMove M>
void BM_MoveFloor(benchmark::State& state)
{
    auto& floor = loadedFloor<View>();
    Entries& rows = floor.model.rows;
    const auto at = [&](int i) { return rows.begin() + i; };
    for (auto _ : state) {
        floor.pickMiddle();
        floor.clearCurrent();
        switch (M) {
        case PlainMove::First:
            std::rotate(at(0), at(kMiddle), at(kMiddle + 1));
            floor.model.changed(0, kMiddle);
            break;
        case PlainMove::Up:
            std::swap(rows[kMiddle - 1], rows[kMiddle]);
            floor.model.changed(kMiddle - 1, kMiddle);
            break;
        case PlainMove::Down:
            std::swap(rows[kMiddle], rows[kMiddle + 1]);
            floor.model.changed(kMiddle, kMiddle + 1);
            break;
        case PlainMove::Last:
            std::rotate(at(kMiddle), at(kMiddle + 1), rows.end());
            floor.model.changed(kMiddle, kCount - 1);
            break;
        }
        settle();
    }
}
BENCHMARK(BM_MoveFloor<QListView, PlainMove::First>)->Name("BM_FirstFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<QListView, PlainMove::Up>)->Name("BM_UpFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<QListView, PlainMove::Down>)->Name("BM_DownFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<QListView, PlainMove::Last>)->Name("BM_LastFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<LeanListView, PlainMove::First>)->Name("BM_FirstFloor_LeanListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<LeanListView, PlainMove::Up>)->Name("BM_UpFloor_LeanListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<LeanListView, PlainMove::Down>)->Name("BM_DownFloor_LeanListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFloor<LeanListView, PlainMove::Last>)->Name("BM_LastFloor_LeanListView")->Unit(benchmark::kMillisecond);

// A move that can be taken back, as the program's: pushed to a history that
// keeps as many steps, holding its two places; redo and undo each rotate the
// rows in place and report those between.
class FloorMoveStep final : public QUndoCommand {
public:
    FloorMoveStep(benchsupport::MinimalModel& model, int from, int to) : m_model(model), m_from(from), m_to(to) {}
    void redo() override { move(m_from, m_to); }
    void undo() override { move(m_to, m_from); }

private:
    void move(int from, int to)
    {
        const auto at = [&](int i) { return m_model.rows.begin() + i; };
        if (to < from)
            std::rotate(at(to), at(from), at(from + 1));
        else
            std::rotate(at(from), at(from + 1), at(to + 1));
        m_model.changed(std::min(from, to), std::max(from, to));
    }
    benchsupport::MinimalModel& m_model;
    int m_from;
    int m_to;
};

// Up or Down through its button and on the lean floor, one after the other
// in each round, each side first making the middle entry current; the
// floor's step goes to a history, as the program's does. The ratio is the
// median of the rounds'.
template <QPushButton* frmmain::*Button, int By>
void BM_Move_PairedWithLeanFloor(benchmark::State& state)
{
    Window& window = loadedWindow();
    auto& floor = loadedFloor<LeanListView>();
    QUndoStack history;
    history.setUndoLimit(playlist::Editor::kStepsKept);
    benchsupport::settleAll();
    Paired paired;
    for (auto _ : state) {
        const double program = Paired::timed([&] {
            window.pickMiddle();
            (window.w.get()->*Button)->click();
            settle();
        });
        benchsupport::settleAll();
        const double least = Paired::timed([&] {
            floor.pickMiddle();
            floor.clearCurrent();
            history.push(new FloorMoveStep(floor.model, kMiddle, kMiddle + By));
            settle();
        });
        benchsupport::settleAll();
        paired.add(state, program, least);
    }
    paired.report(state);
}
BENCHMARK(BM_Move_PairedWithLeanFloor<&frmmain::CMD_UP, -1>)->Name("BM_Up_PairedWithLeanFloor")->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move_PairedWithLeanFloor<&frmmain::cmd_down, 1>)->Name("BM_Down_PairedWithLeanFloor")->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Random ----------------------------------------------------------------------

void BM_Random(benchmark::State& state)
{
    Window& window = loadedWindow();
    for (auto _ : state) {
        window.w->cmd_Random->click(); // its own clock-seeded generator and its undo step, as in use
        settle();
    }
}
BENCHMARK(BM_Random)->Unit(benchmark::kMillisecond);

// A uniform shuffle in place with a generator seeded from the clock at every
// click, every row reported changed.
template <class View>
void BM_RandomFloor(benchmark::State& state)
{
    auto& floor = loadedFloor<View>();
    for (auto _ : state) {
        QRandomGenerator generator = clockSeeded();
        floor.clearCurrent();
        std::shuffle(floor.model.rows.begin(), floor.model.rows.end(), generator);
        floor.model.changed(0, kCount - 1);
        settle();
    }
}
BENCHMARK(BM_RandomFloor<QListView>)->Name("BM_RandomFloor_PlainListView")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomFloor<LeanListView>)->Name("BM_RandomFloor_LeanListView")->Unit(benchmark::kMillisecond);

// The draw the program makes (a uniform index among the entries left, in
// order, found with a Fenwick tree: playlist::drawOrder itself), and the
// order applied to the lean view: what Random cannot do with less.
void fenwickRandom(FloorView<LeanListView>& floor)
{
    floor.clearCurrent();
    floor.model.apply(playlist::drawOrder(kCount, playlist::newSeed()));
    settle();
}

void BM_RandomFloor_FenwickLeanListView(benchmark::State& state)
{
    auto& floor = loadedFloor<LeanListView>();
    for (auto _ : state)
        fenwickRandom(floor);
}
BENCHMARK(BM_RandomFloor_FenwickLeanListView)->Unit(benchmark::kMillisecond);

// Random through its button and the Fenwick floor, one after the other in
// each round; the ratio is the median of the rounds'.
void BM_Random_PairedWithFenwickFloor(benchmark::State& state)
{
    Window& window = loadedWindow();
    auto& floor = loadedFloor<LeanListView>();
    Paired paired;
    for (auto _ : state) {
        const double program = Paired::timed([&] {
            window.w->cmd_Random->click();
            settle();
        });
        const double least = Paired::timed([&] { fenwickRandom(floor); });
        paired.add(state, program, least);
    }
    paired.report(state);
}
BENCHMARK(BM_Random_PairedWithFenwickFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        settle();
        malloc_trim(0);
        const size_t empty = heapInUse();
        window.load();
        window.w->lst_mp3->scrollToBottom();
        settle();
        malloc_trim(0);
        const size_t full = heapInUse();
        state.counters["MB_above_empty"] = (double(full) - double(empty)) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_MemoryAboveEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Before QApplication, so that they outlive every window.
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    g_boxes = &boxes;
    g_dialogs = &dialogs;
    return benchsupport::runBenchmarks(argc, argv);
}
