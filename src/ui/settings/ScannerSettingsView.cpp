/*
 * Edits the scanner's settings in place. Each control writes its value to ScannerSettings as soon
 * as it changes, and a watch on the settings brings the stored value back to the control. There is
 * no draft and no save step: Done only runs the dismiss action, and a reset reaches every control
 * through the same watches. Steppers and switches are given a pointer to a member of Values, which
 * names the field both for reading and for writing.
 */
#include "ui/settings/ScannerSettingsView.h"

#include "core/Text.h"
#include "scanner/ScanRules.h"

#include <QShortcut>

namespace corvantine {

namespace {

constexpr Duration mergeToastLife = 2s;

Label* sectionLabel(const QString& text)
{
    return new Label(text, Font::meta.medium(), Theme::secondary);
}

LayoutItem settingRow(QWidget* control)
{
    // The caption is the control's accessible name, so a control must be named before it is put in
    // a row.
    return Row{new Label(control->accessibleName()), Spacer{}, control};
}

} // namespace

// The view keeps the settings by reference and its toast timer runs on the clock, so both must
// outlive it.
ScannerSettingsView::ScannerSettingsView(ScannerSettings& settings, Clock& clock, const Action& dismiss)
    : m_settings(settings)
    , m_newTicker(new TextField(u"Add ticker"_s, {.placeholder = u"Add ticker (e.g. PLTR)"_s}))
    , m_mergeToast(new Label({}, Font::meta, Theme::positive))
    , m_toastTimer(clock)
{
    setContent(
        Column{{.spacing = 16, .padding = 6},
               Row{new IconView(Icon::gearFill, 15, Theme::positive), new Label(u"Scanner Settings"_s, Font::title),
                   Spacer{}, new TintedButton(u"Reset to Defaults"_s, [&settings] { settings.resetToDefaults(); })},
               Row{{.spacing = 20, .align = Align::fill},
                   withWidth(460, thresholdsSection()),
                   new VRule,
                   grow(watchlistSection())},
               Row{Spacer{}, new ThemePrimaryButton(u"Done"_s, dismiss)}});
    // Qt maps CTRL to the Command key on macOS. The view is the shortcut's parent, so the shortcut
    // goes when the view does.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this), &QShortcut::activated, this, dismiss);
}

QWidget* ScannerSettingsView::thresholdsSection()
{
    // The setting is a fraction and not a percentage: the slider runs from 0.02 to 0.30, shown as
    // 2% to 30%.
    auto* spread = new Slider(u"Max bid/ask spread"_s, {0.02, 0.30, 0.01},
                              [this](double value) { m_settings.set(&Values::maxSpreadPct, value); });
    auto* spreadText = new Label({}, Font::mono(13), Theme::text, {.align = Qt::AlignRight, .width = 40});
    auto* effectiveWindow = new Label({}, Font::mono(11).medium(), Theme::secondary);
    auto* chainNote = new Paragraph({}, Font::mono(11), Theme::muted);
    auto* weekNote = new Paragraph(
        u"Caps max DTE at this Friday. Mon→4d · Tue→3d · Wed→2d · Thu→1d · Fri→0DTE only · Sat/Sun→next Friday. Overrides the expiration-window sliders below."_s,
        Font::mono(11), Theme::muted);
    auto* pane =
        new Pane(Column{{.spacing = 10},
                        sectionLabel(u"Thresholds"_s),
                        settingRow(stepper(u"Minimum score"_s, &Values::minScore, {50, 100, 1}, u"/100"_s)),
                        Row{new Label(spread->accessibleName()), Spacer{}, withWidth(200, spread), spreadText},
                        settingRow(stepper(u"Min open interest"_s, &Values::minOpenInterest, {0, 10'000, 100})),
                        settingRow(stepper(u"Min daily volume"_s, &Values::minVolume, {0, 5'000, 50})),
                        switchRow(u"Current-week DTE only"_s, &Values::currentWeekDTEOnly,
                                  new Chip(u"Weekly"_s, Theme::secondary, ChipStyle::badge(0.35, Theme::text)),
                                  Column{{.spacing = 2}, weekNote, effectiveWindow}),
                        switchRow(u"Scan ALL chains regardless of score"_s, &Values::scanAllChains, nullptr, chainNote),
                        Row{new Label(u"Expiration window"_s), Spacer{},
                            stepper(u"Minimum expiration"_s, &Values::minExpirationDays, {0, 30, 1}, u"d"_s),
                            new Label(u"to"_s, Font::body, Theme::secondary),
                            stepper(u"Maximum expiration"_s, &Values::maxExpirationDays, {1, 60, 1}, u"d"_s)}});
    pane->watch({&m_settings}, [=, this] {
        const Values& values = m_settings.values();
        spread->set(values.maxSpreadPct);
        // No decimals, which also hides floating-point noise: 0.07 * 100 is slightly more than 7
        // and still reads "7%".
        spreadText->setText(qformat("{:.0f}%", values.maxSpreadPct * 100));
        // The number comes from effectiveMaxExpirationDays() and not from the stepper's field,
        // because the current-week switch overrides that field. The line shows only while the
        // switch is on.
        effectiveWindow->setText(
            qformat("Effective window right now: 0–{} DTE", m_settings.effectiveMaxExpirationDays()));
        effectiveWindow->setVisible(values.currentWeekDTEOnly);
        // The cutoff is derived from the minimum score, so the note is written anew with each
        // change of the settings to stay in step with the stepper above.
        chainNote->setText(qformat(
            "Default skips chain fetches for tickers scoring below cutoff ({}) to save API calls. Turning this on pulls a chain for every ticker in your watchlist — slower scan, more API usage.",
            values.minScore - ScanRules::chainMargin));
    });
    return pane;
}

Stepper* ScannerSettingsView::stepper(const QString& name, int Values::*field, const StepperRange& range,
                                      const QString& suffix)
{
    // The stepper counts in qint64 while the fields are int. The cast loses nothing, as the
    // largest range asked for in this view ends at 10'000.
    auto* control = new Stepper(
        name, range, [this, field](qint64 value) { m_settings.set(field, static_cast<int>(value)); }, suffix);
    // The field pointer is applied to the current values on each run, so a change made elsewhere,
    // such as a reset, reaches the control too.
    control->watch({&m_settings}, [=, this] { control->set(m_settings.values().*field); });
    return withWidth(116, control);
}

LayoutItem ScannerSettingsView::switchRow(const QString& name, bool Values::*field, QWidget* badge,
                                          const LayoutItem& notes)
{
    // The switch has no text of its own: the label in the row shows the name, and withName gives
    // the switch the same one for accessibility.
    auto* control = withName(name, new Switch({}, [this, field](bool on) { m_settings.set(field, on); }));
    auto* row = new Pane(
        Column{{.spacing = 2}, Row{new Label(name, Font::mono(11).medium()), badge, Spacer{}, control}, notes});
    row->watch({&m_settings}, [=, this] { control->setChecked(m_settings.values().*field); });
    return row;
}

QWidget* ScannerSettingsView::watchlistSection()
{
    // The title is empty until the watch below writes it, since it holds the number of tickers.
    Label* title = sectionLabel({});
    auto* add = new TintedButton(u"Add"_s, [this] { addTicker(); });
    auto* merge = withTip(
        u"Append any tickers from Corvantine's default watchlist that aren't already in yours. Never removes anything."_s,
        new TintedButton(
            u"Merge Defaults"_s, [this] { mergeDefaults(); }, Icon::plusSquare));
    auto* chips = new CardList(Grid{{.minWidth = 90}});
    auto* well = new Card({Theme::black(0.2), Theme::clear, 8, 0},
                          withHeight(280, withName(u"Watchlist"_s, new ScrollPane(Column{{.padding = 8}, chips}))));
    auto* pane =
        new Pane(Column{{.spacing = 10}, Row{title, Spacer{}, m_mergeToast}, Row{m_newTicker, add, merge}, well});

    // Return does the same as Add but does not pass through the button, so addTicker() has to cope
    // with an empty field itself.
    m_newTicker->onSubmit([this] { addTicker(); });
    // This watch is kept apart from the one on the settings, so that typing does not go through
    // the chips again.
    pane->watch({{m_newTicker, &QLineEdit::textChanged}},
                [=, this] { add->setEnabled(!trimmedBlanks(m_newTicker->text()).isEmpty()); });
    pane->watch({&m_settings}, [=, this] {
        const QStringList& watchlist = m_settings.values().watchlist;
        title->setText(qformat("Watchlist ({} tickers)", watchlist.size()));
        // Each chip is keyed by its ticker, so the list must not hold a ticker twice; addTicker()
        // refuses a repeat. The update step is empty because a chip shows nothing but its key.
        chips->sync(
            watchlist, std::identity(), [this](const QString& ticker) { return tickerChip(ticker); },
            [](QWidget&, const QString&) {});
    });
    return pane;
}

QWidget* ScannerSettingsView::tickerChip(const QString& ticker)
{
    // The ticker is captured by value, because the reference passed in need not last until the
    // click.
    const auto remove = [this, ticker] {
        // The list is read at the click and not when the chip was made, so tickers added in
        // between are kept. The change is made to a copy and stored through set(), the same way
        // every other control here writes.
        QStringList watchlist = m_settings.values().watchlist;
        watchlist.removeAll(ticker);
        m_settings.set(&Values::watchlist, watchlist);
    };
    return new Card(
        {Theme::hairline, Theme::clear, 6, {8, 1, 2, 1}},
        Row{{.spacing = 4},
            grow(new Label(ticker, Font::meta.medium(), Theme::text, {.elide = true})),
            new IconButton(Icon::closeCircleFill, u"Remove "_s + ticker, remove, Theme::negative.faded(0.7), 12)});
}

void ScannerSettingsView::addTicker()
{
    // Upper case comes before the search, as contains() minds the case: " pltr " becomes "PLTR"
    // and is found if it is already there.
    const QString ticker = m_newTicker->text().trimmed().toUpper();
    const QStringList& watchlist = m_settings.values().watchlist;
    // An empty or repeated ticker leaves the settings alone. The new list is complete before set()
    // is called, so the reference to the old one is not read after the change.
    if (!ticker.isEmpty() && !watchlist.contains(ticker))
        m_settings.set(&Values::watchlist, watchlist + QStringList{ticker});
    // The field is cleared in either case, ready for the next ticker.
    m_newTicker->setText({});
}

void ScannerSettingsView::mergeDefaults()
{
    const int added = m_settings.mergeDefaultsIntoWatchlist();
    // 0 added reads "Already up to date", 1 reads "Added 1 ticker" and 3 reads "Added 3 tickers".
    m_mergeToast->setText(added > 0 ? qformat("Added {} ticker{}", added, added == 1 ? "" : "s")
                                    : u"Already up to date"_s);
    // The toast goes by emptying its text; the label itself keeps its place beside the title.
    m_toastTimer.start(mergeToastLife, [this] { m_mergeToast->setText({}); });
}

} // namespace corvantine
