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
        /// A command, which a price level turns into a plan ("trim at 2.00").
        command,
    };

    QStringList words;
    ExitAction action;
    Use use;
};

/// The first that a message holds decides.
const QList<ExitPhrase>& exitPhrases()
{
    static const QList<ExitPhrase> phrases = [] {
        using enum ExitPhrase::Use;
        QList<ExitPhrase> list;
        const auto add = [&list](ExitAction action, ExitPhrase::Use use, const QString& written) {
            for (const QString& phrase : written.split(u", "_s))
                list.append({phrase.split(u' '), action, use});
        };
        add(ExitAction::stop, plain, u"stopped out, stop hit, stop loss hit, sl hit"_s);
        add(ExitAction::stop, alsoOfPrices, u"stopped"_s);
        add(ExitAction::leaveRunners, plain,
            u"leave runners, leaving runners, leaving a runner, left runners, runners only, down to runners"_s);
        add(ExitAction::close, plain, u"all out, fully out"_s);
        add(ExitAction::trim, plain,
            u"trimmed, trimming, scaled out, scaling out, took profit, took profits, taking profit, taking profits"_s);
        add(ExitAction::trim, command, u"trim, take profit, take profits"_s);
        add(ExitAction::close, plain, u"stc, exited, exiting"_s);
        add(ExitAction::close, alsoOfPrices, u"sold, selling, closed, closing, out"_s);
        add(ExitAction::close, command, u"sell, close, exit"_s);
        return list;
    }();
    return phrases;
}

const WordSet exitWords(u"stopped stop loss sl hit leave leaving left runner runners only down trim trimmed trimming "
                        "scaled scaling took take taking profit profits stc fully out exit exited exiting sell sold "
                        "selling close closed closing got now half some few most more partial partially another rest "
                        "remaining other last everything gain gains breakeven");

struct FoundPhrase {
    const ExitPhrase* phrase;
    qsizetype index;
};

std::optional<FoundPhrase> findExitPhrase(const AlertText& text)
{
    for (const ExitPhrase& phrase : exitPhrases()) {
        for (qsizetype index = 0; index < text.tokens().size(); ++index) {
            qsizetype next = index;
            if (std::ranges::all_of(phrase.words, [&](const QString& word) { return text.wordAt(next++) == word; }))
                return FoundPhrase{&phrase, index};
        }
    }
    return std::nullopt;
}

bool readsAsAnExit(const AlertText& text, FoundPhrase found, qsizetype tickerIndex)
{
    static const WordSet opening(u"bto buy buying bought entry entering adding");
    static const WordSet levels(u"at @ above below over under near to target");
    for (qsizetype index = 0; index < found.index; ++index) {
        if (opening.contains(text.wordAt(index)))
            return false;
    }

    if (text.wordAt(found.index) == u"close" && text.tokens().value(found.index + 1).text == u"call")
        return false;

    const bool leads =
        found.index < tickerIndex && text.tokens()[found.index].clause == text.tokens()[tickerIndex].clause;
    const bool sellsToClose = text.wordAt(found.index + 1) == u"to" && text.wordAt(found.index + 2) == u"close";
    if (found.phrase->use == ExitPhrase::Use::command && text.hasAnyOf(levels) && !sellsToClose)
        return false;
    if (found.phrase->use != ExitPhrase::Use::plain && found.phrase->action != ExitAction::trim && !leads
        && text.sides().isEmpty())
        return false;

    if (leads)
        return text.isPlainClause(tickerIndex, exitWords, AlertText::Reach::before);
    // "Sold AAPL calls into strength, leaving runners": the ticker's clause has a verb of its own.
    const bool tickerHasVerb = exitWords.contains(text.wordAt(0)) && tickerIndex > 0;
    return text.isPlainClause(found.index, exitWords, AlertText::Reach::whole)
           && text.isPlainClause(tickerIndex, exitWords,
                                 tickerHasVerb ? AlertText::Reach::before : AlertText::Reach::whole);
}

/// "Sold half" is no full close.
ExitAction limitedByAmount(const AlertText& text, FoundPhrase found, qsizetype tickerIndex)
{
    static const WordSet keeping(u"holding keeping leaving letting");
    static const WordSet remainder(u"rest remaining other last everything");
    static const WordSet portions(u"half some few partial partially another more third quarter couple");
    static const WordSet fractions(u"1/2 1/3 2/3 1/4 3/4");
    static const WordSet most(u"most majority");

    const ExitAction action = found.phrase->action;
    if (action == ExitAction::trim || action == ExitAction::leaveRunners)
        return action;
    if (text.hasAnyOf(most))
        return ExitAction::leaveRunners;
    if (text.hasAnyOf(keeping))
        return ExitAction::trim;
    if (text.hasAnyOf(remainder))
        return action;

    for (qsizetype index = 0; index < text.tokens().size(); ++index) {
        const AlertText::Token& token = text.tokens()[index];
        const bool isCount = token.kind == AlertText::Token::Kind::number && !token.side() && token.text != u"dte"
                             && index > found.index && index < tickerIndex && token.value != 100;
        if (isCount || fractions.contains(token.text) || portions.contains(text.wordAt(index)))
            return ExitAction::trim;
    }
    return action;
}

} // namespace

bool DiscordExitSignalParser::speaksOfSelling(const AlertText& text)
{
    static const WordSet others(u"runner runners cut cutting dumped dumping trims");
    return findExitPhrase(text) || text.hasAnyOf(others);
}

std::optional<ParsedExit> DiscordExitSignalParser::parse(const QString& message, const TickerSet& knownTickers)
{
    const AlertText text(message, knownTickers);
    const auto tickerIndex = text.tickerIndex();
    const auto found = findExitPhrase(text);
    const auto sides = text.sides();
    if (!tickerIndex || !found || sides.size() > 1 || text.isDoubtful() || !readsAsAnExit(text, *found, *tickerIndex))
        return std::nullopt;

    ParsedExit exit{.ticker = text.tokens()[*tickerIndex].text.toUpper(),
                    .action = limitedByAmount(text, *found, *tickerIndex),
                    .sourceText = message};
    if (!sides.isEmpty())
        exit.direction = sides.first();
    if (const auto index = text.premiumIndex())
        exit.exitPremium = text.tokens()[*index].value;
    return exit;
}

} // namespace corvantine
