#pragma once

#include "ui/kit/Button.h"
#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

#include <QSlider>

namespace corvantine {

struct SliderRange {
    double from = 0;
    double to = 1;
    double step = 0.01;
};

/// Moves in steps, and ignores the wheel so that scrolling a page changes no setting.
class Slider : public QSlider
{
    Q_OBJECT

public:
    Slider(const QString& name, const SliderRange& range, std::function<void(double)> onMove);

    /// A value outside the range shows at the nearer end.
    void set(double value);
    double number() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    SliderRange m_range;
    bool m_refreshing = false;
};

struct StepperRange {
    qint64 from = 0;
    qint64 to = 100;
    qint64 step = 1;
};

/// A number between a minus and a plus button, which are named "Decrease <name>" and "Increase <name>".
class Stepper : public Pane
{
    Q_OBJECT

public:
    Stepper(const QString& name, const StepperRange& range, std::function<void(qint64)> onStep, QString suffix = {});

    /// A value outside the range is shown as it is; the next step brings it inside.
    void set(qint64 value);
    void setRange(const StepperRange& range);
    qint64 value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stepBy(qint64 direction);

    StepperRange m_range;
    std::function<void(qint64)> m_onStep;
    QString m_suffix;
    qint64 m_value = 0;
    Label* m_label;
};

} // namespace corvantine
