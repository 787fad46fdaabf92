/*
 * Shows the watchlist quotes as a grid of fixed-height tiles under a title line. The constructor
 * builds the layout once and then registers two refreshes: one hands new tile records to the lazy
 * list, the other rewrites the freshness label. The list makes its QuoteTiles through the factory
 * and fills them from those records, so a tile holds no quote logic. All texts come from
 * GenerateText, and the prices from the generator store.
 */
#include "ui/signals/WatchlistStrip.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/GenerateText.h"
#include "desk/Stores.h"
#include "scanner/GenerateSignalConfig.h"
#include "scanner/GenerateSignalStore.h"
#include "ui/signals/SecondHand.h"

namespace corvantine {

namespace {

constexpr int tileHeight = 40;
constexpr int tileSpacing = 8;

class QuoteTile : public Card
{
public:
    QuoteTile()
        : Card({.fill = Theme::deep, .radius = 6, .padding = {8, 4}})
    {
        setContent(Column{{.spacing = 2}, Row{m_ticker, grow(m_change)}, Row{m_price, grow(m_bidAsk)}});
        m_bidAsk->setMinimumScale(0.8);
    }

    // Ignores the height that the fonts would ask for. The list's usualHeight and the sum in
    // setLines() both count on tileHeight.
    QSize sizeHint() const override { return {Card::sizeHint().width(), tileHeight}; }

    void display(const GenerateText::WatchlistTile& tile)
    {
        m_ticker->setText(tile.ticker);
        m_change->set(tile.change);
        m_price->setText(tile.price);
        m_bidAsk->setText(tile.bidAsk);
    }

private:
    Label* m_ticker = new Label({}, Font::meta.medium());
    Label* m_change = new Label({}, Font::mono(11).medium(), Theme::muted, {.align = Qt::AlignRight});
    Label* m_price = new Label({}, Font::mono(12).medium());
    Label* m_bidAsk = new Label({}, Font::meta, Theme::muted, {.elide = true, .align = Qt::AlignRight});
};

} // namespace

WatchlistStrip::WatchlistStrip(const Stores& stores)
{
    // Read once and copied into the first refresh below, so the count in the title and the tiles
    // come from the same list.
    const QStringList tickers = GenerateSignalConfig::universe();
    auto* freshness = new Label({}, Font::meta.tabular(), Theme::muted);
    auto* tiles = new LazyList<GenerateText::WatchlistTile, QuoteTile>({.name = u"Watchlist"_s,
                                                                        .usualHeight = tileHeight,
                                                                        .spacing = tileSpacing,
                                                                        .padding = {20, 0, 20, 0},
                                                                        .minCardWidth = 164},
                                                                       {}, [] { return new QuoteTile; });
    // Must be set before the call to setLines(), which passes m_tiles on to withHeight().
    m_tiles = tiles;
    // Before it is laid out, so that it is not given a share of the spare height.
    setLines(2);
    setContent(Column{{.padding = {0, 10}},
                      Row{{.padding = {20, 0}},
                          new Label(u"Watchlist · live"_s, Font::meta.medium(), Theme::muted),
                          new Label(qformat("({} tickers · top of strip = biggest movers)", tickers.size()),
                                    Font::mono(11), Theme::muted),
                          Spacer{},
                          freshness},
                      tiles});
    setBackground(Theme::card);

    // Names the one signal that matters here, so the tiles are not rebuilt for the generator's
    // other changes.
    const Watcher::Source quotes(&stores.generator, &GenerateSignalStore::pricesChanged);
    watch({quotes}, [&stores, tiles, tickers] {
        tiles->setItems(GenerateText::watchlistTiles(tickers, stores.generator.watchlistQuotes()));
    });
    // The age in the label grows even when no price arrives, hence the SecondHand, which this
    // strip owns. The tiles are left out of that tick. Signing in or out changes the text too, so
    // the broker store is watched as well.
    watch({quotes, &stores.tasty, new SecondHand(stores.clock, this)}, [&stores, freshness] {
        freshness->setText(GenerateText::freshness(stores.generator.watchlistRefreshedAt(), stores.clock.now(),
                                                   stores.tasty.isSignedIn()));
    });
}

void WatchlistStrip::setLines(int lines)
{
    // The last line has no gap below it. Two lines take 2 * (40 + 8) - 8 = 88 pixels.
    withHeight(lines * (tileHeight + tileSpacing) - tileSpacing, m_tiles);
}

} // namespace corvantine
