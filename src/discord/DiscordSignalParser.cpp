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

/// False when the figures contradict each other, or one may be a strike or an expiration that was not understood.
bool readFigures(const AlertText& text, qsizetype tickerIndex, QDate today, ParsedEntry& entry)
{
    static const WordSet sizeUnits(u"x contract contracts con cons");
    static const WordSet sizeWords(u"size position pos");
    const auto premiumIndex = text.premiumIndex();
    bool strayNumber = false;
    for (qsizetype index = 0; index < text.tokens().size(); ++index) {
        const AlertText::Token& token = text.tokens()[index];
        if (token.kind == TokenKind::date && !sizeWords.contains(text.wordAt(index + 1))) {
            const QDate date = alertDate(token.text, today);
            if (!date.isValid() || !agree(entry.expiration, date))
                return false;
        }
        if (token.kind != TokenKind::number)
            continue;

        const bool countsTheTicker = token.text.isEmpty() && index + 1 == tickerIndex && !token.dollar;
        if (index == premiumIndex) {
            entry.premium = token.value;
        } else if (token.side()) {
            if (token.value <= 0 || !agree(entry.strike, token.value))
                return false;
        } else if (token.text == u"dte" && token.value == 0) {
            if (!agree(entry.expiration, today))
                return false;
        } else if ((sizeUnits.contains(token.text) || countsTheTicker) && token.value >= 1
                   && token.value <= largestQuantity) {
            entry.quantity = saturatingInteger(token.value);
        } else {
            strayNumber = true;
        }
    }
    const bool vague = text.hasAnyOf(vagueExpirations) || std::ranges::any_of(text.tokens(), [](const auto& token) {
                           return token.kind == TokenKind::number && !token.text.isEmpty() && !token.side()
                                  && !sizeUnits.contains(token.text) && token.text != u"%";
                       });
    return (entry.strike || !strayNumber) && (entry.expiration || !vague);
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

std::optional<ParsedEntry> DiscordSignalParser::parse(const QString& message, const TickerSet& knownTickers,
                                                      QDate today)
{
    const AlertText text(message, knownTickers);
    if (!mayBeEntry(text) || text.sides().isEmpty())
        return std::nullopt;

    const qsizetype tickerIndex = *text.tickerIndex();
    const AlertText::Token& ticker = text.tokens()[tickerIndex];
    ParsedEntry entry{
        .ticker = ticker.text.toUpper(), .writtenWithDollar = ticker.dollar, .direction = text.sides().first()};
    if (!readsAsAnOrder(text, tickerIndex) || !readFigures(text, tickerIndex, today, entry))
        return std::nullopt;
    for (qsizetype index = 0; index < text.tokens().size() && !entry.conviction; ++index) {
        if (convictionWords.contains(text.wordAt(index)))
            entry.conviction = text.wordAt(index);
    }
    return entry;
}

} // namespace corvantine
