/*
 * Lays out the analysis page and keeps it in step with its own TickerAnalyzer. The input bar
 * starts a run through runAnalyze(); the analyzer then reports its changes, and display() reads
 * its state afresh and decides what is visible. The verdict and price cards take the same analyzer
 * and watch it themselves, while the static cards are filled from display().
 */
#include "ui/analyze/AnalyzeView.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/Stores.h"
#include "ui/analyze/AnalysisCards.h"
#include "ui/analyze/LivePriceCard.h"
#include "ui/analyze/VerdictCard.h"

namespace corvantine {
namespace {

Card* emptyState()
{
    Column lines{new Label(u"Paste a ticker and click Analyze."_s, Font::caption, Theme::secondary),
                 new Label(u"Optional contract input examples:"_s, Font::meta, Theme::muted)};
    for (const QString& example : {u"•  12/19 250C"_s, u"•  Dec 19 250 PUT"_s, u"•  2025-12-19 250C"_s,
                                   u"•  250C   (uses the next expiration inside your window)"_s})
        lines.add(new Label(example, Font::mono(11), Theme::muted));
    lines.add(Gap{8});
    lines.add(new Paragraph(
        u"If you omit the contract, the engine recommends the best contract per the same rules the Scanner uses."_s,
        Font::meta, Theme::muted));
    return new Card(CardStyle::wash(16), lines);
}

} // namespace

AnalyzeView::AnalyzeView(const Stores& stores)
    : m_stores(stores)
    , m_analyzer(stores.tasty.api(), stores.tasty, stores.scannerSettings, stores.clock)
{
    setBackground(Theme::page);
    setContent(Column{
        {.spacing = 0},
        titleBand(u"Analyze a ticker"_s,
                  u"Paste a Discord-style ticker (and optional contract) → research-backed verdict"_s,
                  m_signedOut = new IconLabel(Icon::link, u"Connect Tastytrade first."_s, Font::meta, Theme::warning)),
        inputBand(inputBar()),
        m_error = new RunError,
        new ScrollPane(results()),
        m_footer = new RunFooter(u"Paper trading only · read-only · not financial advice"_s)});
    // This comes after setContent(), because display() dereferences the widgets that are created
    // and assigned while the content is built.
    watch({&m_analyzer, &stores.tasty}, [this] { display(); });
}

LayoutItem AnalyzeView::inputBar()
{
    const auto run = [this] { runAnalyze(); };
    m_ticker = new TextField(u"Ticker"_s, {.placeholder = u"e.g. TSLA"_s, .width = 130});
    // Whether the button is enabled depends on the ticker text, and neither watched object
    // announces an edit of it, so each edit asks for a refresh. The contract is optional and has
    // no say in that, so its field needs only the submit.
    m_ticker->onSubmit(run)->onEdit([this](const QString&) { refresh(); });
    m_contractInput = new TextField(u"Contract"_s, {.placeholder = u"e.g. 12/19 250C  or  Dec 19 250 PUT  or  250C"_s});
    m_contractInput->onSubmit(run);
    return Row{{.spacing = 12, .align = Align::bottom},
               captioned(u"Ticker"_s, m_ticker),
               captioned(u"Contract, optional"_s, m_contractInput),
               m_run = new RunButton(u"Analyze"_s, Icon::search, u"Analyzing…"_s, 128, run)};
}

LayoutItem AnalyzeView::results()
{
    m_progressStatus = new Label({}, Font::meta, Theme::secondary);
    m_progress = new Card(CardStyle::wash(32),
                          Column{{.spacing = 12, .align = Align::centre}, new Spinner(22), m_progressStatus});
    m_result =
        new Pane(Column{{.spacing = 12},
                        new VerdictCard(m_analyzer, m_stores),
                        m_livePrice = new LivePriceCard(m_analyzer),
                        m_details = new CardList,
                        Gap{4},
                        new Paragraph(u"Paper trading signal only. Not financial advice. No real order was placed."_s,
                                      Font::meta, Theme::muted)});
    // The progress card, the result and the empty state share one place in the column; display()
    // picks which is seen.
    return Column{{.padding = 12}, m_progress, m_result, m_empty = emptyState()};
}

void AnalyzeView::runAnalyze()
{
    // Enter in either field gets here as well as the button, so a run in progress has to be
    // guarded against here too.
    if (m_analyzer.isRunning())
        return;
    const QString contract = m_contractInput->text();
    // A contract of nothing but blanks is passed as a null string, the same as no contract: "   "
    // asks for a recommendation. Any other text goes on as typed, with its outer blanks.
    m_analyzer.analyze(m_ticker->text(), trimmedBlanks(contract).isEmpty() ? QString() : contract);
}

void AnalyzeView::display()
{
    const bool running = m_analyzer.isRunning();
    const bool signedIn = m_stores.tasty.isSignedIn();
    const auto& result = m_analyzer.result();
    m_signedOut->setVisible(!signedIn);
    // A ticker of blanks does not enable the button, nor does any ticker while signed out.
    m_run->set(running, signedIn && !trimmedBlanks(m_ticker->text()).isEmpty());
    m_error->set(m_analyzer.error());
    m_progressStatus->setText(m_analyzer.status());
    // Without a result the cards are left as they were, which does not show, since m_result is
    // hidden below.
    if (result) {
        m_livePrice->setVisible(result->contract.has_value());
        // The list always has one element, so analysisCards() is called for this result alone.
        m_details->assign(QList{*result}, analysisCards);
    }
    // Exactly one of these three is visible. A run hides an earlier result; once it is over, a
    // result shows if there is one, and the empty state otherwise, as after a failed run that left
    // none.
    m_progress->setVisible(running);
    m_result->setVisible(!running && result);
    m_empty->setVisible(!running && !result);
    m_footer->set(m_analyzer.status(), running, result.has_value());
}

} // namespace corvantine
