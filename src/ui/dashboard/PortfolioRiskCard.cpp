/*
 * Shows how much is at risk in open positions and edits the account's rules for new ones. Each
 * control writes its own field of PaperAccount::Values through account.set(), and the watches on
 * the account copy the stored values back into the controls and captions, so what is shown follows
 * the account. The open-risk row also watches the book, since its figures depend on the cost of
 * the open positions.
 */
#include "ui/dashboard/PortfolioRiskCard.h"

#include "desk/DashboardFigures.h"
#include "desk/Fmt.h"
#include "desk/StrategyText.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

using AccountValues = PaperAccount::Values;

// Without a text it makes a blank note, which the constructor uses for the strategy caption and
// fills from its watch.
Label* riskNote(const QString& text = {})
{
    return new Paragraph(text, Font::mono(11), Theme::muted);
}

QWidget* openRiskRow(PaperPositions& book, PaperAccount& account)
{
    auto* amount = new Label({}, Font::mono(15).medium());
    auto* share = new Label({}, Font::mono(12).medium());
    auto* balance = new Label({}, Font::mono(11), Theme::muted);
    auto* badge = new Label({}, Font::meta.medium());
    auto* row =
        new Pane(Row{Column{{.spacing = 2},
                            new Label(u"Portfolio open risk · position sizing"_s, Font::meta.medium(), Theme::muted),
                            Row{{.spacing = 12}, amount, share, balance}},
                     Spacer{}, badge});

    row->watch({&book, &account}, [=, &book, &account] {
        const auto risk = DashboardFigures::openRisk(book.openCostTotal(), account.values());
        amount->setText(risk.amount);
        share->set(risk.share);
        balance->setText(risk.balance);
        // The badge borrows the tone of the share, so the two change colour together.
        badge->set(risk.badge, risk.share.tone);
    });
    return row;
}

QWidget* sliderRow(PaperAccount& account, const QString& label, double AccountValues::*field, const SliderRange& range,
                   int digits)
{
    auto* slider = new Slider(label, range, [&account, field](double value) { account.set(field, value); });
    auto* figure = new Label({}, Font::mono(11).medium(), Theme::text, {.align = Qt::AlignRight, .width = 56});
    auto* row =
        new Pane(Row{{.spacing = 12}, new Label(label, Font::meta, Theme::text, {.width = 200}), grow(slider), figure});

    row->watch({&account}, [=, &account] {
        slider->set(account.values().*field);
        figure->setText(Fmt::pct(account.values().*field, digits));
    });
    return row;
}

// The options come from the enum itself, so a new strategy appears here once allCases() and
// toText() cover it.
Picker<ManageStrategy>* defaultStrategyPicker(PaperAccount& account, const QString& name)
{
    Picker<ManageStrategy>::Options options;
    for (const ManageStrategy strategy : allCases<ManageStrategy>())
        options.append({strategy, toText(strategy)});
    return new Picker<ManageStrategy>(
        name, options,
        [&account](ManageStrategy strategy) { account.set(&AccountValues::defaultManageStrategy, strategy); }, 120);
}

} // namespace

PortfolioRiskCard::PortfolioRiskCard(PaperPositions& book, PaperAccount& account)
    : Card(CardStyle::well())
{
    // Each title serves as the visible label and as the name of the control beside it, which keeps
    // the two alike.
    const QString minimumTitle = u"Always allow ≥1 contract"_s;
    const QString minimumNote =
        u"Override per-trade cap when 1 contract still fits in portfolio. Fixes \"contract costs more than 1%\" skips on small paper accounts."_s;
    const QString strategyTitle = u"Default management strategy for new positions"_s;
    const QString explanation =
        u"Per-trade risk caps how much one Auto Paper Buy can cost. Open-risk cap is the total across all open positions. Both are paper-money — your real broker is untouched."_s;

    // The switch is made with no text because its title stands in a separate label.
    auto* minimum =
        withName(minimumTitle,
                 new Switch({}, [&account](bool on) { account.set(&AccountValues::allowSingleContractMinimum, on); }));
    auto* strategy = defaultStrategyPicker(account, strategyTitle);
    auto* caption = riskNote();

    setContent(Column{
        {.spacing = 12},
        openRiskRow(book, account),
        new HRule,
        Column{sliderRow(account, u"Per-trade risk"_s, &AccountValues::riskPerTradePct, {0.005, 0.05, 0.005}, 1),
               sliderRow(account, u"Max portfolio open risk"_s, &AccountValues::maxPortfolioRiskPct, {0.02, 0.20, 0.01},
                         0),
               Row{grow(Column{{.spacing = 2}, new Label(minimumTitle, Font::meta.medium()), riskNote(minimumNote)}),
                   minimum},
               new HRule,
               Column{{.spacing = 4}, Row{new Label(strategyTitle, Font::meta), Spacer{}, strategy}, caption}},
        riskNote(explanation)});

    // The caption is taken from the stored strategy and not from the picker, so it also fits a
    // change made elsewhere.
    watch({&account}, [=, &account] {
        minimum->setChecked(account.values().allowSingleContractMinimum);
        strategy->setValue(account.values().defaultManageStrategy);
        caption->setText(strategyCaption(account.values().defaultManageStrategy));
    });
}

} // namespace corvantine
