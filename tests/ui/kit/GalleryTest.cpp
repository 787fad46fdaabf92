/*
 * Builds sample widgets with fixed data, lays them out on one scrolling page and checks that they
 * fit and that chosen texts show. Each sample function returns a widget tree for the test to
 * place, and the test drives the page through Driver, first at 1280 by 1180, then at 900 by 600
 * with a confirmation sheet open. Some sample texts are also what the test looks for, so both must
 * change together.
 */
#include "core/Text.h"
#include "support/Rig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

namespace corvantine {

namespace {

QWidget* textSamples()
{
    auto* gain = new MetricTile(u"Open P&L"_s);
    gain->set(u"+$1,118.40"_s, Tone::positive);
    gain->setSub(u"+4.1% today"_s);
    auto* equity = new MetricTile(u"Equity"_s);
    equity->set(u"$27,904.10"_s);
    auto* bar = new FillBar(Theme::warning);
    bar->set(0.62);
    auto* gauge = new ArcGauge;
    // The fraction 0.7 and the text 70 are separate arguments, so a change to one needs the same
    // change to the other.
    gauge->set(0.7, u"70"_s, u"Bullish"_s, Tone::positive);
    return (new DeskPanel(u"Figures"_s, Icon::activity, u"(live)"_s))
        ->setTrailing((new DotLabel)->set(u"Connected"_s, Tone::positive))
        ->setContent(Column{
            {.spacing = 12},
            Row{{.spacing = 14, .align = Align::top}, gain, new VRule, equity, gauge},
            bar,
            Row{new StatusPill(u"CALL"_s, Tone::positive), new StatusPill(u"Rejected"_s, Tone::negative),
                new Chip(u"Paper"_s, Tone::warning, ChipStyle::badge()), new ConfidenceBar(72), Spacer{}, new Spinner},
            new Card(
                CardStyle::well(),
                Column{
                    {.spacing = 4},
                    (new ValueLine(u"Delta"_s))->set(u"0.42"_s),
                    (new ValueLine(u"Thesis"_s, {.valueFont = Font::caption, .labelWidth = 70}))
                        ->set(
                            u"<b>Markup stays text</b>, and a long sentence runs on to a second line rather than being cut short at the edge."_s)}),
            (new Banner)->setText(u"The broker refused the order: insufficient buying power."_s)});
}

QWidget* controlSamples()
{
    auto* on = new Switch(u"Auto-buy"_s, {});
    auto* ticked = new CheckBox(u"Every trade"_s, {});
    on->setChecked(true);
    ticked->setChecked(true);
    auto* slider = new Slider(u"Spread"_s, {}, {});
    slider->set(0.4);
    auto* secret = new TextField(u"Token"_s, {.secret = true});
    // The test fails if it finds this text on the page, a check that means something only while
    // both strings are the same.
    secret->setValue(u"not shown"_s);
    auto* amount = new NumberField(u"Budget"_s, 90);
    amount->setValue(u"2500"_s);
    return (new DeskPanel(u"Controls"_s, Icon::gear))
        ->setTrailing(new PillTabs<int>({{0, u"All"_s}, {1, u"Calls"_s}, {2, u"Puts"_s}}, {}, PillStrip::compact))
        ->setContent(Column{
            {.spacing = 12},
            Flow{{},
                 new ThemePrimaryButton(u"Analyze"_s, {}, Icon::playCircle),
                 new DestructiveButton(u"Close"_s, {}),
                 new GhostButton(u"Refresh"_s, {}, Icon::refresh),
                 new TintedButton(u"P&L"_s, {}),
                 new TintedButton(u"Buy"_s, {}, Icon::cartPlus, Theme::positive),
                 new LinkButton(u"Details"_s, {}),
                 new IconButton(Icon::trash, u"Delete"_s, {})},
            Row{{.spacing = 14}, on, new Switch(u"Off"_s, {}), ticked, new CheckBox(u"Noisy"_s, {})},
            Row{new Picker<int>(u"Horizon"_s, {{0, u"Intraday"_s}, {1, u"2–5 d"_s}, {2, u"Monthly"_s}}, {}),
                new Stepper(u"Days"_s, {3, 30}, {}, u"d"_s), slider},
            Row{new TextField(u"Search"_s, {.placeholder = u"Search trades"_s, .icon = Icon::search}), secret, amount},
            withHeight(56, new TextArea(u"Alert"_s, u"Paste an alert"_s)),
            new Disclosure(u"Diagnostics"_s, new EmptyNote(u"Nothing yet."_s))});
}

// Both looks get the same rows, whose cells are worked out from the row's number. Row 0 reads Jan
// 17 110 C with +41.50, row 2 Jan 17 112 C with -18.50. The tone comes from 1 - row, so signTone
// is given a positive number, zero and negative ones.
QWidget* tableSample(TableLook look)
{
    auto* table = new Table<int>(
        {.look = look, .rowHeight = 36, .maxRows = 4}, {},
        {{u"Ticker"_s, 56,
          [](int) {
              return Cells{Cell::dot(Tone::positive), Cell(u"NVDA"_s).strong()};
          }},
         {u"Contract"_s, 0, [](int row) { return Cell(qformat("Jan 17 {} C", 110 + row)).sub(u"3 days"_s); }},
         {u"Type"_s, 54, [](int) { return Cell::pill(u"CALL"_s, Tone::positive); }},
         {u"P&L"_s, 60, [](int row) { return Cell(qformat("{:+.2f}", 41.5 - 30 * row), signTone(1 - row)).mono(); },
          Qt::AlignRight},
         {u"Confidence"_s, 92, [](int row) { return Cell::confidence(90 - 15 * row); }},
         {u"Auto"_s, 96,
          [](int row) {
              return Cells{Cell::toggle(u"Auto"_s, row % 2 == 0, {}), Cell::menu(u"Swing"_s, {})};
          }},
         {{}, 24, [](int) { return Cell::iconButton(Icon::trash, u"Delete"_s, {}, Tone::negative); }}});
    // Two rows more than maxRows. Row 5 yields the Jan 17 115 C that the test looks for, so it
    // cannot be dropped alone.
    table->setRows({0, 1, 2, 3, 4, 5});
    if (look == TableLook::desk)
        table->setSelected(qint64{1});
    return new Card({}, table);
}

QWidget* chartSample(const Plot& plot)
{
    auto* chart = withHeight(170, new Chart(u"Chart"_s));
    chart->setPlot(plot);
    return new Card({}, chart);
}

Grid chartSamples()
{
    Plot curve{.lines = {{.fillTop = 0.35, .fillBottom = 0.02}}, .x = {.days = Dates::newYork()}};
    // The divisors are doubles because integer division would hold the slow wave's angle still for
    // 700 points at a time and turn the curve into steps.
    for (int index = 0; index < 10000; ++index)
        curve.lines[0].points.append(
            {1.76e9 + index * 400, 25000 + index * 0.3 + 600 * std::sin(index / 700.0) + 80 * std::sin(index / 37.0)});
    // Copies a point of the finished line, so this has to follow the loop, which must append at
    // least 5001 points.
    curve.markers = {{.point = curve.lines[0].points[5000], .label = u"Current: +$120"_s}};
    Plot candles{.rules = {{.value = 104, .label = u"Strike 104.00"_s},
                           {.value = 98.2, .color = Theme::positive, .tag = u"98.20"_s}},
                 .x = {.grid = false},
                 .yOnRight = true};
    Plot bars{.x = {.grid = false}};
    for (int index = 0; index < 40; ++index) {
        const double open = 100 + 6 * std::sin(index / 5.0);
        const double close = open + 2 * std::sin(index * 1.7);
        // The order is x, open, high, low, close. High and low lie 1 beyond the body: at index 0
        // open and close are both 100, which gives 101 and 99. The factor 1.0 makes x a double,
        // since braces do not narrow an int variable.
        candles.candles.append({1.0 * index, open, std::max(open, close) + 1, std::min(open, close) - 1, close});
        if (index < 9)
            bars.bars.append({1.0 * index, close - open, signTone(close - open), qformat("{:.1f}", close - open)});
    }
    // The last three charts are the edge cases: no data at all, a single candle, and a line of one
    // point, which has no extent to scale by.
    return Grid{{.columns = 3, .spacing = 14},
                chartSample(curve),
                chartSample(candles),
                chartSample(bars),
                chartSample({}),
                chartSample({.candles = {{0, 2, 4, 1, 3}}}),
                chartSample({.lines = {{.points = {{1, 5}}}}})};
}

TEST(Gallery, EveryComponentFitsAndEveryIconIsCompiledIn)
{
    Flow icons{{.spacing = 10}};
    // Value 0 is left out, and an icon declared after warningFill would go untested until this
    // bound moves.
    for (int index = 1; index <= static_cast<int>(Icon::warningFill); ++index) {
        const auto icon = static_cast<Icon>(index);
        const QImage image = iconPixmap(icon, 16, Theme::text, 2).toImage();
        // The same icon in the clear colour stands for a blank: one that draws nothing gives two
        // equal images and fails, with its number printed.
        EXPECT_NE(image, iconPixmap(icon, 16, Theme::clear, 2).toImage()) << index;
        icons.add(new IconView(icon, 16));
    }
    HostedPage page(
        u"Gallery"_s, u"Every component of the kit"_s, new PillTabs<int>({{0, u"Overview"_s}, {1, u"Manage"_s}}, {}),
        new ScrollPane(Column{{.spacing = 14, .padding = 20},
                              Row{{.spacing = 14, .align = Align::fill}, textSamples(), controlSamples()},
                              Row{{.spacing = 14}, tableSample(TableLook::desk), tableSample(TableLook::ledger)},
                              chartSamples(),
                              icons}));
    const Driver ui(page, {1280, 1180});

    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    EXPECT_TRUE(ui.shows("Jan 17 115 C 3 days"));
    EXPECT_TRUE(ui.shows("Strike 104.00"));
    EXPECT_FALSE(ui.shows("not shown"));
    ui.click("Horizon");
    // Taken before Escape, so that the picture catches what the click on the picker opened.
    ui.screenshot("kit");
    ui.press(Qt::Key_Escape);

    page.resize(900, 600);
    const Sheet* sheet =
        confirm(page,
                {u"Go LIVE?"_s, u"Orders will be sent to the broker, and real money will move. "_s.repeated(3),
                 u"Go LIVE"_s, true},
                {});
    ui.press(Qt::Key_Tab);
    // mapTo needs the sheet to be a descendant of the page. At a width of 900 the target is 450,
    // and the tolerance of 2 also absorbs QRect::center() rounding to whole pixels.
    EXPECT_NEAR(sheet->mapTo(&page, sheet->rect().center()).x(), page.width() / 2.0, 2);
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("kit-sheet");
}

} // namespace

} // namespace corvantine
