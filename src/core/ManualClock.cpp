#include "core/ManualClock.h"

#include "core/PendingWork.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace corvantine {

ManualClock::ManualClock(const QDateTime& start, const QTimeZone& localZone)
    : m_now(start.toUTC())
    , m_localZone(localZone)
{}

void ManualClock::settle()
{
    // Loopback delivers at once, so a few idle turns mean that no frame is on its way.
    constexpr int idleTurns = 3;
    const QDeadlineTimer deadline(60s);
    for (int idle = 0; idle < idleTurns; ++idle) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
            idle = 0;
        } else if (PendingWork::any()) {
            idle = 0;
            QThread::usleep(20);
        }
        if (deadline.hasExpired())
            throw Error(u"The work in flight never settled."_s);
    }
}

void ManualClock::advance(Duration duration)
{
    advanceUntil([] { return false; }, duration);
}

bool ManualClock::advanceUntil(const std::function<bool()>& done, Duration limit)
{
    const Duration end = m_awake + limit;
    for (settle(); !done(); settle()) {
        const auto due = nextDue();
        if (!due || *due > end) {
            moveTo(end);
            return done();
        }
        moveTo(*due);
        fireNext();
    }
    return true;
}

void ManualClock::suspend(Duration duration)
{
    m_asleep += duration;
    m_now = m_now.addMSecs(duration.count());
}

void ManualClock::moveTo(Duration awake)
{
    m_now = m_now.addMSecs((awake - m_awake).count());
    m_awake = awake;
}

} // namespace corvantine
