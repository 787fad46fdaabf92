/*
 * Shows a quote as markers on a horizontal strip with figures below, or a placeholder when no
 * range can be made of it. DayRangeView::set asks SignalChart for the range and passes the one
 * result to both the strip and the figures. The strip stores it and repaints only on a change.
 * Places along the strip are fractions of its width.
 */
#include "ui/overview/DayRangeView.h"

#include "ui/kit/Paint.h"
#include "ui/kit/Texts.h"
#include "ui/overview/FigureRow.h"
#include "ui/overview/Placeholder.h"

namespace corvantine {

class DayRangeView::Strip : public QWidget, public TextSource
{
public:
    Strip()
    {
        setFixedHeight(90);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void set(const SignalChart::DayRange& range)
    {
        if (std::exchange(m_range, range) == range)
            return;
        // The prices are painted, not held in labels, so a screen reader gets them from this name.
        setAccessibleName(texts().join(u", "_s));
        update();
    }

    QStringList texts() const override
    {
        QStringList result;
        for (const Marker& marker : m_range.markers)
            result.append(marker.label.text + u' ' + marker.price);
        return result;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF track(0, height() / 2.0 - 3, width(), 6);
        const double low = xOf(m_range.lowPlace);
        Paint::box(painter, track, 3, Theme::raised);
        // At least 2 pixels wide, so that the bar still shows when the high equals the low.
        Paint::box(painter, {low, track.top(), std::max(xOf(m_range.highPlace) - low, 2.0), track.height()}, 3,
                   Theme::accent.faded(0.6));
        paintMarkers(painter, true);
        paintMarkers(painter, false);
    }

private:
    using Marker = SignalChart::DayRange::Marker;

    static constexpr int labelWidth = 60;
    static constexpr int lineHeight = 15;

    // The 2 pixels are the width of a tick, which keeps the one at place 1 inside: a strip 302
    // wide puts it at 300.
    double xOf(double place) const { return place * (width() - 2); }

    /// A tick stands at its price. Its label gives way to the edges and to its neighbour.
    void paintMarkers(QPainter& painter, bool above) const
    {
        QList<Marker> markers = m_range.markers;
        markers.removeIf([above](const Marker& marker) { return marker.above != above; });
        // The loop below lays labels from left to right, each starting no earlier than the last
        // one ended, so it needs the markers in that order.
        std::ranges::stable_sort(markers, {}, &Marker::place);

        int taken = 0;
        int stillNeeded = labelWidth * static_cast<int>(markers.size());
        for (const Marker& marker : std::as_const(markers)) {
            const double x = xOf(marker.place);
            Paint::box(painter, {x, height() / 2.0 - (above ? 13 : 3), 2, 16}, 1, marker.label.tone);
            // The inner limit leaves room for this label and those still to come, and taken keeps
            // it clear of those already drawn. In 300 pixels, ticks at 280 and 290 give labels at
            // 180 and 240. When the strip is too narrow for all of them, taken wins and the labels
            // run past the right edge.
            const int left = std::max(std::min(qRound(x) - labelWidth / 2, width() - stillNeeded), taken);
            const QRect line(left, above ? 0 : height() - 2 * lineHeight, labelWidth, lineHeight);
            Paint::text(painter, line, marker.label.text, Font::meta, marker.label.tone, Qt::AlignHCenter);
            Paint::text(painter, line.translated(0, lineHeight), marker.price, Font::mono(11).semibold(), Theme::text,
                        Qt::AlignHCenter);
            taken = left + labelWidth;
            stillNeeded -= labelWidth;
        }
    }

    SignalChart::DayRange m_range;
};

DayRangeView::DayRangeView()
    : m_strip(new Strip)
    , m_figures(new FigureRow)
    , m_range(new Pane(Column{new Label(u"Today's range"_s, Font::bodyStrong), m_strip, m_figures, Spacer{}}))
    , m_noQuote(new Placeholder(Icon::lineChart, u"No quote for this ticker yet."_s))
    , m_note(new Paragraph({}, Font::meta, Theme::muted))
{
    setContent(Column{m_range, m_noQuote, m_note});
}

void DayRangeView::set(const EquityQuote& quote, std::optional<double> strike, const QString& note)
{
    const std::optional<SignalChart::DayRange> range = SignalChart::dayRange(quote, strike);
    m_range->setVisible(range.has_value());
    m_noQuote->setVisible(!range);
    m_note->setOrHide(note);
    if (range) {
        m_strip->set(*range);
        m_figures->set(range->figures);
    }
}

} // namespace corvantine
