#pragma once

#include "app/Environment.h"

namespace corvantine {

/// The trader's own home, the real broker and Discord, and the services that this build was configured with. Nothing
/// at run time can send the broker's or Discord's credentials anywhere else.
Environment realEnvironment(Clock& clock, Notifier& notifier);

} // namespace corvantine
