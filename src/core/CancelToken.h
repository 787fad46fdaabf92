#pragma once

#include "core/Task.h"

#include <memory>

namespace corvantine {

/// Tells a running task whether it is still wanted. A default-made token is never cancelled.
class CancelToken
{
public:
    bool cancelled() const { return m_cancelled && *m_cancelled; }
    void throwIfCancelled() const
    {
        if (cancelled())
            throw Cancelled{};
    }

private:
    friend class CancelSource;
    std::shared_ptr<bool> m_cancelled;
};

/// Hands out the token of the current run of some work, of which only the latest counts.
/// Cancelling only marks the token: it never runs the cancelled task's code.
class CancelSource
{
public:
    CancelSource() = default;
    ~CancelSource() { cancel(); }
    Q_DISABLE_COPY_MOVE(CancelSource)

    /// Cancels the current run and begins a new one.
    CancelToken renew()
    {
        cancel();
        return token();
    }

    /// The token that the next cancel() or renew() will cancel.
    CancelToken token()
    {
        if (!m_token.m_cancelled)
            m_token.m_cancelled = std::make_shared<bool>(false);
        return m_token;
    }

    void cancel()
    {
        if (const auto cancelled = std::exchange(m_token.m_cancelled, nullptr))
            *cancelled = true;
    }

private:
    CancelToken m_token;
};

} // namespace corvantine
