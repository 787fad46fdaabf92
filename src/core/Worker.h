#pragma once

#include "core/Task.h"

#include <functional>

namespace corvantine {

/// Runs `work` on a thread of its own, so that the window need not wait for it, and ends with it or with what it threw.
/// The work may outlive its caller: it must own whatever it touches.
Task<> runOnWorker(std::function<void()> work);

/// As above, for work that has a result.
template <typename T>
Task<T> computeOnWorker(std::function<T()> work)
{
    const auto result = std::make_shared<T>();
    co_await runOnWorker([result, work] { *result = work(); });
    co_return std::move(*result);
}

} // namespace corvantine
