#include "ui/kit/Pane.h"

#include "ui/kit/FocusOverlay.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>

namespace corvantine {

Pane::Pane(const LayoutItem& content, const Ink& background)
    : m_background(background)
{
    setContent(content);
}

Pane::~Pane()
{
    // A field that loses the focus as its page is torn down must not call into that page.
    if (QWidget* focused = focusWidget(); isAncestorOf(focused) && focused != this)
        focused->blockSignals(true);
}

void Pane::setContent(const LayoutItem& content)
{
    setLayout(content.layout ? content.layout : Column{content}.layout);
}

void Pane::setBackground(const Ink& color)
{
    if (std::exchange(m_background, color) != color)
        update();
}

Watcher* Pane::watch(std::initializer_list<Watcher::Source> sources, Action update)
{
    auto* watcher = new Watcher(*this, sources, std::move(update));
    watcher->run();
    return watcher;
}

void Pane::refresh()
{
    for (Watcher* watcher : findChildren<Watcher*>(Qt::FindDirectChildrenOnly))
        watcher->run();
}

void Pane::paintEvent(QPaintEvent*)
{
    if (m_background.alpha() > 0)
        QPainter(this).fillRect(rect(), m_background);
}

ScrollPane::ScrollPane(const LayoutItem& content)
{
    setFrameShape(NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::TabFocus);
    setWidget(new Pane(content));
    widget()->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The keyboard scrolls it once Tab has reached it.
    new FocusOverlay(*this);
}

ScrollPane* ScrollPane::fitUpTo(int limit)
{
    m_limit = limit;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return this;
}

QSize ScrollPane::sizeHint() const
{
    if (m_limit == 0)
        return {widget()->minimumSizeHint().width(), 120};
    const int height =
        widget()->hasHeightForWidth() ? widget()->heightForWidth(viewport()->width()) : widget()->sizeHint().height();
    return {widget()->minimumSizeHint().width(), std::min(height, m_limit)};
}

QSize ScrollPane::minimumSizeHint() const
{
    return {40, m_limit == 0 ? 40 : 0};
}

bool ScrollPane::event(QEvent* event)
{
    // A widget that is not yet shown tells no layout that its height changed, so those that measured it while the
    // page was being built still hold the old height. The scroll bar is chosen on them when the page is first shown,
    // and a wrong choice paints the whole page at one width, and then again at the other.
    if (event->type() == QEvent::Polish) {
        for (QLayout* layout : widget()->findChildren<QLayout*>())
            layout->invalidate();
    }
    return QScrollArea::event(event);
}

bool ScrollPane::eventFilter(QObject* watched, QEvent* event)
{
    if (m_limit > 0 && watched == widget()
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

Switcher::Switcher()
    : Pane(Column{{.spacing = 0}})
{}

QWidget* Switcher::displayView(int key, const std::function<QWidget*()>& build)
{
    QWidget* view = m_views.value(key);
    if (view && view == m_current)
        return view;
    if (m_current)
        m_current->hide();
    if (!view) {
        view = build();
        m_views.insert(key, view);
        layout()->addWidget(view);
    }
    m_current = view;
    view->show();
    return view;
}

} // namespace corvantine
