#include "ui/kit/PressGuard.h"

#include "ui/kit/Paint.h"
#include "ui/kit/Texts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <climits>

namespace corvantine {

namespace {

std::optional<RowKey> occupantAt(const QList<PressGuard::Place>& places, const QPoint& point)
{
    const auto found = std::ranges::find_if(places, [&point](const auto& place) { return place.rect.contains(point); });
    return found == places.end() ? std::nullopt : std::optional(found->key);
}

/// A page's content, which the scroll area around it moves as the trader scrolls.
bool isScrolled(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

/// The one place of a panel that shows one item: all of it.
const QRect everywhere(QPoint(INT_MIN / 2, INT_MIN / 2), QSize(INT_MAX, INT_MAX));

/// Takes the keyboard on to another control or row.
bool movesOn(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

/// The note of a refused press.
class RefusalNote : public QWidget, public TextSource
{
public:
    static constexpr int padding = 8;
    static constexpr int height = 22;
    static constexpr TextStyle font() { return Font::caption.medium(); }
    static QSize size() { return {Paint::width(PressGuard::refusalText(), font()) + 2 * padding, height}; }

    explicit RefusalNote(QWidget& mark)
        : QWidget(&mark)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QStringList texts() const override { return {PressGuard::refusalText()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint::box(painter, rect(), 6, Theme::raised, Theme::warning);
        Paint::text(painter, rect().adjusted(padding, 0, -padding, 0), PressGuard::refusalText(), font(), Theme::text);
    }
};

/// The mark of a refused press: a ring around the item and the note beside the control or the point pressed. It floats
/// over the window, so it moves nothing, and lets every press through.
class RefusalMark : public QWidget
{
public:
    explicit RefusalMark(QWidget& window)
        : QWidget(&window)
        , m_note(new RefusalNote(*this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void mark(QWidget& over, const QRect& rect, const QRect& pressed, const QList<QRect>& readable)
    {
        if (m_over != &over)
            follow(over);
        m_over = &over;
        m_rect = rect;
        m_pressed = pressed;
        m_readable = readable;
        place();
        raise();
        update();
    }

    /// The middle of what it marks in `over`, if it marks something there.
    std::optional<QPoint> markedIn(const QWidget& over) const
    {
        return isVisible() && m_over == &over ? std::optional(m_rect.center()) : std::nullopt;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        // The window was resized, or the item moved with its panel: the mark goes with it.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
            if (isVisible())
                place();
            break;
        default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint::box(painter, m_ring, 7, Theme::clear, Theme::warning);
    }

private:
    static constexpr int gap = 3;
    /// Between the note and what was pressed beside it, clear of the pointer's arrow.
    static constexpr int besideGap = 12;
    /// Between the note and a part of the item that it leaves readable.
    static constexpr int clearance = 4;

    /// Watches the item's widget and everything it lies in, up to the window.
    void follow(QWidget& over)
    {
        for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
            if (widget)
                widget->removeEventFilter(this);
        }
        m_watched.clear();
        for (QWidget* widget = &over; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            widget->installEventFilter(this);
            m_watched.append(widget);
        }
    }

    /// The place within `room` nearest to what was pressed that covers neither it nor any of `readable`, if any.
    static std::optional<QRect> clearPlace(const QRect& room, const QRect& pressed, const QList<QRect>& readable)
    {
        const QSize note = RefusalNote::size();
        const int top =
            std::clamp(pressed.center().y() - note.height() / 2, room.top(), room.bottom() + 1 - note.height());
        // After what was pressed, else before it, else wherever the item leaves room between its parts.
        QList<int> lefts{pressed.right() + 1 + besideGap, pressed.left() - besideGap - note.width(), room.left(),
                         room.right() + 1 - note.width()};
        QList<int> tops{top, room.top(), room.bottom() + 1 - note.height()};
        for (const QRect& part : readable) {
            lefts << part.right() + 1 + clearance << part.left() - clearance - note.width();
            tops << part.bottom() + 1 + clearance << part.top() - clearance - note.height();
        }
        const auto distance = [&pressed](const QRect& place) {
            const int across = std::max({pressed.left() - place.right(), place.left() - pressed.right(), 0});
            const int down = std::max({pressed.top() - place.bottom(), place.top() - pressed.bottom(), 0});
            return across + down;
        };
        std::optional<QRect> nearest;
        for (const int y : std::as_const(tops)) {
            for (const int x : std::as_const(lefts)) {
                const QRect place(QPoint(x, y), note);
                if (!room.contains(place) || place.intersects(pressed)
                    || std::ranges::any_of(readable, [&place](const QRect& part) {
                           return place.intersects(part.adjusted(-clearance, -clearance, clearance, clearance));
                       }))
                    continue;
                if (!nearest || distance(place) < distance(*nearest))
                    nearest = place;
            }
        }
        return nearest;
    }

    /// Where the note goes for an item at `item` in the window, which was pressed at `pressed`, if anywhere within it.
    QRect notePlace(const QRect& item, const std::optional<QRect>& pressed, const QList<QRect>& readable) const
    {
        const QWidget& window = *parentWidget();
        const QSize note = RefusalNote::size();
        const auto inWindow = [&window, &note](QPoint topLeft) {
            return QRect(QPoint(std::clamp(topLeft.x(), 0, std::max(window.width() - note.width(), 0)),
                                std::clamp(topLeft.y(), 0, std::max(window.height() - note.height(), 0))),
                         note);
        };
        // Beside what was pressed, within the item, so that it covers no other item, and clear of what says what the
        // item is, which the trader is asked to check.
        const QRect room = item & window.rect();
        if (pressed && room.height() >= note.height()) {
            if (const auto place = clearPlace(room, *pressed, readable))
                return *place;
            const int top =
                std::clamp(pressed->center().y() - note.height() / 2, room.top(), room.bottom() + 1 - note.height());
            if (readable.isEmpty() && room.width() >= note.width())
                return inWindow(QPoint(
                    std::clamp(pressed->center().x() - note.width() / 2, room.left(), room.right() + 1 - note.width()),
                    top));
        }
        // Below the item where the window has room, else above it.
        int top = item.bottom() + 1 + gap;
        if (top + note.height() > window.height())
            top = item.top() - gap - note.height();
        return inWindow(QPoint(pressed ? pressed->center().x() - note.width() / 2 : item.left(), top));
    }

    void place()
    {
        const QWidget& window = *parentWidget();
        // An item that is gone from view has nothing to mark.
        if (!m_over || !m_over->isVisibleTo(&window)) {
            hide();
            return;
        }
        const QPoint origin = m_over->mapTo(&window, QPoint());
        const QRect item = m_rect.translated(origin);
        QList<QRect> readable = m_readable;
        for (QRect& part : readable)
            part.translate(origin);
        const QRect note =
            notePlace(item, m_pressed.isNull() ? std::nullopt : std::optional(m_pressed.translated(origin)), readable);
        const QRect ring = item.adjusted(-1, -1, 1, 1) & window.rect();
        const QRect area = (ring | note) & window.rect();
        setGeometry(area);
        m_ring = ring.translated(-area.topLeft());
        m_note->setGeometry(note.translated(-area.topLeft()));
        show();
    }

    RefusalNote* m_note;
    QPointer<QWidget> m_over;
    QRect m_rect;
    QRect m_pressed;
    QList<QRect> m_readable;
    QRect m_ring;
    QList<QPointer<QWidget>> m_watched;
};

QPointer<RefusalMark>& shownMark()
{
    static QPointer<RefusalMark> mark;
    return mark;
}

void hideMark()
{
    if (RefusalMark* mark = shownMark())
        mark->hide();
}

} // namespace

/// Watches the pointer and the keyboard in every window, tells each guard when the trader aims again, and takes a
/// refusal's mark away then.
class PointerWatch : public QObject
{
public:
    static void add(PressGuard& guard)
    {
        instance();
        guards().append(&guard);
    }
    static void remove(PressGuard& guard) { guards().removeOne(&guard); }
    /// A refusal's hold begins: the hand rests where the pointer is, and its tremor is measured from there, not from
    /// where the pointer last moved, which a hand that slowed down to rest leaves a few points behind.
    static void holdBegins()
    {
        PointerWatch& watch = instance();
        if (watch.m_last)
            watch.m_anchor = watch.m_last;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each event reaches the window first, and then maybe a widget.
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint point = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_last = point;
            if (!m_anchor || (point - *m_anchor).manhattanLength() > PressGuard::tremor) {
                m_anchor = point;
                aimed(true);
            }
            break;
        }
        // A pointer that went away from the desk and came back has aimed again, even where it left. A popup of the
        // desk's own, or a tip that opened under the pointer, takes it nowhere; a tip elsewhere, which stays up a
        // moment after the pointer left, does not keep it.
        case QEvent::Leave: m_away = !isOverlay(*static_cast<QWindow*>(watched)) && !overlayTook(m_last); break;
        case QEvent::Show:
            if (isOverlay(*static_cast<QWindow*>(watched)))
                m_away = false;
            break;
        case QEvent::Enter:
            if (isOverlay(*static_cast<QWindow*>(watched))) {
                m_away = false;
            } else if (std::exchange(m_away, false)) {
                const auto* enter = dynamic_cast<const QEnterEvent*>(event);
                m_anchor = enter ? std::optional(enter->globalPosition().toPoint()) : std::nullopt;
                m_last = m_anchor;
                aimed(true);
            }
            break;
        case QEvent::KeyPress:
            if (movesOn(*static_cast<QKeyEvent*>(event)))
                aimed(false);
            break;
        // A press that is refused marks its item again.
        case QEvent::MouseButtonPress:
            m_last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            hideMark();
            break;
        case QEvent::Wheel: hideMark(); break;
        default: break;
        }
        return false;
    }

private:
    PointerWatch()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }
    static PointerWatch& instance()
    {
        static PointerWatch* watch = new PointerWatch;
        return *watch;
    }

    static QList<PressGuard*>& guards()
    {
        static QList<PressGuard*> guards;
        return guards;
    }

    static void aimed(bool byPointer)
    {
        hideMark();
        for (PressGuard* guard : std::as_const(guards()))
            guard->aimedAgain(byPointer);
    }

    /// A popup or a tip, which the desk opens over its windows.
    static bool isOverlay(const QWindow& window)
    {
        const Qt::WindowType type = window.type();
        return type == Qt::Popup || type == Qt::ToolTip;
    }
    /// Whether a popup is open, which takes the pointer wherever it is, or a tip shows under `point`.
    static bool overlayTook(const std::optional<QPoint>& point)
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return QApplication::activePopupWidget() || std::ranges::any_of(windows, [&point](const QWindow* each) {
                   return each->isVisible() && isOverlay(*each) && (!point || each->geometry().contains(*point));
               });
    }

    std::optional<QPoint> m_anchor;
    /// Where the pointer was last seen, moving, pressing or coming back.
    std::optional<QPoint> m_last;
    /// The pointer left the desk's windows, and has not come back yet.
    bool m_away = false;
};

/// Watches one control of a panel that shows one item at a time.
class PressGuard::Protector : public QObject
{
public:
    Protector(PressGuard& guard, QWidget& control)
        : QObject(&control)
        , m_guard(guard)
        , m_control(control)
    {
        control.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_refusedPress = m_guard.refuses(QPoint(), m_guard.m_shown);
            if (m_refusedPress) {
                tell(m_control, m_control.rect());
                return true;
            }
            m_pressedOn = m_guard.m_shown;
            m_guard.keyedAt(m_guard.m_shown, true);
            break;
        case QEvent::MouseButtonRelease:
            if (std::exchange(m_refusedPress, false))
                return true;
            // Another item came while the button was held down.
            if (m_pressedOn != m_guard.m_shown) {
                refuseRelease();
                return true;
            }
            break;
        case QEvent::FocusIn:
            if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                m_guard.keyedTo(m_guard.m_shown);
            break;
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (!isPressKey(key))
                break;
            if (m_guard.refusesKey()) {
                m_refusedKey = true;
                tell(m_control, m_control.rect());
                return true;
            }
            if (!key.isAutoRepeat())
                m_keyDownOn = m_guard.m_shown;
            break;
        }
        case QEvent::KeyRelease: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (!isPressKey(key))
                break;
            if (m_refusedKey) {
                m_refusedKey = key.isAutoRepeat();
                if (!m_refusedKey) {
                    m_keyDownOn.reset();
                    setUp();
                }
                return true;
            }
            if (key.isAutoRepeat())
                break;
            // Space works a button as it is let go: on the item shown as it went down, or on none.
            if (const auto downOn = std::exchange(m_keyDownOn, std::nullopt);
                key.key() == Qt::Key_Space && downOn && *downOn != m_guard.m_shown && isDown()) {
                refuseRelease();
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    bool isDown() const
    {
        const auto* button = qobject_cast<const QAbstractButton*>(&m_control);
        return button && button->isDown();
    }
    void setUp()
    {
        if (auto* button = qobject_cast<QAbstractButton*>(&m_control))
            button->setDown(false);
    }
    void refuseRelease()
    {
        setUp();
        m_guard.hold();
        tell(m_control, m_control.rect());
    }

    PressGuard& m_guard;
    QWidget& m_control;
    bool m_refusedPress = false;
    bool m_refusedKey = false;
    std::optional<RowKey> m_pressedOn;
    /// The item shown as Return, Enter or Space went down, while it is down.
    std::optional<std::optional<RowKey>> m_keyDownOn;
};

bool PressGuard::isPressKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

QString PressGuard::refusalText()
{
    return u"Just arrived: check it, then aim again"_s;
}

PressGuard::PressGuard(const Clock* clock)
    : m_clock(clock)
{
    if (m_clock)
        PointerWatch::add(*this);
}

PressGuard::~PressGuard()
{
    if (m_clock)
        PointerWatch::remove(*this);
    for (const QPointer<QObject>& protector : std::as_const(m_protectors))
        delete protector.get();
}

Duration PressGuard::now() const
{
    return m_clock->awakeTime();
}

void PressGuard::changed(const QList<Place>& before, const QList<Place>& after)
{
    if (!m_clock || before == after)
        return;
    const Duration now = this->now();
    m_recent.removeIf([now](const Layout& layout) { return now - layout.until >= moment; });
    m_recent.append({now, before});
    if (!m_aimed)
        m_aimed = before;
}

void PressGuard::hold()
{
    m_held = true;
    PointerWatch::holdBegins();
}

void PressGuard::aimedAgain(bool byPointer)
{
    m_held = false;
    if (!m_clock || !byPointer)
        return;
    // A pointer that came to rest less than a moment after a change aimed at what lay there before it.
    const Duration now = this->now();
    m_recent.removeIf([now](const Layout& layout) { return now - layout.until >= moment; });
    m_aimed = m_recent.isEmpty() ? std::nullopt : std::optional(m_recent.first().places);
}

void PressGuard::moved(const QList<Place>& shown, const QPoint& delta)
{
    if (!m_clock || delta.isNull() || shown.isEmpty())
        return;
    // What lay at a point of the window now lies, in the list's own terms, `delta` higher up.
    for (Layout& layout : m_recent) {
        for (Place& place : layout.places)
            place.rect.translate(-delta);
    }
    if (m_aimed) {
        for (Place& place : *m_aimed)
            place.rect.translate(-delta);
    }
    QList<Place> before = shown;
    for (Place& place : before)
        place.rect.translate(-delta);
    changed(before, shown);
    reordered(std::nullopt);
}

void PressGuard::reordered(const std::optional<QList<RowKey>>& before)
{
    if (!m_clock)
        return;
    const Duration now = this->now();
    m_recentOrders.removeIf([now](const auto& order) { return now - order.first >= moment; });
    m_recentOrders.append({now, before});
}

bool PressGuard::cameLately(const RowKey& key, qsizetype index) const
{
    if (!m_clock)
        return false;
    const Duration now = this->now();
    return std::ranges::any_of(m_recentOrders, [&](const auto& order) {
        return now - order.first < moment && (!order.second || order.second->indexOf(key) != index);
    });
}

bool PressGuard::refuses(const QPoint& point, const std::optional<RowKey>& key)
{
    if (!m_clock)
        return false;
    const Duration now = this->now();
    if (!m_held
        && ((m_aimed && occupantAt(*m_aimed, point) != key) || std::ranges::any_of(m_recent, [&](const Layout& layout) {
                return now - layout.until < moment && occupantAt(layout.places, point) != key;
            })))
        hold();
    return m_held;
}

void PressGuard::keyedAt(const std::optional<RowKey>& key, bool byTrader)
{
    if (!m_clock)
        return;
    if (!byTrader && key != m_keyItem)
        m_keyChanged = now();
    m_keyItem = key;
    if (byTrader)
        m_keyAim = key;
}

void PressGuard::keyedTo(const std::optional<RowKey>& key)
{
    // The item took the keyboard's place before the trader could see it.
    if (m_clock && key == m_keyItem && m_keyItem != m_keyAim && m_keyChanged && now() - *m_keyChanged < moment)
        return;
    keyedAt(key, true);
}

bool PressGuard::refusesKey()
{
    if (!m_clock)
        return false;
    if (!m_held && (m_keyItem != m_keyAim || (m_keyChanged && now() - *m_keyChanged < moment)))
        hold();
    return m_held;
}

void PressGuard::show(const QWidget& panel, const std::optional<RowKey>& key, bool chosen)
{
    // The trader may pick the item that has just come, which the panel shows already.
    if (m_shown == key && !chosen)
        return;
    const std::optional<RowKey> before = std::exchange(m_shown, key);
    if (chosen || !panel.isVisible()) {
        m_recent.clear();
        m_aimed.reset();
        keyedAt(key, true);
        return;
    }
    const auto places = [](const std::optional<RowKey>& shown) {
        return shown ? QList<Place>{{*shown, everywhere}} : QList<Place>();
    };
    changed(places(before), places(key));
    keyedAt(key, false);
}

void PressGuard::protect(QWidget& control)
{
    m_protectors.append(new Protector(*this, control));
}

void PressGuard::tell(QWidget& over, const QRect& rect, const QRect& pressed, const QList<QRect>& readable)
{
    QWidget* window = over.window();
    QPointer<RefusalMark>& mark = shownMark();
    if (mark && mark->parentWidget() != window)
        delete mark.get();
    if (!mark)
        mark = new RefusalMark(*window);
    mark->mark(over, rect, pressed, readable);
}

void PressGuard::untellMoved(const QWidget& over, const QList<Place>& before, const QList<Place>& after)
{
    RefusalMark* mark = shownMark();
    if (const auto point = mark ? mark->markedIn(over) : std::nullopt;
        point && occupantAt(before, *point) != occupantAt(after, *point))
        mark->hide();
}

WindowPlace::WindowPlace(QWidget& viewport, std::function<void(const QPoint& delta)> moved)
    : QObject(&viewport)
    , m_viewport(viewport)
    , m_moved(std::move(moved))
{
    watchAncestors();
}

void WindowPlace::watchAncestors()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* widget = &m_viewport; widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
    }
    m_origin.reset();
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange: watchAncestors(); break;
    case QEvent::Move:
    case QEvent::Resize: follow(!isScrolled(*static_cast<QWidget*>(watched))); break;
    case QEvent::Show:
    case QEvent::Hide: follow(false); break;
    default: break;
    }
    return false;
}

void WindowPlace::follow(bool telling)
{
    if (!m_viewport.isVisible()) {
        m_origin.reset();
        return;
    }
    const QPoint origin = m_viewport.mapTo(m_viewport.window(), QPoint());
    if (telling && m_origin && *m_origin != origin)
        m_moved(origin - *m_origin);
    m_origin = origin;
}

} // namespace corvantine
