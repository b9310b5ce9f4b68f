#pragma once
// What the playlist benchmarks' floors share: a minimal model and the lean
// list view over it, placed as the main window places its playlist, and the
// pairing of a program run with a floor run, whose ratio is taken per pair.
#include "app/frmmain.h"
#include "median.h"
#include "playlist/entries.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

// The floors' list: the entries and the text painted for them, nothing more.
class MinimalModel final : public QAbstractListModel {
public:
    playlist::Entries rows;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QFile::decodeName(rows[size_t(index.row())]);
    }
    void changed(int first, int last) { emit dataChanged(index(first), index(last), {Qt::DisplayRole}); }
    void replace(playlist::Entries entries)
    {
        beginResetModel();
        rows = std::move(entries);
        endResetModel();
    }
    // Row i becomes the one that stood at order[i]; every row reported.
    void apply(const std::vector<int>& order)
    {
        playlist::Entries next;
        next.reserve(order.size());
        for (int from : order)
            next.push_back(std::move(rows[size_t(from)]));
        rows = std::move(next);
        changed(0, int(rows.size()) - 1);
    }
    // The rows without those at the given (ascending) positions: the last
    // rows go, and those from the first removed on show new text.
    void remove(const std::vector<int>& removed)
    {
        if (removed.empty())
            return;
        playlist::Entries kept;
        kept.reserve(rows.size() - removed.size());
        auto next = removed.begin();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (next != removed.end() && *next == int(i))
                ++next;
            else
                kept.push_back(std::move(rows[i]));
        }
        beginRemoveRows({}, int(kept.size()), int(rows.size()) - 1);
        rows = std::move(kept);
        endRemoveRows();
        if (removed.front() < int(rows.size()))
            changed(removed.front(), int(rows.size()) - 1);
    }
};

// The least any view must do when rows change text in place: paint again
// those of them in sight. A plain QListView lays out all its rows again.
class LeanListView final : public QListView {
public:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&) override
    {
        const QRect shown = viewport()->rect();
        const QModelIndex firstShown = indexAt(shown.topLeft());
        if (!firstShown.isValid())
            return;
        QModelIndex lastShown = indexAt(QPoint(shown.left(), shown.bottom()));
        if (!lastShown.isValid())
            lastShown = model()->index(model()->rowCount() - 1, 0);
        const int top = std::max(topLeft.row(), firstShown.row());
        const int bottom = std::min(bottomRight.row(), lastShown.row());
        if (top <= bottom)
            viewport()->update(visualRect(model()->index(top, 0)).united(visualRect(model()->index(bottom, 0))));
    }
};

// Lets a view lay out and paint what changed, as after a real click.
inline void settle() { QCoreApplication::processEvents(); }

// Outside the timing, after a view was given its list back: one pass would
// leave the layout a model reset asks for (on a timer) and the paint after
// it, and they would land in whatever is timed next, the other side's run.
// Every event due is handled until none is left (at most a second).
inline void settleAll() { QCoreApplication::processEvents(QEventLoop::AllEvents, 1000); }

// A list of the playlist's size, place and font over the minimal model, in a
// window of the main window's size (the window's whole image goes out at each
// paint), set up as Qt's own documentation advises for long lists of single
// lines.
template <class View>
struct FloorView {
    MinimalModel model;
    QWidget window;
    View* view = new View;

    explicit FloorView(const frmmain& main)
    {
        const QListView& program = *main.lst_mp3;
        window.setFont(main.font());
        window.resize(main.size());
        view->setParent(&window);
        view->setGeometry(QRect(program.mapTo(&main, QPoint(0, 0)), program.size()));
        view->setUniformItemSizes(true);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setFont(program.font());
        view->setModel(&model);
        window.show();
        settle();
    }
    void clearCurrent() { view->selectionModel()->clear(); }
};

// A program run and a floor run, one after the other in each round, each
// timed on its own. The benchmark's time is the program's; the counters are
// the medians of each side and the median of the rounds' ratios, so that a
// round slowed by the machine weighs once, on both sides alike.
class Paired {
public:
    template <class Work>
    static double timed(const Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    void add(benchmark::State& state, double programMs, double floorMs)
    {
        m_program.push_back(programMs);
        m_floor.push_back(floorMs);
        state.SetIterationTime(programMs / 1000.0);
    }
    void report(benchmark::State& state)
    {
        if (m_program.empty())
            return;
        std::vector<double> ratios;
        for (size_t i = 0; i < m_program.size(); ++i)
            ratios.push_back(m_floor[i] > 0 ? m_program[i] / m_floor[i] : 0.0);
        state.counters["program_ms"] = median(m_program);
        state.counters["floor_ms"] = median(m_floor);
        state.counters["ratio"] = median(ratios);
        state.counters["rounds"] = double(m_program.size());
    }

private:
    std::vector<double> m_program;
    std::vector<double> m_floor;
};

} // namespace benchsupport
