/*
 * Models the profit and loss of all open rows over a range of common moves, and shows it as a
 * curve and as a few figures. display() gets both from one PositionRiskProfile, so chart and
 * readouts agree.
 */
#include "ui/positions/RiskProfilePanel.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/PositionRiskProfile.h"
#include "ui/positions/RiskExposurePanel.h"

namespace corvantine {
namespace {

Plot profilePlot(const PositionRiskProfile& profile)
{
    // The two rules cross at no move and zero P&L, and the marker sits at x = 0 because today's
    // P&L is the unmoved case. The range runs half a point past the outer ticks at ±10. Zero has
    // its own label since the signed format would print "+0%", while 2.5 gives "+2.5%".
    return {
        .lines =
            {{.points = profile.series, .color = Theme::positive, .fillTop = 0.35, .fillBottom = 0.02, .baseline = 0}},
        .rules = {{.value = 0}, {.value = 0, .orientation = Qt::Vertical}},
        .markers = {{.point = {0, profile.current},
                     .label = u"Current: "_s + profile.currentText.text,
                     .labelColor = profile.currentText.tone}},
        .x = {.label = [](double percent) { return percent == 0 ? u"0%"_s : qformat("{:+g}%", percent); },
              .ticks = {-10, -7.5, -5, -2.5, 0, 2.5, 5, 7.5, 10},
              .range = Plot::Range{-10.5, 10.5},
              .font = Font::system(10)},
        .y = {.label = [](double dollars) { return Fmt::usd(dollars, Fmt::whole); }, .minStep = 1},
    };
}

} // namespace

RiskProfilePanel::RiskProfilePanel()
    : DeskPanel(u"Portfolio Risk Profile"_s, Icon::trend, u"(P&L vs. Underlying Move)"_s)
{
    setContent(Column{
        m_empty = new EmptyNote(u"No open positions to model."_s),
        m_model = new Pane(Row{{.spacing = 14, .align = Align::top},
                               m_chart = withHeight(220, new Chart(u"P&L against the move of all underlyings"_s)),
                               withWidth(260, readoutBox())})});
}

QWidget* RiskProfilePanel::readoutBox()
{
    const ValueLineOptions look{.valueFont = Font::mono(12).semibold()};
    Column lines{new HRule};
    // Lines are appended in the order of readoutMoves, and display() relies on that order to match
    // them by index.
    for (const double move : PositionRiskProfile::readoutMoves)
        lines.add(m_readouts.emplace_back(new ValueLine(u"P&L at "_s + Fmt::signedPct(move, 1), look)));
    lines.add(new HRule);
    lines.add(m_breakeven = new ValueLine(u"Breakeven"_s, look));
    lines.add(new Paragraph(u"All underlyings move together, IV held, priced now."_s, Font::meta, Theme::muted));
    return newRiskSubCard(u"P&L at Move"_s, lines);
}

void RiskProfilePanel::display(const QList<PositionRow>& rows)
{
    // The note and the model exclude each other. The profile is still computed for an empty book,
    // so the hidden chart does not keep the curve of positions that are gone.
    m_empty->setVisible(rows.isEmpty());
    m_model->setVisible(!rows.isEmpty());
    const auto profile = PositionRiskProfile::of(rows);
    m_chart->setPlot(profilePlot(profile));
    // The profile must hold a readout for each line, in the same order, as nothing checks its
    // length here.
    for (qsizetype index = 0; index < m_readouts.size(); ++index)
        m_readouts[index]->set(profile.readouts[index]);
    m_breakeven->set(profile.breakeven);
}

} // namespace corvantine
