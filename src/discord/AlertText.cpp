#include "discord/AlertText.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <QRegularExpression>

#include <algorithm>

namespace corvantine {
namespace {

using AlertToken = AlertText::Token;

constexpr qsizetype longestMessage = 4000;

const WordSet doubtWords(u"not no never nope dont didnt wont cant isnt wasnt arent havent shouldnt wouldnt couldnt "
                         "cancel cancelled canceled ignore avoid paper "
                         "if when unless until till once will ill would could should shoulda might may maybe probably "
                         "gonna going wanna want plan planning thinking considering looking watch watching watchlist "
                         "eyeing wait waiting ready soon later almost wish hope hoping yesterday ago "
                         "who why what how anyone anybody "
                         "sto btc short shorting shorted spread spreads covered csp straddle strangle condor");

/// Words that add nothing to what an alert says.
const WordSet fillingWords(u"@ i im ive we am have just ok okay alright guys all a an the my our of on at for to with "
                           "and here x contract contracts con cons position pos option options alert");

/// Tickers that are also everyday words count only in capitals.
const WordSet everydayWords(u"arm cost hood snow coin dis net shop now low key well run see fast team app cat gap");
/// These never count without a `$`.
const WordSet alertVocabulary(u"i a c p x in on at all out bto stc sl tp pt buy sell stop trim exp dte call put");

QString withoutMarkup(QString message)
{
    // Quoted lines, links, mentions, custom emoji and the customary disclaimer.
    static const QRegularExpression markup(
        uR"(^>>> [\s\S]*|^> .*|https?://\S+|<[@#][!&]?\d+>|<a?:\w+:\d+>|@everyone|@here|not financial advice)"_s,
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return message.replace(markup, u" "_s).replace(u'’', u'\'');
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
    const bool isTicker = dollar ? word.size() <= 5 && word.size() == written.size()
                                 : knownTickers.contains(upper) && unmistakable && !alertVocabulary.contains(word);
    if (isTicker)
        return {.kind = AlertToken::Kind::ticker, .text = word, .dollar = dollar};

    static const WordSet sideWords(u"call calls put puts");
    return {.kind = sideWords.contains(word) ? AlertToken::Kind::side : AlertToken::Kind::word, .text = word};
}

AlertToken numberToken(QString digits, const QString& unit, bool dollar)
{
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
        if (word.size() >= 3 && months[index].startsWith(word))
            return index + 1;
    }
    return 0;
}

} // namespace

WordSet::WordSet(QStringView words)
{
    for (const QStringView word : words.split(u' '))
        m_words.insert(word.toString());
}

std::optional<SignalDirection> AlertText::Token::side() const
{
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
    if (message.size() > longestMessage)
        return;
    const QString text = withoutMarkup(message);
    m_questionedOrStruck = text.contains(u'?') || text.contains(u'？') || text.contains(u'❓') || text.contains(u"~~");

    static const QRegularExpression piece(uR"((?<year>\d{4})-(?<month>\d\d)-(?<day>\d\d))"
                                          R"(|(?<date>\d++/\d++(?:/\d++)?))"
                                          R"(|(?<dollar>\$)?(?<digits>\d++(?:,\d{3})*+(?:\.\d++)?|\.\d++))"
                                          R"((?<unit>%|\p{L}*+))"
                                          R"(|(?<word>\$?\p{L}++(?:'\p{L}++)?|@))"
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
        append(std::move(token));
    }
}

/// Joins what is written in two pieces: "Nov 21", "x5", "190 calls", "5 contracts", "0 dte".
void AlertText::append(Token token)
{
    static const WordSet units(u"c p call calls put puts contract contracts con cons dte");
    static const WordSet dayEndings(u" st nd rd th");
    const qsizetype last = m_tokens.size() - 1;
    if (last < 0 || m_tokens[last].clause != token.clause) {
        m_tokens.append(std::move(token));
        return;
    }

    Token& previous = m_tokens[last];
    const bool isBareNumber = token.kind == Token::Kind::number && !token.dollar;
    const bool isWord = token.kind == Token::Kind::word || token.kind == Token::Kind::side;
    const int month = monthNumber(wordAt(last));
    if (month > 0 && isBareNumber && token.value <= 31 && dayEndings.contains(token.text)) {
        previous.kind = Token::Kind::date;
        previous.text = qformat("{}/{}", month, token.value);
    } else if (wordAt(last) == u"x" && isBareNumber && token.text.isEmpty()) {
        previous = {.kind = Token::Kind::number, .text = u"x"_s, .value = token.value, .clause = token.clause};
    } else if (previous.kind == Token::Kind::number && previous.text.isEmpty() && wordAt(last - 1) != u"@" && isWord
               && units.contains(token.text)) {
        previous.text = token.text;
    } else {
        m_tokens.append(std::move(token));
    }
}

QString AlertText::wordAt(qsizetype index) const
{
    const bool isWord = index >= 0 && index < m_tokens.size() && m_tokens[index].kind == Token::Kind::word;
    return isWord ? m_tokens[index].text : QString();
}

bool AlertText::hasAnyOf(const WordSet& words) const
{
    return std::ranges::any_of(m_tokens, [&words](const Token& token) {
        return token.kind == Token::Kind::word && words.contains(token.text);
    });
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

std::optional<qsizetype> AlertText::premiumIndex() const
{
    static const WordSet otherPrices(u"stop loss sl target targets tp pt");
    for (qsizetype index = 1; index < m_tokens.size(); ++index) {
        const Token& token = m_tokens[index];
        if (token.kind == Token::Kind::number && token.text.isEmpty() && token.value > 0 && wordAt(index - 1) == u"@"
            && !otherPrices.contains(wordAt(index - 2)))
            return index;
    }
    return std::nullopt;
}

bool AlertText::isDoubtful() const
{
    static const WordSet selling(u"sell sold selling");
    for (qsizetype index = 0; index < m_tokens.size(); ++index) {
        if (wordAt(index) == u"to" && wordAt(index + 1) == u"open" && hasAnyOf(selling))
            return true;
    }
    return m_questionedOrStruck || hasAnyOf(doubtWords);
}

bool AlertText::isPlainClause(qsizetype index, const WordSet& allowed, Reach reach) const
{
    const auto inReach = m_tokens.first(reach == Reach::before ? index : m_tokens.size());
    return std::ranges::all_of(inReach, [&](const Token& token) {
        return token.clause != m_tokens[index].clause || token.kind != Token::Kind::word
               || fillingWords.contains(token.text) || allowed.contains(token.text);
    });
}

} // namespace corvantine
