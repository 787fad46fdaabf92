/*
 * Lays a widget over a scroll area's viewport and paints the focus ring on it. An event filter on
 * both area and viewport shows or hides it as the focus changes and keeps its geometry equal to
 * the viewport's.
 */
#include "ui/kit/FocusOverlay.h"

#include "ui/kit/Paint.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace corvantine {

FocusOverlay::FocusOverlay(QAbstractScrollArea& area)
    : QWidget(&area)
    , m_area(area)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(area.viewport()->geometry());
    area.installEventFilter(this);
    area.viewport()->installEventFilter(this);
    hide();
}

bool FocusOverlay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        setGeometry(m_area.viewport()->geometry());
        setVisible(Paint::showsFocus(m_area));
        raise();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_area.viewport())
            setGeometry(m_area.viewport()->geometry());
        break;
    default: break;
    }
    // Events are only watched. Returning true would keep them from the area and its viewport.
    return false;
}

void FocusOverlay::paintEvent(QPaintEvent*)
{
    // The mouse may have taken over since the focus came.
    if (!Paint::showsFocus(m_area))
        return;
    QPainter painter(this);
    Paint::focusRing(painter, rect(), 6);
}

} // namespace corvantine
