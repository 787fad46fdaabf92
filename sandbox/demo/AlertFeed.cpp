#include "demo/AlertFeed.h"

#include "core/Text.h"

namespace corvantine {
namespace {

constexpr std::array alertedTickers{u"NVDA", u"AMD", u"PLTR", u"AMZN", u"HOOD",
                                    u"UBER", u"BAC", u"SOFI", u"DIS",  u"INTC"};
constexpr Duration alertInterval = 45s;
constexpr qsizetype mostHeldByAlerter = 5;

} // namespace

void AlertFeed::goOnAfter(const QList<DetectedSignal>& listed)
{
    for (const DetectedSignal& alert : listed) {
        if (alert.channelId != StandInWorld::alertChannel)
            continue;
        for (qsizetype index = 0; index < qsizetype(alertedTickers.size()); ++index) {
            if (alert.ticker == QStringView(alertedTickers[index])) {
                // After AMD, at index 1, the count becomes 2 and PLTR is next. After INTC it
                // becomes 10, which the remainder in postEntry() turns back into NVDA.
                m_entries = index + 1;
                return;
            }
        }
    }
}

Task<> AlertFeed::run()
{
    for (const Duration pause : {800ms, 400ms, 400ms}) {
        co_await m_world.clock.sleep(pause);
        postEntry();
    }
    for (;;) {
        co_await m_world.clock.sleep(alertInterval);
        // Three entries are held at first, so two more follow. From then on a sale down to four
        // and an entry back to five take turns.
        if (m_held.size() < mostHeldByAlerter) {
            postEntry();
        } else {
            const OptionContract left = m_held.takeFirst();
            m_world.discord.postMessage(StandInWorld::alertChannel,
                                        qformat("Sold ${} {}s", left.underlying, toText(left.optionType).toLower()));
        }
    }
}

void AlertFeed::postEntry()
{
    const QString ticker = QString::fromUtf16(alertedTickers[m_entries++ % alertedTickers.size()]);
    const bool falling = m_world.market.quote(ticker).value().dayChange() < 0.0;
    m_held.append(m_world.nearTheMoney(ticker, falling ? SignalDirection::put : SignalDirection::call));
    m_world.postEntryAlert(m_held.last());
}

} // namespace corvantine
