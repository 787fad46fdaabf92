/*
 * Builds, measures and paints the contents of table places as plain values. A factory picks the
 * kind and fills the fields that kind reads, and the modifiers return changed copies, so calls can
 * be chained. size() and paint() then switch on the kind. Some fields change meaning with it:
 * number is a dot's size, a bar's fraction, a confidence value or the state of a switch.
 */
#include "ui/kit/Cell.h"

#include "core/Text.h"
#include "ui/kit/Gauges.h"
#include "ui/kit/Paint.h"
#include "ui/kit/Toggle.h"

#include <QTextLayout>

namespace corvantine {

namespace {

Cell cellOfKind(Cell::Kind kind, const QString& text, const Ink& color = Theme::text)
{
    Cell cell(text, color);
    cell.kind = kind;
    return cell;
}

// Takes the cell by value, so the caller's cell stays as it was and the changed copy is returned.
template <typename T>
Cell changedCell(Cell cell, T Cell::*field, const T& value)
{
    cell.*field = value;
    return cell;
}

/// `rect` is one line high; the two lines share its middle.
void paintTwoLines(QPainter& painter, const Cell& cell, const QRect& rect, Qt::Alignment align)
{
    // The layout is used only to find where the first line breaks. All the rest goes to the second
    // line, however long it is.
    QTextLayout layout(cell.text, cell.textStyle.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    const int length = line.textLength();
    layout.endLayout();

    // With a rect 16 high the upper line starts 8 above its top and the lower one 8 below its top,
    // which centres the pair on the rect.
    const QRect upper = rect.translated(0, -rect.height() / 2);
    Paint::text(painter, upper, cell.text.left(length).trimmed(), cell.textStyle, cell.color, align);
    Paint::text(painter, upper.translated(0, rect.height()), cell.text.mid(length), cell.textStyle, cell.color, align);
}

void paintTextCell(QPainter& painter, const Cell& cell, const QRect& rect, Qt::Alignment align)
{
    if (cell.wraps && Paint::width(cell.text, cell.textStyle) > rect.width()) {
        paintTwoLines(painter, cell, rect, align);
        return;
    }
    // Without a second line this is 0, so the text gets the full height.
    const int lower = cell.subText.isEmpty() ? 0 : Paint::lineHeight(Font::meta);
    Paint::text(painter, rect.adjusted(0, 0, 0, -lower), cell.text, cell.textStyle, cell.color, align, cell.cut);
    Paint::text(painter, rect.adjusted(0, rect.height() - lower, 0, 0), cell.subText, Font::meta, cell.subColor, align);
}

} // namespace

Cell::Cell(QString line, const Ink& ink)
    : text(std::move(line))
    , color(ink)
{}

Cell::Cell(const TonedText& toned)
    : Cell(toned.text, toned.tone)
{}

Cell Cell::pill(const QString& text, const Ink& color, int minWidth)
{
    return chip(text, color, {.minWidth = minWidth});
}

Cell Cell::chip(const QString& text, const Ink& color, const ChipStyle& style)
{
    return changedCell(cellOfKind(Kind::chip, text, color), &Cell::chipStyle, style);
}

Cell Cell::dot(const Ink& color, int size)
{
    // double is spelled out because size is an int, and T cannot be deduced both from it and from
    // the type of number.
    return changedCell<double>(cellOfKind(Kind::dot, {}, color), &Cell::number, size);
}

Cell Cell::icon(Icon icon, const Ink& color)
{
    return changedCell(cellOfKind(Kind::icon, {}, color), &Cell::symbol, icon);
}

Cell Cell::bar(double fraction, const Ink& color)
{
    return changedCell(cellOfKind(Kind::bar, {}, color), &Cell::number, fraction);
}

Cell Cell::confidence(int value)
{
    return changedCell<double>(cellOfKind(Kind::confidence, qformat("{}%", value)), &Cell::number, value);
}

Cell Cell::button(const QString& text, Action onClick, Icon icon, const ButtonStyle& style)
{
    Cell cell = cellOfKind(Kind::button, text);
    cell.action = std::move(onClick);
    cell.symbol = icon;
    cell.buttonStyle = style;
    return cell;
}

Cell Cell::iconButton(Icon icon, const QString& name, Action onClick, const Ink& color)
{
    // The button has no text, so the name serves both as its tip and as its accessible name.
    return changedCell(button({}, std::move(onClick), icon, ButtonStyle::plain(color, Font::body)).tip(name),
                       &Cell::name, name);
}

Cell Cell::toggle(const QString& name, bool on, std::function<void(bool)> onToggle)
{
    Cell cell = cellOfKind(Kind::toggle, {}, Theme::accent);
    cell.name = name;
    cell.number = on ? 1 : 0;
    // Captures the state the cell was made with, so a cell made on calls onToggle(false). Nothing
    // here flips number: the new state shows once a new cell is made from it.
    cell.action = [on, onToggle = std::move(onToggle)] { onToggle(!on); };
    return cell;
}

Cell Cell::menu(const QString& text, MenuEntries entries, const ButtonStyle& style)
{
    Cell cell = cellOfKind(Kind::menu, text);
    cell.entries = std::move(entries);
    cell.buttonStyle = style;
    return cell;
}

Cell Cell::field(const QString& name, const QString& text, std::function<void(const QString&)> onEdit,
                 const QString& placeholder)
{
    // The placeholder travels in subText, which paint() shows in subColor while the text is empty.
    Cell cell = cellOfKind(Kind::field, text).mono().sub(placeholder);
    cell.name = name;
    cell.onEdit = std::move(onEdit);
    return cell;
}

Cell Cell::mono() const
{
    // Replaces the face instead of altering it, so only the strike and the weight are carried
    // over, and any weight but normal becomes semibold.
    const TextStyle face = Font::mono(12).struck(textStyle.isStruck);
    return font(textStyle.weight == QFont::Normal ? face : face.semibold());
}

Cell Cell::strong() const
{
    return font(textStyle.isMono ? textStyle.semibold() : textStyle.medium());
}

Cell Cell::struck(bool on) const
{
    return font(textStyle.struck(on));
}

Cell Cell::font(const TextStyle& style) const
{
    return changedCell(*this, &Cell::textStyle, style);
}

Cell Cell::sub(const QString& line, const Ink& ink) const
{
    return changedCell(changedCell(*this, &Cell::subText, line), &Cell::subColor, ink);
}

Cell Cell::wrapped() const
{
    return changedCell(*this, &Cell::wraps, true);
}

Cell Cell::cutInMiddle() const
{
    return changedCell(*this, &Cell::cut, Qt::ElideMiddle);
}

Cell Cell::tip(const QString& line) const
{
    return changedCell(*this, &Cell::tipText, line);
}

Cell Cell::enabled(bool on) const
{
    return changedCell(*this, &Cell::isEnabled, on);
}

QSize Cell::size() const
{
    // Bars and fields ask for far more than a column is likely to have, and givesWay() marks them
    // as kinds that may be narrowed.
    constexpr int allTheRoom = 10000;
    switch (kind) {
    case Kind::text: break;
    case Kind::chip: return chipStyle.sizeFor(text);
    case Kind::dot: return QSizeF(number, number).toSize();
    case Kind::icon: return {14, 14};
    case Kind::bar: return {allTheRoom, 6};
    case Kind::confidence: return ConfidenceBar::extent;
    case Kind::button:
    case Kind::menu: return buttonStyle.sizeFor(symbol, text);
    case Kind::toggle: return {26, 15};
    case Kind::field: return {allTheRoom, 24};
    }
    return {std::max(Paint::width(text, textStyle), Paint::width(subText, Font::meta)),
            Paint::lineHeight(textStyle) + (subText.isEmpty() ? 0 : Paint::lineHeight(Font::meta))};
}

void Cell::paint(QPainter& painter, const QRect& rect, Qt::Alignment align, bool hovered) const
{
    // Fades a disabled cell as a whole. The reset to 1 at the end keeps the fade from whatever
    // this painter draws next.
    painter.setOpacity(isEnabled ? 1 : 0.45);
    switch (kind) {
    case Kind::text: paintTextCell(painter, *this, rect, align); break;
    case Kind::chip: chipStyle.paint(painter, rect, text, color); break;
    case Kind::dot: Paint::box(painter, rect, number, color); break;
    case Kind::icon: Paint::icon(painter, rect, symbol, 13, color); break;
    case Kind::bar: FillBar::paint(painter, rect, number, color); break;
    case Kind::confidence: ConfidenceBar::paint(painter, rect, qRound(number)); break;
    case Kind::button:
    case Kind::menu:
        // A disabled button does not light up under the pointer.
        buttonStyle.paintFace(painter, rect, hovered && isEnabled, false);
        Paint::iconAndText(painter, rect, symbol, text, buttonStyle.font, buttonStyle.color);
        break;
    case Kind::toggle: Switch::paint(painter, rect, number != 0, color); break;
    case Kind::field:
        Paint::box(painter, rect, 6, Theme::wash, hovered ? Theme::hairlineStrong : Theme::clear);
        Paint::text(painter, rect.adjusted(8, 0, -8, 0), text.isEmpty() ? subText : text, textStyle,
                    text.isEmpty() ? subColor : color, align);
        break;
    }
    painter.setOpacity(1);
}

} // namespace corvantine
