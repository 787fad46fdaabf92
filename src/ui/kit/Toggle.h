#pragma once

#include "ui/kit/Button.h"

namespace corvantine {

/// On or off. Refresh it with setChecked(); `onToggle` runs only for the user's own change.
class Toggle : public Control
{
    Q_OBJECT

public:
    using Handler = std::function<void(bool)>;

    QSize sizeHint() const override;

protected:
    Toggle(const QString& label, Handler onToggle, const TextStyle& style, QSize mark);
    virtual void paintMark(QPainter& painter, const QRect& rect) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style;
    QSize m_mark;
};

/// One without a label needs withName().
class Switch : public Toggle
{
    Q_OBJECT

public:
    Switch(const QString& label, Handler onToggle, const TextStyle& style = Font::body,
           const Ink& tint = Theme::accent);

    static void paint(QPainter& painter, const QRect& rect, bool on, const Ink& tint);

protected:
    void paintMark(QPainter& painter, const QRect& rect) override { paint(painter, rect, isChecked(), m_tint); }

private:
    Ink m_tint;
};

class CheckBox : public Toggle
{
    Q_OBJECT

public:
    CheckBox(const QString& label, Handler onToggle, const TextStyle& style = Font::caption);

protected:
    void paintMark(QPainter& painter, const QRect& rect) override;
};

} // namespace corvantine
