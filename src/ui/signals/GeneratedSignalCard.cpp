/*
 * Shows one generated signal as a card, with its trade plan in chips and a button that buys it on
 * paper. The constructor lays out empty parts and display() fills them: the plan is redrawn only
 * when the signal differs from the stored one, while the live line and the button's state are
 * renewed on each call. The stored copy also feeds the button, so a press buys the signal last
 * displayed.
 */
#include "ui/signals/GeneratedSignalCard.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/GenerateText.h"
#include "desk/Stores.h"
#include "scanner/GenerateSignalStore.h"
#include "ui/signals/SignalPageParts.h"

#include <tuple>

namespace corvantine {

namespace {

/// One chip of the trade plan.
struct PlanLevel {
    QString label;
    QString value;
    Tone tone = Tone::secondary;
    QString suffix;
    QString tip;

    // Compares all five fields, so two levels that differ only in their tip count as different.
    bool operator==(const PlanLevel&) const = default;
};

// Gives four chips for each signal, and a fifth only if there is an earnings note. The contracts
// chip takes its tone, tier and tip from the sizing: 3 contracts show as "3", then a dot and the
// tier.
QList<PlanLevel> planLevels(const GeneratedSignal& signal)
{
    const GenerateText::Sizing sizing = GenerateText::sizing(signal);
    QList<PlanLevel> levels{
        {u"Paper entry"_s, GenerateText::dollars(signal.suggestedEntryPremium), Tone::positive},
        {u"Stop"_s, GenerateText::dollars(signal.suggestedStopPremium), Tone::negative},
        {u"Take profit"_s, GenerateText::dollars(signal.suggestedTakeProfitPremium), Tone::secondary},
        {u"Contracts"_s, qformat("{}", signal.suggestedContracts), sizing.tone, u"· "_s + sizing.tier, sizing.tip}};
    if (signal.earningsNote)
        levels.append({u"Earnings"_s, *signal.earningsNote, Tone::warning});
    return levels;
}

QWidget* levelChip(const PlanLevel& level)
{
    const Ink color = level.tone;
    const TextStyle figures = Font::mono(11).medium();
    // One tone colors the whole chip at different strengths. Only the contracts level sets a
    // suffix; the others pass null in its place.
    return withTip(
        level.tip,
        new Card({.fill = color.faded(0.1), .radius = 6, .padding = {8, 4}},
                 Row{new Label(level.label, Font::meta, color.faded(0.9)), new Label(level.value, figures),
                     level.suffix.isEmpty() ? nullptr : new Label(level.suffix, figures, color.faded(0.9))}));
}

// The fixed label width makes the values of these rows start at the same x, however long the label
// is.
ValueLine* labelledRow(const QString& label)
{
    return new ValueLine(
        label, {.labelFont = Font::meta, .valueFont = Font::mono(11), .labelColor = Theme::muted, .labelWidth = 96});
}

} // namespace

GeneratedSignalCard::GeneratedSignalCard(const Stores& stores)
    : Card({.fill = Theme::deep, .radius = 8, .padding = 16})
    , m_stores(stores)
{
    // A refusal shows in the page's error banner.
    m_buy = new ThemePrimaryButton(
        u"Paper Buy"_s, [this] { std::ignore = m_stores.generator.paperBuy(m_signal); }, Icon::cartPlus);
    setContent(Column{{.spacing = 12},
                      Row{{.spacing = 12},
                          m_ticker = new Label({}, Font::title),
                          m_direction = newPatch(0.2, Font::mono(11).medium()),
                          Spacer{},
                          m_confidence = newPatch()},
                      m_figures = new CardList(Grid{{.columns = 7, .spacing = 16, .rowSpacing = 12}}),
                      m_reason = labelledRow(u"Reason"_s),
                      m_invalidation = labelledRow(u"Invalidation"_s),
                      m_levels = new CardList(Flow{{.spacing = 12, .rowSpacing = 8}}),
                      Row{{.spacing = 12}, m_live = new Label({}, Font::meta.tabular()), Spacer{}, m_buy->dimming()}});
}

void GeneratedSignalCard::display(const GeneratedSignal& signal)
{
    // Prices change far more of the card's calls than its plan, so an equal signal skips the
    // rebuilding of figures and chips. The copy is stored first because displayPlan() reads the
    // member, not the argument.
    if (m_signal != signal) {
        m_signal = signal;
        displayPlan();
    }
    // Outside the comparison, since the snapshot belongs to the generator and can change while the
    // signal stays equal.
    m_live->set(GenerateText::liveLine(m_stores.generator.liveSnapshots().value(signal.contractSymbol)));
    // Both conditions are needed: a plan sized at 0 contracts keeps the button disabled even when
    // signed in.
    m_buy->setEnabled(m_stores.tasty.isSignedIn() && signal.suggestedContracts >= 1);
}

void GeneratedSignalCard::displayPlan()
{
    m_ticker->setText(m_signal.ticker);
    m_direction->set(toText(m_signal.direction),
                     m_signal.direction == SignalDirection::call ? Theme::positive : Theme::negative);
    m_confidence->set(qformat("Confidence {}", m_signal.confidence), Theme::positive);
    // Contract figures come first and the Greeks follow in the same seven-column grid, so 10
    // figures would fill one line and put 3 on the next.
    m_figures->assign(
        GenerateText::contractFigures(m_signal) + GenerateText::greeksFigures(m_signal),
        [](const GenerateText::Figure& figure) { return newFigure(figure.label, 12)->set(figure.value); });
    m_reason->set(m_signal.trendReason);
    m_invalidation->set(m_signal.invalidationLabel);
    m_levels->assign(planLevels(m_signal), levelChip);
    m_buy->setToolTip(GenerateText::sizing(m_signal).buyTip);
}

} // namespace corvantine
