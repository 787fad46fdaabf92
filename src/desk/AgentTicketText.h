#pragma once

#include "desk/Tone.h"
#include "research/ParsedSignal.h"

/// The tones and wording of the options desk's trade ticket.
namespace corvantine::AgentTicketText {

/// A wait is amber, a trade opened for a debit green, and any other plain.
Tone headerTint(SignalAction action, OptionsStrategy strategy);
Tone biasColor(const QString& text);
Tone confColor(const QString& text);
TonedText verdictBadge(Verdict verdict);
/// Labels with their prices, for the levels that the answer gave.
QList<std::pair<QString, QString>> levelRows(const KeyLevels& levels);
/// Empty when the answer names no date.
QString earningsChip(const NewsImpact& news);

} // namespace corvantine::AgentTicketText
