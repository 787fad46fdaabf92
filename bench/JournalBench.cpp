/*
 * Times the journal page, its all-time performance and the equity chart with the shared open and
 * tick runs, and a keystroke in the journal's search field with a run of its own.
 */
#include "PageBench.h"
#include "ui/journal/EquityChartView.h"
#include "ui/journal/JournalPage.h"
#include "ui/journal/JournalPerformance.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace corvantine {
namespace {

std::unique_ptr<Pane> allTimeJournal(const Stores& stores)
{
    return std::make_unique<Pane>(new ScrollPane(new JournalPerformance(stores, Journal::Range::all)));
}

/// Types and deletes a letter that few trades hold, so that every text is searched to its end.
void journalSearchKeystroke(benchmark::State& state)
{
    const PageBench::LargeDesk desk;
    const auto page = allTimeJournal(desk.stores());
    PageBench::present(*page);
    auto* search = page->findChild<QLineEdit*>();
    for ([[maybe_unused]] auto iteration : state) {
        // The field's own text picks the key: an empty one gets a q, and one that holds the q gets
        // a Backspace. From an empty field, 50 passes are 25 of each.
        const bool types = search->text().isEmpty();
        QKeyEvent key(QEvent::KeyPress, types ? Qt::Key_Q : Qt::Key_Backspace, {}, types ? u"q"_s : QString());
        QApplication::sendEvent(search, &key);
        PageBench::showChanges();
    }
}
BENCHMARK(journalSearchKeystroke)->Name("JournalAllTime/keystroke")->Unit(benchmark::kMillisecond)->Iterations(50);

// PageBench::add returns true in every case, so each && goes on to the next registration.
[[maybe_unused]] const bool journalAdded =
    PageBench::add("Journal", [](const Stores& stores) { return std::make_unique<JournalPage>(stores); })
    && PageBench::add("JournalAllTime", allTimeJournal)
    && PageBench::add("EquityChart", [](const Stores& stores) { return std::make_unique<EquityChartView>(stores); });

} // namespace
} // namespace corvantine
