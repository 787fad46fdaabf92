#pragma once

#include "research/ParsedSignal.h"

namespace corvantine::SignalParser {

/// Reads the desk's answer line by line, taking what it recognises. It never fails; of a repeated key the last counts.
ParsedSignal parse(const QString& raw);

} // namespace corvantine::SignalParser
