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

    /// `account` is the end of the text, which shows whole however long the name before it.
    void setSession(const TonedText& session, const QString& account = {});
    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;

private:
    QString name() const { return label().chopped(m_account.size()); }
    int nameRoom() const;

    Ink m_dot;
    QString m_account;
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
