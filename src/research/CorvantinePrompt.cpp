/*
 * Fills the prompt template in the resources with the run's inputs, by replacing each marker with
 * its text.
 */
#include "research/CorvantinePrompt.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <QResource>

namespace corvantine::CorvantinePrompt {

QString build(const Inputs& inputs, const QDateTime& now)
{
    // The desk works in New York time, so the instant is converted and the zone's short name
    // follows daylight time on that date.
    const QString date = qformat("{} {}", Dates::format(now, Dates::newYork(), u"dddd, MMMM d, yyyy 'at' h:mm AP"),
                                 Dates::newYork().isDaylightTime(now) ? "EDT" : "EST");
    // The default account of 10000 at 0.02 gives "$200.00 (2.0% of $10000)".
    const QString budget = qformat("${:.2f} ({:.1f}% of ${:.0f})", inputs.accountSize * inputs.maxRiskPct,
                                   inputs.maxRiskPct * 100, inputs.accountSize);

    // The ticker goes in last: it is the only typed text, and must not be read for markers.
    return QString::fromUtf8(QResource(u":/research/DeskPrompt.txt"_s).uncompressedData())
        .replace(u"«date»"_s, date)
        .replace(u"«account»"_s, qformat("{:.0f}", inputs.accountSize))
        .replace(u"«budget»"_s, budget)
        .replace(u"«horizon»"_s, toText(inputs.horizon))
        .replace(u"«vol»"_s, toText(inputs.ivPreference))
        .replace(u"«TICKER»"_s, inputs.ticker.toUpper());
}

} // namespace corvantine::CorvantinePrompt
