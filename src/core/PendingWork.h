#pragma once

#include <QtGlobal>

#include <atomic>

namespace corvantine {

/// Marks, while it lives, work outside the event loop that will end without the clock moving: a request in flight, a
/// worker thread. ManualClock waits for it before each step, which is what makes a run repeat exactly.
class PendingWork
{
public:
    /// `parked` offsets one `running`: a stand-in server uses it for a request that it holds until a later time.
    enum class Kind { running = 1, parked = -1 };

    explicit PendingWork(Kind kind = Kind::running)
        : m_weight(static_cast<int>(kind))
    {
        s_count += m_weight;
    }
    ~PendingWork() { s_count -= m_weight; }
    Q_DISABLE_COPY_MOVE(PendingWork)

    static bool any() { return s_count > 0; }

private:
    static inline std::atomic<int> s_count = 0;
    int m_weight;
};

} // namespace corvantine
