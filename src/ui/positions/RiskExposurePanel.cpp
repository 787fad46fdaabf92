/*
 * Lays out four cards once and afterwards only changes the values in them. The builder methods
 * store pointers to the lines while they assemble the layout, and display() copies a finished
 * PositionExposure into those lines. No figure is computed here. The card frame is shared with the
 * risk profile panel.
 */
#include "ui/positions/RiskExposurePanel.h"

#include "desk/Fmt.h"

namespace corvantine {
namespace {

// The lines start without a value, which display() supplies. Greek lines pass the stronger text
// colour, and the others keep the secondary one.
ValueLine* statLine(const QString& label, const Ink& labelColor = Theme::secondary)
{
    return new ValueLine(label, {.valueFont = Font::mono(12).medium(), .labelColor = labelColor});
}

// The fixed symbol width makes the names after Δ, Γ, Θ and V start at the same place.
Row greekLine(const QString& symbol, ValueLine* line)
{
    return Row{new Label(symbol, Font::bodyStrong, Theme::secondary, {.width = 18}), line};
}

// One share drives both the bar and the percentage. The ticker and the number have fixed widths,
// so the bars of different rows line up and their lengths can be compared.
Row tickerShareLine(const PositionExposure::TickerShare& entry)
{
    auto* bar = new FillBar(entry.tone);
    bar->set(entry.share);
    return Row{
        new Label(entry.ticker, Font::caption, Theme::text, {.width = 48}), bar,
        new Label(Fmt::pct(entry.share, 1), Font::mono(11), Theme::secondary, {.align = Qt::AlignRight, .width = 46})};
}

} // namespace

Card* newRiskSubCard(const QString& title, const LayoutItem& content)
{
    auto* card = new Card({.fill = Theme::deep.faded(0.6), .radius = 10, .padding = 12},
                          Column{new Label(title, Font::bodyStrong), content});
    // A minimum only: a card with little in it still matches its neighbours, and one with more
    // lines can grow.
    card->setMinimumHeight(170);
    return card;
}

RiskExposurePanel::RiskExposurePanel()
    : DeskPanel(u"Risk Exposure"_s, Icon::shield)
{
    // In pairs, so that a narrow panel has two lines of two.
    const BoxOptions pair{.spacing = 12, .align = Align::fill};
    // Building the cards here sets every pointer that display() follows without a null check, so a
    // line left out of its card must also go from display().
    setContent(Grid{
        {.minWidth = 430, .spacing = 12}, Row{pair, greeksCard(), tickersCard()}, Row{pair, biasCard(), limitsCard()}});
}

QWidget* RiskExposurePanel::greeksCard()
{
    return newRiskSubCard(u"Greeks Exposure (Net)"_s,
                          Column{greekLine(u"Δ"_s, m_delta = statLine(u"Delta"_s, Theme::text)),
                                 greekLine(u"Γ"_s, m_gamma = statLine(u"Gamma"_s, Theme::text)),
                                 greekLine(u"Θ"_s, m_theta = statLine(u"Theta $/d"_s, Theme::text)),
                                 greekLine(u"V"_s, m_vega = statLine(u"Vega $/pt"_s, Theme::text)),
                                 m_missing = new Paragraph({}, Font::meta, Theme::muted)});
}

QWidget* RiskExposurePanel::tickersCard()
{
    // The dash and the list share the card, and display() shows the dash only while there are no
    // tickers.
    return newRiskSubCard(
        u"Ticker Concentration"_s,
        Column{m_noTickers = new Label(Fmt::dash, Font::body, Theme::muted), m_tickers = new CardList});
}

QWidget* RiskExposurePanel::biasCard()
{
    return newRiskSubCard(u"Directional Bias"_s, Column{Row{Spacer{}, m_gauge = new ArcGauge(110), Spacer{}},
                                                        m_deltaDollars = statLine(u"Net Δ $"_s),
                                                        m_deltaOfEquity = statLine(u"Δ $ / Equity"_s)});
}

QWidget* RiskExposurePanel::limitsCard()
{
    return newRiskSubCard(
        u"Max Loss Limits"_s,
        Column{m_premium = statLine(u"Premium at risk"_s), m_dailyLimit = statLine(u"Daily loss limit"_s),
               m_today = statLine(u"Today realized"_s), m_limitUsed = statLine(u"% of daily limit"_s),
               m_perTrade = statLine(u"Per-trade risk"_s), m_largest = statLine(u"Largest position"_s)});
}

void RiskExposurePanel::display(const PositionExposure& exposure)
{
    m_delta->set(exposure.delta);
    m_gamma->set(exposure.gamma);
    m_theta->set(exposure.theta);
    m_vega->set(exposure.vega);
    // The note takes up room only when there is something to say about missing Greeks.
    m_missing->setOrHide(exposure.missingNote);

    m_noTickers->setVisible(exposure.topTickers.isEmpty());
    // Builds the lines from the tickers in the order given, so ranking them is up to
    // PositionExposure.
    m_tickers->assign(exposure.topTickers, tickerShareLine);

    m_gauge->set(exposure.biasGauge, exposure.biasRatio, exposure.bias.text, exposure.bias.tone);
    m_deltaDollars->set(exposure.deltaDollars);
    m_deltaOfEquity->set(exposure.deltaOfEquity);

    m_premium->set(exposure.premiumAtRisk);
    m_dailyLimit->set(exposure.dailyLossLimit);
    m_today->set(exposure.todayRealized);
    m_limitUsed->set(exposure.dailyLimitUsed);
    m_perTrade->set(exposure.perTradeRisk);
    m_largest->set(exposure.largestPosition);
}

} // namespace corvantine
