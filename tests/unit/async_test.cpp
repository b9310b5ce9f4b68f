// Work off the interface thread: what it sends comes back in order on the
// context's thread, and nothing reaches a context that is gone.
#include "platform/async.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The posts and the result handler both append to seen on the context's thread, so the vector
// needs no lock. workedElsewhere is atomic because the worker thread writes it.
TEST(Async, PostsThenTheResultArriveInOrderOnTheContextsThread)
{
    QObject context;
    std::vector<int> seen;
    bool done = false;
    std::atomic_bool workedElsewhere = false;
    platform::runAsync(&context, [&workedElsewhere, &seen](const platform::Poster& post) {
        workedElsewhere = QThread::currentThread() != qApp->thread();
        for (int i = 0; i < 1000; ++i)
            post([i, &seen] {
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                seen.push_back(i);
            });
        // The result follows posts 0 to 999 as the value 1000, so each of the 1001 elements must
        // equal its own index.
        return std::make_unique<int>(1000); // a result that only moves
    }, [&](std::unique_ptr<int> result) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        seen.push_back(*result);
        done = true;
    });
    // qWaitFor() runs the event loop, without which nothing queued for this thread would be
    // delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
    EXPECT_TRUE(workedElsewhere);
    ASSERT_EQ(seen.size(), 1001u);
    for (int i = 0; i <= 1000; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
}

// Two semaphores fix the order: the first post is queued, the context is deleted, and then the
// second post is tried.
TEST(Async, AContextThatIsGoneGetsNothing)
{
    QSemaphore started, release;
    int received = 0;
    std::atomic_bool postRefused = false;
    auto* context = new QObject;
    platform::runAsync(context, [&](const platform::Poster& post) {
        post([&received] { ++received; }); // queued before the context goes: dropped with it
        started.release();
        release.acquire();
        postRefused = !post([&received] { ++received; });
    }, [&received] { ++received; });
    started.acquire();
    delete context;
    // Released only after the delete, so the second post is certain to find the context gone and
    // must return false.
    release.release();
    // The work refers to locals of this test, so it has to end before they do. The two calls after
    // it would deliver a callback that had wrongly stayed queued.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(postRefused);
    EXPECT_EQ(received, 0);
}

TEST(Async, ContextsDestroyedWhileManyTasksPostAreNeverReached)
{
    // Under the address sanitizer a post that reached a deleted context fails here.
    std::atomic_int delivered = 0;
    for (int round = 0; round < 50; ++round) {
        auto* context = new QObject;
        for (int task = 0; task < 4; ++task)
            platform::runAsync(context, [&delivered, context](const platform::Poster& post) {
                // The callback writes to the context, so a late delivery touches freed memory
                // instead of passing unnoticed.
                for (int i = 0; i < 200; ++i)
                    post([&delivered, context] { context->setObjectName(QStringLiteral("alive")); ++delivered; });
            }, [] {});
        QCoreApplication::processEvents();
        delete context;
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // At most 50 * 4 * 200 = 40000 posts can arrive; how many do depends on timing, so the number
    // is reported and not checked.
    SUCCEED() << delivered.load() << " posts delivered while their contexts lived";
}

TEST(Async, TheWorkSeesAStopRequestedFromTheInterfaceThread)
{
    QObject context;
    QSemaphore running;
    // -1 means no result yet. The work may return 0 when it sees the stop at its first look, so
    // the wait below accepts zero.
    int loops = -1;
    const platform::Stop stop = platform::runAsync(&context, [&running](const platform::Stop& stop) {
        running.release();
        int n = 0;
        while (!stop.requested())
            ++n, QThread::yieldCurrentThread();
        return n;
    }, [&loops](int n) { loops = n; });
    // Waits until the work is running, so that the stop reaches work in progress and not work
    // still in the queue.
    running.acquire();
    stop.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loops >= 0; }));
}

} // namespace
