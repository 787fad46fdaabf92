#include "discord/DiscordExitSignalParser.h"

#include <algorithm>

namespace corvantine {
namespace {

using ExitAction = ParsedExit::Action;

struct ExitPhrase {
    enum class Use {
        plain,
        /// Said of prices too ("SPY closed at 600"), so it must come before the ticker or with a side.
        alsoOfPrices,
        /// Has other meanings ("TSLA calls dumped"), so it must come before the ticker in a clause of few words.
        slang,
        /// A command, which a price level turns into a plan ("trim at 2.00").
        command,
    };

    QStringList words;
    ExitAction action;
    Use use;
};

/// The first that a clause holds decides. An amount may stand between their words.
const QList<ExitPhrase>& exitPhrases()
{
    static const QList<ExitPhrase> phrases = [] {
        using enum ExitPhrase::Use;
        QList<ExitPhrase> list;
        const auto add = [&list](ExitAction action, ExitPhrase::Use use, const QString& written) {
            for (const QString& phrase : written.split(u", "_s))
                list.append({phrase.split(u' '), action, use});
        };
        add(ExitAction::stop, plain, u"stopped out, stop hit, stop loss hit, sl hit, hit stop, hit sl"_s);
        add(ExitAction::stop, alsoOfPrices, u"stopped"_s);
        add(ExitAction::leaveRunners, plain,
            u"leave runners, leaving runners, leaving runner, left runners, runners only, down to runners"_s);
        add(ExitAction::close, plain, u"all out, fully out"_s);
        add(ExitAction::trim, plain,
            u"trimmed, trimming, scaled out, scaling out, took profit, took profits, taking profit, taking profits"_s);
        add(ExitAction::trim, plain,
            u"took half off, took some off, taking half off, taking some off, locked in profits, locking in profits, "
            "locked in gains, locking in gains"_s);
        add(ExitAction::trim, command, u"trim, take profit, take profits"_s);
        add(ExitAction::close, plain, u"stc, exited, exiting"_s);
        add(ExitAction::close, alsoOfPrices, u"sold, selling, closed, closing, out"_s);
        add(ExitAction::close, slang, u"cut, cutting, dumped"_s);
        add(ExitAction::close, command, u"sell, close, exit"_s);
        return list;
    }();
    return phrases;
}

const WordSet
    exitWords(u"stopped stop loss sl hit leave leaving left runner runners only down trim trimmed trimming "
              "scaled scaling took take taking off locked locking in profit profits stc fully out exit exited "
              "exiting sell sold selling close closed closing cut cutting dumped got now half some few most "
              "more partial partially another rest remaining other last everything but one two three couple "
              "third quarter up gain gains breakeven be b e");
const WordSet reasonWords(u"for because bc since into");
const WordSet levelWords(u"at above below over under near to into target");

/// Few options cost as much, and few stocks less.
constexpr double likelyStockPrice = 50;

struct FoundPhrase {
    const ExitPhrase* phrase;
    qsizetype index;
};

bool standsAt(const AlertText& text, const ExitPhrase& phrase, qsizetype index)
{
    static const WordSet amounts(u"a my some few more half partial one two");
    if (text.wordAt(index) != phrase.words.first())
        return false;
    for (qsizetype word = 1; word < phrase.words.size(); ++word) {
        ++index;
        if (text.wordAt(index) != phrase.words[word]
            && (amounts.contains(text.wordAt(index)) || text.tokens().value(index).isNumber()))
            ++index;
        if (text.wordAt(index) != phrase.words[word])
            return false;
    }
    return true;
}

/// That of the first clause that has one: what comes later is a remark on it.
std::optional<FoundPhrase> findExitPhrase(const AlertText& text)
{
    for (qsizetype begin = 0; begin < text.size(); begin = text.clauseEnd(begin)) {
        const AlertText clause = text.clauseAt(begin);
        for (const ExitPhrase& phrase : exitPhrases()) {
            for (qsizetype index = 0; index < clause.size(); ++index) {
                if (standsAt(clause, phrase, index))
                    return FoundPhrase{&phrase, begin + index};
            }
        }
    }
    return std::nullopt;
}

/// `alert` ends with the clause of its phrase or of its ticker, whichever is later.
bool readsAsAnExit(const AlertText& alert, FoundPhrase found, qsizetype tickerIndex, bool hasSide)
{
    using Use = ExitPhrase::Use;
    static const WordSet opening(u"bto buy buying bought entry entering adding");
    // Opinions, other days, and sales of something else than a long option.
    static const WordSet talk(u"is are too earlier week tomorrow monday tuesday wednesday thursday friday "
                              "shares stock credit premium");
    static const WordSet otherOuts(u"one two three and locked");
    const Use use = found.phrase->use;
    const QString verb = alert.wordAt(found.index);
    const QString next = alert.tokens().value(found.index + 1).text;
    const AlertText tickerClause = alert.clauseAt(tickerIndex);
    if (alert.isDoubtful() || alert.part(0, found.index).hasAnyOf(opening)
        || (verb != u"stc" && tickerClause.hasAnyOf(talk)) || (verb == u"close" && (next == u"call" || next == u"one")))
        return false;

    const bool sellsToClose = next == u"to" && alert.wordAt(found.index + 2) == u"close";
    if (use == Use::command && alert.hasAnyOf(levelWords) && !sellsToClose)
        return false;

    // "Trim SPY @ 605" names a level of the stock.
    if (const auto price = alert.premiumIndex();
        use == Use::command && price && alert.tokens()[*price].value >= likelyStockPrice)
        return false;
    // "2 out of 3", "in and out of SPY"
    const bool isIdiom =
        alert.tokens().value(found.index - 1).isNumber() || otherOuts.contains(alert.wordAt(found.index - 1));
    if (verb == u"out" && next == u"of" && isIdiom && found.index > alert.clauseBegin(found.index))
        return false;

    const bool startsPlainly = alert.part(alert.clauseBegin(tickerIndex), tickerIndex).isPlain(exitWords);
    if (found.index < tickerIndex && found.index >= alert.clauseBegin(tickerIndex)) {
        const bool mayGoOnFreely = use == Use::plain || use == Use::alsoOfPrices;
        return startsPlainly && (mayGoOnFreely || tickerClause.upTo(reasonWords).isPlain(exitWords));
    }

    const bool namesAFill = alert.premiumIndex() && (verb == u"sold" || verb == u"out");
    const bool isOfAPosition = use == Use::plain || found.phrase->action == ExitAction::trim || hasSide || namesAFill;
    return isOfAPosition && use != Use::slang && next != u"off" && next != u"up" && next != u"down"
           && tickerClause.isPlain(exitWords) && alert.clauseAt(found.index).isPlain(exitWords);
}

/// A sale that was made stays made, whatever is planned or denied after it ("stopped out of SPY, will try again").
/// One that is only called for does not.
bool isTakenBack(const AlertText& remarks, FoundPhrase found)
{
    static const WordSet retracting(u"jk kidding nope yet paper test example yesterday ago");
    static const WordSet conditions(u"if when unless once maybe probably");
    if (found.phrase->use == ExitPhrase::Use::command)
        return remarks.isDoubtful();
    if (remarks.size() == 0)
        return false;
    const AlertText first = remarks.clauseAt(0);
    const bool isTag = first.size() <= 2 && first.isDoubtful() && (first.size() == 1 || first.wordAt(1) == u"?");
    return remarks.hasAnyOf(retracting) || first.hasAnyOf(conditions) || isTag;
}

/// "3/5" is a date only beside a strike, but the usual fractions never are.
bool isFraction(const AlertText::Token& token, bool hasStrike)
{
    static const WordSet usual(u"1/2 1/3 2/3 1/4 3/4");
    const bool isProper = token.text.size() == 3 && token.text[0] < token.text[2];
    return token.kind == AlertText::Token::Kind::date && (usual.contains(token.text) || (isProper && !hasStrike));
}

/// "Sold half" is no full close.
ExitAction limitedByAmount(const AlertText& alert, FoundPhrase found, qsizetype tickerIndex)
{
    static const WordSet most(u"most majority but");
    static const WordSet whole(u"all rest remaining other last everything");
    static const WordSet portions(u"half some few partial partially another more third quarter couple one two three");

    const ExitAction action = found.phrase->action;
    if (action == ExitAction::trim || action == ExitAction::leaveRunners)
        return action;
    const bool hasStrike = alert.firstStrike().has_value();
    // The first word of an amount decides: "the other half" is all that is left, "half of the rest" is not.
    for (qsizetype index = alert.clauseBegin(found.index); index < alert.clauseEnd(found.index); ++index) {
        const AlertText::Token& token = alert.tokens()[index];
        const QString word = alert.wordAt(index);
        const bool beforeTicker = index > found.index && index < tickerIndex;
        if (index > tickerIndex && reasonWords.contains(word))
            break;
        if (most.contains(word) && (beforeTicker || word != u"but"))
            return ExitAction::leaveRunners;
        if (whole.contains(word) && alert.wordAt(index + 1) != u"but")
            break;
        const bool isCount = beforeTicker && token.kind == AlertText::Token::Kind::number && !token.isStrike()
                             && token.text != u"dte" && token.value != 100;
        if (isCount || portions.contains(word) || isFraction(token, hasStrike))
            return ExitAction::trim;
    }
    return action;
}

/// What the alerter goes on to say about the part that is left: "leaving runners", "holding the rest", "all out".
ExitAction correctedByRemarks(ExitAction action, const AlertText& remarks, int alertClause)
{
    static const WordSet runners(u"runner runners");
    static const WordSet keeping(u"holding keeping leaving letting leave left");
    static const WordSet portions(u"half some few one two couple");
    static const WordSet rest(u"rest remainder");
    static const WordSet otherMatters(u"no not nothing none day week get");
    static const WordSet whole(u"all fully rest");
    for (qsizetype begin = 0; begin < remarks.size(); begin = remarks.clauseEnd(begin)) {
        const AlertText clause = remarks.clauseAt(begin);
        if (clause.hasAnyOf(otherMatters))
            continue;
        const bool keeps = clause.hasAnyOf(keeping);
        const auto found = findExitPhrase(clause);
        const ExitAction then = found ? found->phrase->action : ExitAction::trim;
        if (then == ExitAction::leaveRunners || (keeps && clause.hasAnyOf(runners)))
            return ExitAction::leaveRunners;
        if ((then == ExitAction::close || then == ExitAction::stop) && found->phrase->use != ExitPhrase::Use::command
            && clause.hasAnyOf(whole) && clause.isPlain(exitWords) && !clause.hasAnyOf(levelWords))
            return action == ExitAction::stop ? action : then;

        // In the alert's own clause, "the rest" is what was sold.
        const bool isOwnClause = remarks.tokens()[begin].clause == alertClause;
        const bool counts = std::ranges::any_of(clause.tokens(), [](const auto& token) { return token.isNumber(); });
        const bool keepsAPart = keeps && (clause.hasAnyOf(portions) || (counts && !isOwnClause));
        if (action != ExitAction::leaveRunners && (keepsAPart || (clause.hasAnyOf(rest) && (keeps || !isOwnClause))))
            return ExitAction::trim;
    }
    return action;
}

} // namespace

bool DiscordExitSignalParser::speaksOfSelling(const AlertText& text)
{
    static const WordSet others(u"runner runners dumping trims");
    return findExitPhrase(text) || text.hasAnyOf(others);
}

std::optional<ParsedExit> DiscordExitSignalParser::parse(const QString& message, const TickerSet& knownTickers)
{
    const AlertText text(message, knownTickers);
    const auto tickerIndex = text.tickerIndex();
    const auto found = findExitPhrase(text);
    const auto sides = text.sides();
    if (!tickerIndex || !found || sides.size() > 1)
        return std::nullopt;

    const qsizetype end = text.clauseEnd(std::max(found->index, *tickerIndex));
    const AlertText alert = text.part(0, end);
    if (!readsAsAnExit(alert, *found, *tickerIndex, !sides.isEmpty())
        || isTakenBack(text.part(end, text.size()), *found))
        return std::nullopt;

    // Remarks begin within the clause, too: "sold SPY holding the rest".
    const AlertText remarks = text.part(std::max(found->index, *tickerIndex) + 1, text.size());
    ParsedExit exit{.ticker = text.tokens()[*tickerIndex].text.toUpper(),
                    .action = correctedByRemarks(limitedByAmount(alert, *found, *tickerIndex), remarks,
                                                 alert.tokens().last().clause),
                    .sourceText = message};
    if (!sides.isEmpty())
        exit.direction = sides.first();
    if (const auto index = text.premiumIndex())
        exit.exitPremium = text.tokens()[*index].value;
    return exit;
}

} // namespace corvantine
