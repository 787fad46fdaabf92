/*
 * Signs the trader in to account sync or out of it, and shows how sync stands. The constructor
 * builds one pane for the signed-in account and one for the form, and a watch on the SyncManager
 * shows the one that fits. What is typed goes through typed() into a SyncForm, which both the
 * form's watch and submit() check. m_creating and m_showServerError are plain members that no
 * watch follows, so code that changes them has to call m_form->refresh() for the form to show it.
 */
#include "ui/settings/AccountSyncPanel.h"

#include "core/Text.h"
#include "desk/ShellText.h"
#include "trading/TradingGate.h"

namespace corvantine {

namespace {

TextField* syncField(const QString& name, bool secret)
{
    return new TextField(name, {.placeholder = name, .width = 360, .secret = secret});
}

} // namespace

// The panel and its watches hold sync, gate and clock by reference or address, so all three must
// outlive it.
AccountSyncPanel::AccountSyncPanel(SyncManager& sync, const TradingGate& gate, const Clock& clock)
    : DeskPanel(u"Account sync"_s, Icon::sync)
    , m_sync(sync)
    , m_email(syncField(u"Email"_s, false))
    , m_password(syncField(u"Password"_s, true))
    , m_confirm(syncField(u"Confirm password"_s, true))
    , m_guard(&clock)
{
    QWidget* account = buildAccount(gate, clock);
    QWidget* form = buildForm();
    // Only what was on screen: a notice that came since stays.
    auto* dismiss = new GhostButton(
        u"Dismiss"_s, [this] { m_sync.dismissNotices(m_shownNotices); }, Icon::close);
    m_guard.protect(*dismiss);
    setContent(Column{account, form, dismiss});
    watch({&sync}, [=, this] {
        const bool signedIn = m_sync.email().has_value();
        account->setVisible(signedIn);
        form->setVisible(!signedIn);
        // The list is copied in the same pass that draws its text, so Dismiss hands back the very
        // notices the trader could read.
        m_shownNotices = m_sync.standingNotices();
        m_guard.show(*this, m_shownNotices.join(u'\n'), false);
        dismiss->setVisible(!m_shownNotices.isEmpty());
    });
}

QWidget* AccountSyncPanel::buildAccount(const TradingGate& gate, const Clock& clock)
{
    auto* status = new StatusPill;
    auto* email = new Label({}, Font::body, Theme::text, {.elide = true});
    auto* synced = new Label({}, Font::caption.tabular(), Theme::muted);
    auto* error = new Paragraph({}, Font::caption, Theme::negative);
    auto* signOut = new GhostButton(
        u"Sign out"_s, [this] { confirmSignOut(); }, Icon::none, Theme::negative);
    auto* pane =
        new Pane(Column{{.spacing = 10}, Row{{.spacing = 12}, status, email, Spacer{}, signOut}, synced, error});
    // The status depends on the phase of sync and on whether the gate allows trading, hence two
    // sources. gate and clock are captured by reference by name, because the plain = would copy
    // the objects.
    pane->watch({&m_sync, &gate}, [=, this, &gate, &clock] {
        status->set(SyncText::status(m_sync.phase(), gate.allowsTrading()));
        email->setText(m_sync.email().value_or(QString()));
        const auto& at = m_sync.lastSyncedAt();
        synced->setOrHide(at ? u"Last synced "_s + ShellText::timeOfDay(*at, clock.localZone()) : QString());
        error->setOrHide(m_sync.lastError().value_or(QString()));
    });
    return pane;
}

QWidget* AccountSyncPanel::buildForm()
{
    auto* problem = new Paragraph({}, Font::caption, Theme::warning);
    // m_confirm sits inside this pane, so it comes and goes with the hints on new passwords when
    // the mode changes.
    auto* newPassword = new Pane(Column{
        {.spacing = 10},
        m_confirm,
        new Paragraph(u"Use at least 12 characters and enter the same password in both fields."_s),
        problem,
        new Paragraph(
            u"Nobody can reset this password. If you lose it, your synced broker details cannot be recovered and you enter them again."_s,
            Font::caption, Theme::warning)});
    // The label starts empty here and on the other button. The watch below sets both, as they
    // depend on the mode.
    auto* primary = (new ThemePrimaryButton({}, [this] { spawn(submit()); }))->dimming();
    auto* otherMode = new GhostButton(
        {},
        [this] {
            // The last server error belongs to an attempt in the mode being left, so it is no
            // longer shown. The next submit() turns it on again.
            m_creating = !m_creating;
            m_showServerError = false;
            m_form->refresh();
        },
        Icon::none, Theme::secondary);
    auto* spinner = new Spinner;
    auto* error = new Paragraph({}, Font::caption, Theme::negative);
    m_form = new Pane(Column{
        {.spacing = 10},
        new Paragraph(
            u"Sign in once on each device. Positions, settings and broker details follow your account, encrypted with your password."_s),
        m_email,
        m_password,
        newPassword,
        Row{{.spacing = 12}, primary, withHeight(28, otherMode), spinner},
        error});

    // Return in a field calls submit() directly and not through the button, so a disabled button
    // does not hold it back. submit() therefore makes the same checks itself.
    for (TextField* field : {m_email, m_password, m_confirm})
        field->onEdit([this](const QString&) { m_form->refresh(); })->onSubmit([this] { spawn(submit()); });
    m_form->watch({&m_sync}, [=, this] {
        newPassword->setVisible(m_creating);
        problem->setOrHide(typed().passwordProblem());
        primary->setLabel(m_creating ? u"Create account"_s : u"Sign in"_s);
        primary->setEnabled(typed().isValid() && !m_sync.isWorking());
        otherMode->setLabel(m_creating ? u"I have an account"_s : u"Create account"_s);
        otherMode->setEnabled(!m_sync.isWorking());
        spinner->setVisible(m_sync.isWorking());
        // Notices stay whatever the trader does with the form.
        const QStringList notices = m_sync.standingNotices();
        // Three sources, in order. While m_showServerError is set, the last error is taken; after
        // a change of mode, the standing notices, one to a line. If that gives nothing, the line
        // falls back to the configuration problem, and with none of these it is hidden.
        const std::optional<QString> failure =
            m_showServerError ? m_sync.lastError()
                              : (notices.isEmpty() ? std::nullopt : std::optional(notices.join(u'\n')));
        // Without a server no password is worth typing, so that is said beforehand.
        error->setOrHide(failure.value_or(m_sync.configurationProblem().value_or(QString())));
        // The colour follows where the text came from: a failure or notice is negative, a
        // configuration problem only a warning.
        error->setColor(failure ? Theme::negative : Theme::warning);
    });
    return m_form;
}

SyncForm AccountSyncPanel::typed() const
{
    return {m_email->text(), m_password->text(), m_confirm->text(), m_creating};
}

Task<> AccountSyncPanel::submit()
{
    // A copy, so typing during the attempt does not change what was checked and sent.
    const SyncForm form = typed();
    if (!form.isValid() || m_sync.isWorking())
        co_return;
    m_showServerError = true;
    const QString email = trimmedBlanks(form.email).toLower();
    const Task<Outcome> attempt =
        form.creating ? m_sync.createAccount(email, form.password) : m_sync.signIn(email, form.password);
    // Passwords are cleared only after success. After a failure they stay, so that a slip can be
    // corrected without typing everything again.
    if (co_await attempt) {
        m_password->setText({});
        m_confirm->setText({});
    }
    m_form->refresh();
}

void AccountSyncPanel::confirmSignOut()
{
    // The action captures the SyncManager and not the panel, so the sign-out does not rely on the
    // panel still being there.
    confirm(*this,
            {.title = u"Sign out of sync?"_s,
             .message =
                 u"Trading on this device stays paused until you relaunch the app. Local data stays on this device."_s,
             .action = u"Sign out"_s,
             .destructive = true},
            [&sync = m_sync] { spawn(sync.signOut()); });
}

} // namespace corvantine
