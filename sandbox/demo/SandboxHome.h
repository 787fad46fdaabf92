#pragma once

#include "demo/SandboxOptions.h"
#include "demo/StandInWorld.h"

/// What the sandbox does to its home each time it starts, before the desk is made on it.
namespace corvantine::SandboxHome {

/// The newest instant among the desk's records in the home: when its positions were opened, added to and closed, when
/// its log entries, alerts, journal ideas, generated signals and scan were made, and when it last set out to buy a
/// contract or sent a recap. None for a new home.
std::optional<QDateTime> newestRecord(const QString& homeFolder);

/// Where the sandbox's clock starts: at `--now` when it is given, and otherwise at `duringMarketHours(systemNow)`,
/// or, when the home holds a record as late as that, after its newest record, so that time never runs backwards.
QDateTime clockStart(const SandboxOptions& options, const QDateTime& systemNow);
/// `start`, or when it is not after `newestRecord`, a minute later than that record, if the market is then open for
/// another hour, and otherwise the middle of the next weekday's morning.
QDateTime after(const QDateTime& start, const std::optional<QDateTime>& newestRecord);

/// Writes into a new home what a trader would have set up and traded. A file that cannot be written throws.
void seed(const QString& homeFolder, const StandInWorld& world, const SandboxOptions& options);
/// Points the addresses that seeding wrote into a used home at this world's stand-ins, which listen on new ports each
/// time, and leaves any other that the trader set. A file that cannot be written throws.
void pointAtStandIns(const QString& homeFolder, const StandInWorld& world);

} // namespace corvantine::SandboxHome
