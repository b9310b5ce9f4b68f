// Each clean-up, undo and redo of a Random, on a playlist of 32,767 entries
// of about 80 bytes, through the main window with its list view attached,
// each paired round by round with a floor doing the same work the least way
// on a minimal model under the lean list view (bench/lean_view.h): a sort
// decodes, makes ICU keys as the program's collator does, sorts and applies
// the order; Reverse and Remove Duplicates change the rows and report them,
// Reverse through a history step as the program's (it can be taken back).
// Remove Missing Files stands beside a stat of each path. Also the memory
// that 100 Random steps keep above the playlist itself.
#include "app/frmmain.h"
#include "lean_view.h"
#include "playlist/shuffle.h"
#include "support/recording_services.h"
#include "playlist/entries.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using benchsupport::FloorView;
using benchsupport::LeanListView;
using benchsupport::Paired;
using playlist::Entries;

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
        // A sort a person asks for comes after the keys made for the Load
        // (where the editor makes them ahead).
        [](auto& editor) {
            if constexpr (requires { editor.finishSortKeys(); })
                editor.finishSortKeys();
        }(w->editor());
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

// The lean floor, holding the playlist as loaded, beside the window.
FloorView<LeanListView>& floor(Window& win)
{
    static auto* made = new FloorView<LeanListView>(*win.w);
    made->model.replace(win.w->playlistEntries());
    made->clearCurrent();
    benchsupport::settleAll();
    return *made;
}

// ICU's collator set up as the program's is (as QCollator sets it up with
// numeric mode on and case ignored).
struct FloorCollator {
    UCollator* collator = nullptr;
    FloorCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        // The user's language; the C locale sorts as English.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        const QByteArray language = locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
        collator = ucol_open(language.constData(), &status);
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status))
            qFatal("no collator");
    }
    ~FloorCollator() { ucol_close(collator); }
};

// What a sort cannot do with less, on one thread: each text decoded, its key
// made into one buffer, the positions sorted by key, ties by bytes and then
// place, and the order applied to the lean view.
void floorSort(FloorView<LeanListView>& floor, const FloorCollator& c, bool fileName)
{
    const Entries& rows = floor.model.rows;
    std::string keys;
    std::vector<std::pair<size_t, int>> spans(rows.size());
    std::vector<QByteArrayView> parts(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArrayView part = fileName ? QByteArrayView(rows[i]).sliced(rows[i].lastIndexOf('/') + 1)
                                             : QByteArrayView(rows[i]);
        parts[i] = part;
        const QString text = QFile::decodeName(QByteArray::fromRawData(part.data(), part.size()));
        const size_t at = keys.size();
        size_t room = size_t(text.size()) * 4 + 32;
        for (;;) {
            keys.resize(at + room);
            const int32_t made = ucol_getSortKey(c.collator, reinterpret_cast<const UChar*>(text.utf16()),
                                                 int32_t(text.size()), reinterpret_cast<uint8_t*>(keys.data() + at),
                                                 int32_t(room));
            if (made <= int32_t(room)) {
                keys.resize(at + size_t(made));
                spans[i] = {at, made};
                break;
            }
            room = size_t(made);
        }
    }
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto [aAt, aSize] = spans[size_t(a)];
        const auto [bAt, bSize] = spans[size_t(b)];
        if (const int k = std::string_view(keys).substr(aAt, size_t(aSize)).compare(
                std::string_view(keys).substr(bAt, size_t(bSize))))
            return k < 0;
        if (const int t = parts[size_t(a)].compare(parts[size_t(b)]))
            return t < 0;
        return a < b;
    });
    floor.model.apply(order);
    benchsupport::settle();
}

// A reverse that can be taken back, as the program's: pushed to a history
// that keeps as many steps, holding nothing but that it was a reverse, whose
// redo and undo both reverse the rows in place and report them.
class FloorReverse final : public QUndoCommand {
public:
    explicit FloorReverse(benchsupport::MinimalModel& model) : m_model(model) {}
    void redo() override
    {
        std::reverse(m_model.rows.begin(), m_model.rows.end());
        m_model.changed(0, int(m_model.rows.size()) - 1);
    }
    void undo() override { redo(); }

private:
    benchsupport::MinimalModel& m_model;
};

void floorReverse(FloorView<LeanListView>& floor)
{
    static QUndoStack* const history = [] {
        auto* made = new QUndoStack;
        made->setUndoLimit(playlist::Editor::kStepsKept);
        return made;
    }();
    history->push(new FloorReverse(floor.model));
    benchsupport::settle();
}

// The later copies found with one hash set, then removed from the view.
void floorRemoveDuplicates(FloorView<LeanListView>& floor)
{
    const Entries& rows = floor.model.rows;
    std::unordered_set<QByteArrayView> seen;
    seen.reserve(rows.size());
    std::vector<int> later;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!seen.insert(QByteArrayView(rows[i])).second)
            later.push_back(int(i));
    }
    floor.model.remove(later);
    benchsupport::settle();
}

// A clean-up through the window, then its undo outside the timing, so every
// round starts alike; in each round the floor does the same clean-up on the
// lean view, which then gets the playlist back (also outside the timing).
template <void (frmmain::*CleanUp)(), void (*Floor)(FloorView<LeanListView>&)>
void BM_CleanUp(benchmark::State& state)
{
    Window& win = window();
    FloorView<LeanListView>& lean = floor(win);
    const Entries loaded = lean.model.rows;
    Paired paired;
    for (auto _ : state) {
        const double program = Paired::timed([&] {
            (win.w.get()->*CleanUp)();
            Window::settle();
        });
        if (win.w->editor().history().index() != 1) {
            state.SkipWithError("the clean-up made no step");
            break;
        }
        win.w->undoStep();
        benchsupport::settleAll();
        const double least = Paired::timed([&] { Floor(lean); });
        lean.model.replace(loaded);
        benchsupport::settleAll();
        paired.add(state, program, least);
    }
    paired.report(state);
}

template <bool FileName>
void floorSortBy(FloorView<LeanListView>& lean)
{
    static const FloorCollator collator;
    floorSort(lean, collator, FileName);
}

BENCHMARK(BM_CleanUp<&frmmain::removeDuplicates, floorRemoveDuplicates>)
    ->Name("BM_RemoveDuplicates_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::sortByPath, floorSortBy<false>>)
    ->Name("BM_SortByPath_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::sortByFileName, floorSortBy<true>>)
    ->Name("BM_SortByFileName_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::reverseOrder, floorReverse>)
    ->Name("BM_ReverseOrder_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);

// Remove Missing Files asks the disk about each entry; its floor is a stat
// of each path, with no view.
void BM_RemoveMissingFiles(benchmark::State& state)
{
    Window& win = window();
    for (auto _ : state) {
        win.w->removeMissingFiles();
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
BENCHMARK(BM_RemoveMissingFiles)->Unit(benchmark::kMillisecond);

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

// Each round: a Random (not timed), then its undo, or its undo and then its
// redo, timed; paired with the floor of applying an order to the lean view
// (the order worked out beforehand, as the step has it).
template <bool Redo>
void BM_RandomStep(benchmark::State& state)
{
    Window& win = window();
    FloorView<LeanListView>& lean = floor(win);
    Paired paired;
    for (auto _ : state) {
        win.w->cmd_Random->click();
        Window::settle();
        if (Redo) {
            win.w->undoStep();
            Window::settle();
        }
        const double program = Paired::timed([&] {
            Redo ? win.w->redoStep() : win.w->undoStep();
            Window::settle();
        });
        const std::vector<int> order = playlist::drawOrder(kCount, playlist::newSeed());
        const double least = Paired::timed([&] {
            lean.model.apply(order);
            benchsupport::settle();
        });
        paired.add(state, program, least);
    }
    paired.report(state);
}
BENCHMARK(BM_RandomStep<false>)->Name("BM_UndoRandom_PairedWithApplyOrderFloor")->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomStep<true>)->Name("BM_RedoRandom_PairedWithApplyOrderFloor")->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
