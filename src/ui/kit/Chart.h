#pragma once

#include "ui/kit/Plot.h"
#include "ui/kit/Texts.h"

namespace corvantine {

/// Draws a Plot with Qt Charts, which is set up only when the chart is first shown. It takes the room it is offered;
/// give it withHeight() on a page that scrolls.
class Chart : public QWidget, public TextSource
{
    Q_OBJECT

public:
    /// `name` is the accessible name.
    explicit Chart(const QString& name);

    void setPlot(Plot plot);
    const Plot& plot() const { return m_plot; }

    QStringList texts() const override;
    QSize sizeHint() const override { return {320, 180}; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class View;

    void redraw();

    Plot m_plot;
    View* m_view = nullptr;
    bool m_redrawIsDue = false;
};

} // namespace corvantine
