/*
 * Switches the journal page between two bodies, the performance panels and the saved ideas, under
 * one header with the range picker and the section tabs. showSection() does the switch: it deletes
 * the view that leaves and builds the other, so at most one of the two pointers is set. The picker
 * outlives both, so the chosen range survives a visit to the ideas.
 */
#include "ui/journal/JournalPage.h"

#include "desk/Stores.h"
#include "ui/journal/JournalPerformance.h"
#include "ui/journal/PaperJournalView.h"
#include "ui/kit/Kit.h"

#include <QLayout>

namespace corvantine {

JournalPage::JournalPage(const Stores& stores)
    : m_stores(stores)
    , m_range(new Picker<Range>(
          u"Range"_s,
          {{Range::week, u"Last 7 Days"_s},
           {Range::month, u"Last 30 Days"_s},
           {Range::quarter, u"Last 90 Days"_s},
           {Range::all, u"All time"_s}},
          [this](Range range) {
              // Null until the first showSection() and while the ideas are shown.
              if (m_performance)
                  m_performance->setRange(range);
          },
          140))
    , m_body(new Pane(Column{}))
{
    // This comes before showSection(), which hands the picker's value to the new
    // JournalPerformance.
    m_range->setValue(Range::month);
    auto* sections = withName(u"Page tabs"_s, new PillTabs<Section>({{Section::performance, u"Performance"_s},
                                                                     {Section::scanner, u"Scanner journal"_s}},
                                                                    [this](Section section) { showSection(section); }));
    auto* header =
        new PageHeader(u"Journal / Performance"_s,
                       u"Trade journal, performance analytics, and coaching to build discipline and consistency."_s,
                       Row{{.spacing = 12}, m_range, sections});
    // The ideas fill the room that is left and scroll by themselves.
    setContent(new ScrollPane(Column{{.spacing = 0}, Column{{.padding = {20, 14}}, header}, grow(m_body)}));
    showSection(Section::performance);
}

void JournalPage::showSection(Section section)
{
    if (section == Section::performance && !m_performance) {
        // std::exchange clears the pointer along with the view, so a later return to that section
        // builds it again.
        delete std::exchange(m_ideas, nullptr);
        m_performance = new JournalPerformance(m_stores, m_range->value());
        m_body->layout()->addWidget(m_performance);
    } else if (section == Section::scanner && !m_ideas) {
        delete std::exchange(m_performance, nullptr);
        m_ideas = new PaperJournalView(m_stores.journal, m_stores.clock);
        m_body->layout()->addWidget(m_ideas);
    }
    m_range->setVisible(section == Section::performance);
}

} // namespace corvantine
