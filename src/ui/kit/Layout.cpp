/*
 * Builds box and grid layouts from lists of items that hold a widget, a layout or just room.
 * Adding to a box works out which way the item can grow, and from that its stretch and alignment.
 * PackedLayout then uses the same growth when it places the box: if nothing grows along the axis,
 * the items stay packed at the start. Grids hand their items to a WrapLayout.
 */
#include "ui/kit/Layout.h"

#include "ui/kit/WrapLayout.h"

#include <QBoxLayout>

namespace corvantine {

namespace {

/// A box layout that leaves spare room at its end, where Qt would spread it between the items.
class PackedLayout : public QBoxLayout
{
public:
    explicit PackedLayout(Qt::Orientation axis)
        : QBoxLayout(axis == Qt::Horizontal ? LeftToRight : TopToBottom)
        , m_axis(axis)
    {}

    // Lifts the limit that fixed items would put on the whole box, so it accepts a larger
    // rectangle and setGeometry decides what to use.
    QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }

    void setGeometry(const QRect& rect) override
    {
        QRect used = rect;
        // With nothing to grow, a row that wants 120 takes 120 of an offered 300 and leaves the
        // rest empty at its end.
        if (!expandingDirections().testFlag(m_axis)) {
            if (m_axis == Qt::Horizontal)
                used.setWidth(std::min(rect.width(), sizeHint().width()));
            else if (!(alignment() & Qt::AlignVertical_Mask))
                used.setHeight(
                    std::min(rect.height(), hasHeightForWidth() ? heightForWidth(rect.width()) : sizeHint().height()));
        }
        // Qt would also narrow an aligned layout to its widest fixed item, and centre it.
        const Qt::Alignment align = alignment();
        if (align & Qt::AlignVertical_Mask) {
            const int height =
                std::min(rect.height(), hasHeightForWidth() ? heightForWidth(used.width()) : sizeHint().height());
            const int spare = rect.height() - height;
            // For a height of 40 in 100 the spare is 60: centred starts 30 down, bottom 60 down.
            // Moving the top edge changes the height, so the height is set afterwards.
            used.setTop(rect.top() + (align & Qt::AlignVCenter ? spare / 2 : align & Qt::AlignBottom ? spare : 0));
            used.setHeight(height);
        } else if (align & Qt::AlignHorizontal_Mask) {
            used.setWidth(std::min(rect.width(), sizeHint().width()));
            // Centring moves by half the spare width, trailing by all of it.
            used.translate((rect.width() - used.width()) / (align & Qt::AlignHCenter ? 2 : 1), 0);
        }
        // The alignment has been worked into the rectangle, so it is cleared to keep Qt from
        // applying it again, then restored for the next pass.
        setAlignment({});
        QBoxLayout::setGeometry(used);
        setAlignment(align);
    }

private:
    Qt::Orientation m_axis;
};

Qt::Orientations growthOf(const LayoutItem& item)
{
    if (item.layout)
        return item.layout->expandingDirections();
    const QWidget& widget = *item.widget;
    const QSizePolicy policy = widget.sizePolicy();
    Qt::Orientations growth = policy.expandingDirections();
    if (widget.layout())
        growth |= widget.layout()->expandingDirections();
    // A fixed side overrules both the policy and what the inner layout would like.
    if (policy.horizontalPolicy() == QSizePolicy::Fixed || widget.minimumWidth() == widget.maximumWidth())
        growth &= ~Qt::Orientations(Qt::Horizontal);
    if (policy.verticalPolicy() == QSizePolicy::Fixed || widget.minimumHeight() == widget.maximumHeight())
        growth &= ~Qt::Orientations(Qt::Vertical);
    return growth;
}

Qt::Alignment alignmentFor(Qt::Orientation axis, Align align)
{
    const bool row = axis == Qt::Horizontal;
    switch (align) {
    case Align::natural: return row ? Qt::AlignVCenter : Qt::Alignment();
    case Align::top: return row ? Qt::AlignTop : Qt::Alignment();
    case Align::centre: return row ? Qt::AlignVCenter : Qt::AlignHCenter;
    case Align::bottom:
    case Align::trailing: return row ? Qt::AlignBottom : Qt::AlignRight;
    case Align::fill: break;
    }
    return {};
}

} // namespace

LayoutItem grow(LayoutItem item, int share)
{
    item.stretch = share;
    return item;
}

BoxItem::BoxItem(Qt::Orientation axis, const BoxOptions& options, std::initializer_list<LayoutItem> items)
    : m_axis(axis)
    , m_align(options.align)
{
    layout = new PackedLayout(axis);
    layout->setSpacing(options.spacing);
    layout->setContentsMargins(options.padding);
    for (const LayoutItem& item : items)
        add(item);
}

void BoxItem::add(const LayoutItem& item)
{
    auto* box = static_cast<QBoxLayout*>(layout);
    const bool row = m_axis == Qt::Horizontal;
    // An item without widget or layout is empty room. Stretch wins over gap, and with neither
    // above 0 nothing is added.
    if (!item.widget && !item.layout) {
        if (item.stretch > 0)
            box->addStretch(0);
        else if (item.gap > 0)
            box->addSpacing(item.gap);
        return;
    }

    // A column would ask such a widget for its height at the column's width; a row asks at the widget's own.
    if (!row && item.widget && item.widget->hasHeightForWidth()
        && item.widget->minimumWidth() == item.widget->maximumWidth()) {
        // The row is added as a layout, not a widget, so this branch isn't taken a second time.
        add(grow(Row{{.align = Align::fill}, item.widget}, item.stretch));
        return;
    }

    // Must come before growthOf, which reads the policy. The change stays on the widget, and the
    // box's own growth then reflects it too.
    if (item.widget && item.stretch > 0) {
        QSizePolicy policy = item.widget->sizePolicy();
        row ? policy.setHorizontalPolicy(QSizePolicy::Expanding) : policy.setVerticalPolicy(QSizePolicy::Expanding);
        item.widget->setSizePolicy(policy);
    }
    const Qt::Orientations growth = growthOf(item);
    // Anything that grows along the axis gets a share of at least 1; an explicit 3 stays 3.
    const int share = std::max(item.stretch, growth.testFlag(m_axis) ? 1 : 0);
    // Wrapping text must be given the width that its height was worked out for.
    const bool fills = row ? growth.testFlag(Qt::Vertical)
                           : growth.testFlag(Qt::Horizontal) || (item.widget && item.widget->hasHeightForWidth());
    const bool spans = item.widget && item.widget->property(fillsAcross).toBool();
    // An aligned item is held to its size hint, so one that should fill the cross direction gets
    // no alignment.
    const Qt::Alignment align = fills || spans ? Qt::Alignment() : alignmentFor(m_axis, m_align);
    if (item.widget) {
        box->addWidget(item.widget, share, align);
    } else {
        // addLayout takes no alignment, so it is stored on the layout, where
        // PackedLayout::setGeometry reads it.
        item.layout->setAlignment(align);
        box->addLayout(item.layout, share);
    }
}

void BoxItem::adopt(int index, QWidget* child, int share)
{
    // The child goes in as it is, without the policy and alignment work of add.
    static_cast<QBoxLayout*>(layout)->insertWidget(index, child, share);
}

void Grid::create(const GridOptions& options)
{
    layout = new WrapLayout(options);
}

// Needs create to have run, as the cast relies on its WrapLayout. Items that are only room are
// ignored, and stretch has no effect.
void Grid::add(const LayoutItem& item)
{
    if (item.widget)
        layout->addWidget(item.widget);
    else if (item.layout)
        static_cast<WrapLayout*>(layout)->addLayout(item.layout);
}

} // namespace corvantine
