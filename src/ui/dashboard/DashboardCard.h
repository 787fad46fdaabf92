#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

/// A card of the dashboard that opens with an icon, a title and perhaps a badge.
class DashboardCard : public Card
{
    Q_OBJECT

protected:
    DashboardCard(Icon icon, const QString& title, const Ink& fill = Theme::well);

    /// `trailing` stands at the right end of the title row. Call it once.
    void setContent(const LayoutItem& trailing, const LayoutItem& body);
    void setStatus(const TonedText& badge, const Ink& iconColor);

private:
    Icon m_symbol;
    IconView* m_icon;
    Label* m_title;
    Chip* m_badge;
};

} // namespace corvantine
