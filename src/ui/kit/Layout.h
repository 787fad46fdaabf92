#pragma once

#include <QLayout>
#include <QWidget>

#include <concepts>

namespace corvantine {

/// Takes the spare room of a row or column.
struct Spacer {
};
/// Extra room between two neighbours.
struct Gap {
    int size = 0;
};

/// Whatever a layout can hold: a widget, another layout, a Spacer or a Gap. A null widget is left out.
struct LayoutItem {
    LayoutItem() = default;
    LayoutItem(QWidget* child)
        : widget(child)
    {}
    LayoutItem(Spacer)
        : stretch(1)
    {}
    LayoutItem(Gap room)
        : gap(room.size)
    {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
    int gap = 0;
};

/// The property of a widget, such as a rule, that spans its row or column without making it grow.
constexpr const char* fillsAcross = "fillsAcross";

/// Makes an item take the spare room, in proportion to `share`.
LayoutItem grow(LayoutItem item, int share = 1);

/// `12`, `{16, 8}` (sides, then top and bottom) or `{left, top, right, bottom}`.
struct Padding : QMargins {
    constexpr Padding(int all = 0)
        : QMargins(all, all, all, all)
    {}
    constexpr Padding(int sides, int ends)
        : QMargins(sides, ends, sides, ends)
    {}
    using QMargins::QMargins;
};

/// Where items sit across a row or column. `natural` centres the items of a row and gives those of a column its width.
enum class Align { natural, top, bottom, centre, trailing, fill };

struct BoxOptions {
    int spacing = 8;
    Padding padding = 0;
    Align align = Align::natural;
};

/// Items keep their natural size and pack toward the start, unless one of them grows: a Spacer, a card, a table.
class BoxItem : public LayoutItem
{
public:
    void add(const LayoutItem& item);
    /// Moves a widget here from wherever it stands, for a page that rearranges itself as its width changes.
    void adopt(int index, QWidget* child, int share = 0);

protected:
    BoxItem(Qt::Orientation axis, const BoxOptions& options, std::initializer_list<LayoutItem> items);

private:
    Qt::Orientation m_axis;
    Align m_align;
};

template <Qt::Orientation Axis>
struct Box : BoxItem {
    template <std::convertible_to<LayoutItem>... Items>
    explicit Box(const BoxOptions& options, const Items&... items)
        : BoxItem(Axis, options, {LayoutItem(items)...})
    {}
    template <std::convertible_to<LayoutItem>... Items>
    explicit Box(const Items&... items)
        : BoxItem(Axis, {}, {LayoutItem(items)...})
    {}
};

/// `Row{{.spacing = 12}, title, Spacer{}, button}`. Items that grow share the width equally.
using Row = Box<Qt::Horizontal>;
using Column = Box<Qt::Vertical>;

struct GridOptions {
    /// A fixed number of equal columns, or 0 for as many as fit at `minWidth`.
    int columns = 0;
    int minWidth = 0;
    int spacing = 8;
    /// The same as `spacing` unless given.
    int rowSpacing = -1;
};

/// Fills line after line: `Grid{{.columns = 4}, …}`, `Grid{{.minWidth = 130}, …}`. With neither option, the items
/// keep their natural widths and wrap like words: `Flow{{.spacing = 12}, …}`.
class Grid : public LayoutItem
{
public:
    template <std::convertible_to<LayoutItem>... Items>
    explicit Grid(const GridOptions& options, const Items&... items)
    {
        create(options);
        (add(items), ...);
    }

    void add(const LayoutItem& item);

private:
    void create(const GridOptions& options);
};

using Flow = Grid;

/// These return the widget they are given, to be used in the middle of a layout.
template <std::derived_from<QWidget> W>
W* withWidth(int width, W* widget)
{
    widget->setFixedWidth(width);
    widget->setSizePolicy(QSizePolicy::Fixed, widget->sizePolicy().verticalPolicy());
    return widget;
}

template <std::derived_from<QWidget> W>
W* withHeight(int height, W* widget)
{
    widget->setFixedHeight(height);
    widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    return widget;
}

template <std::derived_from<QWidget> W>
W* withTip(const QString& tip, W* widget)
{
    widget->setToolTip(tip);
    return widget;
}

/// For a control that shows no text of its own: what a screen reader, or a test, calls it.
template <std::derived_from<QWidget> W>
W* withName(const QString& name, W* widget)
{
    widget->setAccessibleName(name);
    return widget;
}

} // namespace corvantine
