#include "discord/DiscordSignalParser.h"

#include "core/Numbers.h"
#include "discord/DiscordExitSignalParser.h"

#include <algorithm>

namespace corvantine {
namespace {

using TokenKind = AlertText::Token::Kind;

constexpr char16_t buyingWordList[] = u"bto buy buying bought entry entering entered opening opened add adding added "
                                      "grabbed grabbing";
const WordSet buyingWords(buyingWordList);
const WordSet convictionWords(u"lotto starter small light heavy scalp swing");
const WordSet entryWords(QString::fromUtf16(buyingWordList)
                         + u" in into back new open now some more few trade signal exp expiry expiring expiration "
                           "strike size half full lotto starter small light heavy scalp swing risky"_s);

/// Talk about a position that exists, or a trigger that has yet to fire.
const WordSet commentaryWords(u"holding hold held still was were had up down printing printed paid hit from missed "
                              "earlier last recap update flow sweep sweeps unusual someone somebody he she they "
                              "above below over under break breaks near");

/// These name an expiration without giving its date, so the nearest one would be a guess.
const WordSet vagueExpirations(u"today tomorrow tmrw week weekly weeklies next month monthly monthlies leap leaps dte "
                               "odte monday tuesday wednesday thursday friday mon tue wed thu fri jan feb mar apr jun "
                               "jul aug sep sept oct nov dec january february march april june july august september "
                               "october november december");

/// A date without a year that passed this recently is a stale alert, not one for next year.
constexpr int staleDateDays = 60;
constexpr double largestQuantity = 100'000;

/// Invalid when there is no such day.
QDate alertDate(const QString& written, QDate today)
{
    QList<int> parts;
    for (const QString& part : written.split(u'/'))
        parts.append(part.size() <= 4 ? static_cast<int>(parseInteger(part).value_or(0)) : 0);
    if (parts.size() < 2)
        return {};
    if (parts.size() == 3)
        return {parts[2] < 100 ? 2000 + parts[2] : parts[2], parts[0], parts[1]};

    const QDate earliest = today.addDays(-staleDateDays);
    const QDate date(earliest.year(), parts[0], parts[1]);
    return date >= earliest ? date : QDate(earliest.year() + 1, parts[0], parts[1]);
}

/// Sets a figure that an alert may repeat but not contradict.
template <typename T>
bool agree(std::optional<T>& figure, const T& value)
{
    return std::exchange(figure, value).value_or(value) == value;
}

/// False when it contradicts an earlier figure.
bool readNumber(const AlertText& text, qsizetype index, QDate today, DiscordSignalParser::Figures& figures)
{
    static const WordSet sizeUnits(u"x contract contracts con cons");
    const AlertText::Token& token = text.tokens()[index];
    if (token.side())
        return token.value > 0 && agree(figures.strike, token.value);
    if (token.text == u"dte" && token.value == 0)
        return agree(figures.expiration, today);

    const bool countsTheTicker = token.text.isEmpty() && !token.dollar && index + 1 < text.tokens().size()
                                 && text.tokens()[index + 1].kind == TokenKind::ticker;
    if ((sizeUnits.contains(token.text) || countsTheTicker) && token.value >= 1 && token.value <= largestQuantity)
        figures.quantity = saturatingInteger(token.value);
    else if (token.text.isEmpty() || token.text == u"%")
        figures.hasUnreadNumber = true;
    else // "3dte", "21st", "2w"
        figures.hasUnreadNumber = figures.hasUnreadExpiration = true;
    return true;
}

/// After a buying word anything may follow the ticker. Without one, its clause must be the contract and no more.
bool readsAsAnOrder(const AlertText& text, qsizetype tickerIndex)
{
    bool buying = false;
    for (qsizetype index = 0; index < tickerIndex; ++index)
        buying = buying || buyingWords.contains(text.wordAt(index));
    const auto& tokens = text.tokens();
    const auto side = std::ranges::find_if(tokens, [](const auto& token) { return token.side().has_value(); });
    const auto reach = buying ? AlertText::Reach::before : AlertText::Reach::whole;
    return text.isPlainClause(tickerIndex, entryWords, reach)
           && text.isPlainClause(side - tokens.begin(), entryWords, reach);
}

/// "+80%" or "80% gain", as opposed to "stop 30%".
bool reportsAGain(const AlertText& text)
{
    static const WordSet planWords(u"stop loss sl target tp pt risk risking");
    for (qsizetype index = 0; index < text.tokens().size(); ++index) {
        if (text.tokens()[index].text == u"%" && !planWords.contains(text.wordAt(index - 1)))
            return true;
    }
    return false;
}

} // namespace

int ParsedEntry::confidence() const
{
    return 50 + (strike ? 15 : 0) + (expiration ? 15 : 0) + (premium ? 10 : 0) + (writtenWithDollar ? 10 : 0);
}

bool DiscordSignalParser::mayBeEntry(const AlertText& text)
{
    return text.tickerIndex() && text.sides().size() <= 1 && !text.isDoubtful() && !text.hasAnyOf(commentaryWords)
           && !reportsAGain(text) && !DiscordExitSignalParser::speaksOfSelling(text);
}

std::optional<DiscordSignalParser::Figures> DiscordSignalParser::statedFigures(const AlertText& text, QDate today)
{
    static const WordSet sizeWords(u"size position pos");
    Figures figures{.hasUnreadExpiration = text.hasAnyOf(vagueExpirations)};
    const auto premiumIndex = text.premiumIndex();
    for (qsizetype index = 0; index < text.tokens().size(); ++index) {
        const AlertText::Token& token = text.tokens()[index];
        if (index == premiumIndex) {
            figures.premium = token.value;
        } else if (token.kind == TokenKind::number) {
            if (!readNumber(text, index, today, figures))
                return std::nullopt;
        } else if (token.kind == TokenKind::date && !sizeWords.contains(text.wordAt(index + 1))) {
            const QDate date = alertDate(token.text, today);
            if (!date.isValid() || !agree(figures.expiration, date))
                return std::nullopt;
        }
    }
    return figures;
}

std::optional<ParsedEntry> DiscordSignalParser::parse(const QString& message, const TickerSet& knownTickers,
                                                      QDate today)
{
    const AlertText text(message, knownTickers);
    if (!mayBeEntry(text) || text.sides().isEmpty())
        return std::nullopt;

    const qsizetype tickerIndex = *text.tickerIndex();
    const auto figures = statedFigures(text, today);
    if (!figures || !readsAsAnOrder(text, tickerIndex))
        return std::nullopt;
    // Buying would put the nearest strike or expiration in the place of one that was named.
    if ((!figures->strike && figures->hasUnreadNumber) || (!figures->expiration && figures->hasUnreadExpiration))
        return std::nullopt;

    const AlertText::Token& ticker = text.tokens()[tickerIndex];
    ParsedEntry entry{.ticker = ticker.text.toUpper(),
                      .writtenWithDollar = ticker.dollar,
                      .direction = text.sides().first(),
                      .strike = figures->strike,
                      .expiration = figures->expiration,
                      .premium = figures->premium,
                      .quantity = figures->quantity};
    for (qsizetype index = 0; index < text.tokens().size() && !entry.conviction; ++index) {
        if (convictionWords.contains(text.wordAt(index)))
            entry.conviction = text.wordAt(index);
    }
    return entry;
}

} // namespace corvantine
