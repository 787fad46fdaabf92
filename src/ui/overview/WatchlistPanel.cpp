/*
 * Lists the watched symbols in a table whose rows are bare strings. The cells use the symbol as a
 * key to look up price, day change and volatility in the market store, so no quote is copied into
 * a row. A change in the market or in the scanner's settings sets the rows and the time of the
 * last refresh together.
 */
#include "ui/overview/WatchlistPanel.h"

#include "analysis/ScannerSettings.h"
#include "desk/DeskMarketData.h"
#include "desk/Fmt.h"
#include "desk/OverviewFigures.h"
#include "ui/kit/Table.h"

namespace corvantine {

WatchlistPanel::WatchlistPanel(DeskMarketData& market, ScannerSettings& settings, const Clock& clock)
    : DeskPanel(u"Watchlist"_s, Icon::list)
{
    const auto ticker = [](const QString& symbol) {
        const bool isIndex = DeskMarketData::indexSymbols.contains(symbol);
        return Cells{isIndex ? Cell::icon(Icon::starFill, Tone::warning) : Cell::icon(Icon::star, Tone::muted),
                     Cell(symbol).strong()};
    };
    // For a symbol without a quote, value() gives a default one, so the lookup needs no check of
    // its own.
    const auto last = [&market](const QString& symbol) {
        return Cell(Fmt::price(market.quotes().value(symbol).last)).mono();
    };
    const auto change = [&market](const QString& symbol) {
        return Cell(OverviewFigures::dayChange(market.changePct(symbol))).mono();
    };
    const auto volatility = [&market](const QString& symbol) {
        // An absent index becomes a dash, which keeps it apart from a real 0%.
        const std::optional<double> index = market.metrics().value(symbol).impliedVolatilityIndex;
        return Cell(index ? Fmt::pct(*index, 1) : Fmt::dash, Tone::secondary).mono();
    };
    // The symbol is its own row key, so rows can be told apart only if no symbol is listed twice.
    auto* table = new Table<QString>({.name = u"Watchlist"_s, .rowHeight = 28, .spacing = 6},
                                     [](const QString& symbol) { return symbol; },
                                     {{u"Ticker"_s, 0, ticker},
                                      {u"Last"_s, 56, last, Qt::AlignRight},
                                      {u"Change"_s, 56, change, Qt::AlignRight},
                                      {u"IV idx"_s, 48, volatility, Qt::AlignRight}});
    auto* refreshed = new Label({}, Font::meta.tabular(), Theme::muted);
    setTrailing(refreshed);
    setContent(table);

    watch({&market, &settings}, [table, refreshed, &market, &settings, &clock] {
        const std::optional<QDateTime>& time = market.refreshedAt();
        // Stays blank as long as the market has no refresh time.
        refreshed->setText(time ? Fmt::clock(*time, clock.localZone()) : QString());
        table->setRows(OverviewFigures::watchedSymbols(settings.values().watchlist));
    });
}

} // namespace corvantine
