#include "core/Task.h"

namespace corvantine {
namespace {

Task<> supervise(Task<> task)
{
    try {
        co_await task;
    } catch (const Cancelled&) {
        // Its owner is gone or it was replaced: there is nobody to tell.
    } catch (const std::exception& error) {
        qCritical("A background task failed: %s", error.what());
    }
}

} // namespace

void spawn(Task<> task)
{
    supervise(std::move(task));
}

} // namespace corvantine
