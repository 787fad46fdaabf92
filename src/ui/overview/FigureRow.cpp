/*
 * Keeps a row of stacked value lines in step with a list of figures.
 */
#include "ui/overview/FigureRow.h"

#include "ui/kit/Figures.h"

namespace corvantine {

FigureRow::FigureRow()
    : CardList(Row{{.spacing = 18}})
{}

void FigureRow::set(const QList<SignalChart::Figure>& figures)
{
    using SignalChart::Figure;
    constexpr ValueLineOptions look{.labelFont = Font::meta, .valueFont = Font::mono(12).medium(), .stacked = true};
    // The label is the key and is given when a line is made; the second function sets only the
    // value.
    sync(
        figures, &Figure::label, [&look](const Figure& figure) { return new ValueLine(figure.label, look); },
        [](ValueLine& line, const Figure& figure) { line.set(figure.value); });
}

} // namespace corvantine
