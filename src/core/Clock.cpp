#include "core/Clock.h"

namespace corvantine {

Clock::~Clock()
{
    // Dropping a sleep unwinds its task, which may stop other timers: take them out one at a time.
    while (!m_timers.empty())
        m_timers.extract(m_timers.begin());
}

Task<> Clock::sleep(Duration duration, CancelToken token)
{
    token.throwIfCancelled();
    auto elapsed = [&] {
        const Completion<> completion;
        schedule(duration, [completion] { completion.resolve(); });
        return completion.task();
    }();
    co_await elapsed;
    token.throwIfCancelled();
}

std::optional<Duration> Clock::nextDue() const
{
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

void Clock::fireNext()
{
    m_timers.extract(m_timers.begin()).mapped()();
}

Clock::Slot Clock::schedule(Duration delay, std::function<void()> action)
{
    constexpr Duration longest = 24h * 365;
    const Slot slot{awakeTime() + std::clamp(delay, 0ms, longest), m_nextSerial++};
    m_timers.emplace(slot, std::move(action));
    scheduleChanged();
    return slot;
}

} // namespace corvantine
