#pragma once

#include "discord/AlertText.h"
#include "trading/ParsedExit.h"

/// Reads exit alerts, in the forms of docs/alerts.md. Whatever could also be mere talk is no alert.
namespace corvantine::DiscordExitSignalParser {

std::optional<ParsedExit> parse(const QString& message, const TickerSet& knownTickers);

/// Whether a message holds a word of selling, be it an exit alert or not. Such a message is never an entry.
bool speaksOfSelling(const AlertText& text);

} // namespace corvantine::DiscordExitSignalParser
