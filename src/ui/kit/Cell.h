#pragma once

#include "ui/kit/Button.h"
#include "ui/kit/Indicators.h"
#include "ui/kit/Menu.h"

namespace corvantine {

/// What a table shows at one place: `Cell(text, Tone::secondary).mono()`, `Cell::pill(text, Tone::positive)`. Cells are
/// made as rows are painted, so a handler should capture the row's id, never a reference to the row.
struct Cell {
    enum class Kind { text, chip, dot, icon, bar, confidence, button, toggle, menu, field };

    Cell(QString line = {}, const Ink& ink = Theme::text);
    Cell(const TonedText& toned);

    static Cell pill(const QString& text, const Ink& color, int minWidth = 0);
    static Cell chip(const QString& text, const Ink& color, const ChipStyle& style);
    static Cell dot(const Ink& color, int size = 6);
    static Cell icon(Icon icon, const Ink& color);
    static Cell bar(double fraction, const Ink& color);
    static Cell confidence(int value);
    static Cell button(const QString& text, Action onClick, Icon icon = Icon::none,
                       const ButtonStyle& style = ButtonStyle::ghost());
    static Cell iconButton(Icon icon, const QString& name, Action onClick, const Ink& color = Theme::secondary);
    static Cell toggle(const QString& name, bool on, std::function<void(bool)> onToggle);
    static Cell menu(const QString& text, MenuEntries entries, const ButtonStyle& style = ButtonStyle::ghost());
    /// Editable text. `onEdit` runs after every keystroke.
    static Cell field(const QString& name, const QString& text, std::function<void(const QString&)> onEdit,
                      const QString& placeholder = {});

    Cell mono() const;
    Cell strong() const;
    Cell struck(bool on = true) const;
    Cell font(const TextStyle& style) const;
    /// A second, smaller line.
    Cell sub(const QString& line, const Ink& ink = Theme::muted) const;
    /// Runs onto a second line before it is cut. Not together with sub().
    Cell wrapped() const;
    /// Keeps both ends of a line that is cut, such as a contract symbol with its strike at the end.
    Cell cutInMiddle() const;
    Cell tip(const QString& line) const;
    Cell enabled(bool on) const;

    bool isControl() const { return kind >= Kind::button && isEnabled; }
    /// Whether it is narrowed when its column is short of room.
    bool givesWay() const { return kind == Kind::text || kind == Kind::bar || kind == Kind::field; }
    QSize size() const;
    void paint(QPainter& painter, const QRect& rect, Qt::Alignment align, bool hovered) const;

    Kind kind = Kind::text;
    QString text;
    Ink color;
    TextStyle textStyle = Font::body.tabular();
    QString subText;
    Ink subColor;
    QString tipText;
    /// The accessible name of a control that shows no label.
    QString name;
    Icon symbol = Icon::none;
    double number = 0;
    bool isEnabled = true;
    bool wraps = false;
    Qt::TextElideMode cut = Qt::ElideRight;
    ChipStyle chipStyle;
    ButtonStyle buttonStyle;
    Action action;
    MenuEntries entries;
    std::function<void(const QString&)> onEdit;
};

/// One cell, or several side by side in one column.
struct Cells : QList<Cell> {
    Cells() = default;
    Cells(const Cell& cell)
        : QList<Cell>{cell}
    {}
    Cells(const TonedText& toned)
        : Cells(Cell(toned))
    {}
    Cells(std::initializer_list<Cell> cells)
        : QList<Cell>(cells)
    {}
};

} // namespace corvantine
