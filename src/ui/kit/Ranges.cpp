/*
 * Turns user input into numbers with two controls: a slider that counts whole steps in QSlider's
 * integer positions, and a label between two step buttons. A user's move ends in the callback
 * given at construction, after Watcher::scheduleAround() has been called. A value that code passes
 * to set() calls no callback, so a refresh is not reported as a choice of the user.
 */
#include "ui/kit/Ranges.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "ui/kit/Paint.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace corvantine {

Slider::Slider(const QString& name, const SliderRange& range, std::function<void(double)> onMove)
    : QSlider(Qt::Horizontal)
    , m_range(range)
{
    setAccessibleName(name);
    // QSlider holds only integers, so the position is a count of steps: 0 to 1 by 0.01 gives
    // positions 0 to 100, a page being 20. The step must not be zero.
    setRange(0, saturatingInt(std::round((range.to - range.from) / range.step)));
    setPageStep(std::max(maximum() / 5, 1));
    setFixedHeight(20);
    connect(this, &QSlider::valueChanged, this, [this, onMove = std::move(onMove)] {
        if (m_refreshing)
            return;
        Watcher::scheduleAround(*this);
        if (onMove)
            onMove(number());
    });
}

void Slider::set(double value)
{
    // A refresh must not pull the handle from under the user's hand. The value is dropped, not
    // kept for later.
    if (isSliderDown())
        return;
    // setValue() emits valueChanged before it returns, so the flag need only span this call.
    m_refreshing = true;
    setValue(saturatingInt(std::round((value - m_range.from) / m_range.step)));
    m_refreshing = false;
}

double Slider::number() const
{
    // Rounded, so that a threshold is stored as 0.06 and not as 0.060000000000000005.
    constexpr double precision = 1e9;
    return std::round((m_range.from + value() * m_range.step) * precision) / precision;
}

void Slider::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // QSlider tests mouse presses against the style's handle, so the knob is centred on that and
    // not on a position worked out here.
    const double centre =
        QRectF(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)).center().x();
    const double middle = height() / 2.0;
    const QRectF knob(centre - 7, middle - 7, 14, 14);

    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    Paint::box(painter, {0, middle - 2, 1.0 * width(), 4}, 2, Theme::hairlineStrong);
    Paint::box(painter, {0, middle - 2, centre, 4}, 2, Theme::accent);
    Paint::box(painter, knob, 7, Theme::text);
    if (Paint::showsFocus(*this))
        Paint::focusRing(painter, rect(), 6);
}

void Slider::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

Stepper::Stepper(const QString& name, const StepperRange& range, std::function<void(qint64)> onStep, QString suffix)
    : m_range(range)
    , m_onStep(std::move(onStep))
    , m_suffix(std::move(suffix))
    , m_label(new Label({}, Font::mono(13).medium(), Theme::text, {.align = Qt::AlignHCenter}))
{
    const auto stepButton = [&](Icon icon, const QString& verb, qint64 direction) {
        auto* button = new IconButton(
            icon, verb + name, [this, direction] { stepBy(direction); }, Theme::text, 12);
        button->setToolTip({});
        button->setAutoRepeat(true);
        return button;
    };
    setContent(Row{{.spacing = 2, .padding = 2},
                   stepButton(Icon::minus, u"Decrease "_s, -1),
                   grow(m_label),
                   stepButton(Icon::plus, u"Increase "_s, 1)});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
    m_label->setMinimumWidth(48);
    set(range.from);
}

void Stepper::set(qint64 value)
{
    m_value = value;
    m_label->setText(qformat("{}{}", value, m_suffix));
}

void Stepper::setRange(const StepperRange& range)
{
    // The value stays as it is, even outside the new range, until the next step or set().
    m_range = range;
}

void Stepper::stepBy(qint64 direction)
{
    const qint64 last = std::max(m_range.from, m_range.to);
    const qint64 inside = std::clamp(m_value, m_range.from, last);
    // A value outside the range goes to the nearer end whatever the direction: with 0 to 100, 130
    // becomes 100 on plus and on minus. Inside it, a step of 5 from 98 stops at 100, and another
    // plus changes nothing and calls nothing.
    const qint64 next = inside == m_value ? std::clamp(m_value + direction * m_range.step, m_range.from, last) : inside;
    if (next == m_value)
        return;
    set(next);
    Watcher::scheduleAround(*this);
    if (m_onStep)
        m_onStep(next);
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint::box(painter, rect(), 6, Theme::well, Theme::hairlineStrong);
}

} // namespace corvantine
