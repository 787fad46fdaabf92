#include "ui/shell/TopBarMarks.h"

#include "core/Text.h"
#include "ui/kit/Paint.h"

namespace corvantine {

namespace {

/// Room for the dot before the broker's name, and for the chevron after it.
constexpr QMargins brokerNameInsets(24, 0, 26, 0);
/// The trader chooses the name, and a long one must not push the system health out of the bar. The account after it
/// shows whole, in this room too.
constexpr int widestBrokerLabel = 190;

} // namespace

LogoMark::LogoMark()
{
    setFixedSize(30, 30);
}

void LogoMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(QRectF(rect()).center());
    painter.rotate(-12);
    for (int bar = 0; bar < 3; ++bar)
        Paint::box(painter, QRectF(-11.5 - 2 * bar, -11.5 + 8 * bar, 26 - 3 * bar, 5), 2,
                   Theme::accent.faded(1 - 0.15 * bar));
}

BrokerPill::BrokerPill(Action onClick)
    : Button({}, {.font = Font::body, .fill = Theme::card, .outline = Theme::hairlineStrong, .radius = 8, .height = 30},
             std::move(onClick))
{
    setAccessibleDescription(u"Broker session"_s);
    // It shows the whole account, and the bar makes room for it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BrokerPill::setSession(const TonedText& session, const QString& account)
{
    m_account = session.text.endsWith(account) ? account : QString();
    setLabel(session.text);
    setToolTip(Paint::width(name(), buttonStyle().font) > nameRoom() ? session.text : QString());
    updateGeometry();
    if (std::exchange(m_dot, session.tone) != Ink(session.tone))
        update();
}

QSize BrokerPill::sizeHint() const
{
    const TextStyle& font = buttonStyle().font;
    return QSize(std::min(Paint::width(name(), font), nameRoom()) + Paint::width(m_account, font), buttonStyle().height)
        .grownBy(brokerNameInsets);
}

int BrokerPill::nameRoom() const
{
    return std::max(widestBrokerLabel - Paint::width(m_account, buttonStyle().font), 0);
}

void BrokerPill::paintLabel(QPainter& painter)
{
    const TextStyle& font = buttonStyle().font;
    const QRect room = rect() - brokerNameInsets;
    const QString shownName = Paint::fitted(name(), font, room.width() - Paint::width(m_account, font));
    const int nameWidth = Paint::width(shownName, font);
    Paint::box(painter, QRectF(10, height() / 2.0 - 3, 6, 6), 3, m_dot);
    Paint::text(painter, room.adjusted(0, 0, nameWidth - room.width(), 0), shownName, font, Theme::text);
    Paint::text(painter, room.adjusted(nameWidth, 0, 0, 0), m_account, font, Theme::text);
    Paint::icon(painter, QRect(width() - 20, 0, 10, height()), Icon::chevronDown, 10, Theme::secondary);
}

SignalBell::SignalBell(Action onClick)
    : IconButton(Icon::bell, u"New signals"_s, std::move(onClick), Theme::secondary, 18)
{}

void SignalBell::setPending(qsizetype count)
{
    setToolTip(count > 0 ? qformat("{} new signal(s)", count) : u"No new signals"_s);
    setAccessibleDescription(toolTip());
    if (std::exchange(m_marked, count > 0) != (count > 0))
        update();
}

void SignalBell::paintLabel(QPainter& painter)
{
    IconButton::paintLabel(painter);
    if (m_marked)
        Paint::box(painter, QRectF(width() - 11, 3, 8, 8), 4, Theme::accent);
}

} // namespace corvantine
