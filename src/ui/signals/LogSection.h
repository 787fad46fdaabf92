#pragma once

#include "desk/MonitorText.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// A log under a header that opens and closes it. It starts closed.
class LogSection : public Pane
{
    Q_OBJECT

public:
    /// A width of 0 takes the spare room, and wraps.
    struct Col {
        TextStyle font;
        int width = 0;
    };

    /// Each line has one cell more than there are `columns`: its age.
    LogSection(const QString& title, const QString& emptyText, const QList<Col>& columns, Action onClear);

    void display(const QString& counts, QList<MonitorText::LogLine> lines);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    class LineView;

    void setOpen(bool open);

    bool m_open = false;
    bool m_hasLines = false;
    Button* m_toggle = nullptr;
    Label* m_counts = nullptr;
    Button* m_clear = nullptr;
    Label* m_empty = nullptr;
    LazyList<MonitorText::LogLine, LineView>* m_lines = nullptr;
};

} // namespace corvantine
