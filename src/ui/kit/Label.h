#pragma once

#include "ui/kit/Theme.h"

#include <QLabel>

namespace corvantine {

struct LabelOptions {
    /// Runs onto as many lines as it needs.
    bool wrap = false;
    /// Gives way to its neighbours, ending in an ellipsis. (A very long line always does.)
    bool elide = false;
    bool selectable = false;
    Qt::Alignment align = Qt::AlignLeft;
    /// A fixed width.
    int width = 0;
    /// For wrapping text: the lines beyond this many show only as a tooltip.
    int maxLines = 0;
};

/// Plain text, never markup. A line that is cut short shows in full as a tooltip.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(const QString& text = {}, const TextStyle& style = Font::body, const Ink& color = Theme::text,
                   const LabelOptions& options = {});

    void set(const QString& text, const Ink& color);
    void set(const TonedText& toned) { set(toned.text, toned.tone); }
    /// Hides the label while the text is empty.
    void setOrHide(const QString& text);
    void setColor(const Ink& color);
    void setTextStyle(const TextStyle& style);
    /// Lets a line shrink to this part of its size before it is cut.
    void setMinimumScale(double scale) { m_minimumScale = scale; }

    Ink color() const { return palette().color(QPalette::WindowText); }
    /// True when a line that was not meant to give way is cut short.
    bool isClipped() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle fittingStyle() const;
    bool isCut() const;

    TextStyle m_style;
    bool m_elide;
    int m_maxLines;
    double m_minimumScale = 1;
};

/// Wrapping text.
class Paragraph : public Label
{
public:
    explicit Paragraph(const QString& text = {}, const TextStyle& style = Font::caption,
                       const Ink& color = Theme::secondary)
        : Label(text, style, color, {.wrap = true})
    {}
};

/// What an empty list says.
class EmptyNote : public Label
{
public:
    explicit EmptyNote(const QString& text = {});
};

} // namespace corvantine
