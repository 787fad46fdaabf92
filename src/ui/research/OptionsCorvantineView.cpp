/*
 * Collects the inputs for an analysis, hands them to the engine and shows what comes back. The
 * controls write straight into m_inputs, and a run starts from the button or from submitting the
 * ticker. Changes in the engine or the broker store lead to display(), which sets the state of
 * every changing widget from scratch. The builder methods run once in the constructor and leave
 * the pointers that display() needs.
 */
#include "ui/research/OptionsCorvantineView.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/Stores.h"
#include "platform/Words.h"
#include "ui/research/TradeTicketView.h"
#include "ui/settings/LoginView.h"

namespace corvantine {
namespace {

// How long the copy button confirms a copy.
constexpr Duration copiedTime = 1500ms;

// The fixed name width makes the role texts of all agents start in one column.
LayoutItem agentBlurb(const QString& name, const QString& role)
{
    return Row{{.spacing = 12, .align = Align::top},
               new Label(name, Font::meta.medium(), Theme::positive, {.width = 170}),
               grow(new Paragraph(role, Font::meta, Theme::text))};
}

LayoutItem teamIntroduction()
{
    return Column{
        {.padding = 16},
        new Label(u"Agent team"_s, Font::title),
        agentBlurb(u"1 · Market Analyst"_s, u"Live price, multi-timeframe technicals, unusual options flow."_s),
        agentBlurb(u"2 · Macro Researcher"_s, u"News last 48h, earnings calendar, macro prints, VIX regime."_s),
        agentBlurb(u"3 · Options Strategist"_s,
                   u"Picks structure for the regime — debit when IV is cheap, credit when rich."_s),
        agentBlurb(u"4 · Risk Manager"_s, u"Lean-style veto: budget, liquidity, events, Greeks exposure."_s),
        agentBlurb(u"5 · Head Trader"_s, u"Synthesizes the team and makes the final EXECUTE / STAND-DOWN call."_s),
        Gap{8},
        new Label(qformat("Press {} or click Run Agent Team.", Words::runKeys), Font::meta, Theme::muted)};
}

} // namespace

OptionsCorvantineView::OptionsCorvantineView(const Stores& stores)
    : m_stores(stores)
    , m_engine(stores.clock, stores.llmPlaces)
    , m_copied(stores.clock)
{
    // headerControls(), controlPanel() and workArea() fill in the widget pointers, so all of this
    // has to stand before display() first runs.
    setContent(Column{
        {.spacing = 0},
        titleBand(u"Corvantine · options"_s,
                  u"Multi-agent options analysis · Analyst → Researcher → Strategist → Risk → Trader"_s,
                  headerControls()),
        inputBand(controlPanel()),
        m_error = new RunError,
        grow(workArea()),
        m_footer = new RunFooter(u"Paper trading only · not financial advice · options can lose 100% of premium"_s,
                                 m_spinner = new Spinner(12))});
    watch({&m_engine, &stores.tasty}, [this] { display(); });
}

LayoutItem OptionsCorvantineView::headerControls()
{
    // The connect button and the broker menu are both built here, and display() shows just one of
    // them, depending on the sign-in.
    m_connect = new TintedButton(
        u"Connect Tastytrade"_s, [this] { (new LoginView(m_stores))->open(*this); }, Icon::link);
    m_brokerMenu = withWidth(130, new MenuButton(
                                      u"Tastytrade"_s, [this] { return brokerEntries(); },
                                      ButtonStyle::plain(Theme::positive, Font::label), Icon::sealFill));
    // It has no text yet because display() switches it between two labels. The fixed width keeps
    // its neighbours in place when that happens.
    m_copy = withWidth(112, new TintedButton({}, [this] { copyTranscript(); }));
    m_run =
        new RunButton(u"Run Agent Team"_s, Icon::bolt, u"Agents Working…"_s, 184, [this] { m_engine.run(m_inputs); });
    return Row{{.spacing = 12}, m_connect, m_brokerMenu, m_copy, m_run};
}

// Ties a picker to one member of m_inputs through a pointer to member. T is deduced from the field
// alone, as the options' type is a non-deduced context, which is why callers can pass plain braced
// lists: &Inputs::horizon makes T the type Horizon.
template <typename T>
LayoutItem OptionsCorvantineView::inputPicker(const QString& caption, T CorvantinePrompt::Inputs::*field, int width,
                                              const typename Picker<T>::Options& options)
{
    auto* picker = new Picker<T>(
        caption, options, [this, field](T value) { m_inputs.*field = value; }, width);
    // Shows the default held in m_inputs, so the picker and the inputs agree before the first
    // choice.
    picker->setValue(m_inputs.*field);
    return captioned(caption, picker);
}

LayoutItem OptionsCorvantineView::controlPanel()
{
    using namespace CorvantinePrompt;
    auto* ticker = new TextField(u"Ticker"_s, {.placeholder = u"SPY"_s, .width = 116, .font = Font::title});
    ticker->setText(m_inputs.ticker);
    // Each edit is stored at once, so a submit or a click on the run button uses the text as it
    // stands.
    ticker->onEdit([this](const QString& text) { m_inputs.ticker = text; })->onSubmit([this] {
        m_engine.run(m_inputs);
    });
    return Row{
        {.spacing = 16},
        captioned(u"Ticker"_s, withHeight(26, ticker)),
        inputPicker(
            u"Account"_s, &Inputs::accountSize, 90,
            {{5'000, u"$5k"_s}, {10'000, u"$10k"_s}, {25'000, u"$25k"_s}, {50'000, u"$50k"_s}, {100'000, u"$100k"_s}}),
        inputPicker(u"Max risk"_s, &Inputs::maxRiskPct, 80,
                    {{0.01, u"1%"_s}, {0.02, u"2%"_s}, {0.03, u"3%"_s}, {0.05, u"5%"_s}}),
        inputPicker(u"Horizon"_s, &Inputs::horizon, 110,
                    {{Horizon::intraday, u"Intraday"_s},
                     {Horizon::swingShort, u"2–5 d"_s},
                     {Horizon::swingMedium, u"2 wk"_s},
                     {Horizon::monthly, u"Monthly"_s}}),
        inputPicker(u"Vol"_s, &Inputs::ivPreference, 110,
                    {{IVPreference::automatic, u"Auto"_s},
                     {IVPreference::longVol, u"Long vol"_s},
                     {IVPreference::shortVol, u"Short vol"_s}}),
        Spacer{},
        m_budget = new Label({}, Font::meta, Theme::secondary)};
}

LayoutItem OptionsCorvantineView::workArea()
{
    // The introduction and the transcript take the same place, and display() shows one at a time.
    m_introduction = new ScrollPane(teamIntroduction());
    m_transcript = TextArea::transcript(u"Transcript"_s, Font::meta.mono());
    auto* left = new Pane(Column{m_introduction, m_transcript}, Theme::black(0.25));
    left->setMinimumWidth(460);
    return Row{{.spacing = 0},
               grow(left),
               new Swatch(Theme::hairlineStrong, {1, 0}),
               m_ticket = withWidth(400, new TradeTicketView)};
}

MenuEntries OptionsCorvantineView::brokerEntries() const
{
    TastytradeStore& tasty = m_stores.tasty;
    // The actions run after this method has returned. Capturing the local reference is still
    // valid, since it refers to the store itself and not to a local object.
    MenuEntries entries{{u"Reconnect Stream"_s, [&tasty] { spawn(tasty.restartStream()); }},
                        {},
                        {u"Disconnect"_s, [&tasty] { tasty.signOut(); }}};
    // A missing label and an empty one are treated alike, and the menu then has no "Connected"
    // heading.
    if (const QString label = tasty.auth().label.value_or(QString()); !label.isEmpty())
        entries.prepend({u"Connected · "_s + label});
    return entries;
}

void OptionsCorvantineView::copyTranscript()
{
    copyToClipboard(m_engine.output());
    // A second press during the confirmation copies again but does not prolong it: after presses
    // at 0 and 1000 ms the time still ends at 1500 ms. The callback refreshes so that the label
    // can change back.
    if (!m_copied.isActive())
        m_copied.start(copiedTime, [this] { refresh(); });
    // Comes after the start, because display() chooses the label by whether the timer is active.
    refresh();
}

void OptionsCorvantineView::display()
{
    const bool running = m_engine.isRunning();
    const QString& output = m_engine.output();
    m_connect->setVisible(!m_stores.tasty.isSignedIn());
    m_brokerMenu->setVisible(m_stores.tasty.isSignedIn());
    if (m_copied.isActive())
        m_copy->set(u"Copied"_s, Icon::check);
    else
        m_copy->set(u"Copy Ticket"_s, Icon::copy);
    m_copy->setEnabled(!output.isEmpty());
    m_run->set(running);
    // The budget is the most that one trade may risk: an account of 10,000 at 2% gives "Budget:
    // $200".
    m_budget->setText(qformat("Budget: ${:.0f}", m_inputs.accountSize * m_inputs.maxRiskPct));
    m_error->set(m_engine.error());

    // Idle means that there is neither a run nor any output. The transcript therefore replaces the
    // introduction as soon as a run starts, even while it is empty, and stays after the run for as
    // long as there is output.
    const bool idle = output.isEmpty() && !running;
    m_introduction->setVisible(idle);
    m_transcript->setVisible(!idle);
    m_transcript->setValue(output);
    // The parsed ticket is optional, so the raw output and the running state go along with it.
    m_ticket->display(m_engine.parsed(), output, running);
    m_spinner->setVisible(running);
    m_footer->set(m_engine.statusLine(), running, m_engine.parsed().has_value());
}

} // namespace corvantine
