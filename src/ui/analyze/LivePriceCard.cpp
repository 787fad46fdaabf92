/*
 * Shows the analyzer's live prices for the analyzed contract, with a button that stops the
 * polling. The constructor lays out tiles that the class has already made, and display() refills
 * them from the analyzer's result and latest snapshot whenever either changes. The card keeps no
 * prices of its own.
 */
#include "ui/analyze/LivePriceCard.h"

#include "analysis/TickerAnalyzer.h"
#include "desk/AnalyzeText.h"

namespace corvantine {

LivePriceCard::LivePriceCard(TickerAnalyzer& analyzer)
    : Card(CardStyle::well())
    , m_stop(new Button(
          u"Stop Live"_s, ButtonStyle::plain(Theme::secondary, Font::meta), [&analyzer] { analyzer.stopLivePolling(); },
          Icon::stopCircle))
{
    const auto framed = [](MetricTile* tile) { return new Card(CardStyle::wash(), tile); };
    // As high as its button, so that the card stands still when that goes.
    auto* title =
        withHeight(m_stop->sizeHint().height(), new Label(u"Live price"_s, Font::meta.medium(), Theme::secondary));
    setContent(Column{{.spacing = 12},
                      Row{m_badge, title, Spacer{}, m_stop},
                      Grid{{.columns = 3, .spacing = 12}, framed(m_underlying), framed(m_optionMid), framed(m_profit)},
                      Row{m_entry, grow(m_poll)}});
    // Two sources are watched: the analyzer itself and its separate pricesChanged signal. Without
    // the second, display() would not be tied to that signal.
    watch({&analyzer, {&analyzer, &TickerAnalyzer::pricesChanged}}, [this, &analyzer] { display(analyzer); });
}

void LivePriceCard::display(const TickerAnalyzer& analyzer)
{
    const auto& analysis = analyzer.result();
    // With no contract there is nothing to price. The old figures stay in the tiles, and the page
    // hides the card for such a result.
    if (!analysis || !analysis->contract)
        return;
    // There may be no snapshot yet, so its error is read only after a test, and liveFigures() is
    // handed the snapshot as it is, absent or not.
    const auto& snapshot = analyzer.livePrice();
    const bool polling = analyzer.isLivePolling();
    const TonedText badge = AnalyzeText::liveBadge(polling, snapshot && snapshot->error);
    // The border is brighter while polling and dims when it stops.
    setColors(Theme::black(0.35), Theme::positive.faded(polling ? 0.35 : 0.1));
    m_badge->set(badge.text, badge.tone, badge.tone);
    m_stop->setVisible(polling);

    const auto figures =
        AnalyzeText::liveFigures(*analysis->contract, analysis->quote ? analysis->quote->last : std::nullopt, snapshot);
    const auto fill = [](MetricTile& tile, const AnalyzeText::LiveFigures::Tile& figure) {
        tile.set(figure.value);
        tile.setSub(figure.sub.text, figure.sub.tone);
    };
    m_underlying->setLabel(analysis->symbol);
    fill(*m_underlying, figures.underlying);
    fill(*m_optionMid, figures.optionMid);
    fill(*m_profit, figures.profit);
    m_entry->setText(figures.entry);
    m_poll->set(figures.poll);
}

} // namespace corvantine
