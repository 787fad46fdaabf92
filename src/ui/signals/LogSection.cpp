/*
 * Shows a log as a section that folds away, with its lines replaced as a whole by display(). The
 * toggle button and a press on the header band both lead to setOpen(), which alone decides what is
 * visible, from two flags: whether the section is open and whether it has lines. display() renews
 * the second flag and calls setOpen() with the first unchanged, so an open log that fills or
 * empties swaps its list and its empty text.
 */
#include "ui/signals/LogSection.h"

#include "core/Text.h"
#include "ui/signals/SignalPageParts.h"

#include <QMouseEvent>

#include <utility>

namespace corvantine {

class LogSection::LineView : public Pane
{
public:
    explicit LineView(const QList<Col>& columns)
    {
        for (const Col& column : columns)
            m_cells.append(new Label({}, column.font, Theme::text, {.wrap = column.width == 0, .width = column.width}));
        m_cells.append(new Label({}, Font::mono(11), Theme::muted, {.align = Qt::AlignRight, .width = 64}));
        Row row{{.align = Align::top}};
        // Wrapping was turned on above only for a width of 0, so it also marks the cells that take
        // the spare room. The const view keeps Qt from detaching the list during the loop.
        for (Label* cell : std::as_const(m_cells))
            row.add(cell->wordWrap() ? grow(cell) : cell);
        setContent(row);
    }

    void display(const MonitorText::LogLine& line)
    {
        // The loop runs over the labels, so a line must bring at least as many cells: three for
        // two columns.
        for (qsizetype index = 0; index < m_cells.size(); ++index)
            m_cells[index]->set(line.cells.at(index));
    }

private:
    QList<Label*> m_cells;
};

LogSection::LogSection(const QString& title, const QString& emptyText, const QList<Col>& columns, Action onClear)
{
    m_toggle =
        new Button(title, ButtonStyle::plain(Theme::secondary, Font::meta.medium()), [this] { setOpen(!m_open); });
    m_counts = new Label({}, Font::mono(11), Theme::muted);
    m_clear = withName(u"Clear "_s + title, new LinkButton(u"Clear"_s, std::move(onClear)));
    m_empty = new Label(emptyText, Font::meta, Theme::muted);
    m_empty->setContentsMargins(narrowBand.left(), 0, narrowBand.right(), narrowBand.bottom());
    // The columns are captured by copy, because lines can be made after the constructor's
    // reference argument is gone.
    m_lines = new LazyList<MonitorText::LogLine, LineView>(
        {.name = title, .usualHeight = 15, .spacing = 4, .padding = {narrowBand.left(), 4}, .maxHeight = 150},
        &MonitorText::LogLine::id, [columns] { return new LineView(columns); });

    auto* header =
        new Pane(Row{{.padding = {narrowBand.left(), 0}, .align = Align::fill}, m_toggle, grow(m_counts), m_clear});
    setContent(Column{{.spacing = 0}, new HRule, withHeight(listHeaderHeight, header), m_empty, m_lines});
    setBackground(Theme::card);
    setOpen(false);
}

void LogSection::display(const QString& counts, QList<MonitorText::LogLine> lines)
{
    m_counts->setText(counts);
    // Has to be noted before the next statement moves the lines away.
    m_hasLines = !lines.isEmpty();
    m_lines->setItems(std::move(lines));
    setOpen(m_open);
}

void LogSection::mousePressEvent(QMouseEvent* event)
{
    // The limit on y keeps a press among the lines below from closing the log.
    if (event->button() == Qt::LeftButton && event->position().y() <= listHeaderHeight)
        setOpen(!m_open);
}

// Closed, all three parts are hidden; open, either the list with its clear button shows or the
// empty text does.
void LogSection::setOpen(bool open)
{
    m_open = open;
    m_toggle->setSymbol(open ? Icon::chevronDown : Icon::chevronRight);
    m_clear->setVisible(open && m_hasLines);
    m_lines->setVisible(open && m_hasLines);
    m_empty->setVisible(open && !m_hasLines);
}

} // namespace corvantine
