#pragma once

#include "desk/DashboardFigures.h"
#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The "Risk" page: one scrolling column of cards on the paper account, its limits, its alerts and its exports.
class PaperDashboardView : public Pane
{
    Q_OBJECT

public:
    explicit PaperDashboardView(const Stores& stores);

private:
    using Figures = QList<DashboardFigures::Figure> (*)(const PaperAccount::Stats&);

    /// A widget for each of `figures`, kept up to date by display().
    Row tiles(Figures figures, const CardStyle& style, int valueSize);
    Column lines(Figures figures, const TextStyle& valueFont);
    Column breakdown();
    void display();

    PaperPositions& m_book;
    /// As of the last change to the book or the account. A price tick moves only the unrealized part.
    PaperAccount::Stats m_stats;
    QList<std::pair<Figures, QList<MetricTile*>>> m_tiles;
    QList<std::pair<Figures, QList<ValueLine*>>> m_lines;
};

} // namespace corvantine
