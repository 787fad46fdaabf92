#pragma once

#include "core/Clock.h"

namespace corvantine {

/// Runs a pass at once, and again `interval` after each pass has ended, until it is stopped or restarted.
/// A pass that must publish nothing once it has been replaced checks its token after every wait.
class Poller : public QObject
{
public:
    using Pass = std::function<Task<>(CancelToken)>;

    /// How often every price poll asks the broker.
    static constexpr Duration priceInterval = 5s;

    explicit Poller(Clock& clock)
        : m_clock(clock)
    {}

    void start(Duration interval, Pass pass);
    void stop();
    bool isRunning() const { return m_running; }

private:
    Task<> loop(Duration interval, Pass pass, CancelToken token);

    Clock& m_clock;
    CancelSource m_run;
    bool m_running = false;
};

} // namespace corvantine
