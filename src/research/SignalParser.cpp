/*
 * Turns the LLM's free-form answer into a ParsedSignal. The text is split into trimmed lines, and
 * each line is a heading that selects a section, a header key that counts anywhere, or content for
 * the section in force. Small readers then take a number, word, score or address from what follows
 * a key. What no reader recognises is dropped, so a badly formed answer gives empty fields and not
 * an error.
 */
#include "research/SignalParser.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <QRegularExpression>

namespace corvantine::SignalParser {
namespace {

/// A sign counts only where it cannot be a range's dash ("540-542"). A comma groups digits only after at most
/// `leadingDigits` of them.
QString numberPattern(int leadingDigits)
{
    // The possessive quantifiers keep the match from giving back digits and ending inside a
    // number, and a comma group must have exactly three digits. With three leading digits
    // "540,538" is the one number 540538; with two it is 540 and then 538. A bare fraction such as
    // ".45" counts unless a letter stands before its dot.
    return uR"(((?:(?<![\d%])[-−])?(?:\d{1,%1}(?:,\d{3}(?!\d))++(?:\.\d++)?|\d++(?:\.\d++)?|(?<!\pL)\.\d++)))"_s.arg(
        leadingDigits);
}

std::optional<double> numberOf(const QRegularExpressionMatch& match)
{
    // Grouping commas go and the typographic minus becomes a hyphen, so "−1,250.5" is parsed as
    // "-1250.5".
    return parseNumber(match.captured(1).remove(u',').replace(u'−', u'-'));
}

std::optional<double> firstNumber(const QString& text)
{
    static const QRegularExpression number(numberPattern(3));
    return numberOf(number.match(text));
}

std::optional<double> firstDollar(const QString& text)
{
    // An amount with a dollar sign wins over an earlier plain number: "2 contracts at $1.35" gives
    // 1.35. Without any such amount the first number is taken.
    static const QRegularExpression dollars(uR"(\$\s*+)"_s + numberPattern(3));
    const auto match = dollars.match(text);
    return match.hasMatch() ? numberOf(match) : firstNumber(text);
}

std::optional<qint64> firstInt(const QString& text)
{
    // Stops at the first non-digit, so "2-3 contracts" gives 2.
    static const QRegularExpression digits(uR"(\d+)"_s);
    return parseInteger(digits.match(text).captured());
}

QList<double> allNumbers(const QString& text)
{
    // In a list of prices, "5,450" is one level but "540,538" is two.
    static const QRegularExpression number(numberPattern(2));
    QList<double> numbers;
    for (const auto& match : number.globalMatch(text)) {
        if (const auto value = numberOf(match))
            numbers.append(*value);
    }
    return numbers;
}

std::optional<QString> extractURL(const QString& line)
{
    // A closing bracket ends the address, so one inside a Markdown link comes out without it. The
    // Unicode option lets a no-break space end it too.
    static const QRegularExpression url(uR"(https?://[^\s\]\)]+)"_s, QRegularExpression::UseUnicodePropertiesOption);
    const auto match = url.match(line);
    return match.hasMatch() ? std::optional(match.captured()) : std::nullopt;
}

QString firstToken(const QString& text)
{
    // Underscores belong to the token, digits and brackets do not: "IRON_CONDOR (4 legs)" gives
    // "IRON_CONDOR".
    static const QRegularExpression token(uR"([\pL_]+)"_s);
    return token.match(text).captured();
}

/// The word that the value begins with decides ("WAIT - no OPEN setup"); failing that, the first of `words` in it.
template <typename T>
std::optional<T> decidingWord(const QString& value, std::initializer_list<std::pair<QStringView, T>> words)
{
    // Asterisks go first, since a bold "**WAIT**" would otherwise not begin with its word.
    const QString text = value.toUpper().remove(u'*').trimmed();
    for (const auto& [word, meaning] : words) {
        // The next character must not be a letter: in "Failure unlikely, approved" FAIL does not
        // decide, and the search below finds APPROVED.
        if (text.startsWith(word) && (text.size() == word.size() || !text.at(word.size()).isLetter()))
            return meaning;
    }
    // Here the order of the list settles it, not the place in the text: "Trade passed, then
    // vetoed" gives vetoed, because VETOED is listed before PASS. Keep that in mind when adding a
    // word.
    for (const auto& [word, meaning] : words) {
        if (text.contains(word))
            return meaning;
    }
    return std::nullopt;
}

std::optional<Verdict> parseVerdictWord(const QString& value)
{
    using enum Verdict;
    return decidingWord<Verdict>(value, {{u"STAND-DOWN", standDown},
                                         {u"STAND DOWN", standDown},
                                         {u"EXECUTE", execute},
                                         {u"APPROVED", approved},
                                         {u"VETOED", vetoed},
                                         {u"VETO", vetoed},
                                         {u"BULLISH", bullish},
                                         {u"BEARISH", bearish},
                                         {u"NEUTRAL", neutral},
                                         {u"PASS", pass},
                                         {u"FAIL", fail}});
}

/// Reads what follows a label's colon: a verdict word, then a reason.
std::optional<ScoreLine> parseScoreLine(const QString& value)
{
    // The word ends at a blank or dash, so "PASS — above average" gives "PASS". "STAND-DOWN" is
    // cut to "STAND", which is no verdict.
    static const QRegularExpression piece(u"[^ —-]+"_s);
    const QString word = piece.match(value).captured().toUpper();
    const auto verdict = fromText<Verdict>(word);
    if (!verdict || verdict == Verdict::execute)
        return std::nullopt;

    // The long dash is tried first, and the hyphen only with blanks around it, so "PASS - IV at
    // 30-45" keeps "IV at 30-45" whole. Later dashes stay in the reason.
    for (const QString& dash : {u"—"_s, u" - "_s}) {
        if (value.contains(dash))
            return ScoreLine{*verdict, trimmedBlanks(value.section(dash, 1))};
    }
    // Without a dash the rest of the line is the reason: "PASS strong trend" gives "strong trend".
    return ScoreLine{*verdict, trimmedBlanks(QString(value).remove(word))};
}

/// One trimmed line of the answer.
struct Line {
    QString text;

    /// What follows `key`, if the line begins with it.
    std::optional<QString> valueOf(QStringView key) const
    {
        // The key must match in case and stand at the very start, which is why lines are trimmed
        // beforehand.
        return text.startsWith(key) ? std::optional(trimmedBlanks(QStringView(text).sliced(key.size()))) : std::nullopt;
    }

    // Returns whether the key matched, not whether the value made sense. A reader that finds
    // nothing still assigns its empty result, so a repeated key with an unreadable value clears
    // what an earlier line had set.
    template <typename Field, typename Reader = std::identity>
    bool read(QStringView key, Field& field, Reader reader = {}) const
    {
        const auto value = valueOf(key);
        if (value)
            field = reader(*value);
        return value.has_value();
    }
};

// Tells the caller whether the line is used up. These keys win inside every section, so a line
// beginning with "BIAS:" in an agent's text sets the bias and does not join the body.
bool readHeader(const Line& line, ParsedSignal& signal)
{
    // Unlike the other readers this one keeps the earlier action when the value names neither
    // word.
    const auto action = [&signal](const QString& value) {
        return decidingWord<SignalAction>(value, {{u"OPEN", SignalAction::open}, {u"WAIT", SignalAction::wait}})
            .value_or(signal.action);
    };
    const auto strategy = [](const QString& value) {
        return fromText<OptionsStrategy>(firstToken(value.toUpper())).value_or(OptionsStrategy::unknown);
    };
    return line.read(u"TICKER:", signal.ticker, [](const QString& value) { return value.toUpper(); })
           || line.read(u"UNDERLYING:", signal.underlying, firstNumber) || line.read(u"AS OF:", signal.asOf)
           || line.read(u"ACTION:", signal.action, action) || line.read(u"STRATEGY:", signal.strategy, strategy)
           || line.read(u"BIAS:", signal.bias) || line.read(u"CONFIDENCE:", signal.confidence)
           || line.read(u"HORIZON:", signal.horizon);
}

// No key here is the beginning of another, so a line fills at most one field, and a line without a
// key changes nothing.
void readContract(const Line& line, ParsedSignal& signal)
{
    OptionsContract& contract = signal.contract;
    line.read(u"Description:", contract.description);
    line.read(u"Long Leg:", contract.longLeg);
    line.read(u"Short Leg:", contract.shortLeg);
    line.read(u"Net Debit:", contract.netDebit, firstDollar);
    line.read(u"Net Credit:", contract.netCredit, firstDollar);
    line.read(u"Max Profit:", contract.maxProfit, firstDollar);
    line.read(u"Max Loss:", contract.maxLoss, firstDollar);
    line.read(u"Breakeven:", contract.breakeven, firstNumber);
    line.read(u"Contracts:", contract.contracts, firstInt);
    line.read(u"Total Risk:", contract.totalRisk, firstDollar);
}

// The sign is kept, so a put's "Delta: −0.40" gives -0.4.
void readGreeks(const Line& line, ParsedSignal& signal)
{
    line.read(u"Delta:", signal.greeks.delta, firstNumber);
    line.read(u"Gamma:", signal.greeks.gamma, firstNumber);
    line.read(u"Theta:", signal.greeks.theta, firstNumber);
    line.read(u"Vega:", signal.greeks.vega, firstNumber);
    line.read(u"IV Rank:", signal.greeks.ivRank, firstNumber);
}

void readPlan(const Line& line, ParsedSignal& signal)
{
    line.read(u"Entry Trigger:", signal.plan.entryTrigger);
    line.read(u"Limit Price:", signal.plan.limitPrice, firstDollar);
    line.read(u"Stop:", signal.plan.stop);
    line.read(u"Target 1:", signal.plan.target1);
    line.read(u"Target 2:", signal.plan.target2);
    line.read(u"Time Stop:", signal.plan.timeStop);
}

// The member pointer makes one plain function per agent, which is what the table of sections can
// hold.
template <AgentPanel ParsedSignal::*agent>
void readAgent(const Line& line, ParsedSignal& signal)
{
    AgentPanel& panel = signal.*agent;
    // Any line that is not the verdict counts as prose, so wrapped paragraphs become one text.
    if (!line.read(u"Verdict:", panel.verdict, parseVerdictWord))
        panel.body += panel.body.isEmpty() ? line.text : u' ' + line.text;
}

void readRisk(const Line& line, ParsedSignal& signal)
{
    if (line.read(u"Verdict:", signal.risk.verdict, parseVerdictWord))
        return;
    // The label is whatever precedes the first colon: "Position size: PASS — within budget"
    // becomes a pass with the reason "within budget". A line without an accepted verdict there is
    // skipped.
    if (const auto check = parseScoreLine(trimmedBlanks(line.text.section(u':', 1))))
        signal.risk.checks.append(*check);
}

void readScorecard(const Line& line, ParsedSignal& signal)
{
    line.read(u"Trend & Momentum:", signal.trendScore, parseScoreLine);
    line.read(u"IV / Vol Regime:", signal.ivScore, parseScoreLine);
    line.read(u"Liquidity:", signal.liquidityScore, parseScoreLine);
    line.read(u"Catalysts:", signal.catalystScore, parseScoreLine);
    // Both spellings of this label fill the same score.
    line.read(u"Risk / Reward:", signal.rrScore, parseScoreLine);
    line.read(u"Risk/Reward:", signal.rrScore, parseScoreLine);
}

void readLevels(const Line& line, ParsedSignal& signal)
{
    line.read(u"Day High:", signal.levels.dayHigh, firstNumber);
    line.read(u"Day Low:", signal.levels.dayLow, firstNumber);
    line.read(u"Prior Close:", signal.levels.priorClose, firstNumber);
    // A list of levels replaces the earlier one as a whole; nothing is added to it.
    line.read(u"Support:", signal.levels.supports, allNumbers);
    line.read(u"Resistance:", signal.levels.resistances, allNumbers);
}

void readNews(const Line& line, ParsedSignal& signal)
{
    line.read(u"Headline:", signal.news.headline);
    line.read(u"Sentiment:", signal.news.sentiment);
    line.read(u"Earnings:", signal.news.earnings);
}

// Only lines that begin with a hyphen are triggers, so a wrapped second line is left out.
void readExit(const Line& line, ParsedSignal& signal)
{
    // Without a blank after it the hyphen may be a sign ("-30% stop"), and stays.
    if (line.text.startsWith(u'-'))
        signal.exitTriggers.append(line.valueOf(u"- ").value_or(line.text));
}

// Takes at most the first address of a line; titles and other words are not kept.
void readSource(const Line& line, ParsedSignal& signal)
{
    if (const auto url = extractURL(line.text))
        signal.sources.append(*url);
}

struct Section {
    QStringView marker;
    void (*read)(const Line&, ParsedSignal&);
};

constexpr std::array<Section, 13> sections{{
    {u"▸ CONTRACT", readContract},
    {u"▸ GREEKS", readGreeks},
    {u"▸ EXECUTION PLAN", readPlan},
    {u"▸ AGENT · MARKET ANALYST", readAgent<&ParsedSignal::analyst>},
    {u"▸ AGENT · MACRO RESEARCHER", readAgent<&ParsedSignal::researcher>},
    {u"▸ AGENT · OPTIONS STRATEGIST", readAgent<&ParsedSignal::strategist>},
    {u"▸ AGENT · RISK MANAGER", readRisk},
    {u"▸ AGENT · HEAD TRADER", readAgent<&ParsedSignal::trader>},
    {u"▸ SCORECARD", readScorecard},
    {u"▸ KEY LEVELS", readLevels},
    {u"▸ NEWS IMPACT", readNews},
    {u"▸ EXIT TRIGGERS", readExit},
    {u"▸ SOURCES", readSource},
}};

// Rules and titles must go before the sections see them, or they would end up in an agent's body.
bool isDecoration(const QString& line)
{
    return line.isEmpty() || line.startsWith(u'═') || line == u"CORVANTINE · OPTIONS" || line == u"CORVANTINE OPTIONS";
}

} // namespace

ParsedSignal parse(const QString& raw)
{
    constexpr QStringView lineBreaks = u"\r\v\f\u0085\u2028\u2029";
    QString text = raw;
    // Works on a copy so that the raw text stays as received. A Windows line end becomes two
    // breaks, and the empty line between them is skipped as decoration.
    std::replace_if(
        text.begin(), text.end(), [lineBreaks](QChar c) { return lineBreaks.contains(c); }, u'\n');

    ParsedSignal signal{.raw = raw};
    // Until the first heading only header keys are read.
    const Section* section = nullptr;
    for (const QStringView untrimmed : text.tokenize(u'\n')) {
        const Line line{trimmedBlanks(untrimmed)};
        if (isDecoration(line.text))
            continue;
        // The marker may stand anywhere in the line, so a heading in bold or with a number is
        // found too.
        const auto* marked = std::find_if(sections.begin(), sections.end(),
                                          [&line](const Section& s) { return line.text.contains(s.marker); });
        // Closes the last section, or the disclaimer would be read as part of it. Header keys
        // still count afterwards.
        if (line.text.startsWith(u"RISK DISCLAIMER"))
            section = nullptr;
        else if (marked != sections.end())
            section = marked;
        else if (!readHeader(line, signal) && section)
            section->read(line, signal);
    }
    return signal;
}

} // namespace corvantine::SignalParser
