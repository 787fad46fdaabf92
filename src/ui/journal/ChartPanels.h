#pragma once

#include "desk/JournalFigures.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class Clock;

/// A chart of a fixed height, or a note in its place.
class ChartOrNote : public Pane
{
    Q_OBJECT

public:
    ChartOrNote(const QString& name, QWidget* note, int height);

    void display(std::optional<Plot> plot);

private:
    Chart* m_chart;
    Pane* m_note;
};

/// A jagged line is slow to stroke, so a long history is thinned to this.
constexpr qsizetype mostCurvePoints = 400;

/// Where an instant lies on a chart's time axis.
double plotTime(const QDateTime& instant);

class EquityCurvePanel : public DeskPanel
{
    Q_OBJECT

public:
    enum class Mode { equity, drawdown };

    explicit EquityCurvePanel(const Clock& clock);

    void display(const Journal::EquityCurve& curve);

private:
    Plot plot() const;

    const Clock& m_clock;
    QList<Journal::CurvePoint> m_points;
    PillTabs<Mode>* m_curveMode;
    ValueLine* m_start;
    ValueLine* m_end;
    ValueLine* m_change;
    ValueLine* m_maxDrawdown;
    ChartOrNote* m_chart;
};

class DailyPLPanel : public DeskPanel
{
    Q_OBJECT

public:
    DailyPLPanel();

    void display(const QList<Journal::DayTotal>& days);

private:
    StatusPill* m_total;
    ChartOrNote* m_chart;
};

class DistributionPanel : public DeskPanel
{
    Q_OBJECT

public:
    DistributionPanel();

    void display(const QList<Journal::ReturnBucket>& buckets);

private:
    ChartOrNote* m_chart;
};

} // namespace corvantine
