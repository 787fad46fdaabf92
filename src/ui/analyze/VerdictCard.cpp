/*
 * Shows the verdict of an analysis and offers to save it to the journal or buy it on paper. A
 * button press changes the journal or the buyer, leaves its outcome in m_saveError, m_buyStatus or
 * m_buyError, and calls refresh(). The display methods then derive labels, icons and remarks from
 * those fields, the timers and the stores, so no handler touches a widget directly.
 */
#include "ui/analyze/VerdictCard.h"

#include "analysis/TickerAnalyzer.h"
#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/AnalysisBuyer.h"
#include "desk/AnalyzeText.h"
#include "desk/Stores.h"
#include "trading/PaperJournal.h"

namespace corvantine {
namespace {

// The "Saved" or "Bought" label goes back after 1.6 s, while the line that says what was bought
// stays for 5 s.
constexpr Duration toastTime = 1600ms;
constexpr Duration buyStatusTime = 5s;

std::pair<Icon, Ink> verdictLook(AnalysisVerdict verdict)
{
    switch (verdict) {
    case AnalysisVerdict::strongBuy: return {Icon::sealFill, Theme::positive};
    case AnalysisVerdict::buy: return {Icon::checkCircle, Theme::positive.faded(0.7)};
    case AnalysisVerdict::wait: return {Icon::pauseCircle, Theme::warning};
    case AnalysisVerdict::avoid: break;
    }
    return {Icon::closeOctagonFill, Theme::negative};
}

// The bands include their lower ends: 80 is full positive, 65 to 79 the same color faded, 50 to 64
// a warning, and 49 or less negative.
Ink scoreColor(int score)
{
    if (score >= 65)
        return Theme::positive.faded(score >= 80 ? 1 : 0.7);
    return score >= 50 ? Theme::warning : Theme::negative;
}

/// One line a text that is not empty, under the icon of its tone.
void listRemarks(CardList& list, QList<TonedText> remarks)
{
    // Callers may pass every text they have, set or not; the empty ones are dropped here, and a
    // list left with none is hidden, so that it shows no empty lines.
    remarks.removeIf([](const TonedText& remark) { return remark.text.isEmpty(); });
    list.assign(remarks, [](const TonedText& remark) {
        const Icon icon = remark.tone == Tone::positive  ? Icon::checkCircleFill
                          : remark.tone == Tone::warning ? Icon::warningFill
                                                         : Icon::closeOctagonFill;
        return new IconLabel(icon, remark.text, Font::meta, remark.tone, {.wrap = true});
    });
    list.setVisible(!remarks.isEmpty());
}

} // namespace

VerdictCard::VerdictCard(const TickerAnalyzer& analyzer, const Stores& stores)
    : Card({.padding = 16})
    , m_analyzer(analyzer)
    , m_stores(stores)
    , m_savedToast(stores.clock)
    , m_boughtToast(stores.clock)
    , m_buyStatusTimer(stores.clock)
    , m_save(new TintedButton(
          {}, [this] { saveToJournal(); }, Icon::none, Theme::accent))
    , m_buy((new ThemePrimaryButton({}, [this] { spawn(paperBuy()); }))->dimming())
{
    // Of fixed widths, so that a changing label never slides the other button under the mouse.
    setContent(Column{Row{{.spacing = 12},
                          m_icon,
                          Column{{.spacing = 4}, m_word, Row{m_symbol, m_direction, m_score}},
                          Spacer{},
                          Row{withHeight(28, withWidth(136, m_save)), withWidth(116, m_buy)}},
                      m_outcomes, m_reason, m_cautions});
    // Sign-in and the buyer are watched beside the analyzer because the buy button depends on all
    // three. Without a result the card keeps its last look.
    watch({&analyzer, &stores.tasty, &stores.analysisBuyer}, [this] {
        if (const auto& analysis = m_analyzer.result()) {
            displayVerdict(*analysis);
            displayActions(*analysis);
        }
    });
}

void VerdictCard::saveToJournal()
{
    const auto& analysis = m_analyzer.result();
    // The journal takes only what journalSignal() can make of the analysis; when it makes nothing,
    // the press has no effect.
    const auto signal = analysis ? AnalyzeText::journalSignal(*analysis) : std::nullopt;
    if (!signal)
        return;
    const Outcome saved = m_stores.journal.add(*signal);
    m_saveError = saved.error();
    if (saved)
        flash(m_savedToast);
    refresh();
}

Task<> VerdictCard::paperBuy()
{
    // A copy, not a reference: the analyzer may replace its result while the purchase is awaited,
    // and the buy must go on with the analysis that was on screen when it began.
    const auto analysis = m_analyzer.result();
    // isBuying() asks the buyer in the stores, not this card, so a purchase begun elsewhere
    // through that buyer blocks this one too.
    if (!analysis || m_stores.analysisBuyer.isBuying())
        co_return;
    // Both lines of the previous try go before the new one starts. A failure has no timer, so it
    // stays on the card until the next try clears it here.
    m_buyError.clear();
    m_buyStatus.clear();
    try {
        const QString status = co_await m_stores.analysisBuyer.paperBuy(*analysis);
        m_buyStatus = status;
        flash(m_boughtToast);
        m_buyStatusTimer.start(buyStatusTime, [this] {
            m_buyStatus.clear();
            refresh();
        });
    } catch (const Error& failure) {
        m_buyError = failure.message();
    }
    // Reached after success and failure alike, since the catch does not leave the function.
    refresh();
}

void VerdictCard::flash(Timer& toast)
{
    // A toast that is already running is not extended: saves at 0 s and 1 s still end their
    // "Saved" at 1.6 s. When the time is up, refresh() draws the label again, and the timer no
    // longer counts as active.
    if (!toast.isActive())
        toast.start(toastTime, [this] { refresh(); });
}

void VerdictCard::displayVerdict(const TickerAnalysis& analysis)
{
    const auto [icon, color] = verdictLook(analysis.verdict);
    setColors(color.faded(0.12), Theme::hairline);
    m_icon->set(icon, color);
    m_word->set(toText(analysis.verdict), color);
    m_symbol->setText(analysis.symbol);
    // Any direction but put gets the positive color, none included, but the line below hides the
    // label for none.
    m_direction->set(toText(analysis.direction),
                     analysis.direction == SignalDirection::put ? Theme::negative : Theme::positive);
    m_direction->setVisible(analysis.direction != SignalDirection::none);
    m_score->set(qformat("score {}/100", analysis.score), scoreColor(analysis.score));
    m_reason->setText(analysis.verdictReason);

    // Warnings come first and hard rejects after them; the tone gives each its icon in
    // listRemarks().
    QList<TonedText> cautions;
    for (const QString& warning : analysis.warnings)
        cautions.append({warning, Tone::warning});
    for (const QString& reject : analysis.hardRejects)
        cautions.append({reject, Tone::negative});
    listRemarks(*m_cautions, cautions);
}

void VerdictCard::displayActions(const TickerAnalysis& analysis)
{
    if (m_savedToast.isActive())
        m_save->set(u"Saved"_s, Icon::check);
    else
        m_save->set(u"Save to Journal"_s, Icon::save);
    m_save->setVisible(analysis.contract.has_value());

    const bool buying = m_stores.analysisBuyer.isBuying();
    const bool signedIn = m_stores.tasty.isSignedIn();
    // The order matters: a second purchase begun while the toast of the first is still up has to
    // read "Buying…", not "Bought".
    if (buying)
        m_buy->set(u"Buying…"_s, Icon::hourglass);
    else if (m_boughtToast.isActive())
        m_buy->set(u"Bought"_s, Icon::check);
    else
        m_buy->set(u"Paper Buy"_s, Icon::cartPlus);
    // With no direction the button is gone altogether. With one it stays in view even when it
    // cannot be used, and its tooltip is chosen from the analysis and the sign-in.
    m_buy->setVisible(analysis.direction != SignalDirection::none);
    m_buy->setEnabled(signedIn && !buying && AnalysisBuyer::canPaperBuy(analysis));
    m_buy->setToolTip(AnalyzeText::paperBuyHelp(analysis, signedIn));

    // All three outcomes are passed each time, so the failure of a save can stand beside the
    // result of a purchase.
    listRemarks(*m_outcomes,
                {{m_buyStatus, Tone::positive}, {m_buyError, Tone::warning}, {m_saveError, Tone::warning}});
}

} // namespace corvantine
