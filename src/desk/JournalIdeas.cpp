/*
 * Words the premiums and direction of a journal idea and reads back a typed premium, keeping an
 * absent value distinct from zero.
 */
#include "desk/JournalIdeas.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine::Journal {

QString premiumText(std::optional<double> premium, const QString& missing)
{
    return premium ? qformat("{:.2f}", *premium) : missing;
}

std::optional<double> parsePremium(const QString& text)
{
    return parseNumber(trimmedBlanks(text));
}

TonedText premiumChange(const PaperJournalEntry& idea)
{
    const double entry = idea.entryPremium.value_or(0);
    // A missing entry premium became 0 above, so this one test covers it and also keeps the
    // division below from a zero or negative base.
    if (entry <= 0 || !idea.exitPremium)
        return {Fmt::dash, Tone::positive};
    const double change = (*idea.exitPremium - entry) / entry;
    return {Fmt::signedPct(change, 1), signTone(change, Tone::positive)};
}

TonedText ideaDirection(const PaperJournalEntry& idea)
{
    return {idea.direction, idea.direction == u"CALL" ? Tone::positive : Tone::negative};
}

} // namespace corvantine::Journal
