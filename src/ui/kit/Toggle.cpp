/*
 * Draws and sizes a mark with an optional label beside it, and reports the user's clicks. Toggle
 * does the work common to both kinds: layout, dimming when disabled, the label and the focus ring.
 * Its paintEvent() hands the mark's rectangle to paintMark(), where Switch and CheckBox differ
 * only in what they draw.
 */
#include "ui/kit/Toggle.h"

#include "ui/kit/Paint.h"

namespace corvantine {

namespace {

constexpr int markInset = 2;
constexpr int markGap = 7;

} // namespace

Toggle::Toggle(const QString& label, Handler onToggle, const TextStyle& style, QSize mark)
    : Control(label)
    , m_style(style)
    , m_mark(mark)
{
    setCheckable(true);
    // Connected to clicked and not toggled, because setChecked() emits only the latter. The
    // watchers are scheduled first, while the toggle surely exists, as the handler might delete
    // it. Their update is queued, so it runs after the handler and sees its result.
    connect(this, &Toggle::clicked, this, [this, onToggle = std::move(onToggle)](bool on) {
        Watcher::scheduleAround(*this);
        if (onToggle)
            onToggle(on);
    });
}

QSize Toggle::sizeHint() const
{
    // Without a label the gap goes too: a 32 by 18 mark then asks for a width of 32 + 2 * 2 = 36.
    const int words = label().isEmpty() ? 0 : markGap + Paint::width(label(), m_style);
    return {m_mark.width() + 2 * markInset + words,
            std::max(m_mark.height() + 2 * markInset, Paint::lineHeight(m_style))};
}

void Toggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRect mark(QPoint(markInset, (height() - m_mark.height()) / 2), m_mark);
    paintMark(painter, mark);
    Paint::text(painter, rect().adjusted(markInset + m_mark.width() + markGap, 0, 0, 0), label(), m_style, Theme::text);
    if (Paint::showsFocus(*this))
        Paint::focusRing(painter, mark + QMargins(markInset, markInset, markInset, markInset), m_mark.width() / 2.8);
}

Switch::Switch(const QString& label, Handler onToggle, const TextStyle& style, const Ink& tint)
    : Toggle(label, std::move(onToggle), style, {32, 18})
    , m_tint(tint)
{}

void Switch::paint(QPainter& painter, const QRect& rect, bool on, const Ink& tint)
{
    Paint::box(painter, rect, rect.height(), on ? tint : Theme::white(0.14));
    // The knob keeps 2 pixels from the edges. In a 32 by 18 rectangle it is 14 wide, and starts 2
    // from the left when off and 32 - 2 - 14 = 16 when on.
    const int knob = rect.height() - 4;
    const int left = on ? rect.left() + rect.width() - 2 - knob : rect.left() + 2;
    Paint::box(painter, QRect(left, rect.top() + 2, knob, knob), knob, on ? Theme::white() : Theme::secondary);
}

CheckBox::CheckBox(const QString& label, Handler onToggle, const TextStyle& style)
    : Toggle(label, std::move(onToggle), style, {14, 14})
{}

void CheckBox::paintMark(QPainter& painter, const QRect& rect)
{
    if (!isChecked()) {
        Paint::box(painter, rect, 4, Theme::well, Theme::white(isHovered() ? 0.4 : 0.25));
        return;
    }
    Paint::box(painter, rect, 4, Theme::accent);
    Paint::icon(painter, rect, Icon::check, 12, Theme::white());
}

} // namespace corvantine
