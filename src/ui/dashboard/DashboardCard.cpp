/*
 * Lays out the title row shared by the dashboard's cards and keeps the badge hidden until the
 * first `setStatus`.
 */
#include "ui/dashboard/DashboardCard.h"

namespace corvantine {

DashboardCard::DashboardCard(Icon icon, const QString& title, const Ink& fill)
    : Card(CardStyle::well())
    , m_symbol(icon)
    , m_icon(new IconView(icon))
    , m_title(new Label(title, Font::meta.medium(), Theme::secondary))
    , m_badge(new Chip({}, Theme::secondary, ChipStyle::badge()))
{
    setColors(fill, Theme::hairline);
    m_badge->hide();
}

void DashboardCard::setContent(const LayoutItem& trailing, const LayoutItem& body)
{
    // The qualified name is needed because this class's own `setContent` hides the one it
    // inherits.
    Card::setContent(Column{Row{{.spacing = 12}, m_icon, m_title, m_badge, Spacer{}, trailing}, body});
}

void DashboardCard::setStatus(const TonedText& badge, const Ink& iconColor)
{
    // The icon's colour is set together with its symbol, which is why the card remembers the
    // symbol.
    m_icon->set(m_symbol, iconColor);
    m_badge->set(badge);
    m_badge->show();
}

} // namespace corvantine
