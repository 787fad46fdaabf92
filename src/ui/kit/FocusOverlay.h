#pragma once

#include <QWidget>

class QAbstractScrollArea;

namespace corvantine {

/// Draws the focus ring of a scroll area that takes the keyboard focus itself, over its content, which would hide a
/// ring painted by the area.
class FocusOverlay : public QWidget
{
public:
    explicit FocusOverlay(QAbstractScrollArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractScrollArea& m_area;
};

} // namespace corvantine
