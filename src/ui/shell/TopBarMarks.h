#pragma once

#include "desk/Tone.h"
#include "ui/kit/Button.h"

namespace corvantine {

/// The product's three slanted bars.
class LogoMark : public QWidget
{
public:
    LogoMark();

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The broker session: a dot, a name and a chevron.
class BrokerPill : public Button
{
public:
    explicit BrokerPill(Action onClick);

    void setSession(const TonedText& session);
    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;

private:
    Ink m_dot;
};

/// A bell that wears a dot while alerts are pending.
class SignalBell : public IconButton
{
public:
    explicit SignalBell(Action onClick);

    void setPending(qsizetype count);

protected:
    void paintLabel(QPainter& painter) override;

private:
    bool m_marked = false;
};

} // namespace corvantine
