#pragma once
// A step of a window that runs off the interface thread (Remove Missing
// Files' check, a save). An answer that comes at once (local files) is taken
// at once, as if the step had run here. A slower one leaves the window busy
// the way a modal step does: a window-modal progress dialog is open and the
// window takes no input but the dialog's, while the interface thread keeps
// painting and takes what reaches the window from outside.
#include "platform/async.h"

#include <QPointer>
#include <QProgressDialog>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

class QProgressBar;
class QThreadPool;

namespace app {

// The dialog of a step that takes a while. Escape and a close cancel a step
// that can be cancelled and do nothing to one that cannot.
class StepProgress final : public QProgressDialog {
    Q_OBJECT
public:
    // cancel: the button's caption; empty for a step that cannot be cancelled.
    // maximum 0: a busy bar with no count.
    StepProgress(QWidget* window, const QString& label, const QString& cancel, int maximum);
    // Moves the bar on, never back (parts report from several threads).
    // Unlike setValue it handles no events, so it may run from any post.
    void advanceTo(int value);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_bar;
    bool m_cancellable;
};

struct StepLook {
    QString label;
    QString cancel; // empty: the step cannot be cancelled
    int maximum = 0;
    QString objectName;
};

namespace detail {

// What the work hands to the interface thread, taken there at most once:
// at once when it comes quickly, or when the work's post arrives.
template <class Result>
struct StepState {
    QSemaphore answered;
    std::mutex mutex;
    std::optional<Result> result;
    bool over = false; // taken, or dropped by a cancel (interface thread)
    QPointer<StepProgress> dialog;
    // The most the work has reported, and whether a post will show it.
    std::atomic<int> latest{0};
    std::atomic<bool> pending{false};

    void give(Result value)
    {
        {
            const std::lock_guard lock(mutex);
            result = std::move(value);
        }
        answered.release();
    }
    std::optional<Result> take()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(result, std::nullopt);
    }
    void closeDialog()
    {
        if (StepProgress* shown = dialog.data()) {
            dialog.clear();
            shown->reset(); // its timer would show it again
            shown->hide();
            shown->deleteLater();
        }
    }
};

// How long the interface thread waits for a quick answer before the dialog
// opens: local files answer well within it.
constexpr int kQuickAnswerMs = 150;

} // namespace detail

// Runs work(progressed, stop) on pool (the application's by default) as a
// step of window. progressed(n), from any thread, moves the dialog's bar.
// done runs on window's thread with work's result, or with nothing when the
// user cancelled (a cancel raises stop; the work's late result is dropped).
// done never runs once window is gone.
template <class Work, class Done>
void runStep(QWidget* window, const StepLook& look, Work work, Done done, QThreadPool* pool = nullptr)
{
    using Progressed = std::function<void(int)>;
    using Result = std::invoke_result_t<Work&, const Progressed&, const platform::Stop&>;
    using State = detail::StepState<Result>;
    auto state = std::make_shared<State>();
    auto finish = std::make_shared<Done>(std::move(done));
    const platform::Stop stop = platform::runAsync(
        window,
        [state, work = std::move(work)](const platform::Poster& post, const platform::Stop& stop) mutable {
            const Progressed progressed = [state, post](int value) {
                // One post at a time, which shows the latest count: a quick
                // step posts once, a slow one as often as the window takes it.
                int seen = state->latest.load();
                while (value > seen && !state->latest.compare_exchange_weak(seen, value)) {
                }
                if (state->pending.exchange(true))
                    return;
                post([state] {
                    state->pending = false;
                    if (StepProgress* shown = state->dialog.data())
                        shown->advanceTo(state->latest.load());
                });
            };
            state->give(work(progressed, stop));
        },
        [state, finish] {
            if (state->over)
                return;
            state->over = true;
            state->closeDialog();
            (*finish)(state->take());
        },
        pool);
    if (state->answered.tryAcquire(1, detail::kQuickAnswerMs)) {
        state->over = true;
        (*finish)(state->take());
        return;
    }
    auto* dialog = new StepProgress(window, look.label, look.cancel, look.maximum);
    dialog->setObjectName(look.objectName);
    dialog->setWindowTitle(window->windowTitle());
    state->dialog = dialog;
    QObject::connect(dialog, &QProgressDialog::canceled, window, [state, finish, stop] {
        if (state->over)
            return;
        // A check stuck on a dead share is left to end on its own.
        stop.request();
        state->over = true;
        state->closeDialog();
        (*finish)(std::optional<Result>());
    });
    dialog->open();
}

} // namespace app
