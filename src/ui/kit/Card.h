#pragma once

#include "ui/kit/Button.h"
#include "ui/kit/Indicators.h"
#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

namespace corvantine {

struct CardStyle {
    Ink fill = Theme::card;
    Ink outline = Theme::hairline;
    int radius = 12;
    Padding padding = 14;

    /// Sunken, with a hairline.
    static CardStyle well(Padding padding = 12) { return {Theme::well, Theme::hairline, 8, padding}; }
    /// Faintly lifted, with no outline.
    static CardStyle wash(Padding padding = 12) { return {Theme::wash, Theme::clear, 8, padding}; }
    static CardStyle tinted(const Ink& color, Padding padding = 12)
    {
        return {color.faded(0.12), color.faded(0.35), 8, padding};
    }
};

/// A rounded surface that takes the width it is offered.
class Card : public Pane
{
    Q_OBJECT

public:
    explicit Card(const CardStyle& style = {});
    Card(const CardStyle& style, const LayoutItem& content);

    void setColors(const Ink& fill, const Ink& outline);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardStyle m_style;
};

/// The titled card that frames each block of a page.
class DeskPanel : public Card
{
    Q_OBJECT

public:
    explicit DeskPanel(const QString& title, Icon icon = Icon::none, const QString& subtitle = {});

    /// What stands under the title row. Call it once.
    DeskPanel* setContent(const LayoutItem& content);
    /// What follows the title.
    DeskPanel* setLeading(const LayoutItem& leading);
    /// What stands at the right end of the title row.
    DeskPanel* setTrailing(const LayoutItem& trailing);
    void setTitle(const QString& title) { m_title->setText(title); }
    void setSubtitle(const QString& subtitle) { m_subtitle->setOrHide(subtitle); }

private:
    Label* m_title;
    Label* m_subtitle;
    Row m_leading{BoxOptions{}};
    Row m_header;
    Column m_body;
};

/// A message on a tinted card; an error unless told otherwise. Hidden while it has no text.
class Banner : public Card
{
    Q_OBJECT

public:
    explicit Banner(const Ink& color = Theme::negative, Icon icon = Icon::warningFill, const LayoutItem& trailing = {});

    Banner* setText(const QString& text);
    void set(const QString& text, const Ink& color, Icon icon);

private:
    IconView* m_icon;
    Label* m_text;
};

/// A title that shows and hides its content. It starts closed.
class Disclosure : public Pane
{
    Q_OBJECT

public:
    Disclosure(const QString& title, const LayoutItem& content);

    void setTitle(const QString& title) { m_toggle->setLabel(title); }
    void setOpen(bool open);

private:
    Button* m_toggle;
    Pane* m_content;
};

} // namespace corvantine
