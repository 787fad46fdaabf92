/*
 * Writes the paper book and the auto-trade log as CSV text, and names the file for it. Each export
 * starts with a header line and adds one line per record, built from field lists that must match
 * the column lists in order and number. Closed and open positions share their first nine columns
 * and differ after that. Stored text is escaped before fields are joined, since joining adds only
 * commas and a line end. The functions return strings and leave saving to the caller.
 */
#include "desk/CSVExporter.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <algorithm>

namespace corvantine::CSVExporter {
namespace {

// Must stay in step with `entryFields`. Nothing checks this, so a column added on one side alone
// shifts the values after it under the wrong headings.
const QStringList entryColumns{u"id"_s,       u"ticker"_s,      u"option_type"_s,
                               u"strike"_s,   u"expiration"_s,  u"contract_symbol"_s,
                               u"quantity"_s, u"entry_price"_s, u"entry_cost_dollars"_s};
// Paired with `closedFields` in the same way, and `openColumns` with `openFields`.
const QStringList closedColumns{u"exit_price"_s,       u"exit_at_iso"_s, u"realized_pl_dollars"_s,
                                u"realized_pl_pct"_s,  u"score"_s,       u"auto_bought"_s,
                                u"close_reason"_s,     u"thesis"_s,      u"stop_plan"_s,
                                u"take_profit_plan"_s, u"notes"_s,       u"created_at_iso"_s};
const QStringList openColumns{u"live_mid"_s, u"unrealized_pl_dollars"_s, u"unrealized_pl_pct"_s,
                              u"score"_s,    u"auto_bought"_s,           u"created_at_iso"_s};
// The matching fields are listed inside `auditLogCSV`.
const QStringList auditColumns{u"id"_s,    u"timestamp_iso"_s, u"ticker"_s,     u"action"_s, u"contract_symbol"_s,
                               u"price"_s, u"reason"_s,        u"position_id"_s};

constexpr int priceDigits = 4;
constexpr int dollarDigits = 2;
constexpr int fractionDigits = 6;

/// Any stored text may have come from a stranger's Discord message.
QString textField(const std::optional<QString>& stored)
{
    // Spreadsheets may take a cell that begins with one of these as a formula. A leading
    // apostrophe makes it text, so "-25%" is written as "'-25%".
    constexpr QStringView formulaStarts = u"=+-@\t\r";
    constexpr QStringView needQuotes = u",\"\n\r";

    QString text = stored.value_or(QString());
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(u'\'');
    // The apostrophe is added before this step, so it ends up inside the quotes. Inner quotes are
    // doubled: =A1,"x" becomes "'=A1,""x""" in the file.
    if (std::ranges::none_of(std::as_const(text), [=](QChar character) { return needQuotes.contains(character); }))
        return text;
    return u'"' + text.replace(u'"', u"\"\""_s) + u'"';
}

// A missing value gives an empty field, not a zero. Numbers bypass `textField`, so a loss such as
// -12.50 keeps its minus sign and remains a number.
QString numberField(std::optional<double> value, int digits)
{
    return value ? qformat("{:.{}f}", *value, digits) : QString();
}

// Fields must arrive already escaped; a raw comma or line break here would split the record.
QString line(const QStringList& fields)
{
    return fields.join(u',') + u'\n';
}

QStringList entryFields(const PaperPosition& position)
{
    return {uuidText(position.id),
            textField(position.ticker),
            toText(position.optionType),
            numberField(position.strike, priceDigits),
            textField(position.expiration),
            textField(position.contractSymbol),
            qformat("{}", position.quantity),
            numberField(position.entryPrice, priceDigits),
            numberField(position.cost(), dollarDigits)};
}

QStringList closedFields(const PaperPosition& position)
{
    return {numberField(position.exitPrice, priceDigits),
            position.exitedAt ? Dates::isoText(*position.exitedAt) : QString(),
            numberField(position.realizedPLDollars(), dollarDigits),
            numberField(position.realizedPLPct(), fractionDigits),
            qformat("{}", position.score),
            qformat("{}", position.autoBought.value_or(false)),
            textField(position.closeReason),
            textField(position.thesis),
            textField(position.stopPlan),
            textField(position.takeProfitPlan),
            textField(position.notes),
            Dates::isoText(position.createdAt)};
}

QStringList openFields(const PaperPosition& position, std::optional<double> mid)
{
    return {numberField(mid, priceDigits),
            numberField(position.unrealizedPLDollars(mid), dollarDigits),
            numberField(position.unrealizedPLPct(mid), fractionDigits),
            qformat("{}", position.score),
            qformat("{}", position.autoBought.value_or(false)),
            Dates::isoText(position.createdAt)};
}

} // namespace

QString closedPositionsCSV(const QList<PaperPosition>& positions)
{
    // Holds pointers into `positions` to sort without copying the records. They are valid because
    // the caller's list is neither changed nor released during the call.
    QList<const PaperPosition*> closed;
    for (const PaperPosition& position : positions) {
        if (!position.isOpen())
            closed.append(&position);
    }
    // Oldest exit first. Positions without an exit time sort ahead of those with one, and equal
    // times keep the order of the book.
    std::ranges::stable_sort(closed, std::less{}, &PaperPosition::exitedAt);

    QString csv = line(entryColumns + closedColumns);
    for (const PaperPosition* position : std::as_const(closed))
        csv += line(entryFields(*position) + closedFields(*position));
    return csv;
}

QString openPositionsCSV(const QList<PaperPosition>& positions, const LivePrices& livePrices)
{
    QString csv = line(entryColumns + openColumns);
    for (const PaperPosition& position : positions) {
        if (position.isOpen())
            csv += line(entryFields(position)
                        + openFields(position, livePrices.value(position.contractSymbol).contractMid));
    }
    return csv;
}

QString auditLogCSV(const QList<AutoTradeLogEntry>& log)
{
    // The log is const, so a copy is sorted. Entries of the same instant keep their logged order.
    QList<AutoTradeLogEntry> entries = log;
    std::ranges::stable_sort(entries, std::less{}, &AutoTradeLogEntry::timestamp);

    QString csv = line(auditColumns);
    for (const AutoTradeLogEntry& entry : std::as_const(entries)) {
        // An entry tied to no position leaves its last field empty, which keeps the number of
        // columns constant.
        csv += line({uuidText(entry.id), Dates::isoText(entry.timestamp), textField(entry.ticker),
                     textField(entry.action), textField(entry.contractSymbol), numberField(entry.price, priceDigits),
                     textField(entry.reason), entry.positionId ? uuidText(*entry.positionId) : QString()});
    }
    return csv;
}

QString fileName(const QString& kind, const Clock& clock)
{
    // The day is taken in the clock's local zone, so an export late in the evening carries the
    // user's date and not the UTC one. Two exports of one kind on the same day get the same name.
    return qformat("corvantine-{}-{}.csv", kind, Dates::dayText(Dates::wallTime(clock.now(), clock.localZone()).date));
}

} // namespace corvantine::CSVExporter
