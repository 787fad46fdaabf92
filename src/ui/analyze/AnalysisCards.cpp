/*
 * Turns a finished TickerAnalysis into a column of titled cards. analysisCards() puts what each
 * card function returns into a shell, and the checks and the factors share addCheckRow(), so that
 * both tables line up alike. Nothing here keeps state or listens for changes, so a new analysis
 * needs the cards built again.
 */
#include "ui/analyze/AnalysisCards.h"

#include "core/Text.h"
#include "desk/AnalyzeText.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

// There is no default case, so that a compiler can warn when a status is added without a color. A
// missing status leaves the switch and gets a fainter ink than a neutral one, which keeps "no
// data" apart from "no opinion".
Ink statusColor(FactorStatus status)
{
    switch (status) {
    case FactorStatus::pass: return Theme::positive;
    case FactorStatus::warn: return Theme::warning;
    case FactorStatus::fail: return Theme::negative;
    case FactorStatus::neutral: return Theme::muted;
    case FactorStatus::missing: break;
    }
    return Theme::muted.faded(0.5);
}

/// Adds a row of `finding`, a check or a factor, with two figures at its right.
template <typename Finding>
void addCheckRow(Column& rows, const Finding& finding, Label* value, Label* under)
{
    // As wide as "DATA MISSING", so that the labels line up.
    constexpr int badgeWidth = 92;
    // The rule goes in before each row but the first, so a list neither begins nor ends with one.
    if (rows.layout->count() > 0)
        rows.add(new HRule(Theme::white(0.06)));
    // A Finding needs a status, a label and a note that may be absent. The figures differ between
    // checks and factors, so the caller brings them as finished labels.
    rows.add(Row{{.spacing = 12, .align = Align::top},
                 solidChip(toText(finding.status), statusColor(finding.status), badgeWidth),
                 grow(Column{{.spacing = 2, .padding = {0, 2, 0, 0}},
                             new Label(finding.label, Font::meta.medium()),
                             finding.note ? new Paragraph(*finding.note, Font::meta, Theme::muted) : nullptr}),
                 Column{{.spacing = 2, .padding = {0, 2, 0, 0}, .align = Align::trailing}, value, under}});
}

LayoutItem contractCard(const TickerAnalysis& analysis)
{
    // Both messages are for an analysis without a contract. The requested case has to be tested
    // first, since the plain test below would catch it too and blame the filters for a contract
    // that was not found.
    if (!analysis.contract && analysis.contractWasRequested) {
        return new Paragraph(
            u"Could not locate the requested contract in the chain. Try a strike actually listed at Tastytrade."_s,
            Font::mono(11), Theme::warning);
    }
    if (!analysis.contract) {
        return new Paragraph(u"No contract recommended (no directional bias OR no contract met liquidity filters)."_s,
                             Font::meta);
    }
    // Across the whole card, a value would stand too far from its key.
    Grid rows{{.columns = 4, .spacing = 32, .rowSpacing = 6}};
    for (const auto& [key, value] : AnalyzeText::contractRows(*analysis.contract)) {
        rows.add((new ValueLine(
                      key, {.labelFont = Font::meta, .valueFont = Font::meta.medium(), .labelColor = Theme::muted}))
                     ->set(value));
    }
    return rows;
}

LayoutItem contractChecksCard(const QList<ContractCheck>& checks)
{
    if (checks.isEmpty())
        return new Label(u"No contract to evaluate."_s, Font::meta, Theme::muted);
    Column rows{{.spacing = 4}};
    for (const ContractCheck& check : checks) {
        addCheckRow(rows, check, new Label(check.actual, Font::meta.medium()),
                    new Label(u"target "_s + check.target, Font::meta, Theme::muted));
    }
    return rows;
}

LayoutItem factorsCard(const QList<ScoreFactor>& factors)
{
    Column rows{{.spacing = 4}};
    for (const ScoreFactor& factor : factors) {
        // Points are rounded for display only: 11.6 earned of a weight of 15 reads "12 / 15 pts".
        addCheckRow(
            rows, factor, new Label(factor.value, Font::mono(11)),
            new Label(qformat("{:.0f} / {:.0f} pts", factor.earned, factor.weight), Font::mono(11), Theme::muted));
    }
    return rows;
}

// The note comes from the analysis, but the weights and filters below it are fixed text. They add
// up to 100 and are not read from the factors, so a change to the scoring has to be repeated here
// by hand.
LayoutItem methodologyCard(const QString& note)
{
    return Column{
        {.spacing = 4},
        new Paragraph(note, Font::meta, Theme::text),
        new Paragraph(
            u"Score weights — Trend 15 · Momentum 20 · Range 10 · IV Rank 15 · Liquidity 10 · Market Context 15 · Earnings 15. Hard filters: earnings ≤ 7d and IVR > 80 auto-reject. Strategy: directional long premium, 3–14 DTE, delta 0.30–0.40 preferred."_s,
            Font::mono(11), Theme::muted)};
}

} // namespace

LayoutItem analysisCards(const TickerAnalysis& analysis)
{
    // The first title follows what was asked for, not what was found: a requested contract that is
    // not in the chain still stands under "REQUESTED CONTRACT", with the warning as its body.
    return Column{
        {.spacing = 12},
        cardShell(analysis.contractWasRequested ? u"REQUESTED CONTRACT"_s : u"RECOMMENDED CONTRACT"_s,
                  contractCard(analysis)),
        cardShell(u"CONTRACT CHECKS"_s, contractChecksCard(analysis.contractChecks)),
        cardShell(u"UNDERLYING SCORECARD"_s, factorsCard(analysis.factors)),
        cardShell(u"POSITION SIZING (1% rule)"_s, new Paragraph(analysis.positionSizingNote, Font::meta, Theme::text)),
        cardShell(u"METHODOLOGY"_s, methodologyCard(analysis.methodologyNote))};
}

} // namespace corvantine
