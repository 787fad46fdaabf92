#include "ui/kit/Choice.h"

#include "ui/kit/Paint.h"

namespace corvantine {

PillStrip::PillStrip(Size size)
    : m_size(size)
{
    setLayout(Row{{.spacing = 2, .padding = 2}}.layout);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillStrip::display(const QStringList& labels, qsizetype chosen)
{
    while (m_pills.size() < labels.size()) {
        m_pills.append(new Button({}, {}, [this, index = m_pills.size()] { choose(index); }));
        // So that a strip which is given a width shares it out.
        m_pills.last()->wide();
        layout()->addWidget(m_pills.last());
    }
    const bool small = m_size == compact;
    for (qsizetype index = 0; index < m_pills.size(); ++index) {
        const bool on = index == chosen;
        Button& pill = *m_pills[index];
        pill.setVisible(index < labels.size());
        pill.setLabel(labels.value(index));
        pill.setAccessibleDescription(on ? u"Selected"_s : QString());
        pill.setButtonStyle({.font = small ? Font::caption : Font::body,
                             .color = on ? Theme::white() : Theme::secondary,
                             .fill = on ? Theme::accent : Theme::clear,
                             .pressedFill = on ? Theme::accent : Theme::hairline,
                             .padding = small ? 10 : 14,
                             .height = small ? 24 : 28});
    }
}

void PillStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint::box(painter, rect(), 8, Theme::deep, Theme::hairline);
}

PickerButton::PickerButton(const QString& name, int width)
    : MenuButton({}, [this] { return entries(); })
{
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (width > 0)
        withWidth(width, this);
}

void PickerButton::display(const QStringList& labels, qsizetype chosen)
{
    setLabel(labels.value(chosen));
    if (std::exchange(m_labels, labels) != labels)
        updateGeometry();
}

QSize PickerButton::sizeHint() const
{
    int widest = 0;
    for (const QString& text : m_labels)
        widest = std::max(widest, Paint::width(text, buttonStyle().font));
    return MenuButton::sizeHint() + QSize(widest - Paint::width(label(), buttonStyle().font), 0);
}

QSize PickerButton::minimumSizeHint() const
{
    return sizeHint().boundedTo({120, QWIDGETSIZE_MAX});
}

} // namespace corvantine
