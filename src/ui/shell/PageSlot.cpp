#include "ui/shell/PageSlot.h"

namespace corvantine {

PageSlot::PageSlot()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
}

void PageSlot::replace(QWidget* view)
{
    if (m_view) {
        // Left to itself the focus would move on to the top bar, where one more Return would change the order mode.
        if (m_view->isAncestorOf(window()->focusWidget()))
            setFocus();
        // Not deleted at once: one of its own buttons may have asked for this.
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void PageSlot::resizeEvent(QResizeEvent*)
{
    if (m_view)
        m_view->setGeometry(rect());
}

} // namespace corvantine
