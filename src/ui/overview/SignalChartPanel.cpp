/*
 * Shows the underlying of one signal and picks between a note, a candle chart and a day range,
 * depending on the sign-in and on what the market store holds. A new signal and a change in the
 * session or the market all end in display(), which asks for bars if needed, fills the header and
 * shows the view that prepareView() returns. Loaded bars, progress and errors are read back from
 * the market store.
 */
#include "ui/overview/SignalChartPanel.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/DeskMarketData.h"
#include "ui/overview/CandleChart.h"
#include "ui/overview/DayRangeView.h"
#include "ui/overview/FigureRow.h"
#include "ui/overview/Placeholder.h"

namespace corvantine {

SignalChartPanel::SignalChartPanel(TastytradeStore& session, DeskMarketData& market)
    : m_session(session)
    , m_market(market)
{
    // The child pointers are assigned inside this expression, some of them by header(), so none
    // may be used before it has run.
    setContent(Column{{.spacing = 8},
                      m_prompt = new Label(u"Select a signal"_s, Font::title, Theme::secondary),
                      m_header = new Pane(header()),
                      new HRule,
                      Row{new StatusPill(u"Daily · 90d"_s, Theme::accent), Spacer{}, m_spinner = new Spinner},
                      m_placeholder = new Placeholder(Icon::lineChart),
                      m_candles = new CandleChart,
                      m_dayRange = new DayRangeView});
    setMinimumHeight(360);

    watch({&session, &market}, [this] { display(); });
}

LayoutItem SignalChartPanel::header()
{
    return Column{{.spacing = 8},
                  Row{{.spacing = 14},
                      (new IconView(Icon::activity, 16, Theme::accent))->onTile(34, 8),
                      Column{{.spacing = 2},
                             m_symbol = new Label({}, Font::title.semibold()),
                             m_contract = new Label({}, Font::caption, Theme::secondary, {.elide = true})},
                      Spacer{},
                      Column{{.spacing = 0, .align = Align::trailing},
                             m_price = new Label({}, Font::system(18).semibold().tabular()),
                             m_change = new Label({}, Font::caption.tabular())}},
                  m_figures = new FigureRow};
}

void SignalChartPanel::setSignal(const std::optional<FeedSignal>& signal)
{
    m_signal = signal;
    display();
}

void SignalChartPanel::display()
{
    const QString symbol = m_signal ? m_signal->ticker.toUpper() : QString();
    // Empty while signed out or without a signal. Signing out thus clears m_requested, and the
    // next sign-in asks for the same ticker again.
    const QString wanted = m_session.isSignedIn() ? symbol : QString();
    // std::exchange stores the new wish and yields the old one. Going from SPY to QQQ loads QQQ, a
    // further refresh finds them equal and loads nothing, and going back to SPY loads it again.
    // The wish is stored before loadBars() runs, so a refresh during that call would not ask
    // twice.
    if (std::exchange(m_requested, wanted) != wanted && !wanted.isEmpty())
        m_market.loadBars(wanted);

    m_prompt->setVisible(!m_signal);
    m_header->setVisible(m_signal.has_value());
    if (m_signal)
        displayHeader(*m_signal, symbol);
    m_spinner->setVisible(m_market.barsLoading().contains(symbol));

    // The view is filled first and shown after, and the same pass hides the other two.
    const QWidget* current = prepareView(symbol);
    for (QWidget* view : std::initializer_list<QWidget*>{m_placeholder, m_candles, m_dayRange})
        view->setVisible(view == current);
}

void SignalChartPanel::displayHeader(const FeedSignal& signal, const QString& symbol)
{
    const SignalChart::Header texts = SignalChart::header(signal, m_market.quotes().value(symbol));
    m_symbol->setText(symbol);
    m_contract->setText(texts.contract);
    m_price->set(texts.price);
    m_change->set(texts.change);
    m_figures->set(texts.figures);
}

// The order of the checks is their precedence. The test for a signal must stay above the bars and
// the day range, since both read the strike through m_signal.
QWidget* SignalChartPanel::prepareView(const QString& symbol)
{
    const auto note = [this](const QString& text) {
        m_placeholder->setText(text);
        return m_placeholder;
    };
    if (!m_session.isSignedIn())
        return note(u"Connect Tastytrade to load price history."_s);
    if (!m_signal)
        return note(u"No signal selected."_s);
    // Bars already held come before the loading note, so a chart on screen stays there while its
    // symbol loads again.
    if (const QList<Candle> bars = m_market.bars().value(symbol); !bars.isEmpty()) {
        m_candles->set(bars, m_signal->strike);
        return m_candles;
    }
    if (m_market.barsLoading().contains(symbol))
        return note(qformat("Loading {} history…", symbol));

    // Reached with no bars and no load under way; without a recorded error the day range is shown
    // with no message.
    const QString error = m_market.barsError().value(symbol);
    m_dayRange->set(m_market.quotes().value(symbol), m_signal->strike,
                    error.isEmpty() ? QString() : qformat("Daily bars unavailable ({}).", error));
    return m_dayRange;
}

} // namespace corvantine
