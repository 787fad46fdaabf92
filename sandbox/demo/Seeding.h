#pragma once

#include "demo/StandInWorld.h"

/// Writes into an empty home what a trader would have set up and traded, before a desk is started on it.
/// A file that cannot be written throws.
namespace corvantine::Seeding {

void brokerCredentials(const QString& homeFolder);
/// The monitor reads the stand-in's alert channel, and the webhook and the bot report to the stand-in.
void discord(const QString& homeFolder, const StandInWorld& world);
/// Auto scan and auto buy are on, with limits that let the simulated market's contracts through.
void autoTrading(const QString& homeFolder, const StandInWorld& world);
/// Closed trades of the past weeks, and open positions bought near the simulated market's present prices.
void book(const QString& homeFolder, const StandInWorld& world, qsizetype closedCount, qsizetype openCount);

} // namespace corvantine::Seeding
