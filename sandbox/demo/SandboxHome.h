#pragma once

#include "demo/SandboxOptions.h"
#include "demo/StandInWorld.h"

/// What the sandbox does to its home each time it starts, before the desk is made on it.
namespace corvantine::SandboxHome {

/// Writes into a new home what a trader would have set up and traded. A file that cannot be written throws.
void seed(const QString& homeFolder, const StandInWorld& world, const SandboxOptions& options);
/// Points the addresses that seeding wrote into a used home at this world's stand-ins, which listen on new ports each
/// time, and leaves any other that the trader set. A file that cannot be written throws.
void pointAtStandIns(const QString& homeFolder, const StandInWorld& world);

} // namespace corvantine::SandboxHome
