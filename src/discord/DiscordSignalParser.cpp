#include "discord/DiscordSignalParser.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "discord/DiscordExitSignalParser.h"

#include <algorithm>

namespace corvantine {
namespace {

using TokenKind = AlertText::Token::Kind;

constexpr char16_t buyingWordList[] = u"bto buy buying bought entry entering entered opening opened add adding added "
                                      "grabbed grabbing filled in";
const WordSet buyingWords(buyingWordList);
const WordSet convictionWords(u"lotto starter small light heavy scalp swing");
const WordSet entryWords(QString::fromUtf16(buyingWordList)
                         + u" into back new open now some more few trade signal taking took getting long swinging "
                           "exp expiry expiring expiration strike type side price premium avg average fill qty "
                           "size sized half full lotto starter small light heavy scalp swing daytrade "
                           "risky nfa hey team"_s);

/// Talk about a position that exists, a trigger that has yet to fire, or a trade that was not made.
const WordSet commentaryWords(u"holding hold held still was were had up down printing printed paid hit from missed "
                              "earlier last update flow sweep sweeps unusual someone somebody he she they "
                              "above below over under break breaks near moved moving congrats expired worthless "
                              "already been reached high idea too skip skipping pass passing unfilled");

/// These name an expiration without giving its date, so the nearest one would be a guess.
const WordSet vagueExpirations(u"today tomorrow tmrw tmr week weeks wk wkly weekly weeklies next month months monthly "
                               "monthlies eow eom eoy leap leaps dte odte monday tuesday wednesday thursday friday "
                               "mon tue tues wed weds thu thur thurs fri jan feb mar apr jun jul aug sep sept oct nov "
                               "dec january february march april june july august september october november december");

/// A date without a year that passed this recently is a stale alert, not one for next year.
constexpr int staleDateDays = 60;
constexpr qsizetype mostLinkingWords = 3;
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

/// False when it contradicts an earlier figure, or cannot be told from a price in cents ("@ 45c").
bool readNumber(const AlertText& text, qsizetype index, QDate today, DiscordSignalParser::Figures& figures)
{
    static const WordSet sizeUnits(u"x contract contracts con cons");
    const AlertText::Token& token = text.tokens()[index];
    if (token.isStrike())
        return token.value > 0 && text.wordAt(index - 1) != u"@" && agree(figures.strike, token.value);
    if (token.text == u"dte" && token.value == 0)
        return agree(figures.expiration, today);

    const bool isCount = token.isNumber() && !token.dollar
                         && (text.tokens().value(index + 1).kind == TokenKind::ticker
                             || text.wordAt(index + 1) == u"more" || text.wordAt(index - 1) == u"qty");
    if ((sizeUnits.contains(token.text) || isCount) && token.value >= 1 && token.value <= largestQuantity) {
        figures.quantity = saturatingInteger(token.value);
        return true;
    }
    ++figures.unreadNumbers;
    // "3dte", "21st", "2w"
    figures.hasUnreadExpiration |= !token.isNumber() && !token.isNumber(u"%");
    return true;
}

bool isYear(const AlertText::Token& token)
{
    return token.isNumber() && !token.dollar && token.value >= 2000 && token.value < 2100;
}

bool hasBuyingWord(const AlertText& text, qsizetype tickerIndex)
{
    for (qsizetype begin = 0; begin < tickerIndex; begin = text.clauseEnd(begin)) {
        const AlertText clause = text.part(begin, std::min(text.clauseEnd(begin), tickerIndex));
        if (clause.hasAnyOf(buyingWords) && clause.isPlain(entryWords))
            return true;
    }
    return false;
}

/// Where a stop or a target that starts at `begin` ends: "stop below 185", "30% stop", "targets 2, 3". Nothing when
/// none starts there. Words of selling or holding start one only after a buy was announced.
std::optional<qsizetype> planEnd(const AlertText& text, qsizetype begin, bool buying)
{
    static const WordSet leading(u"stop sl target targets tp pt risking");
    static const WordSet selling(u"take trim will");
    static const WordSet linking(u"loss take profit profits trim sell at @ is above below over under near");
    if (text.tokens()[begin].isNumber(u"%") && leading.contains(text.wordAt(begin + 1))
        && text.clauseEnd(begin) == begin + 2)
        return begin + 2;
    if (buying && text.wordAt(begin) == u"holding" && text.wordAt(begin + 1) == u"overnight")
        return begin + 2;
    if (!leading.contains(text.wordAt(begin)) && !(buying && selling.contains(text.wordAt(begin))))
        return std::nullopt;

    qsizetype levels = begin + 1;
    while (levels <= begin + mostLinkingWords && linking.contains(text.wordAt(levels)))
        ++levels;
    qsizetype end = levels;
    while (end < text.size() && (text.tokens()[end].isNumber() || text.tokens()[end].isNumber(u"%")))
        ++end;
    // "Target 1 @ 2.00" reports one.
    return end > levels && (buying || text.wordAt(end) != u"@") ? std::optional(end) : std::nullopt;
}

/// The alerter's stops and targets say nothing about what to buy, and their words would read as a sale or a condition.
AlertText withoutPlans(AlertText text)
{
    const auto tickerIndex = text.tickerIndex();
    if (!tickerIndex)
        return text;
    const bool buying = hasBuyingWord(text, *tickerIndex);
    for (qsizetype index = *tickerIndex; index < text.size();) {
        if (const auto end = planEnd(text, index, buying))
            text.erase(index, *end);
        else
            ++index;
    }
    return text;
}

/// After a buying word, the contract's clause may go on with a reason or, after the price, with anything.
bool isPlainPurchase(const AlertText& text, qsizetype index)
{
    static const WordSet reasons(u"for because bc");
    const AlertText clause = text.clauseAt(index);
    const qsizetype place = index - text.clauseBegin(index);
    const qsizetype end = std::max(place, clause.premiumIndex().value_or(clause.size()));
    return clause.part(0, place).isPlain(entryWords) && clause.part(place, end).upTo(reasons).isPlain(entryWords);
}

/// A contract without a buying word is also how results and updates are posted. So nothing may stand around it, but
/// for a remark after its price.
bool isBareContract(const AlertText& text, const DiscordSignalParser::Figures& figures, qsizetype lastIndex)
{
    static const WordSet updating(u"now");
    const auto premiumIndex = text.premiumIndex();
    const AlertText alert =
        text.part(0, premiumIndex ? text.clauseEnd(std::max(lastIndex, *premiumIndex)) : text.size());
    // "At 3.40" is where it trades, and without a price "3x" is a gain.
    return alert.isPlain(entryWords) && !alert.hasAnyOf(updating)
           && (!premiumIndex || text.wordAt(*premiumIndex - 1) != u"at") && (figures.premium || !figures.quantity);
}

bool readsAsAnOrder(const AlertText& text, const DiscordSignalParser::Figures& figures, bool hasPlan)
{
    const qsizetype tickerIndex = *text.tickerIndex();
    const auto& tokens = text.tokens();
    const qsizetype sideIndex =
        std::ranges::find_if(tokens, [](const auto& token) { return token.side().has_value(); }) - tokens.begin();
    // One number may be the price without its `@`. More are a date in an unknown form, or a result ("1.20 to 3.40").
    const bool hasStrayNumber = figures.unreadNumbers > (figures.premium ? 0 : 1);

    // Buying would put the nearest strike or expiration in the place of one that was named.
    if ((!figures.strike && figures.unreadNumbers > 0)
        || (!figures.expiration && (figures.hasUnreadExpiration || hasStrayNumber)))
        return false;
    if (hasBuyingWord(text, tickerIndex))
        return isPlainPurchase(text, tickerIndex) && isPlainPurchase(text, sideIndex);
    return !hasStrayNumber && (figures.premium || !hasPlan)
           && isBareContract(text, figures, std::max(tickerIndex, sideIndex));
}

/// "+80%" or "80% gain".
bool reportsAGain(const AlertText& text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text.tokens()[index].isNumber(u"%") && text.wordAt(index - 1) != u"risk")
            return true;
    }
    return false;
}

} // namespace

int ParsedEntry::confidence() const
{
    return 50 + (strike ? 15 : 0) + (expiration ? 15 : 0) + (premium ? 10 : 0) + (writtenWithDollar ? 10 : 0);
}

bool DiscordSignalParser::mayBeEntry(const AlertText& message)
{
    const AlertText text = withoutPlans(message);
    return text.tickerIndex() && text.sides().size() <= 1 && !text.isDoubtful() && !text.hasAnyOf(commentaryWords)
           && !reportsAGain(text) && !DiscordExitSignalParser::speaksOfSelling(text);
}

std::optional<DiscordSignalParser::Figures> DiscordSignalParser::statedFigures(const AlertText& message, QDate today)
{
    static const WordSet sizeWords(u"size sized sizing position pos");
    const AlertText text = withoutPlans(message);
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
            QString written = token.text;
            if (written.count(u'/') == 1 && isYear(text.tokens().value(index + 1)))
                written += qformat("/{}", text.tokens()[++index].value);
            const QDate date = alertDate(written, today);
            if (!date.isValid() || !agree(figures.expiration, date))
                return std::nullopt;
        }
    }
    return figures;
}

std::optional<ParsedEntry> DiscordSignalParser::parse(const QString& message, const TickerSet& knownTickers,
                                                      QDate today)
{
    const AlertText whole(message, knownTickers);
    if (!mayBeEntry(whole) || whole.sides().isEmpty())
        return std::nullopt;

    const AlertText text = withoutPlans(whole);
    const auto figures = statedFigures(whole, today);
    if (!figures || !readsAsAnOrder(text, *figures, text.size() < whole.size()))
        return std::nullopt;

    const AlertText::Token& ticker = text.tokens()[*text.tickerIndex()];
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
