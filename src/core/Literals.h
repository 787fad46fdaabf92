#pragma once

#include <QString>

#include <chrono>

namespace corvantine {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

/// The one unit of waits, time-outs and uptime.
using Duration = std::chrono::milliseconds;

} // namespace corvantine
