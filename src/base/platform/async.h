#pragma once
// The one way work leaves the interface thread: it runs on a thread pool, and
// what it sends back (its result, and any batches or progress it posts on the
// way) reaches a context object on that object's own thread, in the order it
// was sent. A context that is gone gets nothing: no check of a dangling
// pointer is ever needed in the code that receives.
//
//     platform::runAsync(this, [path] { return readList(path); },
//                        [this](List list) { show(std::move(list)); });
//
//     auto stop = platform::runAsync(this, [](const platform::Poster& post, const platform::Stop& stop) {
//         while (!stop.requested()) post([batch] { ... });   // runs on the context's thread
//         return done;
//     }, [this](Done done) { ... });
//     ...
//     stop.request();                                          // the work sees it at its next look
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace platform {

// Shared between a context and the work it started: posts reach the context
// while it lives; once it is destroyed, later posts are dropped and posts
// still waiting in its thread's queue are discarded with it.
class ContextLink {
public:
    explicit ContextLink(QObject* context);
    ContextLink(const ContextLink&) = delete;
    ContextLink& operator=(const ContextLink&) = delete;
    ~ContextLink();
    // Any thread. False when the context is gone (fn then never runs).
    template <class Fn>
    bool post(Fn fn)
    {
        // std::function copies what it holds; the work's own state need not be copyable.
        auto held = std::make_shared<Fn>(std::move(fn));
        return postFunction([held] { (*held)(); });
    }
    bool alive() const;

private:
    friend std::shared_ptr<ContextLink> linkTo(QObject* context);
    bool postFunction(std::function<void()> fn);
    mutable std::mutex m_mutex;
    QObject* m_context;
    QMetaObject::Connection m_watch;
};

// What work uses to send something to its context. Cheap to copy.
class Poster {
public:
    explicit Poster(std::shared_ptr<ContextLink> link) : m_link(std::move(link)) {}
    // Runs fn on the context's thread later; nothing when the context is gone.
    template <class Fn>
    bool operator()(Fn fn) const { return m_link->post(std::move(fn)); }
    bool contextAlive() const { return m_link->alive(); }

private:
    std::shared_ptr<ContextLink> m_link;
};

// A flag the interface thread raises and the work reads when it can stop.
class Stop {
public:
    Stop() : m_flag(std::make_shared<std::atomic_bool>(false)) {}
    void request() const { m_flag->store(true, std::memory_order_relaxed); }
    bool requested() const { return m_flag->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

std::shared_ptr<ContextLink> linkTo(QObject* context);

namespace detail {

template <class Work>
decltype(auto) callWork(Work& work, const Poster& post, const Stop& stop)
{
    if constexpr (std::is_invocable_v<Work&, const Poster&, const Stop&>)
        return work(post, stop);
    else if constexpr (std::is_invocable_v<Work&, const Poster&>)
        return work(post);
    else if constexpr (std::is_invocable_v<Work&, const Stop&>)
        return work(stop);
    else
        return work();
}

} // namespace detail

// Runs work on pool (the application's pool by default); then runs on
// context's thread with work's result (or with nothing when work returns
// void), after everything work posted. Work may take a Poster, a Stop, both
// (in that order) or nothing. Returns the Stop that work sees.
template <class Work, class Then>
Stop runAsync(QObject* context, Work work, Then then, QThreadPool* pool = nullptr)
{
    Stop stop;
    auto link = linkTo(context);
    auto task = [link, stop, work = std::move(work), then = std::move(then)]() mutable {
        const Poster post(link);
        using Result = decltype(detail::callWork(work, post, stop));
        if constexpr (std::is_void_v<Result>) {
            detail::callWork(work, post, stop);
            post([then = std::move(then)]() mutable { then(); });
        } else {
            auto result = std::make_shared<Result>(detail::callWork(work, post, stop));
            post([then = std::move(then), result]() mutable { then(std::move(*result)); });
        }
    };
    auto held = std::make_shared<decltype(task)>(std::move(task));
    (pool ? pool : QThreadPool::globalInstance())->start([held] { (*held)(); });
    return stop;
}

} // namespace platform
