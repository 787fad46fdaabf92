#pragma once

#include "ui/kit/Icon.h"
#include "ui/kit/Texts.h"

#include <QBasicTimer>
#include <QPainter>

namespace corvantine {

class IconView : public QWidget
{
    Q_OBJECT

public:
    explicit IconView(Icon icon, int size = 14, const Ink& color = Theme::secondary);

    void set(Icon icon, const Ink& color);
    /// Puts the icon on a rounded square of its own colour.
    IconView* onTile(int side, int radius = 10);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    int m_size;
    Ink m_color;
    int m_tileRadius = 0;
};

/// A filled shape: the base of dots and rules, and by itself a legend's swatch.
class Swatch : public QWidget
{
    Q_OBJECT

public:
    /// A side of 0 takes the room offered.
    Swatch(const Ink& color, QSize size, int radius = 0);

    void setColor(const Ink& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ink m_color;
    int m_radius;
};

struct StatusDot : Swatch {
    explicit StatusDot(const Ink& color = Theme::muted, int size = 6)
        : Swatch(color, {size, size}, size)
    {}
};

struct HRule : Swatch {
    explicit HRule(const Ink& color = Theme::hairline)
        : Swatch(color, {0, 1})
    {}
};

class DashedRule : public HRule
{
protected:
    void paintEvent(QPaintEvent* event) override;
};

/// As high as its row, unless given a height.
struct VRule : Swatch {
    explicit VRule(int height = 0)
        : Swatch(Theme::hairline, {1, height})
    {}
};

/// The look of a chip. `fill` and `outline` are opacities of the chip's colour. The defaults are a StatusPill's.
struct ChipStyle {
    TextStyle font = Font::meta.semibold();
    double fill = 0.14;
    double outline = 0.35;
    /// The chip's own colour unless given.
    Ink textColor;
    int radius = 100;
    QSize padding{8, 2};
    int minWidth = 0;
    Icon icon = Icon::none;

    /// A small filled rectangle.
    static ChipStyle badge(double fill = 1, const Ink& textColor = Theme::black());

    QSize sizeFor(const QString& text) const;
    void paint(QPainter& painter, const QRect& rect, const QString& text, const Ink& color) const;
};

/// A word on a coloured shape.
class Chip : public QWidget, public TextSource
{
    Q_OBJECT

public:
    explicit Chip(const QString& text = {}, const Ink& color = Theme::secondary, const ChipStyle& style = {});

    void set(const QString& text, const Ink& color);
    void set(const TonedText& toned) { set(toned.text, toned.tone); }
    void setChipStyle(const ChipStyle& style);

    Ink color() const { return m_color; }
    QStringList texts() const override { return {m_text}; }
    QSize sizeHint() const override { return m_style.sizeFor(m_text); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Ink m_color;
    ChipStyle m_style;
};

struct StatusPill : Chip {
    explicit StatusPill(const QString& text = {}, const Ink& color = Theme::secondary, int minWidth = 0)
        : Chip(text, color, {.minWidth = minWidth})
    {}
};

/// Turns only while it is shown.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(int size = 14);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBasicTimer m_frames;
    int m_angle = 0;
};

} // namespace corvantine
