#include "platform/async.h"

#include <QMetaObject>

namespace platform {

ContextLink::ContextLink(QObject* context) : m_context(context) {}

ContextLink::~ContextLink()
{
    // Long-lived contexts start many tasks; each link's watch goes with it.
    QObject::disconnect(m_watch);
}

std::shared_ptr<ContextLink> linkTo(QObject* context)
{
    auto link = std::make_shared<ContextLink>(context);
    std::weak_ptr<ContextLink> weak = link;
    // Emitted on the context's own thread as it is destroyed, before Qt drops
    // the events still queued for it: a post either lands before this (and is
    // dropped with the queue) or sees the context gone.
    link->m_watch = QObject::connect(context, &QObject::destroyed, [weak] {
        if (const auto held = weak.lock()) {
            const std::lock_guard lock(held->m_mutex);
            held->m_context = nullptr;
        }
    });
    return link;
}

bool ContextLink::postFunction(std::function<void()> fn)
{
    const std::lock_guard lock(m_mutex);
    if (!m_context)
        return false;
    QMetaObject::invokeMethod(m_context, std::move(fn), Qt::QueuedConnection);
    return true;
}

bool ContextLink::alive() const
{
    const std::lock_guard lock(m_mutex);
    return m_context != nullptr;
}

} // namespace platform
