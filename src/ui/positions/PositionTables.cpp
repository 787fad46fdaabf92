/*
 * Defines the columns of three position tables: open positions, closed trades and a risk view
 * without commands. Each column is a function that turns one row into cells, and the helpers above
 * the factories keep fonts, badges and buttons alike across them. Nothing here changes a position:
 * switches, menus and buttons call the functions in PositionCommands, which the page supplies.
 * Rows are identified by the position's id.
 */
#include "ui/positions/PositionTables.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/StrategyText.h"

namespace corvantine {
namespace {

constexpr Qt::Alignment trailing = Qt::AlignRight;
// Stands in for a bid, ask or mid that the snapshot lacks.
const QString notAvailable = u"N/A"_s;

Cell figure(const TonedText& toned)
{
    return Cell(toned).font(Font::mono(11));
}

// The same size as figure() but heavier, which sets the strike, the mid and the profit or loss
// apart from the other numbers.
Cell keyFigure(const TonedText& toned)
{
    return Cell(toned).font(Font::mono(11).medium());
}

Cell quoteCell(std::optional<double> price)
{
    return Cell(positionPriceText(price, notAvailable), Theme::secondary).font(Font::meta.tabular());
}

// The text is passed in because the open table shows the whole type and the closed one only its
// first letter. The tone comes from the position in both.
Cell typeBadge(const PaperPosition& position, const QString& text)
{
    return Cell::chip(text, positionTypeTone(position),
                      {.font = Font::mono(11).medium(),
                       .fill = 0.7,
                       .outline = 0,
                       .textColor = Theme::text,
                       .radius = 6,
                       .padding = {4, 2}});
}

Cells tickerCells(const PositionLedgerRow& row, Tone pricesTone)
{
    Cell ticker = Cell(row.p.ticker).font(Font::meta.medium());
    if (row.p.liveAccount)
        ticker = ticker.sub(u"LIVE"_s, Theme::negative).tip(u"Held in Tastytrade account "_s + *row.p.liveAccount);
    const auto& error = row.snapshot.error;
    // A row's own price error outranks the overall state: its dot takes the warning tone and
    // carries the error as its tip. Without an error the dot has the tone shared by the table and
    // an empty tip.
    Cells cells{Cell::dot(error ? Tone::warning : pricesTone, 5).tip(error.value_or(QString())), ticker};
    if (row.p.autoBought == true)
        cells.append(Cell(u"A"_s, Theme::warning).font(Font::meta.medium()).tip(u"Auto Paper Bought"_s));
    return cells;
}

// Four texts, by live or paper and by managed or not. The live ones must keep saying that real
// orders are sent, since the switch itself looks the same for both kinds.
QString autoManageTip(const PaperPosition& position)
{
    if (position.liveAccount) {
        return position.isAutoManaged()
                   ? u"Auto-managing — will send a REAL sell order on stop / TP / time-stop"_s
                   : u"Click switch to enable auto-manage (sends REAL sell orders). Click chip to change strategy preset."_s;
    }
    return position.isAutoManaged()
               ? u"Auto-managing — will auto Fake Sell on stop / TP / time-stop"_s
               : u"Click switch to enable auto-manage (paper only). Click chip to change strategy preset."_s;
}

Cells manageCells(const PaperPosition& position, const PositionCommands& commands)
{
    MenuEntries entries;
    // Each strategy adds two entries, one that can be chosen and a caption without an action below
    // it.
    for (const ManageStrategy option : allCases<ManageStrategy>()) {
        // bind_front stores copies of the function, the id and the option, so the entry still
        // works after the references passed to manageCells() have ended, and it acts on this
        // position.
        entries.append({toText(option), std::bind_front(commands.setStrategy, position.id, option)});
        entries.append({.text = strategyCaption(option)});
    }
    const ManageStrategy strategy = position.strategy();
    // Runner and moonshot get the warning colour, so that positions on these two presets can be
    // told from the others in the column.
    const bool ridesLong = strategy == ManageStrategy::runner || strategy == ManageStrategy::moonshot;
    const Ink fill = ridesLong ? Theme::warning : Theme::secondary;
    const ButtonStyle chip{
        .font = Font::meta.medium(), .fill = fill.faded(0.75), .pressedFill = fill, .padding = 5, .height = 18};
    // Captures the function and the id by value, because the switch is flipped long after this
    // call has returned.
    const auto flip = [set = commands.setAutoManage, id = position.id](bool on) { set(id, on); };
    return {Cell::toggle(u"Auto-manage"_s, position.isAutoManaged(), flip).tip(autoManageTip(position)),
            Cell::menu(strategyShortName(strategy), entries, chip).tip(strategyCaption(strategy))};
}

Cell sellCell(const PaperPosition& position, const PositionCommands& commands)
{
    ButtonStyle style = ButtonStyle::tinted(position.liveAccount ? Theme::negative : Theme::accent);
    style.font = Font::meta.medium();
    style.padding = 8;
    // The button keeps a copy of the whole position, so the command receives the record as it was
    // when the cell was made. Code that acts on it later has to look up the current state by id.
    return Cell::button(position.liveAccount ? u"Live Sell"_s : u"Fake Sell"_s,
                        std::bind_front(commands.sell, position), Icon::cartMinus, style);
}

// Used for open and closed rows alike. The command tells them apart by the record it is given.
Cell deleteCell(const PaperPosition& position, const PositionCommands& commands)
{
    return Cell::iconButton(Icon::trash, u"Delete"_s, std::bind_front(commands.remove, position),
                            Theme::negative.faded(0.7));
}

QString exitStamp(const PaperPosition& position)
{
    // Times are shown in New York time whatever the computer's own zone; a position without an
    // exit time gets a dash.
    return position.exitedAt ? Dates::format(*position.exitedAt, Dates::newYork(), u"MMM d HH:mm") : Fmt::dash;
}

} // namespace

// The tone is passed as a function because the cells are made again whenever rows are shown, long
// after this call. A plain value would freeze the dots at the tone of the moment the table was
// built. The columns capture it and the commands by copy for the same reason.
Table<PositionLedgerRow>* newOpenPositionsTable(const Clock& clock, const PositionCommands& commands,
                                                const std::function<Tone()>& pricesTone)
{
    using R = const PositionLedgerRow&;
    return new Table<PositionLedgerRow>(
        {.name = u"Open positions"_s,
         .emptyText = u"No open positions. Fake Buy a signal from the OPTIONS SCANNER or ANALYZE tab."_s,
         .look = TableLook::ledger,
         .rowHeight = 36,
         .clock = &clock},
        [](R row) { return row.p.id; },
        {
            {u"Ticker"_s, 64, [pricesTone](R row) { return tickerCells(row, pricesTone()); }},
            {u"Exp"_s, 68, [](R row) { return figure({row.p.expiration}); }},
            {u"Strike"_s, 54, [](R row) { return keyFigure({qformat("${:.2f}", row.p.strike)}); }, trailing},
            {u"Type"_s, 38, [](R row) { return typeBadge(row.p, toText(row.p.optionType)); }},
            {u"Qty"_s, 26, [](R row) { return figure({qformat("{}", row.p.quantity)}); }, trailing},
            {u"Entry"_s, 42, [](R row) { return figure({positionPriceText(row.p.entryPrice)}); }, trailing},
            {u"Bid"_s, 40, [](R row) { return quoteCell(row.snapshot.contractBid); }, trailing},
            {u"Ask"_s, 40, [](R row) { return quoteCell(row.snapshot.contractAsk); }, trailing},
            {u"Mid"_s, 42, [](R row) { return keyFigure({positionPriceText(row.snapshot.contractMid, notAvailable)}); },
             trailing},
            {u"Stop"_s, 42, [](R row) { return figure(row.stop()); }, trailing},
            {u"TP1"_s, 42, [](R row) { return figure(row.takeProfit1()).struck(row.p.tp1Hit == true); }, trailing},
            {u"TP2"_s, 46,
             [](R row) {
                 // Worked out here from the position's levels and given a fixed tone, whereas the
                 // cells for the stop and the first target take both text and tone from the row.
                 return figure({positionPriceText(PositionLevels::of(row.p).takeProfit2), Tone::secondary});
             },
             trailing},
            {u"Value"_s, 50, [](R row) { return figure({row.value()}); }, trailing},
            {u"P/L $"_s, 48, [](R row) { return keyFigure(row.plDollars()); }, trailing},
            {u"P/L %"_s, 54, [](R row) { return keyFigure(row.plPercent()); }, trailing},
            {u"Auto · strategy"_s, 90, [commands](R row) { return manageCells(row.p, commands); }},
            {{},
             116,
             [commands](R row) {
                 // Both buttons share this one untitled column, with the sale first and the
                 // deletion after it.
                 return Cells{sellCell(row.p, commands), deleteCell(row.p, commands)};
             },
             trailing},
        });
}

Table<PaperPosition>* newClosedPositionsTable(const Clock& clock, const PositionCommands& commands)
{
    using P = const PaperPosition&;
    // The rows are plain positions without a price snapshot, as the figures of a closed trade come
    // from the record alone. The id is given as a pointer to the member, where the other tables
    // need a function to reach it inside the row.
    return new Table<PaperPosition>(
        {.name = u"Closed trades"_s,
         .emptyText = u"No closed trades yet."_s,
         .look = TableLook::ledger,
         .clock = &clock},
        &PaperPosition::id,
        {
            {u"Exited"_s, 110, [](P p) { return figure({exitStamp(p)}); }},
            {u"Ticker"_s, 56, [](P p) { return Cell(p.ticker).font(Font::meta.medium()); }},
            {u"Contract"_s, 200,
             [](P p) {
                 // The badge carries only the first letter of the type, leaving the width of the
                 // column to the contract symbol.
                 return Cells{typeBadge(p, toText(p.optionType).left(1)), figure({p.contractSymbol})};
             }},
            {u"Qty"_s, 36, [](P p) { return figure({qformat("{}", p.quantity)}); }, trailing},
            {u"Entry"_s, 56, [](P p) { return figure({positionPriceText(p.entryPrice)}); }, trailing},
            {u"Exit"_s, 56, [](P p) { return figure({positionPriceText(p.exitPrice)}); }, trailing},
            {u"Real. P/L $"_s, 80, [](P p) { return keyFigure(closedPLDollars(p)); }, trailing},
            {u"P/L %"_s, 60, [](P p) { return keyFigure(closedPLPercent(p)); }, trailing},
            {u"Notes"_s, 0, [](P p) { return Cell(closedNotes(p), Theme::secondary).font(Font::meta); }},
            {{}, 24, [commands](P p) { return deleteCell(p, commands); }, trailing},
        });
}

// Takes no commands, so its cells only display. The side is a constant "LONG" that reads nothing
// from the row. The average cost is weightedAvgEntry(), not the entryPrice that the open table
// shows, so the two tables may give different figures for one position.
Table<PositionRow>* newPositionRiskTable(const Clock& clock)
{
    using R = const PositionRow&;
    return new Table<PositionRow>(
        {.name = u"Positions"_s, .emptyText = u"No open positions."_s, .spacing = 6, .maxRows = 8, .clock = &clock},
        [](R row) { return row.p.id; },
        {
            {u"Ticker"_s, 60, [](R row) { return Cell(row.p.ticker).strong(); }},
            {u"Contract"_s, 0, [](R row) { return Cell(positionContractText(row.p)); }},
            {u"Side"_s, 56, [](R) { return Cell::pill(u"LONG"_s, Theme::positive); }},
            {u"Qty"_s, 34, [](R row) { return Cell(qformat("{}", row.p.quantity)).mono(); }, trailing},
            {u"Avg Cost"_s, 62, [](R row) { return Cell(positionPriceText(row.p.weightedAvgEntry())).mono(); },
             trailing},
            {u"Mark"_s, 52, [](R row) { return Cell(positionPriceText(row.mid)).mono(); }, trailing},
            {u"P&L"_s, 156, [](R row) { return Cell(row.plText()).mono(); }, trailing},
            {u"Delta"_s, 56, [](R row) { return Cell(row.deltaText()).mono(); }, trailing},
            {u"Theta/d"_s, 62, [](R row) { return Cell(row.thetaText()).mono(); }, trailing},
            {u"IV"_s, 50, [](R row) { return Cell(row.ivText(), Theme::secondary).mono(); }, trailing},
            {u"DTE"_s, 36,
             [](R row) { return Cell(row.dte ? qformat("{}", *row.dte) : Fmt::dash, Theme::secondary).mono(); },
             trailing},
            {u"Status"_s, 74, [](R row) { return Cell::pill(row.status().text, row.status().tone); }, Qt::AlignHCenter},
        });
}

} // namespace corvantine
