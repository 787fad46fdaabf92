/*
 * Builds the paper-trading page once, then keeps its numbers current without rebuilding a widget.
 * tiles() and lines() call a function that turns account statistics into labelled figures, make
 * one widget per figure and store the function beside its widgets. display() calls the same
 * function again and fills those widgets by position. A change to the book or the account
 * recomputes m_stats and then displays, while a price change displays from the m_stats already
 * held.
 */
#include "ui/dashboard/PaperDashboardView.h"

#include "core/Text.h"
#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/dashboard/AutoManagerCard.h"
#include "ui/dashboard/BalanceSheet.h"
#include "ui/dashboard/DiscordBotCard.h"
#include "ui/dashboard/DiscordWebhookCard.h"
#include "ui/dashboard/ExportCard.h"
#include "ui/dashboard/NotificationsCard.h"
#include "ui/dashboard/PortfolioRiskCard.h"
#include "ui/dashboard/RecapCard.h"
#include "ui/journal/EquityChartView.h"

namespace corvantine {
namespace {

// Each press makes a new BalanceSheet and opens it on the page. The button keeps references to
// both arguments, so they must outlive it; the page does, as this row becomes part of its content.
Row accountHeader(QWidget& page, PaperAccount& account)
{
    const QString subtitle =
        qformat("Mark-to-market every {}s · paper trading only", PaperPositions::refreshIntervalSeconds);
    return Row{
        Column{{.spacing = 2},
               new Label(u"Paper account"_s, Font::title),
               new Label(subtitle, Font::meta, Theme::secondary)},
        Spacer{},
        new TintedButton(
            u"Set Starting Balance"_s, [&page, &account] { (new BalanceSheet(account))->open(page); }, Icon::dollar)};
}

// The caller makes `reason` and keeps its pointer, because the text changes from one halt to the
// next. Visibility is left to the caller too, so the card is built the same whether or not buying
// is halted.
Card* circuitBreakerCard(Label* reason, PaperAccount& account)
{
    return new Card(
        {Theme::negative.faded(0.12), Theme::hairline, 8, 12},
        Row{{.spacing = 12, .align = Align::top},
            new IconView(Icon::stopSign, 20, Theme::negative),
            grow(Column{
                {.spacing = 4}, new Label(u"Auto paper buy · halted"_s, Font::meta.medium(), Theme::negative), reason}),
            new ThemePrimaryButton(
                u"Resume Auto Buy"_s, [&account] { account.resumeAutoBuy(); }, Icon::playCircle)});
}

} // namespace

PaperDashboardView::PaperDashboardView(const Stores& stores)
    : m_book(stores.positions)
{
    PaperAccount& account = stores.account;
    auto* haltReason = new Paragraph({}, Font::mono(11), Theme::text);
    Card* breaker = circuitBreakerCard(haltReason, account);
    const QString disclaimer =
        u"Paper trading only. Equity is mark-to-market using Tastytrade live mid prices. Not financial advice."_s;

    setBackground(Theme::page);
    setContent(new ScrollPane(Column{{.spacing = 16, .padding = 16},
                                     accountHeader(*this, account),
                                     breaker,
                                     new AutoManagerCard(stores.clock, m_book),
                                     new PortfolioRiskCard(m_book, account),
                                     new NotificationsCard(stores.notifications),
                                     new DiscordWebhookCard(stores.discord),
                                     new DiscordBotCard(stores.discordBot, stores.discordGateway),
                                     tiles(DashboardFigures::headline, CardStyle::well(), 15),
                                     tiles(DashboardFigures::tradeStatistics, CardStyle::wash(), 13),
                                     new EquityChartView(stores),
                                     new RecapCard(stores.summary),
                                     new ExportCard(stores.clock, m_book),
                                     breakdown(),
                                     new Paragraph(disclaimer, Font::mono(11), Theme::muted)}));

    // The layout stays as built, so a halt only shows the breaker card and sets its text. A halt
    // may come without a recorded reason, hence the fallback. m_stats has to be assigned before
    // display(), which reads it.
    watch({&m_book, &account}, [=, this, &account] {
        haltReason->setText(account.values().autoBuyHaltReason.value_or(u"Circuit breaker tripped"_s));
        breaker->setVisible(account.values().autoBuyHalted);
        m_stats = account.computeStats(m_book);
        display();
    });
    watch({{&m_book, &PaperPositions::pricesChanged}}, [this] { display(); });
}

// Only the labels are taken from the figures here. The constructor calls this before m_stats has
// been computed, and the values and sub-texts come later with display().
Row PaperDashboardView::tiles(Figures figures, const CardStyle& style, int valueSize)
{
    Row row{{.spacing = 12, .align = Align::fill}};
    QList<MetricTile*> made;
    for (const auto& figure : figures(m_stats)) {
        made.append(
            new MetricTile(figure.label, TileStyle{.valueFont = Font::mono(valueSize).medium(), .minimumScale = 0.7}));
        row.add(new Card(style, made.last()));
    }
    m_tiles.append({figures, made});
    return row;
}

// Works as tiles() does, with lines in a column and no sub-text. breakdown() calls it twice, so
// m_lines gets one entry for the terms and one for the totals.
Column PaperDashboardView::lines(Figures figures, const TextStyle& valueFont)
{
    Column column{{.spacing = 4}};
    QList<ValueLine*> made;
    for (const auto& figure : figures(m_stats)) {
        made.append(new ValueLine(figure.label, {.labelFont = Font::meta, .valueFont = valueFont}));
        column.add(made.last());
    }
    m_lines.append({figures, made});
    return column;
}

Column PaperDashboardView::breakdown()
{
    return Column{new Label(u"Account breakdown"_s, Font::meta.medium(), Theme::secondary),
                  new Card(CardStyle::well(), Column{{.spacing = 4},
                                                     lines(DashboardFigures::breakdownTerms, Font::mono(12)),
                                                     new HRule,
                                                     lines(DashboardFigures::breakdownTotals, Font::mono(12).bold())})};
}

void PaperDashboardView::display()
{
    // This can run many times between two computations of m_stats, so the unrealized total is read
    // from the book on each call.
    const PaperAccount::Stats stats = m_stats.withUnrealized(m_book.unrealizedTotal());
    // std::as_const keeps the loop from detaching the Qt list, which would copy it if it were
    // shared.
    for (const auto& [figuresOf, widgets] : std::as_const(m_tiles)) {
        const auto figures = figuresOf(stats);
        // The loop runs to the number of widgets and indexes `figures` with it. A Figures function
        // must therefore return the same entries in the same order for any statistics: if it left
        // out one of four, the fourth widget would read past the end.
        for (qsizetype index = 0; index < widgets.size(); ++index) {
            widgets[index]->set(figures[index].value);
            widgets[index]->setSub(figures[index].sub);
        }
    }
    for (const auto& [figuresOf, widgets] : std::as_const(m_lines)) {
        const auto figures = figuresOf(stats);
        for (qsizetype index = 0; index < widgets.size(); ++index)
            widgets[index]->set(figures[index].value);
    }
}

} // namespace corvantine
