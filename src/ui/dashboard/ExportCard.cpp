/*
 * Offers three CSV exports that share one path: a button's click builds the text from the book,
 * names the file after its kind and the clock, and passes both to the save step. The watcher keeps
 * the counts current and disables a button whose export would have no rows.
 */
#include "ui/dashboard/ExportCard.h"

#include "desk/CSVExporter.h"
#include "desk/DashboardFigures.h"
#include "trading/PaperPositions.h"

namespace corvantine {

ExportCard::ExportCard(const Clock& clock, PaperPositions& book)
    : DashboardCard(Icon::share, u"Export · CSV"_s, Theme::deep)
{
    // The inner lambda keeps its own copies of `kind` and `csv`, since the parameters are gone by
    // the time of a click. The text is produced at the click, not when the card is built, so the
    // file reflects the book at that moment.
    const auto button = [this, &clock](const QString& label, Icon icon, const QString& kind,
                                       const std::function<QString()>& csv) {
        return new TintedButton(
            label, [=, this, &clock] { saveFile(*this, CSVExporter::fileName(kind, clock), csv().toUtf8()); }, icon);
    };
    auto* closed = withTip(u"Every closed paper position with realized P/L, exit reason, and thesis."_s,
                           button(u"Closed Positions"_s, Icon::seal, u"closed"_s,
                                  [&book] { return CSVExporter::closedPositionsCSV(book.positions()); }));
    auto* open =
        withTip(u"Currently-open positions with live mid + unrealized P/L. Snapshot only — re-run for a fresh tick."_s,
                button(u"Open Snapshot"_s, Icon::clock, u"open"_s,
                       [&book] { return CSVExporter::openPositionsCSV(book.positions(), book.livePrices()); }));
    auto* audit = withTip(u"Every auto-buy / auto-sell / circuit-breaker event with timestamps and reasons."_s,
                          button(u"Audit Log"_s, Icon::listCard, u"audit"_s,
                                 [&book] { return CSVExporter::auditLogCSV(book.autoLog()); }));
    auto* counts = new Label({}, Font::mono(11), Theme::muted);

    setContent(counts,
               Column{Row{closed, open, audit, Spacer{}},
                      new Paragraph(u"CSV format is RFC-4180; opens cleanly in Excel, Numbers, and Google Sheets."_s,
                                    Font::meta, Theme::muted)});

    watch({&book}, [=, &book] {
        const qsizetype openCount = book.openPositions().size();
        counts->setText(DashboardFigures::exportCounts(book));
        // `positions` holds open and closed ones together, so there is something closed when the
        // total exceeds the open count: 12 with 5 open leaves 7, while 5 with 5 open leaves none.
        closed->setEnabled(book.positions().size() > openCount);
        open->setEnabled(openCount > 0);
        audit->setEnabled(!book.autoLog().isEmpty());
    });
}

} // namespace corvantine
