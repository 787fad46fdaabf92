#pragma once

#include "desk/JournalTrades.h"
#include "ui/kit/Choice.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class JournalPerformance;
class PaperJournalView;
struct Stores;

/// The page behind "Journal": the performance of the closed trades, or the saved trade ideas.
class JournalPage : public Pane
{
    Q_OBJECT

public:
    enum class Section { performance, scanner };
    using Range = Journal::Range;

    explicit JournalPage(const Stores& stores);

private:
    void showSection(Section section);

    const Stores& m_stores;
    Picker<Range>* m_range;
    Pane* m_body;
    /// Only the section that is shown exists.
    JournalPerformance* m_performance = nullptr;
    PaperJournalView* m_ideas = nullptr;
};

} // namespace corvantine
