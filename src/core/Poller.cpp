#include "core/Poller.h"

namespace corvantine {

void Poller::start(Duration interval, Pass pass)
{
    m_running = true;
    spawn(loop(interval, std::move(pass), m_run.renew()));
}

void Poller::stop()
{
    m_running = false;
    m_run.cancel();
}

Task<> Poller::loop(Duration interval, Pass pass, CancelToken token)
{
    while (!token.cancelled()) {
        try {
            co_await pass(token);
        } catch (const std::exception& error) {
            // A pass reports its own failures. One that slips through must not end the polling: exits depend on it.
            qCritical("A poll failed: %s", error.what());
        }
        co_await m_clock.sleep(interval, token);
    }
}

} // namespace corvantine
