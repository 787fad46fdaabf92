/*
 * Sets where buys go, and with what budget and account, by writing to the order executor. The row
 * holds no copy of those settings: an edit goes to the executor, and display() sets the controls
 * from the executor's values again. Switching to live is the one change that passes through a
 * question first. Sign-in to the broker gates the mode tabs and the refresh link, and the moment
 * of signing in also starts the first loading of accounts.
 */
#include "ui/signals/LiveExecutionRow.h"

#include "broker/TastytradeStore.h"
#include "core/Task.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/MonitorText.h"
#include "ui/signals/SignalPageParts.h"

#include <utility>

namespace corvantine {

LiveExecutionRow::LiveExecutionRow(const Clock& clock, LiveOrderExecutor& executor, TastytradeStore& tasty)
    : m_clock(clock)
    , m_executor(executor)
    , m_tasty(tasty)
{
    m_caption = new Label(u"Orders"_s, Font::label, Theme::text, {.width = rowCaptionWidth});
    m_mode = new PillTabs<Mode>(
        {{Mode::off, u"Paper"_s}, {Mode::dryRun, u"Dry run"_s}, {Mode::live, u"Live"_s}},
        [this](Mode mode) { choose(mode); }, PillStrip::compact);
    m_mode->setToolTip(
        u"OFF: paper only. DRY RUN: every buy is checked by Tastytrade against your real account (/orders/dry-run) but never placed. LIVE: real orders. Live-bought positions sell for real on every exit — Discord trims/closes, stops, ladder, time stops, manual sells — and close at 15:45 ET on expiry day. Launches OFF each time the app starts. DRY RUN is kept. "_s
        + noStopNote);
    m_status = new Label({}, Font::meta, Theme::warning, {.elide = true, .align = Qt::AlignRight});
    setContent(Row{{.spacing = 12}, m_caption, withWidth(210, m_mode), budgetGroup(), accountGroup(), grow(m_status)});

    // Both sources share one callback because display() mixes them: the values come from the
    // executor, and what is enabled comes from the sign-in state.
    watch({&executor, &tasty}, [this] {
        loadAccountsOnSignIn();
        display();
    });
}

Pane* LiveExecutionRow::budgetGroup()
{
    m_budget = new NumberField(u"Per trade"_s, 76);
    m_budget->onNumber([this](double dollars) { m_executor.set(&Values::maxDollarsPerTrade, dollars); });
    // The tip's formula in numbers: a budget of 500 and a limit of 1.20 give floor(500 / 120) = 4
    // contracts; with a limit of 6.00, one contract costs 600 and the entry is skipped.
    return withTip(
        u"Fixed premium budget per entry. Contracts = floor(budget ÷ (limit × 100)). A signal whose ask is above the budget for one contract is skipped."_s,
        new Pane(Row{{.spacing = 6}, newCaption(m_budget->accessibleName()), m_budget}));
}

Row LiveExecutionRow::accountGroup()
{
    // The picker deals in strings and the executor in an optional, so the empty string stands for
    // no account. display() maps it the other way, and the two must agree.
    const auto select = [this](const QString& number) {
        m_executor.set(&Values::accountNumber, number.isEmpty() ? std::nullopt : std::optional(number));
    };
    m_account = new Picker<QString>(u"Account"_s, {}, select, 116);
    m_refresh = new LinkButton(u"Refresh"_s, [this] { spawn(m_executor.refreshAccounts()); });
    return Row{{.spacing = 6}, newCaption(m_account->accessibleName()), m_account, m_refresh};
}

void LiveExecutionRow::choose(Mode mode)
{
    // Paper and dry run apply at once, also when leaving live, so stepping down is never held up
    // by a question. Picking live while already live passes here too; only entering live from
    // another mode asks.
    if (mode != Mode::live || m_executor.mode() == Mode::live) {
        m_executor.set(&Values::mode, mode);
        return;
    }
    // The account and the budget may change while the trader reads them, and "Go LIVE" is for those shown.
    confirmAsShown(
        *this, m_clock,
        [this] {
            return std::optional<Confirmation>({.title = u"Turn on LIVE trading?"_s,
                                                .message = MonitorText::liveConfirmation(m_executor.values()),
                                                .action = u"Go LIVE"_s,
                                                .destructive = true});
        },
        [this] {
            // Live can be picked only while signed in; signed out meanwhile, the row says to connect first.
            if (m_tasty.isSignedIn())
                m_executor.set(&Values::mode, Mode::live);
        });
}

void LiveExecutionRow::loadAccountsOnSignIn()
{
    const bool signedIn = m_tasty.isSignedIn();
    // The exchange stores the new state and returns the old one, so the test holds only on the
    // step from signed out to signed in. It must stand first: behind the other tests it could be
    // skipped, and a sign-out would go unrecorded. For the states false, true, true, only the
    // second call can load, and only if no accounts are known.
    if (!std::exchange(m_wasSignedIn, signedIn) && signedIn && m_executor.availableAccounts().isEmpty())
        spawn(m_executor.refreshAccounts());
}

void LiveExecutionRow::display()
{
    const Values& values = m_executor.values();
    const bool signedIn = m_tasty.isSignedIn();
    m_caption->setColor(values.mode == Mode::live ? Theme::negative : Theme::text);
    m_mode->setValue(values.mode);
    m_mode->setEnabled(signedIn);
    m_budget->setValue(qformat("{}", values.maxDollarsPerTrade));

    Picker<QString>::Options accounts;
    // The dash is offered only until an account is chosen; after that, the list has no entry that
    // leads back to none.
    if (!values.accountNumber)
        accounts.append({QString(), Fmt::dash});
    for (const QString& number : m_executor.availableAccounts())
        accounts.append({number, number});
    // A stored account that the list lacks, for instance before any list has been loaded, gets its
    // own entry, so the value set below is among the options in each case.
    if (values.accountNumber && !m_executor.availableAccounts().contains(*values.accountNumber))
        accounts.append({*values.accountNumber, *values.accountNumber});
    m_account->setOptions(accounts);
    m_account->setValue(values.accountNumber.value_or(QString()));
    m_refresh->setEnabled(signedIn);

    m_status->setTextStyle(signedIn ? Font::meta : Font::meta.medium());
    // When signed out, the prompt takes the place of the last error, and the medium weight set
    // above goes with it. Signed in without an error, the line is empty.
    m_status->setText(signedIn ? m_executor.lastError().value_or(QString()) : u"Connect Tastytrade first"_s);
}

} // namespace corvantine
