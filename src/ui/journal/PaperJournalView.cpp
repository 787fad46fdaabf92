/*
 * Shows the paper journal's entries as a table that can be edited in place. A change in the
 * journal refills the count and the rows, and shows or hides the empty note. The exit, status and
 * delete cells carry callbacks that write to the journal, through edit() or remove(), and pass the
 * outcome to report(), which puts it in the banner. The table takes its rows from the journal
 * alone.
 */
#include "ui/journal/PaperJournalView.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/JournalIdeas.h"
#include "trading/PaperJournal.h"

namespace corvantine {
namespace {

constexpr TextStyle ideaFigure = Font::mono(11);

Cell directionCell(const PaperJournalEntry& idea)
{
    const TonedText direction = Journal::ideaDirection(idea);
    return Cell::chip(direction.text, direction.tone,
                      {.font = Font::meta.medium(),
                       .fill = 0.7,
                       .outline = 0,
                       .textColor = Theme::text,
                       .radius = 6,
                       .padding = {6, 2}});
}

Column emptyJournalNote()
{
    return Column{{.spacing = 4, .padding = {20, 16}},
                  new Label(u"Journal is empty."_s, Font::caption, Theme::secondary),
                  new Label(u"Run a scan in the OPTIONS SCANNER tab and click \"Save to Journal\" on a valid signal."_s,
                            Font::meta, Theme::muted)};
}

} // namespace

PaperJournalView::PaperJournalView(PaperJournal& journal, const Clock& clock)
    : m_journal(journal)
    , m_error(new Banner)
{
    auto* count = new Label({}, Font::mono(11), Theme::secondary);
    auto* header = new Pane(
        Column{{.spacing = 4, .padding = {20, 12}}, new Label(u"Paper journal"_s, Font::title), count, m_error},
        Theme::deep);
    auto* table =
        // Another device's journal may replace the ideas while the trader aims at one.
        new Table<Idea>({.name = u"Ideas"_s, .look = TableLook::ledger, .rowHeight = 38, .clock = &clock}, &Idea::id,
                        columns());
    auto* emptyState = new Pane(emptyJournalNote());
    // The note sits inside the table's viewport, where the rows go, so it has to be hidden as soon
    // as there is an entry.
    table->viewport()->setLayout(Column{emptyState}.layout);
    setContent(Column{{.spacing = 0}, new HRule, header, grow(table)});

    // The label, the table and the note are local pointers, so they are captured by value.
    // Capturing the reference journal by reference reaches the journal itself, which has to
    // outlive this view.
    watch({&journal}, [=, &journal] {
        count->setText(qformat("{} entries · paper trading only · no real orders", journal.entries().size()));
        table->setRows(journal.entries());
        emptyState->setVisible(journal.entries().isEmpty());
    });
}

QList<Table<PaperJournalEntry>::Col> PaperJournalView::columns()
{
    // The date is shown in New York time, whatever zone the device is in. The cells that write
    // back capture this; the others work from the idea alone.
    return {
        {u"Date"_s, 110,
         [](const Idea& idea) {
             return Cell(Dates::format(idea.createdAt, Dates::newYork(), u"MMM d HH:mm")).font(Font::meta);
         }},
        {u"Ticker"_s, 60, [](const Idea& idea) { return Cell(idea.ticker).font(Font::meta.medium()); }},
        {u"Dir"_s, 52, directionCell},
        {u"Contract"_s, 170, [](const Idea& idea) { return Cell(idea.contract).font(Font::meta); }},
        {u"Entry"_s, 60,
         [](const Idea& idea) { return Cell(Journal::premiumText(idea.entryPremium, Fmt::dash)).font(ideaFigure); },
         Qt::AlignRight},
        {u"Exit"_s, 70, [this](const Idea& idea) { return exitCell(idea); }, Qt::AlignRight},
        {u"P/L"_s, 60, [](const Idea& idea) { return Cell(Journal::premiumChange(idea)).font(ideaFigure.medium()); },
         Qt::AlignRight},
        {u"Score"_s, 50, [](const Idea& idea) { return Cell(qformat("{}", idea.score)).font(ideaFigure); },
         Qt::AlignRight},
        {u"Status"_s, 110, [this](const Idea& idea) { return statusCell(idea); }},
        {{}, 0, [this](const Idea& idea) { return deleteCell(idea); }},
    };
}

Cell PaperJournalView::exitCell(const Idea& idea)
{
    // Keeps a copy of the id and not the idea, as the row may be replaced before the trader has
    // finished typing. The text can be captured by reference, since edit() applies the change
    // before it returns.
    const auto store = [this, id = idea.id](const QString& text) {
        edit(id, [&](Idea& stored) { stored.exitPremium = Journal::parsePremium(text); });
    };
    return Cell::field(u"Exit premium"_s, Journal::premiumText(idea.exitPremium), store, Fmt::dash).font(ideaFigure);
}

Cell PaperJournalView::statusCell(const Idea& idea)
{
    MenuEntries entries;
    // One entry per status; the third field marks the present one. The status is captured by
    // value, because the loop variable is gone when an entry is chosen.
    for (const Idea::Status status : allCases<Idea::Status>()) {
        const auto choose = [this, id = idea.id, status] {
            edit(id, [status](Idea& stored) { stored.status = status; });
        };
        entries.append({toText(status), choose, status == idea.status});
    }
    Cell menu = Cell::menu(toText(idea.status), entries);
    menu.symbol = Icon::chevronDown;
    return menu;
}

Cell PaperJournalView::deleteCell(const Idea& idea)
{
    return Cell::iconButton(
        Icon::trash, u"Delete idea"_s, [this, id = idea.id] { report(m_journal.remove(id)); },
        Theme::negative.faded(0.7));
}

void PaperJournalView::edit(const QUuid& id, const std::function<void(Idea&)>& change)
{
    const auto stored = std::ranges::find(m_journal.entries(), id, &Idea::id);
    // The journal refuses an id that it no longer has, and says why.
    Idea idea = stored != m_journal.entries().end() ? *stored : Idea{.id = id};
    // Works on a copy: the change reaches the journal through update(), and the other fields go
    // back as they were found.
    change(idea);
    report(m_journal.update(idea));
}

void PaperJournalView::report(const Outcome& outcome)
{
    // This runs after a success too, so the banner holds the latest outcome and not an older
    // failure.
    m_error->setText(outcome.error());
}

} // namespace corvantine
