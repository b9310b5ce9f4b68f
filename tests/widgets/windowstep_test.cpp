// A window's step off the interface thread: a quick answer taken at once; a
// slow one behind a window-modal dialog that Escape cancels only when the
// step can be cancelled; a cancelled step's late answer, and any answer for
// a window that is gone, dropped.
#include "app/windowstep.h"

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Work that answers only once the test lets it.
struct Gate {
    // Released by the work once it runs on the pool's thread. A test acquires it first, so that
    // what it checks next happens while the work is held at open.
    QSemaphore entered;
    QSemaphore open;
    // Written on the pool's thread and read on the test's, hence atomic. It is sampled after open
    // is acquired, so it tells whether a stop was requested while the work was held.
    std::atomic<bool> sawStop{false};
};

// The returned work keeps its own reference to the gate, so the semaphores last as long as the
// work does, even past the test's own pointer.
auto gatedWork(const std::shared_ptr<Gate>& gate, int answer)
{
    return [gate, answer](const std::function<void(int)>& progressed, const platform::Stop& stop) {
        gate->entered.release();
        progressed(1);
        gate->open.acquire();
        gate->sawStop = stop.requested();
        return answer;
    };
}

// Null when there is no dialog. The search covers only the window's children, so the dialog must
// be parented to the window to be found.
app::StepProgress* dialogOf(QWidget& window) { return window.findChild<app::StepProgress*>(); }

bool waitFor(const std::function<bool()>& done)
{
    // Gives up after about 10 seconds of 10 ms turns. qWait runs the event loop, which a plain
    // sleep would not, so posted answers and progress can arrive between checks.
    for (int waited = 0; !done() && waited < 10000; waited += 10)
        QTest::qWait(10);
    return done();
}

class Step : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("Window"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { pool.waitForDone(); }

    QWidget window;
    QThreadPool pool;
    std::vector<std::optional<int>> answers;
};

TEST_F(Step, AQuickAnswerIsTakenBeforeTheStepReturnsWithNoDialog)
{
    app::runStep(&window, {QStringLiteral("Working..."), QString(), 0, QString()},
                 [](const std::function<void(int)>&, const platform::Stop&) { return 7; },
                 [this](std::optional<int> answer) { answers.push_back(answer); }, &pool);
    // No events have run since the call, so the 7 can only have been delivered inside runStep.
    EXPECT_EQ(answers, (std::vector<std::optional<int>>{7}));
    EXPECT_EQ(dialogOf(window), nullptr);
    QTest::qWait(50); // the work's own post comes later and changes nothing
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Step, ASlowStepHoldsTheWindowUnderAModalDialogThatEscapeCannotCloseWhenItCannotBeCancelled)
{
    auto gate = std::make_shared<Gate>();
    // The empty second text is what makes this step one that cannot be cancelled; the last text
    // becomes the dialog's object name.
    app::runStep(&window, {QStringLiteral("Saving..."), QString(), 0, QStringLiteral("busy")}, gatedWork(gate, 5),
                 [this](std::optional<int> answer) { answers.push_back(answer); }, &pool);
    ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    app::StepProgress* dialog = dialogOf(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(answers.empty());
    // The dialog exists as soon as runStep returns but may be shown later, so visibility is
    // polled.
    EXPECT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("busy"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Saving..."));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    gate->open.release();
    EXPECT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::optional<int>>{5}));
    EXPECT_FALSE(gate->sawStop);
    EXPECT_TRUE(waitFor([&] { return dialogOf(window) == nullptr; }));
}

TEST_F(Step, EscapeCancelsACancellableStepAtOnceAndItsLateAnswerIsDropped)
{
    auto gate = std::make_shared<Gate>();
    app::runStep(&window, {QStringLiteral("Checking..."), QStringLiteral("Cancel"), 10, QString()},
                 gatedWork(gate, 5), [this](std::optional<int> answer) { answers.push_back(answer); }, &pool);
    ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    app::StepProgress* dialog = dialogOf(window);
    ASSERT_NE(dialog, nullptr);
    // The 1 is reported from the pool's thread before the work blocks, so it needs turns of the
    // event loop to reach the dialog.
    EXPECT_TRUE(waitFor([&] { return dialog->isVisible() && dialog->value() == 1; })) << dialog->value();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Checked with the gate still shut and no wait: the empty answer comes from the key press
    // itself, not from the work ending.
    EXPECT_EQ(answers, (std::vector<std::optional<int>>{std::nullopt}));
    gate->open.release();
    // The order matters: the work ends first, then events run, so a late 5 would have had its
    // chance to make the answers {nullopt, 5}.
    pool.waitForDone();
    QTest::qWait(50);
    EXPECT_TRUE(gate->sawStop);
    EXPECT_EQ(answers.size(), 1u) << "the late answer was taken";
    EXPECT_TRUE(waitFor([&] { return dialogOf(window) == nullptr; }));
}

TEST(StepOfAWindowThatIsGone, NeverAnswers)
{
    // Declared outside the inner scope so that the pool, and the work held in it, outlive the
    // window.
    QThreadPool pool;
    auto gate = std::make_shared<Gate>();
    auto answered = std::make_shared<bool>(false);
    {
        QWidget window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        app::runStep(&window, {QStringLiteral("Checking..."), QStringLiteral("Cancel"), 0, QString()},
                     gatedWork(gate, 5), [answered](std::optional<int>) { *answered = true; }, &pool);
        // The work must have started before the scope ends, so that the window is destroyed in the
        // middle of a step.
        ASSERT_TRUE(gate->entered.tryAcquire(1, 10000));
    }
    gate->open.release();
    pool.waitForDone();
    QTest::qWait(50);
    EXPECT_FALSE(*answered);
}

} // namespace
