/*
 * Builds six cards once and refills them for each new period. The constructor ties each card to a
 * member of KeyFigures through kpi(), which notes that member and the two labels in m_cards;
 * display() walks the list and reads each figure through its pointer.
 */
#include "ui/journal/KeyFiguresRow.h"

#include "ui/kit/Kit.h"

namespace corvantine {

KeyFiguresRow::KeyFiguresRow()
{
    using Figures = Journal::KeyFigures;
    setContent(Grid{{.columns = 6, .spacing = 12},
                    kpi(u"Total Return"_s, Icon::trend, &Figures::totalReturn, true),
                    kpi(u"Win Rate"_s, Icon::target, &Figures::winRate),
                    kpi(u"Profit Factor"_s, Icon::layers, &Figures::profitFactor),
                    kpi(u"Avg Winner"_s, Icon::arrowUpRight, &Figures::avgWinner),
                    kpi(u"Avg Loser"_s, Icon::arrowDownRight, &Figures::avgLoser),
                    kpi(u"# of Trades"_s, Icon::swap, &Figures::count)});
}

QWidget* KeyFiguresRow::kpi(const QString& label, Icon icon, Journal::KeyFigure Journal::KeyFigures::*figure,
                            bool highlight)
{
    auto* value = new Label({}, Font::system(24).semibold().tabular(), Theme::text, {.elide = true});
    value->setMinimumScale(0.6);
    auto* caption = new Label({}, Font::caption, Theme::secondary, {.elide = true});
    caption->setMinimumScale(0.8);
    // Without this entry display() would never fill the card, as both labels start out empty.
    m_cards.append({figure, value, caption, highlight});

    auto* card = new Card(
        {}, Column{{.spacing = 6},
                   Row{new IconView(icon, 14, highlight ? Theme::positive : Theme::secondary), new Label(label)},
                   value,
                   caption});
    if (highlight)
        card->setColors(Theme::positive.faded(0.08), Theme::positive.faded(0.4));
    return card;
}

void KeyFiguresRow::display(const Journal::KeyFigures& figures)
{
    for (const Shown& card : std::as_const(m_cards)) {
        // For the first card the pointer is &KeyFigures::totalReturn, so this reads
        // figures.totalReturn.
        const Journal::KeyFigure& figure = figures.*card.figure;
        card.value->set(figure.value);
        // The highlighted caption takes the tone of its value; the others stay secondary.
        card.caption->set(figure.caption, card.isHighlighted ? figure.value.tone : Tone::secondary);
    }
}

} // namespace corvantine
