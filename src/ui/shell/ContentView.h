#pragma once

#include "core/Clock.h"
#include "desk/DeskPage.h"
#include "desk/Stores.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class DeskSidebar;
class PageSlot;

/// The window: top bar, banners, sidebar and the chosen page. It opens on the Overview.
class ContentView : public Pane
{
    Q_OBJECT

public:
    explicit ContentView(const Stores& stores);

    DeskPage page() const { return m_page; }
    /// Builds the page anew, unless it is the one shown.
    void setPage(DeskPage page);
    /// Lives until another page is chosen.
    QWidget& pageWidget() const;

private:
    std::function<void(DeskPage)> router();
    QWidget* buildPage();
    void showPage();

    const Stores& m_stores;
    DeskPage m_page = DeskPage::overview;
    DeskPage m_previousPage = DeskPage::overview;
    DeskSidebar* m_sidebar;
    PageSlot* m_slot;
};

} // namespace corvantine
