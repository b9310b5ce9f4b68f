// Each clean-up, undo and redo of a Random, on a playlist of 32,767 entries
// of about 80 bytes, through the main window with its list view attached,
// each paired round by round with a floor doing the same work the least way
// on a minimal model under the lean list view (bench/lean_view.h). A sort is
// timed warm (the keys made at the Load and ready, beside a floor whose keys
// are made before its timing too, that sorts and applies the order) and cold
// (right after a list never loaded before, beside a floor that decodes, makes
// ICU keys as the program's collator does, sorts and applies the order on one
// thread). Reverse and Remove Duplicates change the rows and report them,
// Reverse through a history step as the program's (it can be taken back).
// Remove Missing Files stands beside a stat of each path on as many threads,
// then the missing rows removed from the lean view. Also the memory that 100
// Random steps keep above the playlist itself.
#include "app/frmmain.h"
#include "lean_view.h"
#include "playlist/shuffle.h"
#include "playlist/cleanups.h"
#include "playlist/entries.h"
#include "support/recording_services.h"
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
#include <QEventLoop>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrent>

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

// The editor makes a list's sort keys on a worker after its Load; this waits
// for them.
template <class Editor>
void waitForKeys(Editor& editor)
{
    if constexpr (requires { editor.finishSortKeys(); })
        editor.finishSortKeys();
}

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
        // A warm sort comes after the keys made for the Load (where the
        // editor makes them ahead).
        waitForKeys(w->editor());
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

// Each row's ICU key, made into one buffer on one thread: the path's, or its
// file name's.
struct FloorKeys {
    std::string bytes;
    std::vector<std::pair<size_t, int>> spans;
};

QByteArrayView sortedPart(const QByteArray& row, bool fileName)
{
    return fileName ? QByteArrayView(row).sliced(row.lastIndexOf('/') + 1) : QByteArrayView(row);
}

FloorKeys floorKeys(const Entries& rows, const FloorCollator& c, bool fileName)
{
    FloorKeys keys;
    keys.spans.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArrayView part = sortedPart(rows[i], fileName);
        const QString text = QFile::decodeName(QByteArray::fromRawData(part.data(), part.size()));
        const size_t at = keys.bytes.size();
        size_t room = size_t(text.size()) * 4 + 32;
        for (;;) {
            keys.bytes.resize(at + room);
            const int32_t made = ucol_getSortKey(c.collator, reinterpret_cast<const UChar*>(text.utf16()),
                                                 int32_t(text.size()),
                                                 reinterpret_cast<uint8_t*>(keys.bytes.data() + at), int32_t(room));
            if (made <= int32_t(room)) {
                keys.bytes.resize(at + size_t(made));
                keys.spans[i] = {at, made};
                break;
            }
            room = size_t(made);
        }
    }
    return keys;
}

// What a sort with its keys at hand cannot do with less, on one thread: the
// positions sorted by key, ties by bytes and then place, and the order
// applied to the lean view.
void floorSortWith(FloorView<LeanListView>& floor, const FloorKeys& keys, bool fileName)
{
    const Entries& rows = floor.model.rows;
    std::vector<QByteArrayView> parts(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        parts[i] = sortedPart(rows[i], fileName);
    const std::string_view all(keys.bytes);
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto [aAt, aSize] = keys.spans[size_t(a)];
        const auto [bAt, bSize] = keys.spans[size_t(b)];
        if (const int k = all.substr(aAt, size_t(aSize)).compare(all.substr(bAt, size_t(bSize))))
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
template <class FloorWork>
void pairCleanUp(benchmark::State& state, void (frmmain::*cleanUp)(), const FloorWork& floorWork)
{
    Window& win = window();
    FloorView<LeanListView>& lean = floor(win);
    const Entries loaded = lean.model.rows;
    Paired paired;
    for (auto _ : state) {
        const double program = Paired::timed([&] {
            (win.w.get()->*cleanUp)();
            // A check that outlasts the window's short wait ends off the
            // interface thread and posts its result back: timed to the end.
            while (win.w->stepRunning())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            Window::settle();
        });
        if (win.w->editor().history().index() != 1) {
            state.SkipWithError("the clean-up made no step");
            break;
        }
        win.w->undoStep();
        benchsupport::settleAll();
        const double least = Paired::timed([&] { floorWork(lean); });
        lean.model.replace(loaded);
        benchsupport::settleAll();
        paired.add(state, program, least);
    }
    paired.report(state);
}

template <void (frmmain::*CleanUp)(), void (*Floor)(FloorView<LeanListView>&)>
void BM_CleanUp(benchmark::State& state)
{
    pairCleanUp(state, CleanUp, Floor);
}

BENCHMARK(BM_CleanUp<&frmmain::removeDuplicates, floorRemoveDuplicates>)
    ->Name("BM_RemoveDuplicates_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUp<&frmmain::reverseOrder, floorReverse>)
    ->Name("BM_ReverseOrder_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);

const FloorCollator& floorCollator()
{
    static const FloorCollator* const made = new FloorCollator;
    return *made;
}

// Warm: the program's keys were made at the Load and are ready; the floor's
// are made before the rounds, so each side times the sort and its view alone.
template <void (frmmain::*Sort)(), bool FileName>
void BM_SortWarm(benchmark::State& state)
{
    const FloorKeys keys = floorKeys(floor(window()).model.rows, floorCollator(), FileName);
    pairCleanUp(state, Sort, [&](FloorView<LeanListView>& lean) { floorSortWith(lean, keys, FileName); });
}
BENCHMARK(BM_SortWarm<&frmmain::sortByPath, false>)
    ->Name("BM_SortByPathWarm_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWarm<&frmmain::sortByFileName, true>)
    ->Name("BM_SortByFileNameWarm_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);

// Cold: each round a list never loaded before (its folder named after the
// round) is loaded, not timed, and sorted at once, timed with whatever keys
// the program still has to make; the floor gets the same list, not timed,
// then makes its keys and sorts on one thread.
template <void (frmmain::*Sort)(), bool FileName>
void BM_SortCold(benchmark::State& state)
{
    Window& win = window();
    FloorView<LeanListView>& lean = floor(win);
    const QString path = scratch(QStringLiteral("cold.m3u"));
    static int round = 0;
    Paired paired;
    for (auto _ : state) {
        const std::vector<std::string> lines =
            plainEntries(musicFolder() + "Round " + std::to_string(++round) + (FileName ? " F" : " P") + "/");
        Entries entries;
        QByteArray bytes;
        for (const std::string& line : lines) {
            entries.push_back(QByteArray::fromStdString(line));
            bytes += entries.back() + "\r\n";
        }
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write the benchmark playlist");
        }
        g_dialogs->answers.push_back(path);
        win.w->cmd_load->click();
        Window::settle();
        win.w->editor().history().clear();
        if (win.w->playlistCount() != kCount) {
            state.SkipWithError("the new list did not load");
            break;
        }
        const double program = Paired::timed([&] {
            (win.w.get()->*Sort)();
            Window::settle();
        });
        if (win.w->editor().history().index() != 1) {
            state.SkipWithError("the sort made no step");
            break;
        }
        // The keys still being made for the Load finish outside the timing.
        waitForKeys(win.w->editor());
        lean.model.replace(std::move(entries));
        benchsupport::settleAll();
        const double least = Paired::timed([&] {
            const FloorKeys keys = floorKeys(lean.model.rows, floorCollator(), FileName);
            floorSortWith(lean, keys, FileName);
        });
        benchsupport::settleAll();
        paired.add(state, program, least);
    }
    paired.report(state);
}
BENCHMARK(BM_SortCold<&frmmain::sortByPath, false>)
    ->Name("BM_SortByPathCold_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCold<&frmmain::sortByFileName, true>)
    ->Name("BM_SortByFileNameCold_PairedWithLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);

// Remove Missing Files asks the disk about each entry; its floor asks too,
// each path's stat, in as many parts as the program splits the list into and
// on a pool of as many threads as the program's, then removes the missing
// rows from the lean view, which settles. The program's undo and the floor's
// list given back are outside the timing.
void floorRemoveMissing(FloorView<LeanListView>& floor)
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(playlist::fileCheckPool()->maxThreadCount());
        return made;
    }();
    struct Part {
        size_t begin;
        size_t end;
        std::vector<int> missing;
    };
    const Entries& rows = floor.model.rows;
    const size_t wanted = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const size_t each = std::max<size_t>(1024, (rows.size() + wanted - 1) / wanted);
    std::vector<Part> parts;
    for (size_t begin = 0; begin < rows.size(); begin += each)
        parts.push_back({begin, std::min(rows.size(), begin + each), {}});
    QtConcurrent::blockingMap(pool, parts, [&rows](Part& part) {
        for (size_t i = part.begin; i < part.end; ++i) {
            struct stat info;
            if (::stat(rows[i].constData(), &info) != 0 || !S_ISREG(info.st_mode))
                part.missing.push_back(int(i));
        }
    });
    std::vector<int> missing;
    for (const Part& part : parts)
        missing.insert(missing.end(), part.missing.begin(), part.missing.end());
    floor.model.remove(missing);
    benchsupport::settle();
}

BENCHMARK(BM_CleanUp<&frmmain::removeMissingFiles, floorRemoveMissing>)
    ->Name("BM_RemoveMissingFiles_PairedWithStatAndLeanFloor")->UseManualTime()->Unit(benchmark::kMillisecond);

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
        // The keys made for the Load count in both readings, not in between.
        waitForKeys(win->w->editor());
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
