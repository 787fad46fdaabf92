/*
 * Fills the journal's text and list panels from results that are already computed. Each list panel
 * hands its items to ShortListPanel::setRows() with a function that builds one row and a text for
 * an empty list, while the weekly review sets its span and paragraph directly. The review text and
 * the insight lines go through withSignsJoined() on their way to a Paragraph.
 */
#include "ui/journal/AnalyticsPanels.h"

#include "desk/JournalFigures.h"
#include "ui/kit/Paint.h"

namespace corvantine {
namespace {

/// A line would break between a sign and its amount, and a loss would then read as a gain.
QString withSignsJoined(QString text)
{
    // U+2060 is the word joiner, which has no width and forbids a line break on either side.
    // "-$120" gets it between the sign and the dollar and looks the same as before. A sign with no
    // dollar after it, as in "-5%", is left alone.
    return text.replace(u"+$"_s, u"+\u2060$"_s).replace(u"-$"_s, u"-\u2060$"_s);
}

LayoutItem mistakeRow(const Journal::RankedMistake& mistake)
{
    auto* rank = new Chip(mistake.rank, Theme::negative,
                          {.font = Font::caption.bold(), .fill = 0.15, .outline = 0, .padding = {0, 0}});
    // A fixed square keeps the labels aligned whatever the rank.
    rank->setFixedSize(20, 20);
    return Row{{.spacing = 10},
               rank,
               grow(new Paragraph(mistake.label, Font::caption, Theme::text)),
               new Label(mistake.share, Font::meta, Theme::secondary)};
}

// The fixed width of the name makes the records line up from row to row.
LayoutItem setupRow(const Journal::Bucket& setup)
{
    const TonedText result = Journal::signedDollars(setup.pl);
    return Row{new Label(setup.label, Font::bodyStrong, Theme::text, {.width = 90}),
               new Label(setup.recordText(), Font::caption, Theme::secondary), Spacer{},
               new Label(result.text, Font::mono(12).semibold(), result.tone)};
}

LayoutItem insightRow(const QString& line)
{
    return Row{{.spacing = 10, .align = Align::top},
               new IconView(Icon::checkCircleFill, 14, Theme::positive),
               grow(new Paragraph(withSignsJoined(line), Font::caption, Theme::text))};
}

/// `valueWidth` is the same for all rows of a panel, so that their bars can be compared.
LayoutItem rateRow(const Journal::Bucket& bucket, int valueWidth)
{
    auto* bar = new FillBar(bucket.isStrong() ? Theme::positive : Theme::secondary, 8);
    bar->set(bucket.winRate());
    return withHeight(26, new Pane(Row{{.spacing = 10},
                                       new Label(bucket.label, Font::caption, Theme::text, {.width = 84}),
                                       bar,
                                       new Label(bucket.rateText(), Font::mono(11), Theme::secondary,
                                                 {.align = Qt::AlignRight, .width = valueWidth})}));
}

} // namespace

WeeklyReviewPanel::WeeklyReviewPanel()
    : DeskPanel(u"Weekly Review"_s, Icon::calendar)
    , m_span(new Label({}, Font::meta, Theme::secondary))
    , m_text(new Paragraph({}, Font::caption, Theme::text))
{
    setTrailing(m_span);
    setContent(new Card({Theme::deep.faded(0.6), Theme::clear, 8, 10}, m_text));
}

void WeeklyReviewPanel::display(const Journal::WeeklyReview& review)
{
    m_span->setText(review.span);
    m_text->setText(withSignsJoined(review.text));
}

ShortListPanel::ShortListPanel(const QString& title, Icon icon, int rowSpacing, const QString& subtitle)
    : DeskPanel(title, icon, subtitle)
    , m_rows(new CardList(Column{{.spacing = rowSpacing}}))
    , m_note(new EmptyNote)
{
    // Both sit in one column, and setRows() decides which of them is in use.
    setContent(Column{m_rows, m_note});
}

TopMistakesPanel::TopMistakesPanel()
    : ShortListPanel(u"Top Mistakes"_s, Icon::warning, 8)
{}

void TopMistakesPanel::display(const QList<Journal::RankedMistake>& mistakes)
{
    setRows(mistakes, mistakeRow, u"Nothing stands out."_s);
}

BestSetupsPanel::BestSetupsPanel()
    : ShortListPanel(u"Best Setups"_s, Icon::trophy, 10)
{}

void BestSetupsPanel::display(const QList<Journal::Bucket>& setups)
{
    setRows(setups, setupRow, u"No closed trades."_s);
}

InsightsPanel::InsightsPanel()
    : ShortListPanel(u"Insights"_s, Icon::sparkles, 10)
{
    setTrailing(new StatusPill(u"From your trades"_s, Theme::info));
}

// The caller words the empty text here, whereas the other lists have a fixed one.
void InsightsPanel::display(const QStringList& lines, const QString& emptyText)
{
    setRows(lines, insightRow, emptyText);
}

// The rows are only 2 apart, closer than in the other lists, because rateRow() already gives each
// a height of 26.
WinRatePanel::WinRatePanel(const QString& title, Icon icon, const QString& subtitle)
    : ShortListPanel(title, icon, 2, subtitle)
{}

void WinRatePanel::display(const QList<Journal::Bucket>& buckets)
{
    // The value column is at least 96 wide and grows to the widest text: widths of 80 and 110 give
    // 110, widths of 80 and 90 give 96. The font measured here must stay the one that rateRow()
    // draws with, or the text may not fit its column.
    int valueWidth = 96;
    for (const Journal::Bucket& bucket : buckets)
        valueWidth = std::max(valueWidth, Paint::width(bucket.rateText(), Font::mono(11)));
    setRows(
        buckets, [valueWidth](const Journal::Bucket& bucket) { return rateRow(bucket, valueWidth); }, u"No data."_s);
}

} // namespace corvantine
