/*
 * Builds the page that lists open positions above closed trades and carries out the commands of
 * their rows. What the tables show is read from the book, so an edit changes the book and then
 * reports its outcome, while the watchers set up in the constructor redraw the tables. Edits and
 * deletions report through notify(), which fills or clears the notice banner and redraws the open
 * part. Sales run through a sheet. A deletion looks the record up again by id, because it can
 * change while a sheet is open.
 */
#include "ui/positions/PaperPositionsView.h"

#include "core/Text.h"
#include "desk/PositionRow.h"
#include "desk/PositionSale.h"
#include "ui/positions/FakeSellView.h"
#include "ui/positions/PositionTables.h"
#include "ui/positions/PriceBanner.h"

namespace corvantine {
namespace {

Label* sectionLabel(const QString& text)
{
    return new Label(text, Font::meta.medium(), Theme::secondary);
}

} // namespace

PaperPositionsView::PaperPositionsView(Clock& clock, PaperPositions& book)
    : m_clock(clock)
    , m_book(book)
{
    // Must exist before the content is built: the layout places it in the banner pane, and the
    // open table reads its health for the tone of the dots.
    m_prices = new PriceBanner(clock, book);
    // Dismissing goes through notify() with an empty notice rather than hiding the banner
    // directly, so that the surrounding pane is reconsidered too.
    m_notice = new Banner(Theme::negative, Icon::warningFill,
                          new IconButton(Icon::close, u"Dismiss"_s, [this] { notify({}); }));
    setBackground(Theme::page);
    setContent(Column{
        {.spacing = 0},
        header(),
        m_banners = new Pane(Column{{.padding = {12, 8, 12, 0}}, m_prices, m_notice}),
        Row{{.spacing = 24, .padding = {12, 8}},
            m_openTitle = sectionLabel({}),
            grow(m_lastAuto = new Label({}, Font::mono(11), Theme::warning, {.elide = true, .align = Qt::AlignRight}))},
        m_open = newOpenPositionsTable(clock, commands(), [this] { return m_prices->health().tone; }),
        new HRule,
        Row{{.padding = {12, 8}}, sectionLabel(u"Closed trades"_s)},
        m_closed = newClosedPositionsTable(clock, commands())});
    // Closed trades do not depend on live prices, so a price update leaves their table alone.
    watch({&book}, [this] { displayClosed(); });
    // The open table also shows live prices and the tone of the banner's health, so it follows
    // both as well as the book.
    watch({&book, {&book, &PaperPositions::pricesChanged}, m_prices}, [this] { displayOpen(); });
}

QWidget* PaperPositionsView::header()
{
    return new Pane(Row{{.spacing = 12, .padding = {16, 12}},
                        Column{{.spacing = 2},
                               new Label(u"Paper positions"_s, Font::title),
                               m_counts = new Label({}, Font::mono(11), Theme::secondary)},
                        Spacer{},
                        m_status = new DotLabel(Font::meta.medium(), 7),
                        new TintedButton(
                            u"Refresh"_s, [this] { m_book.refreshNow(); }, Icon::refresh)},
                    Theme::deep);
}

PositionCommands PaperPositionsView::commands()
{
    return {
        .setAutoManage = [this](const QUuid& id, bool on) { report(m_book.setAutoManage(id, on)); },
        .setStrategy = [this](const QUuid& id, ManageStrategy strategy) { report(m_book.setStrategy(id, strategy)); },
        .sell = [this](const PaperPosition& position) { sell(position); },
        .remove = [this](const PaperPosition& position) { remove(position); },
    };
}

void PaperPositionsView::displayOpen()
{
    // A contract without a live price still gets its row, with an empty snapshot.
    QList<PositionLedgerRow> rows;
    for (const PaperPosition& position : m_book.openPositions())
        rows.append({position, m_book.livePrices().value(position.contractSymbol)});
    // Everything that is not open counts as closed: of 12 positions with 5 open, the text says "5
    // open · 7 closed". The rows are counted here, before they are moved into the table.
    m_counts->setText(qformat("{} open · {} closed · live every {}s", rows.size(),
                              m_book.positions().size() - rows.size(), PaperPositions::refreshIntervalSeconds));
    m_open->setRows(std::move(rows));

    const PriceHealth& health = m_prices->health();
    m_status->set(health.badge, health.tone, health.tone);
    // isHidden() tells whether the notice itself was hidden. isVisible() would also be false while
    // the pane around it is hidden, and a new notice could then never bring the pane back.
    m_banners->setVisible(!health.warning.isEmpty() || !m_notice->isHidden());
    m_openTitle->setText(qformat("OPEN POSITIONS ({} auto-managed)", m_book.autoManagedOpen().size()));
    const auto& lastAuto = m_book.lastAutoAction();
    m_lastAuto->setText(lastAuto ? u"Last auto: "_s + *lastAuto : QString());
}

void PaperPositionsView::displayClosed()
{
    m_closed->setRows(closedByLatestExit(m_book.positions()));
}

void PaperPositionsView::sell(const PaperPosition& position)
{
    auto* sheet = new FakeSellView(m_book, position);
    connect(sheet, &FakeSellView::sold, this, [this](const TradeResult& result) {
        // A paper sale shows in the tables, but the fate of a real order does not.
        notify(result.position->liveAccount ? PositionSale::feedback(result) : TonedText());
    });
    sheet->open(*this);
}

void PaperPositionsView::remove(const PaperPosition& position)
{
    // wasOpen is fixed when the command arrives, while find() reads the book at the time of
    // deletion. An open record sold in between is refused; one that was already closed when
    // clicked is removed; one that is gone is left for remove() to answer.
    const auto removeAsShown = [this, id = position.id, wasOpen = position.isOpen()] {
        // Deleting what was sold in the meantime would erase a result that the trader has not seen.
        const auto held = m_book.find(id);
        report(wasOpen && held && !held->isOpen() ? Outcome::failure(PaperPositions::alreadyClosedText)
                                                  : m_book.remove(id));
    };
    // A trim may change the record while the trader reads the sheet, and "Delete record" is for the one shown. A
    // record that is no longer open and live needs no asking: removeAsShown() refuses a closed one, and says why.
    const QString title = u"Delete a LIVE position?"_s;
    confirmAsShown(
        *this, m_clock,
        [this, id = position.id, title]() -> std::optional<Confirmation> {
            // The message is built from the book's present record, not from the row that was
            // clicked. After a trim from 3 contracts to 2 it names 2.
            const auto held = m_book.find(id);
            if (!held || !held->isOpen() || !held->liveAccount)
                return std::nullopt;
            return Confirmation{
                .title = title,
                .message = qformat(
                    "This deletes only the record. The broker position ({} × {} {}) stays open in Tastytrade account {}, and no stop or target will sell it.",
                    held->quantity, held->ticker, positionContractText(*held), *held->liveAccount),
                .action = u"Delete record"_s,
                .destructive = true};
        },
        removeAsShown,
        // No longer an open live record under the sheet, it is not deleted unasked: a sold one says so as above.
        [this, id = position.id, title] {
            // Only a record that still exists and is closed gets the "already closed" text. One
            // that is gone, or is open but no longer live, takes the other branch.
            const auto held = m_book.find(id);
            if (held && !held->isOpen())
                report(Outcome::failure(PaperPositions::alreadyClosedText));
            else
                refuseAsShown(*this, m_clock, title, nothingToConfirmText);
        });
}

void PaperPositionsView::report(const Outcome& outcome)
{
    // Successes come here too, so the outcome of an edit or deletion replaces the notice left by
    // an earlier one.
    notify({outcome.error(), Tone::negative});
}

void PaperPositionsView::notify(const TonedText& notice)
{
    // The banner is set before displayOpen() runs, because that decides from the banner's state
    // whether the pane is shown.
    m_notice->set(notice.text, notice.tone, notice.tone == Tone::negative ? Icon::warningFill : Icon::infoFill);
    displayOpen();
}

} // namespace corvantine
