#pragma once

#include "ui/kit/Icon.h"
#include "ui/kit/Texts.h"
#include "ui/kit/Watcher.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVariantAnimation>

namespace corvantine {

/// The base of painted buttons: a plain-text label (where "&" is no mnemonic), hover, and keyboard focus.
class Control : public QAbstractButton, public TextSource
{
    Q_OBJECT

public:
    explicit Control(const QString& label);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QStringList texts() const override { return {m_label}; }

protected:
    bool isHovered() const { return isEnabled() && underMouse(); }

private:
    // It would set a text that is never painted.
    using QAbstractButton::setText;

    QString m_label;
};

struct ButtonStyle {
    TextStyle font = Font::label;
    Ink color = Theme::text;
    Ink fill;
    Ink pressedFill = Theme::white(0.1);
    Ink outline;
    int radius = 6;
    int padding = 10;
    int height = 24;
    /// Whether it fades while disabled.
    bool dims = true;
    /// Whether it gives a little under a press.
    bool shrinks = false;

    static ButtonStyle primary(const Ink& fill = Theme::accent);
    static ButtonStyle ghost(const Ink& color = Theme::text);
    static ButtonStyle tinted(const Ink& color = Theme::accent);
    /// Text or an icon alone.
    static ButtonStyle plain(const Ink& color = Theme::accent, const TextStyle& font = Font::caption);

    bool operator==(const ButtonStyle&) const = default;
    QSize sizeFor(Icon icon, const QString& text) const;
    void paintFace(QPainter& painter, const QRect& rect, bool hovered, bool pressed) const;
};

/// A button as wide as its label. grow() or withWidth() makes it wider.
class Button : public Control
{
    Q_OBJECT

public:
    Button(const QString& label, const ButtonStyle& style, Action onClick, Icon icon = Icon::none);

    void set(const QString& label, Icon icon);
    void setSymbol(Icon icon) { set(label(), icon); }
    void setButtonStyle(const ButtonStyle& style);
    /// Makes it take the width of its column.
    Button* wide();
    /// Makes it fade while disabled, even in a style that otherwise does not, and in any style it is given later.
    Button* dimming();

    QSize sizeHint() const override { return m_style.sizeFor(m_icon, label()); }

protected:
    const ButtonStyle& buttonStyle() const { return m_style; }
    Icon symbol() const { return m_icon; }
    virtual void paintLabel(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void animateScale(double target);

    ButtonStyle m_style;
    Icon m_icon;
    bool m_dimming = false;
    double m_scale = 1;
    QVariantAnimation* m_animation = nullptr;
};

struct ThemePrimaryButton : Button {
    ThemePrimaryButton(const QString& label, Action onClick, Icon icon = Icon::none)
        : Button(label, ButtonStyle::primary(), std::move(onClick), icon)
    {}
};

struct DestructiveButton : Button {
    DestructiveButton(const QString& label, Action onClick, Icon icon = Icon::none)
        : Button(label, ButtonStyle::primary(Theme::negative), std::move(onClick), icon)
    {}
};

struct GhostButton : Button {
    GhostButton(const QString& label, Action onClick, Icon icon = Icon::none, const Ink& color = Theme::text)
        : Button(label, ButtonStyle::ghost(color), std::move(onClick), icon)
    {}
};

/// The ordinary bordered button.
struct TintedButton : Button {
    TintedButton(const QString& label, Action onClick, Icon icon = Icon::none, const Ink& color = Theme::text)
        : Button(label, ButtonStyle::tinted(color), std::move(onClick), icon)
    {}
};

struct LinkButton : Button {
    LinkButton(const QString& label, Action onClick, Icon icon = Icon::none, const Ink& color = Theme::accent);
};

/// `name` is its accessible name and its tooltip.
struct IconButton : Button {
    IconButton(Icon icon, const QString& name, Action onClick, const Ink& color = Theme::secondary, int size = 14);
};

} // namespace corvantine
