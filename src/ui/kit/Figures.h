#pragma once

#include "ui/kit/Indicators.h"
#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

namespace corvantine {

struct TileStyle {
    TextStyle labelFont = Font::meta.medium();
    Ink labelColor = Theme::muted;
    TextStyle valueFont = Font::meta.medium();
    int spacing = 4;
    /// A value too long for the tile shrinks to this part of its size before it is cut.
    double minimumScale = 1;
};

/// A labelled figure, with an optional line under it. Tiles in a row share its width.
class MetricTile : public Pane
{
    Q_OBJECT

public:
    explicit MetricTile(const QString& label, int size = 20);
    MetricTile(const QString& label, const TileStyle& style);

    void set(const QString& value, const Ink& color = Theme::text);
    void set(const TonedText& value) { set(value.text, value.tone); }
    /// An empty text hides the line.
    void setSub(const QString& text, const Ink& color = Theme::muted);
    void setLabel(const QString& text) { m_label->setText(text); }

private:
    Label* m_label;
    Label* m_value;
    Label* m_sub;
};

struct ValueLineOptions {
    TextStyle labelFont = Font::caption;
    TextStyle valueFont = Font::mono(12);
    Ink labelColor = Theme::secondary;
    /// With a width, the value follows the label and wraps. Without, it stands at the right end.
    int labelWidth = 0;
    /// Puts the value under the label.
    bool stacked = false;
};

/// A label and its value.
class ValueLine : public Pane
{
    Q_OBJECT

public:
    explicit ValueLine(const QString& label, const ValueLineOptions& options = {});

    ValueLine* set(const QString& value, const Ink& color = Theme::text);
    ValueLine* set(const TonedText& value) { return set(value.text, value.tone); }
    void setLabel(const QString& text) { m_label->setText(text); }

private:
    Label* m_label;
    Label* m_value;
};

/// A dot with a word.
class DotLabel : public Pane
{
    Q_OBJECT

public:
    explicit DotLabel(const TextStyle& style = Font::meta, int dotSize = 6);

    DotLabel* set(const QString& text, const Ink& dot, const Ink& textColor = Theme::secondary);
    DotLabel* set(const TonedText& state) { return set(state.text, state.tone); }

private:
    StatusDot* m_dot;
    Label* m_label;
};

/// An icon with a text in the same colour.
class IconLabel : public Pane
{
    Q_OBJECT

public:
    explicit IconLabel(Icon icon = Icon::none, const QString& text = {}, const TextStyle& style = Font::caption,
                       const Ink& color = Theme::secondary, const LabelOptions& options = {});

    void set(Icon icon, const QString& text, const Ink& color);

private:
    IconView* m_icon;
    Label* m_label;
};

} // namespace corvantine
