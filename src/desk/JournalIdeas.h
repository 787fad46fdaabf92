#pragma once

#include "desk/Tone.h"
#include "trading/PaperJournalEntry.h"

namespace corvantine::Journal {

/// "2.50", or `missing`.
QString premiumText(std::optional<double> premium, const QString& missing = {});
/// The premium that the trader typed. Nothing unless the text, blanks aside, is one finite number.
std::optional<double> parsePremium(const QString& text);
/// "+50.0%": the change of the premium alone, without fees or quantity.
TonedText premiumChange(const PaperJournalEntry& idea);
TonedText ideaDirection(const PaperJournalEntry& idea);

} // namespace corvantine::Journal
