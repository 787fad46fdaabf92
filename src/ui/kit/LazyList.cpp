#include "ui/kit/LazyList.h"

#include "ui/kit/CardList.h"
#include "ui/kit/FocusOverlay.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace corvantine {

LazyListView::LazyListView(LazyListOptions options)
    : m_options(std::move(options))
    , m_guard(m_options.clock)
{
    setAccessibleName(m_options.name);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::TabFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, m_options.maxHeight > 0 ? QSizePolicy::Maximum : QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    new FocusOverlay(*this);
    if (m_options.clock)
        new WindowPlace(*viewport(), [this](const QPoint& delta) { m_guard.moved(shownCards(), delta); });
}

QSize LazyListView::sizeHint() const
{
    return {200, m_options.maxHeight > 0 ? std::min(m_contentHeight, m_options.maxHeight) : minimumSizeHint().height()};
}

QSize LazyListView::minimumSizeHint() const
{
    constexpr int least = 48;
    return {least, m_options.maxHeight > 0 ? std::min(m_contentHeight, least) : least};
}

void LazyListView::setKeys(QList<RowKey> keys)
{
    int top = m_top;
    if (keys != m_keys) {
        qsizetype anchor = 0;
        while (anchor < m_keys.size() && !m_cards.contains(m_keys[anchor]))
            ++anchor;
        const qsizetype movedTo = anchor < m_keys.size() ? keys.indexOf(m_keys[anchor]) : -1;
        const int offset = m_top - topOf(anchor);
        m_guard.reordered(m_keys);
        m_keys = std::move(keys);
        std::erase_if(m_heights, [this](const auto& entry) { return !m_keys.contains(entry.first); });
        if (m_top > 0 && movedTo >= 0)
            top = std::max(topOf(movedTo) + offset, 0);
    }
    rearrange(top, true);
}

void LazyListView::rearrange(int top, bool refill)
{
    const QList<PressGuard::Place> shownBefore = shownCards();
    arrange(top, refill);
    m_guard.changed(shownBefore, shownCards());
}

QList<PressGuard::Place> LazyListView::shownCards() const
{
    QList<PressGuard::Place> places;
    if (!isVisible())
        return places;
    for (const auto& [key, card] : m_cards)
        places.append({key, card->geometry()});
    return places;
}

bool LazyListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        arrange(m_top);
    else if (event->type() == QEvent::LayoutRequest)
        rearrange(m_top, false);
    return QAbstractScrollArea::viewportEvent(event);
}

bool LazyListView::eventFilter(QObject* watched, QEvent* event)
{
    auto* part = qobject_cast<QWidget*>(watched);
    if (part && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        m_refusedPress = refuses(*part, static_cast<QMouseEvent*>(event)->position());
        if (m_refusedPress)
            tellRefused(*part, static_cast<QMouseEvent*>(event)->position());
        // The press gave the focus to a control of a card that the trader did not aim at.
        if (m_refusedPress && part->hasFocus())
            setFocus();
        if (m_refusedPress)
            return true;
        if (const auto place = placeOf(*part))
            m_guard.keyedAt(place->key, true);
    } else if ((event->type() == QEvent::MouseButtonRelease && std::exchange(m_refusedPress, false))
               || (part && event->type() == QEvent::KeyPress && tabOnward(*part, *static_cast<QKeyEvent*>(event)))) {
        // The release of a refused press, or a Tab that led the keyboard on to another card.
        return true;
    } else if (part && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            scrollToShow(*part);
        keyedTo(*part, reason);
    } else if (part && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool pressKey = PressGuard::isPressKey(key);
        if (pressKey && event->type() == QEvent::KeyPress && placeOf(*part) && m_guard.refusesKey()) {
            m_refusedKey = true;
            tellRefused(*part);
            return true;
        }
        // Space works a button as it is let go.
        if (pressKey && event->type() == QEvent::KeyRelease && m_refusedKey) {
            m_refusedKey = key.isAutoRepeat();
            if (auto* button = qobject_cast<QAbstractButton*>(part); button && !m_refusedKey)
                button->setDown(false);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LazyListView::keyedTo(QWidget& part, Qt::FocusReason reason)
{
    const auto place = placeOf(part);
    // Whether a pointer aimed at the card is for the press to tell.
    if (!place || reason == Qt::MouseFocusReason)
        return;
    // A card that came to its place among the others less than a moment ago has not been seen yet. One that the
    // trader's own Tab, wheel or scroll bar brought into view, and that took its height there, is where it was.
    const bool byTrader =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    m_guard.keyedAt(place->key, byTrader && !m_guard.cameLately(place->key, m_keys.indexOf(place->key)));
}

void LazyListView::scrollToShow(const QWidget& part)
{
    const QRect place(part.mapTo(viewport(), QPoint()), part.size());
    const int margin = m_options.spacing;
    int top = m_top;
    if (place.bottom() + margin >= viewport()->height())
        top = m_top + place.bottom() + margin + 1 - viewport()->height();
    // Its top wins over its bottom.
    if (place.top() - (top - m_top) < margin)
        top = m_top + place.top() - margin;
    verticalScrollBar()->setValue(top);
}

QWidget* LazyListView::cardOf(QWidget& part) const
{
    QWidget* card = &part;
    while (card && card->parentWidget() != viewport())
        card = card->parentWidget();
    return card;
}

void LazyListView::tellRefused(QWidget& part, const std::optional<QPointF>& position) const
{
    QWidget* card = cardOf(part);
    if (!card)
        return;
    // The note goes beside the button that was pressed, or the control that the keyboard is on, or else beside the
    // point.
    const QPoint origin = part.mapTo(card, QPoint());
    const QRect pressed = qobject_cast<const QAbstractButton*>(&part) || !position
                              ? QRect(origin, part.size())
                              : QRect(origin + position->toPoint(), QSize(1, 1));
    // It leaves readable what the card shows, its ticker and contract among them.
    QList<QRect> readable;
    for (const QWidget* shown : card->findChildren<QWidget*>()) {
        const QList<QWidget*> inner = shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (shown->isVisibleTo(card)
            && std::ranges::none_of(inner, [shown](const QWidget* each) { return each->isVisibleTo(shown); }))
            readable.append(QRect(shown->mapTo(card, QPoint()), shown->size()));
    }
    PressGuard::tell(*card, card->rect(), pressed, readable);
}

namespace {

/// What Tab stops at in a card, in the order that the list chains them.
QList<QWidget*> tabStopsOf(const QWidget& card)
{
    QList<QWidget*> stops = card.findChildren<QWidget*>();
    stops.removeIf([&card](const QWidget* each) {
        return each->isWindow() || !each->isVisibleTo(&card) || !each->isEnabled()
               || !(each->focusPolicy() & Qt::TabFocus);
    });
    return stops;
}

bool isTab(const QKeyEvent& event, bool forward)
{
    const bool shifted = event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && !(event.modifiers() & Qt::ControlModifier)
           && shifted != forward;
}

} // namespace

bool LazyListView::tabOnward(QWidget& part, const QKeyEvent& event)
{
    const bool forward = isTab(event, true);
    if (!forward && !isTab(event, false))
        return false;
    QWidget* card = cardOf(part);
    const qsizetype built = card ? m_order.indexOf(card) : -1;
    if (built < 0)
        return false;
    const QList<QWidget*> stops = tabStopsOf(*card);
    if (&part == card) {
        // The keyboard on the card itself, as after a press took the control that had it away, goes on to the card's
        // first control or to the cards beside it, and never to whatever the window's focus chain holds next.
        if (!part.hasFocus())
            return false;
        if (forward && !stops.isEmpty()) {
            stops.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (stops.isEmpty() || &part != (forward ? stops.last() : stops.first())) {
        // Within a card, the chain of its controls leads.
        return false;
    }
    tabFrom(m_first + built, forward);
    return true;
}

void LazyListView::tabFrom(qsizetype index, bool forward)
{
    const int top = m_top;
    const qsizetype step = forward ? 1 : -1;
    for (qsizetype next = index + step; next >= 0 && next < m_keys.size(); next += step) {
        // The card is not built until it comes into view.
        const int cardTop = topOf(next);
        const int cardBottom = cardTop + lineHeight(next - next % columns());
        int value = m_top;
        if (cardBottom + m_options.spacing > m_top + viewport()->height())
            value = cardBottom + m_options.spacing - viewport()->height();
        value = std::min(value, cardTop - m_options.spacing);
        verticalScrollBar()->setValue(std::max(value, 0));
        // A card just built takes its own height once its layout has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const qsizetype shown = next - m_first;
        if (shown < 0 || shown >= m_order.size())
            break;
        QWidget& card = *m_order.at(shown);
        if (const QList<QWidget*> stops = tabStopsOf(card); !stops.isEmpty()) {
            scrollToShow(card);
            (forward ? stops.first() : stops.last())->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    // No card on that side has a control: the keyboard leaves the cards where they were.
    verticalScrollBar()->setValue(top);
    if (!forward) {
        setFocus(Qt::BacktabFocusReason);
        return;
    }
    QWidget* after = nextInFocusChain();
    while (after != this
           && (isAncestorOf(after) || after->window() != window() || !after->isVisible() || !after->isEnabled()
               || !(after->focusPolicy() & Qt::TabFocus)))
        after = after->nextInFocusChain();
    after->setFocus(Qt::TabFocusReason);
}

std::optional<PressGuard::Place> LazyListView::placeOf(QWidget& part) const
{
    QWidget* card = cardOf(part);
    const auto shown = std::ranges::find(m_cards, card, [](const auto& entry) { return entry.second; });
    return shown == m_cards.end() ? std::nullopt : std::optional(PressGuard::Place{shown->first, card->geometry()});
}

bool LazyListView::refuses(QWidget& part, const QPointF& position)
{
    QWidget* card = cardOf(part);
    const auto shown = std::ranges::find(m_cards, card, [](const auto& entry) { return entry.second; });
    return shown != m_cards.end() && m_guard.refuses(part.mapTo(viewport(), position.toPoint()), shown->first);
}

void LazyListView::showEvent(QShowEvent*)
{
    arrange(m_top);
}

bool LazyListView::event(QEvent* event)
{
    // From the list itself, Tab goes to the first card built that has a control, or on to one not yet built.
    if (event->type() == QEvent::KeyPress && isTab(*static_cast<QKeyEvent*>(event), true)
        && std::ranges::none_of(m_order, [](const QWidget* card) { return !tabStopsOf(*card).isEmpty(); })
        && !m_keys.isEmpty()) {
        tabFrom(m_first + m_order.size() - 1, true);
        return true;
    }
    // A list that was hidden while it was empty shows its first cards where the trader may already be pointing.
    if (event->type() == QEvent::ShowToParent && parentWidget() && parentWidget()->isVisible() && !m_keys.isEmpty()) {
        m_guard.changed({}, {{m_keys.first(), rect()}});
        m_guard.reordered(std::nullopt);
    }
    return QAbstractScrollArea::event(event);
}

void LazyListView::scrollContentsBy(int, int)
{
    if (verticalScrollBar()->value() != m_top)
        arrange(verticalScrollBar()->value());
}

int LazyListView::columns() const
{
    if (m_options.minCardWidth == 0)
        return 1;
    const int room = viewport()->size().shrunkBy(m_options.padding).width() + m_options.spacing;
    return std::max(room / (m_options.minCardWidth + m_options.spacing), 1);
}

int LazyListView::lineHeight(qsizetype first) const
{
    const auto seen = m_heights.find(m_keys[first]);
    return seen == m_heights.end() ? m_options.usualHeight : seen->second;
}

int LazyListView::topOf(qsizetype index) const
{
    int y = m_options.padding.top();
    for (qsizetype first = 0; first + columns() <= index; first += columns())
        y += lineHeight(first) + m_options.spacing;
    return y;
}

QWidget* LazyListView::cardFor(qsizetype index, Cards& earlier, bool refill)
{
    const RowKey& key = m_keys.at(index);
    const auto built = earlier.extract(key);
    QWidget* card = built ? built.mapped() : makeCard();
    if (!built)
        card->setParent(viewport());
    if (!built || refill)
        fillCard(*card, index);
    if (!built) {
        card->installEventFilter(this);
        for (QWidget* part : card->findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    m_cards.emplace(key, card);
    return card;
}

int LazyListView::place(const QList<QWidget*>& line, int y) const
{
    const int room = viewport()->size().shrunkBy(m_options.padding).width() + m_options.spacing;
    const int step = room / columns();
    const int width = step - m_options.spacing;
    int height = 0;
    for (const QWidget* card : line)
        height = std::max(height, card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height());
    int x = m_options.padding.left();
    for (QWidget* card : line) {
        card->setGeometry(std::exchange(x, x + step), y, width, height);
        card->show();
    }
    return height;
}

void LazyListView::arrange(int top, bool refill)
{
    m_top = top;
    Cards earlier = std::exchange(m_cards, {});
    QList<QWidget*> order;
    m_first = 0;
    const int perLine = columns();
    int y = m_options.padding.top();
    for (qsizetype first = 0; first < m_keys.size(); first += perLine) {
        if (isVisible() && y + lineHeight(first) > top && y < top + viewport()->height()) {
            if (order.isEmpty())
                m_first = first;
            QList<QWidget*> line;
            for (qsizetype index = first; index < std::min(first + perLine, m_keys.size()); ++index)
                line.append(cardFor(index, earlier, refill));
            m_heights[m_keys.at(first)] = place(line, y - top);
            order += line;
        }
        y += lineHeight(first) + m_options.spacing;
    }
    for (const auto& [key, gone] : earlier) {
        // Or the focus would pass to a button of some other card.
        if (gone->isAncestorOf(window()->focusWidget()))
            setFocus();
        gone->hide();
        gone->deleteLater();
    }
    if (std::exchange(m_order, order) != order)
        chainTabOrder(this, order);

    const int height = m_keys.isEmpty() ? 0 : y - m_options.spacing + m_options.padding.bottom();
    if (std::exchange(m_contentHeight, height) != height && m_options.maxHeight > 0)
        updateGeometry();
    // Last, since a position that is out of range comes back here.
    QScrollBar& bar = *verticalScrollBar();
    bar.setPageStep(viewport()->height());
    bar.setRange(0, std::max(height - viewport()->height(), 0));
    bar.setValue(top);
    scrollContentsBy(0, 0);
}

} // namespace corvantine
