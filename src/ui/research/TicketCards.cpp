/*
 * Turns one parsed trade signal into a column of widgets: a header, then one card for each part of
 * the ticket. Small builders make a row from one optional value and give null when there is
 * nothing to show. Card builders combine those rows, and ticketCards puts the cards in their fixed
 * order. Control runs one way, from the signal to new widgets: no state is kept here and no widget
 * is updated later, so a changed signal needs a fresh call.
 */
#include "ui/research/TicketCards.h"

#include "core/Text.h"
#include "desk/AgentTicketText.h"
#include "desk/Fmt.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

using namespace AgentTicketText;
using MaybeText = std::optional<QString>;

// Each of these gives null, which a layout leaves out, for a value that is absent or a text that is empty.

QWidget* prose(const QString& text, const Ink& color = Theme::text, const TextStyle& style = Font::meta)
{
    // The test is for empty text, so a caller with an optional passes value_or(QString()) and an
    // absent value ends up as null too.
    return text.isEmpty() ? nullptr : new Paragraph(text, style, color);
}

QWidget* tag(const MaybeText& text, Tone (*toneOf)(const QString&) = nullptr)
{
    // The order matters: the optional must hold a value before text->isEmpty() may look inside it.
    if (!text || text->isEmpty())
        return nullptr;
    // With toneOf the colour is worked out from the chip's own text, as biasColor does for the
    // bias. Without it the chip is a faded secondary one.
    return withTip(*text, solidChip(*text, toneOf ? Ink(toneOf(*text)) : Theme::secondary.faded(0.8)));
}

QWidget* kvRow(const QString& key, const MaybeText& value)
{
    // The fixed label width makes the values of stacked rows, such as Long and Short, start at the
    // same place.
    constexpr ValueLineOptions look{.labelFont = Font::meta, .valueFont = Font::mono(11), .labelWidth = 70};
    return value ? (new ValueLine(key, look))->set(*value) : nullptr;
}

// Takes a finished text and so has no null case. numberRow and dollarRow test their optional first
// and call this only with a value.
QWidget* figureRow(const QString& key, const QString& figure, const Ink& color = Theme::text)
{
    return (new ValueLine(key, {.labelFont = Font::meta, .valueFont = Font::mono(12).medium()}))->set(figure, color);
}

QWidget* numberRow(const QString& key, std::optional<double> value)
{
    return value ? figureRow(key, qformat("{:.2f}", *value)) : nullptr;
}

QWidget* dollarRow(const QString& key, std::optional<double> amount, const Ink& color)
{
    // Only an absent amount drops the row. Zero is a value: 0.0 gives a row that reads "$0.00",
    // and 2.5 gives "$2.50".
    return amount ? figureRow(key, qformat("${:.2f}", *amount), color) : nullptr;
}

LayoutItem wrapKV(const QString& key, const MaybeText& value)
{
    if (!value)
        return {};
    // The key stands above the value, not beside it, so a long text can wrap over the full width
    // of the card.
    return Column{
        {.spacing = 2}, new Label(key, Font::meta, Theme::secondary), prose(*value, Theme::text, Font::mono(11))};
}

// Never gives null: an absent verdict becomes a muted dash. A caller that wants no badge at all
// must test the verdict itself, as agentRow does for its title row.
Chip* badge(std::optional<Verdict> verdict)
{
    // The dash and the verdicts share one width, so the texts beside a stack of badges line up.
    constexpr int width = 46;
    if (!verdict)
        return solidChip(Fmt::dash, Theme::muted.faded(0.5), width);
    const TonedText look = verdictBadge(*verdict);
    return solidChip(look.text, look.tone, width);
}

/// A text, or a few, beside a badge. The first line is level with the badge's word.
LayoutItem badgedRow(std::optional<Verdict> verdict, QWidget* first, QWidget* second = nullptr)
{
    // Either text may be null, which leaves out that line but keeps the badge. The column grows so
    // that its paragraphs wrap in the width left beside the badge.
    return Row{
        {.align = Align::top}, badge(verdict), grow(Column{{.spacing = 2, .padding = {0, 2, 0, 0}}, first, second})};
}

QWidget* actionHeader(const ParsedSignal& signal)
{
    const Ink tint = headerTint(signal.action, signal.strategy);
    Row title{{.spacing = 12, .align = Align::bottom},
              grow(new Label(humanLabel(signal.strategy), Font::pageTitle, tint))};
    // The ticker and the price appear together or not at all: a signal with a ticker but no
    // underlying price shows neither here.
    if (signal.ticker && signal.underlying) {
        title.add(Column{{.spacing = 2, .align = Align::trailing},
                         new Label(*signal.ticker, Font::meta, Theme::secondary, {.elide = true}),
                         new Label(qformat("{:.2f}", *signal.underlying), Font::mono(20).medium())});
    }
    // Three chips do not fit beside the price.
    const Flow chips{
        {.spacing = 8}, tag(signal.bias, biasColor), tag(signal.confidence, confColor), tag(signal.horizon)};
    // One tint serves twice, in full for the strategy name and at 0.16 for the card's fill, so the
    // two always match.
    return new Card({.fill = tint.faded(0.16), .padding = 16}, Column{title, chips});
}

LayoutItem contractCard(const OptionsContract& contract)
{
    // Without a description the prose is null and the gap is 0, so the card starts straight at the
    // legs. A short leg that is only a dash counts as no leg: it is turned into nullopt, and kvRow
    // then leaves the row out.
    return Column{prose(contract.description.value_or(QString()), Theme::text, Font::label),
                  Gap{contract.description ? 4 : 0},
                  kvRow(u"Long"_s, contract.longLeg),
                  kvRow(u"Short"_s, contract.shortLeg == Fmt::dash ? std::nullopt : contract.shortLeg),
                  new HRule,
                  dollarRow(u"Net Debit"_s, contract.netDebit, Theme::warning),
                  dollarRow(u"Net Credit"_s, contract.netCredit, Theme::positive),
                  dollarRow(u"Max Profit"_s, contract.maxProfit, Theme::positive),
                  dollarRow(u"Max Loss"_s, contract.maxLoss, Theme::negative),
                  numberRow(u"Breakeven"_s, contract.breakeven),
                  contract.contracts ? kvRow(u"Contracts"_s, qformat("{}", *contract.contracts)) : nullptr,
                  dollarRow(u"Total Risk"_s, contract.totalRisk, Theme::negative)};
}

LayoutItem greekCell(const QString& label, std::optional<double> value, int decimals)
{
    constexpr LabelOptions centred{.align = Qt::AlignHCenter};
    // The inner braces take the precision from the second argument: 0.4567 reads "0.46" with 2
    // decimals and "0.457" with 3. A missing value shows a dash and keeps its cell, because a
    // dropped cell would move the later Greeks one column to the left.
    return Column{{.spacing = 2},
                  new Label(label, Font::meta, Theme::secondary, centred),
                  new Label(value ? qformat("{:.{}f}", *value, decimals) : Fmt::dash, Font::mono(12).medium(),
                            Theme::text, centred)};
}

LayoutItem greeksCard(const GreeksSnapshot& greeks)
{
    // Five cells in five columns make a single row. A sixth cell would need a new column count to
    // stay on it.
    return Grid{{.columns = 5, .spacing = 0},       greekCell(u"Δ"_s, greeks.delta, 2),
                greekCell(u"Γ"_s, greeks.gamma, 3), greekCell(u"Θ"_s, greeks.theta, 2),
                greekCell(u"V"_s, greeks.vega, 2),  greekCell(u"IVR"_s, greeks.ivRank, 0)};
}

LayoutItem executionCard(const ExecutionPlan& plan)
{
    // The limit is the one number in the plan and gets a dollar row. The others are free text and
    // may wrap. Each goes missing on its own when the plan has no value for it.
    return Column{wrapKV(u"Entry"_s, plan.entryTrigger), dollarRow(u"Limit"_s, plan.limitPrice, Theme::secondary),
                  wrapKV(u"Stop"_s, plan.stop),          wrapKV(u"T1"_s, plan.target1),
                  wrapKV(u"T2"_s, plan.target2),         wrapKV(u"Time Stop"_s, plan.timeStop)};
}

QWidget* agentRow(const QString& name, const AgentPanel& panel)
{
    // The verdict is tested here because badge() would draw a dash for an absent one, and an agent
    // without a verdict shows only its name.
    Column lines{{.spacing = 4},
                 Row{new Label(name, Font::meta.medium(), Theme::secondary), Spacer{},
                     panel.verdict ? badge(panel.verdict) : nullptr},
                 prose(panel.body)};
    // The checks follow the body in the order of the panel. One with an empty reason still shows
    // its badge.
    for (const ScoreLine& check : panel.checks)
        lines.add(badgedRow(check.verdict, prose(check.reason)));
    return new Card({Theme::black(0.18), Theme::white(0.05), 8, 8}, lines);
}

LayoutItem agentsCard(const ParsedSignal& signal)
{
    // All five agents get a card even when a panel is empty, in which case the card holds just the
    // name.
    return Column{{.spacing = 12},
                  agentRow(u"Market Analyst"_s, signal.analyst),
                  agentRow(u"Macro Researcher"_s, signal.researcher),
                  agentRow(u"Options Strategist"_s, signal.strategist),
                  agentRow(u"Risk manager"_s, signal.risk),
                  agentRow(u"Head Trader"_s, signal.trader)};
}

LayoutItem scoreRow(const QString& title, const std::optional<ScoreLine>& line)
{
    auto* heading = new Label(title, Font::meta.medium());
    // A missing score keeps its row: the empty braces are an absent verdict, which badge() draws
    // as a dash. The scorecard thus has the same five rows for every signal.
    return line ? badgedRow(line->verdict, heading, prose(line->reason, Theme::secondary)) : badgedRow({}, heading);
}

LayoutItem scorecardCard(const ParsedSignal& signal)
{
    return Column{scoreRow(u"Trend & Momentum"_s, signal.trendScore), scoreRow(u"IV / Vol Regime"_s, signal.ivScore),
                  scoreRow(u"Liquidity"_s, signal.liquidityScore), scoreRow(u"Catalysts"_s, signal.catalystScore),
                  scoreRow(u"Risk / Reward"_s, signal.rrScore)};
}

QWidget* exitTriggersCard(const QStringList& triggers)
{
    // Null instead of an empty shell, so that the title does not stand over nothing.
    if (triggers.isEmpty())
        return nullptr;
    Column rows;
    for (const QString& trigger : triggers) {
        rows.add(Row{{.align = Align::top},
                     new Label(u"→"_s, Font::mono(11), Theme::secondary.faded(0.85)),
                     grow(new Paragraph(trigger, Font::mono(11), Theme::text))});
    }
    return cardShell(u"EXIT TRIGGERS"_s, rows);
}

QWidget* levelsCard(const KeyLevels& levels)
{
    Column rows{{.spacing = 4}};
    for (const auto& [label, prices] : levelRows(levels)) {
        rows.add(Row{
            {.align = Align::top},
            new Label(label, Font::meta, Theme::secondary),
            grow(new Label(prices, Font::mono(12).medium(), Theme::text, {.wrap = true, .align = Qt::AlignRight}))});
    }
    return cardShell(u"KEY LEVELS"_s, rows);
}

QWidget* newsCard(const NewsImpact& news)
{
    // A sentiment alone is not enough for a card: it says how to read a headline or earnings, and
    // without either there is nothing to read.
    if (!news.headline && !news.earnings)
        return nullptr;
    return cardShell(u"NEWS & EARNINGS"_s,
                     Column{prose(news.headline.value_or(QString())),
                            Flow{{.spacing = 8}, tag(news.sentiment, biasColor), tag(earningsChip(news))}});
}

QWidget* sourcesCard(const QStringList& sources)
{
    if (sources.isEmpty())
        return nullptr;
    Column links{{.spacing = 2}};
    for (const QString& source : sources)
        links.add(WebLink::to(source));
    return cardShell(u"SOURCES"_s, links);
}

} // namespace

LayoutItem ticketCards(const ParsedSignal& signal)
{
    // The order here is the order on screen. The last four builders return a whole card
    // themselves, and those for triggers, news and sources may return null, which the column
    // leaves out.
    return Column{{.spacing = 12},
                  actionHeader(signal),
                  cardShell(u"CONTRACT"_s, contractCard(signal.contract)),
                  cardShell(u"GREEKS"_s, greeksCard(signal.greeks)),
                  cardShell(u"EXECUTION PLAN"_s, executionCard(signal.plan)),
                  cardShell(u"AGENT TEAM"_s, agentsCard(signal)),
                  cardShell(u"SCORECARD"_s, scorecardCard(signal)),
                  exitTriggersCard(signal.exitTriggers),
                  levelsCard(signal.levels),
                  newsCard(signal.news),
                  sourcesCard(signal.sources)};
}

} // namespace corvantine
