#include "ui/shell/TabbedPage.h"

#include "ui/kit/Choice.h"
#include "ui/kit/PageHeader.h"
#include "ui/shell/PageSlot.h"

namespace corvantine {

TabbedPage::TabbedPage(const QString& title, const QString& subtitle, const QList<Tab>& tabs)
{
    PillTabs<qsizetype>::Options options;
    for (const Tab& tab : tabs)
        options.append({options.size(), tab.title});
    auto* body = new PageSlot;
    auto* strip = new PillTabs<qsizetype>(options, [this, body, tabs](qsizetype section) {
        if (std::exchange(m_section, section) != section)
            body->replace(tabs.at(section).build());
    });
    setContent(new HostedPage(title, subtitle, withName(u"Page tabs"_s, strip), body));
    body->replace(tabs.first().build());
}

} // namespace corvantine
