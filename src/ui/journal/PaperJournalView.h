#pragma once

#include "core/Outcome.h"
#include "trading/PaperJournalEntry.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class PaperJournal;

/// The saved trade ideas, where the trader notes an exit and a status. It places no order and opens no position.
class PaperJournalView : public Pane
{
    Q_OBJECT

public:
    PaperJournalView(PaperJournal& journal, const Clock& clock);

private:
    using Idea = PaperJournalEntry;

    QList<Table<Idea>::Col> columns();
    Cell exitCell(const Idea& idea);
    Cell statusCell(const Idea& idea);
    Cell deleteCell(const Idea& idea);
    /// Changes the idea as it is stored now: sync may have replaced it since its row was painted.
    void edit(const QUuid& id, const std::function<void(Idea&)>& change);
    void report(const Outcome& outcome);

    PaperJournal& m_journal;
    Banner* m_error;
};

} // namespace corvantine
