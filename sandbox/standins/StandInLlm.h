#pragma once

#include "core/Outcome.h"

/// A shell script in the place of the `claude` tool.
namespace corvantine::StandInLlm {

/// A well-formed answer of the options desk, for SPY.
QString deskAnswer();

/// Writes the script as `folder`/claude. To the desk's prompt it answers with deskAnswer() for the ticker asked about,
/// with `pause` between lines; any other prompt gets an empty JSON object.
Outcome install(const QString& folder, Duration pause = 0ms);

} // namespace corvantine::StandInLlm
