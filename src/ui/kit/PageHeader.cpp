/*
 * Composes a page's title block, and a whole page that stacks that block, a rule and a content
 * view.
 */
#include "ui/kit/PageHeader.h"

#include "ui/kit/Indicators.h"

namespace corvantine {

PageHeader::PageHeader(const QString& title, const QString& subtitle, const LayoutItem& trailing)
    : m_subtitle(new Paragraph(subtitle, Font::body))
{
    auto* heading = new Paragraph(title, Font::system(24).semibold(), Theme::text);
    // The text column grows into the spare width, which pushes the trailing item to the far edge.
    setContent(Row{{.spacing = 12}, grow(Column{{.spacing = 3}, heading, m_subtitle}), trailing});
}

HostedPage::HostedPage(const QString& title, const QString& subtitle, const LayoutItem& trailing, QWidget* content)
    : Pane(Column{{.spacing = 0},
                  Column{{.padding = {20, 14}}, new PageHeader(title, subtitle, trailing)},
                  new HRule,
                  grow(content)})
{}

} // namespace corvantine
