/*
 * Gathers many change signals into one queued update. schedule() marks the owner stale, and run()
 * clears the mark either from the event loop or when the owner is next shown.
 */
#include "ui/kit/Watcher.h"

#include <QEvent>

namespace corvantine {

Watcher::Watcher(QWidget& owner, std::initializer_list<Source> sources, Action update)
    : QObject(&owner)
    , m_owner(owner)
    , m_update(std::move(update))
{
    for (const Source& source : sources)
        source.attach(this);
    owner.installEventFilter(this);
}

void Watcher::schedule()
{
    // The mark is set even for a hidden owner, since eventFilter() relies on it at the next Show.
    if (std::exchange(m_stale, true) || !m_owner.isVisible())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // By now run() may have been called directly, or the owner hidden.
            if (m_stale && m_owner.isVisible())
                run();
        },
        Qt::QueuedConnection);
}

void Watcher::run()
{
    m_stale = false;
    m_update();
}

void Watcher::scheduleAround(const QWidget& control)
{
    for (const QWidget* widget = &control; widget; widget = widget->parentWidget()) {
        const auto watchers = widget->findChildren<Watcher*>(Qt::FindDirectChildrenOnly);
        for (Watcher* watcher : watchers)
            watcher->schedule();
        if (!watchers.isEmpty())
            return;
    }
}

bool Watcher::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show && m_stale)
        run();
    return false;
}

} // namespace corvantine
