/*
 * Builds one button per page, in the order that allCases yields, and marks the current one. A
 * click only calls the function passed in; the mark moves when the owner calls highlight, so it
 * follows the page that is really shown. All rows start unmarked, which is why highlight has to be
 * called once after construction.
 */
#include "ui/shell/DeskSidebar.h"

#include "core/EnumText.h"
#include "ui/kit/Label.h"
#include "ui/kit/Paint.h"

namespace corvantine {

namespace {

Icon sidebarSymbol(DeskPage page)
{
    switch (page) {
    case DeskPage::overview: return Icon::house;
    case DeskPage::signals: return Icon::broadcast;
    case DeskPage::scanner: return Icon::search;
    case DeskPage::orders: return Icon::layers;
    case DeskPage::positions: return Icon::briefcase;
    case DeskPage::risk: return Icon::shieldHalf;
    case DeskPage::journal: return Icon::book;
    case DeskPage::settings: break;
    }
    return Icon::gear;
}

// Size, radius and padding are the same in both states, so marking a row changes its weight and
// colours but does not move it.
ButtonStyle sidebarStyle(bool selected)
{
    return {.font = selected ? Font::system(14).semibold() : Font::system(14),
            .color = selected ? Theme::text : Theme::secondary,
            .fill = selected ? Theme::accent.faded(0.22) : Theme::clear,
            .outline = selected ? Theme::accent.faded(0.45) : Theme::clear,
            .radius = 8,
            .padding = 12,
            .height = 38};
}

class SidebarRow : public Button
{
public:
    using Button::Button;

protected:
    void paintLabel(QPainter& painter) override
    {
        const ButtonStyle& look = buttonStyle();
        // A column of fixed width for the icon keeps all labels aligned. With a padding of 12 it
        // covers 12 to 31, since QRect::right() is the last pixel inside, and the text starts at
        // 31 + 13 = 44.
        const QRect mark(look.padding, 0, 20, height());
        Paint::icon(painter, mark, symbol(), 16, look.color);
        Paint::text(painter, rect().adjusted(mark.right() + 13, 0, 0, 0), label(), look.font, look.color);
    }
};

} // namespace

DeskSidebar::DeskSidebar(const std::function<void(DeskPage)>& goTo)
{
    Column column{{.spacing = 4, .padding = {10, 14, 10, 10}}};
    for (const DeskPage page : allCases<DeskPage>()) {
        auto* row = new SidebarRow(
            toText(page), sidebarStyle(false), [goTo, page] { goTo(page); }, sidebarSymbol(page));
        m_rows.insert(page, row);
        column.add(row->wide());
    }
    column.add(Spacer{});
    column.add(Column{{.padding = {8, 0}},
                      new Paragraph(u"Paper trading · not financial advice"_s, Font::meta, Theme::muted)});
    setContent(column);
    setBackground(Theme::deep);
    withWidth(176, this);
}

void DeskSidebar::highlight(DeskPage page)
{
    // Restyles every row, so the old mark goes without anyone remembering which row had it. The
    // description tells screen readers what the colours tell the eye.
    for (const auto& [each, row] : m_rows.asKeyValueRange()) {
        row->setButtonStyle(sidebarStyle(each == page));
        row->setAccessibleDescription(each == page ? u"Selected"_s : QString());
    }
}

} // namespace corvantine
