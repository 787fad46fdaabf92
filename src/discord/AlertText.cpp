/*
 * Breaks a chat message into typed tokens and answers questions about them. The text is stripped
 * of markup, cut up by one regular expression, and each piece becomes a ticker, side, number, date
 * or word, in lower case. Tokens are added through append(), which may merge one into its
 * predecessor. Each carries the number of its clause; these numbers never fall along the list,
 * which the clause searches depend on. The queries only read the list, and part() and upTo() copy
 * a stretch of it into a new AlertText.
 */
#include "discord/AlertText.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace corvantine {
namespace {

using AlertToken = AlertText::Token;

constexpr qsizetype longestMessage = 4000;

// One of these anywhere makes isDoubtful() true. They stand without apostrophes: "dont" catches
// the sloppy spelling, while "don't" reaches the list as "not".
const WordSet doubtWords(u"? not no never nope dont didnt wont cant isnt wasnt arent havent shouldnt wouldnt couldnt "
                         "cancel cancelled canceled ignore avoid paper "
                         "if when unless until till once will ill would could should shoulda might may maybe probably "
                         "gonna going wanna want plan planning thinking considering looking watch watching watchlist "
                         "eyeing wait waiting ready soon later almost wish hope hoping yesterday ago "
                         "who why what how anyone anybody jk kidding test testing example recap breaking "
                         "sto btc short shorting shorted spread spreads covered csp straddle strangle condor");

/// Words that add nothing to what an alert says.
const WordSet fillingWords(u"@ i im ive we am have just ok okay alright guys all a an the my our of on at for to with "
                           "and here x contract contracts con cons position pos option options alert ticker symbol");

/// Tickers that are also everyday words count only in capitals.
const WordSet everydayWords(u"arm cost hood snow coin dis net shop now low key well run see fast team app cat gap");
/// These never count without a `$`.
const WordSet alertVocabulary(u"i a c p x in on at all out bto stc sl tp pt buy sell stop trim exp dte call put");

QString withoutMarkup(QString message)
{
    // Quoted lines, links, mentions, custom emoji and the customary warnings, whose "not" negates no trade.
    static const QRegularExpression markup(
        uR"(^>>> [\s\S]*|^> .*|https?://\S+|<[@#][!&]?\d+>|<a?:\w+:\d+>|@everyone|@here|)"
        R"(not (?:financial )?advice|(?:don'?t|do not) chase)"_s,
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // The curly apostrophe goes first, or the markup pattern would miss "don’t chase" as phones
    // type it. A space takes the place of markup so that its neighbours do not run together.
    return message.replace(u'’', u'\'').replace(markup, u" "_s).replace(u'？', u'?').replace(u'❓', u'?');
}

AlertToken wordToken(QString written, const TickerSet& knownTickers)
{
    const bool dollar = written.startsWith(u'$');
    written = written.mid(dollar ? 1 : 0);
    QString word = written.toLower();
    if (word.endsWith(u"'ll") || word.endsWith(u"'d"))
        return {.text = u"will"_s};
    if (word.endsWith(u"n't"))
        return {.text = u"not"_s};
    word.remove(u'\'');

    const QString upper = written.toUpper();
    const bool unmistakable = written == upper || (word.size() >= 3 && !everydayWords.contains(word));
    // After a `$`, up to five letters are a ticker even when unknown, but not with an apostrophe,
    // which makes the two sizes differ. Without it the ticker must be known: "nvda" then passes,
    // "hood" only as "HOOD", a two-letter one only in capitals, and "ALL" not at all.
    const bool isTicker = dollar ? word.size() <= 5 && word.size() == written.size()
                                 : knownTickers.contains(upper) && unmistakable && !alertVocabulary.contains(word);
    if (isTicker)
        return {.kind = AlertToken::Kind::ticker, .text = word, .dollar = dollar};

    static const WordSet sideWords(u"call calls put puts");
    return {.kind = sideWords.contains(word) ? AlertToken::Kind::side : AlertToken::Kind::word, .text = word};
}

AlertToken numberToken(QString digits, const QString& unit, bool dollar)
{
    // The leading zero turns ".50" into "0.50" and changes no other value; "1,250" becomes 01250.
    digits.remove(u',').prepend(u'0');
    return {.kind = AlertToken::Kind::number,
            .text = unit.toLower(),
            .value = parseNumber(digits).value_or(0),
            .dollar = dollar};
}

/// 1 to 12, or 0.
int monthNumber(const QString& word)
{
    static const QStringList months =
        u"january february march april may june july august september october november december"_s.split(u' ');
    for (int index = 0; index < months.size(); ++index) {
        // Three letters at least: "ma" would be March, and the empty text that wordAt() gives for
        // anything but a word would begin every month and be January.
        if (word.size() >= 3 && months[index].startsWith(word))
            return index + 1;
    }
    return 0;
}

} // namespace

WordSet::WordSet(QStringView words)
{
    // A leading or doubled space puts the empty word into the set. dayEndings wants that; in a set
    // given to upTo() it would stop at the first token that is not a word.
    for (const QStringView word : words.split(u' '))
        m_words.insert(word.toString());
}

std::optional<SignalDirection> AlertText::Token::side() const
{
    // "190c" is a number whose unit tells the side. A lone "c" is a mere word and tells none until
    // append() joins it to a number.
    if (kind != Kind::side && kind != Kind::number)
        return std::nullopt;
    if (text == u"c" || text == u"call" || text == u"calls")
        return SignalDirection::call;
    if (text == u"p" || text == u"put" || text == u"puts")
        return SignalDirection::put;
    return std::nullopt;
}

AlertText::AlertText(const QString& message, const TickerSet& knownTickers)
{
    // Too long or partly struck through, a message leaves no tokens at all. Then there is no
    // ticker, but isPlain() is true and isDoubtful() false.
    if (message.size() > longestMessage || message.contains(u"~~"))
        return;
    const QString text = withoutMarkup(message).trimmed();
    // "-5 AAPL 300c" is a broker's way to write a short sale.
    if (text.size() > 1 && text[0] == u'-' && text[1].isDigit())
        append({.text = u"short"_s});

    // The order of the alternatives matters: full dates come before slashed ones and those before
    // numbers, or "11/21" would be read as 11 and 21. The point in "3.50" belongs to its number
    // and ends no clause. Characters that fit nothing, such as brackets, are passed over.
    static const QRegularExpression piece(uR"((?<year>\d{4})-(?<month>\d\d)-(?<day>\d\d))"
                                          R"(|(?<date>\d++/\d++(?:/\d++)?))"
                                          R"(|(?<dollar>\$)?(?<digits>\d++(?:,\d{3})*+(?:\.\d++)?|\.\d++))"
                                          R"((?<unit>%|\p{L}*+))"
                                          R"(|(?<word>\$?\p{L}++(?:'\p{L}++)?|[@?]))"
                                          R"(|[\n.,;!\x{2013}\x{2014}]|\s-\s)"_s);
    int clause = 0;
    for (const QRegularExpressionMatch& match : piece.globalMatch(text)) {
        Token token{.kind = Token::Kind::date};
        if (match.hasCaptured(u"year")) {
            token.text = u"%1/%2/%3"_s.arg(match.captured(u"month"), match.captured(u"day"), match.captured(u"year"));
        } else if (match.hasCaptured(u"date")) {
            token.text = match.captured(u"date");
        } else if (match.hasCaptured(u"digits")) {
            token = numberToken(match.captured(u"digits"), match.captured(u"unit"), match.hasCaptured(u"dollar"));
        } else if (match.hasCaptured(u"word")) {
            token = wordToken(match.captured(u"word"), knownTickers);
        } else {
            ++clause;
            continue;
        }
        token.clause = clause;
        // A question mark still belongs to the clause that it ends; only what follows is in the
        // next.
        clause += token.text == u"?" ? 1 : 0;
        append(std::move(token));
    }
}

AlertText::AlertText(QList<Token> tokens)
    : m_tokens(std::move(tokens))
{}

/// Joins what is written in two pieces: "Nov 21", "x5", "190 calls", "5 contracts", "0 dte", "strike 190", "picked up".
void AlertText::append(Token token)
{
    static const WordSet units(u"c p call calls put puts contract contracts con cons dte strike");
    static const QHash<QString, QString> idioms{{u"picked up"_s, u"bought"_s},
                                                {u"picking up"_s, u"buying"_s},
                                                {u"high risk"_s, u"risky"_s},
                                                {u"day trade"_s, u"trade"_s},
                                                {u"took out"_s, u"broke"_s}};
    // The leading space admits a day without an ending, "21" as well as "21st".
    static const WordSet dayEndings(u" st nd rd th");
    const qsizetype last = m_tokens.size() - 1;
    // Nothing is joined across clauses: in "sold 5, calls next" the 5 does not become "5 calls".
    if (last < 0 || m_tokens[last].clause != token.clause) {
        m_tokens.append(std::move(token));
        return;
    }

    // This refers into the list, so it must not be used once a token has been appended.
    Token& previous = m_tokens[last];
    const bool isBareNumber = token.kind == Token::Kind::number && !token.dollar;
    const bool isWord = token.kind == Token::Kind::word || token.kind == Token::Kind::side;
    const int month = monthNumber(wordAt(last));
    // "Nov 21st" becomes the date "11/21", while "Nov 190" stays apart. "May 21" thereby stops
    // being the doubtful word "may".
    if (month > 0 && isBareNumber && token.value <= 31 && dayEndings.contains(token.text)) {
        previous.kind = Token::Kind::date;
        previous.text = qformat("{}/{}", month, token.value);
    } else if (token.isNumber() && ((wordAt(last) == u"x" && isBareNumber) || wordAt(last) == u"strike")) {
        // The word stays as the number's unit, so "x5" ends like "5x". A joined number can be
        // joined again: "strike 190 calls" becomes 190 with the unit "calls".
        previous = {.kind = Token::Kind::number, .text = previous.text, .value = token.value, .clause = token.clause};
    } else if (const auto idiom = idioms.constFind(wordAt(last) + u' ' + token.text); idiom != idioms.cend()) {
        // After "@" stands a price: in "@ 2.50 calls" the 2.50 must not take "calls" as its unit.
        previous.text = *idiom;
    } else if (previous.isNumber() && wordAt(last - 1) != u"@" && isWord && units.contains(token.text)) {
        previous.text = token.text;
    } else {
        m_tokens.append(std::move(token));
    }
}

QString AlertText::wordAt(qsizetype index) const
{
    // Any index will do, even a negative one: callers look one or two places back without
    // checking.
    const bool isWord = index >= 0 && index < m_tokens.size() && m_tokens[index].kind == Token::Kind::word;
    return isWord ? m_tokens[index].text : QString();
}

bool AlertText::hasAnyOf(const WordSet& words) const
{
    return std::ranges::any_of(m_tokens, [&words](const Token& token) {
        return token.kind == Token::Kind::word && words.contains(token.text);
    });
}

AlertText AlertText::part(qsizetype begin, qsizetype end) const
{
    // `end` is exclusive and must not lie before `begin`, for mid() takes a length of -1 as all
    // the rest. Clause numbers are kept, while indexes start at 0 again.
    return AlertText(m_tokens.mid(begin, end - begin));
}

AlertText AlertText::upTo(const WordSet& words) const
{
    qsizetype end = 0;
    while (end < size() && !words.contains(wordAt(end)))
        ++end;
    return part(0, end);
}

qsizetype AlertText::clauseBegin(qsizetype index) const
{
    // A binary search by clause number. The index itself must be valid, for it is not checked.
    return std::ranges::lower_bound(m_tokens, m_tokens[index].clause, {}, &Token::clause) - m_tokens.begin();
}

qsizetype AlertText::clauseEnd(qsizetype index) const
{
    return std::ranges::upper_bound(m_tokens, m_tokens[index].clause, {}, &Token::clause) - m_tokens.begin();
}

std::optional<qsizetype> AlertText::tickerIndex() const
{
    std::optional<qsizetype> first;
    for (qsizetype index = 0; index < m_tokens.size(); ++index) {
        if (m_tokens[index].kind != Token::Kind::ticker)
            continue;
        if (!first)
            first = index;
        else if (m_tokens[*first].text != m_tokens[index].text)
            return std::nullopt;
    }
    return first;
}

QList<SignalDirection> AlertText::sides() const
{
    QList<SignalDirection> sides;
    for (const Token& token : m_tokens) {
        if (const auto side = token.side(); side && !sides.contains(*side))
            sides.append(*side);
    }
    return sides;
}

std::optional<double> AlertText::firstStrike() const
{
    const auto found = std::ranges::find_if(m_tokens, &Token::isStrike);
    return found == m_tokens.end() ? std::nullopt : std::optional(found->value);
}

std::optional<qsizetype> AlertText::premiumIndex() const
{
    static const WordSet labels(u"at avg average price premium entry fill filled");
    static const WordSet otherPrices(u"stop loss sl target targets tp pt");
    // After a mere word may as well stand the stock's price, which only a strike tells from a premium.
    const double largestLabelled = firstStrike().value_or(0) / 4;
    for (qsizetype index = 1; index < m_tokens.size(); ++index) {
        const Token& token = m_tokens[index];
        const QString label = wordAt(index - 1);
        // Looking two places back keeps "stop at 1.50" and "target @ 4" from passing as the entry
        // price.
        if (token.isNumber() && token.value > 0 && !otherPrices.contains(wordAt(index - 2))
            && (label == u"@" || (labels.contains(label) && token.value < largestLabelled)))
            return index;
    }
    return std::nullopt;
}

bool AlertText::isDoubtful() const
{
    static const WordSet selling(u"sell sold selling");
    const bool sells = hasAnyOf(selling);
    for (qsizetype index = 0; sells && index < m_tokens.size(); ++index) {
        // "Sell to open" starts a short position. The pair counts only beside a word of selling,
        // so "buy to open" raises no doubt.
        if (wordAt(index) == u"to" && wordAt(index + 1) == u"open")
            return true;
    }
    return hasAnyOf(doubtWords);
}

bool AlertText::isPlain(const WordSet& allowed) const
{
    return std::ranges::all_of(m_tokens, [&allowed](const Token& token) {
        // Tickers, sides, numbers and dates never spoil plainness; a single word outside both sets
        // does.
        return token.kind != Token::Kind::word || fillingWords.contains(token.text) || allowed.contains(token.text);
    });
}

} // namespace corvantine
