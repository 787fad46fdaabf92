/*
 * Builds the monitor's settings as a column of rows and ties each control to the monitor's
 * preferences. Most controls write their field as soon as they are changed, while the token and
 * the channel IDs wait for the save button. In the other direction, changes of the monitor or the
 * executor run the display methods, which set the controls from the stored values. The supervisor
 * chip is refreshed by the clock as well, and the paste row hands a message typed by the user to
 * the monitor.
 */
#include "ui/signals/MonitorSettings.h"

#include "core/Text.h"
#include "desk/MonitorText.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "trading/LiveOrderExecutor.h"
#include "ui/signals/LiveExecutionRow.h"
#include "ui/signals/SecondHand.h"
#include "ui/signals/SignalPageParts.h"

#include <QShowEvent>

namespace corvantine {

namespace {

// The caption is the field's accessible name, so the visible text and the one given to assistive
// tools cannot drift apart.
Column captionedField(TextField* field)
{
    return Column{{.spacing = 4}, newCaption(field->accessibleName()), field};
}

} // namespace

MonitorSettings::MonitorSettings(const Stores& stores)
    : m_stores(stores)
{
    setContent(Column{{.spacing = 10, .padding = roomyBand},
                      connectionRow(),
                      switchesRow(),
                      autonomyRow(),
                      new LiveExecutionRow(stores.clock, stores.executor, stores.tasty),
                      pasteRow()});
    setBackground(Theme::card);

    // The row builders have run by now, which the display methods rely on: they use the member
    // widgets without a null check. The executor is watched too because its mode changes the
    // wording of the auto-buy switch.
    watch({&stores.monitor, &stores.executor}, [this] {
        displayConnection();
        displaySwitches();
        displayPaste();
    });
    // On the clock too: a supervisor that has died announces nothing.
    watch({&stores.monitor, new SecondHand(stores.clock, this)}, [this] { displaySupervisor(); });
}

void MonitorSettings::showEvent(QShowEvent* event)
{
    // A window that comes back from being minimised keeps its drafts.
    if (event->spontaneous())
        return;
    // Puts the saved token and channels over whatever was typed, so a draft left unsaved is
    // dropped when the page is shown again.
    m_token->setText(m_stores.monitor.userToken());
    m_channels->setText(m_stores.monitor.values().channelIds);
    // A token that was revealed earlier is masked again on each such showing.
    setTokenRevealed(false);
}

Row MonitorSettings::connectionRow()
{
    m_token =
        new TextField(u"User token"_s, {.placeholder = u"Paste Discord user token"_s, .width = 320, .secret = true});
    // The field's echo mode is the only record of whether the token is revealed, so a press reads
    // it and asks for the opposite: a masked field is revealed, and a normal one is masked.
    m_reveal = new IconButton(
        Icon::eye, {}, [this] { setTokenRevealed(m_token->echoMode() != QLineEdit::Normal); }, Theme::secondary, 16);
    m_channels = new TextField(u"Channel IDs, comma separated"_s, {.placeholder = u"1234567890123456789, 2345..."_s});
    m_author =
        new TextField(u"Only copy author"_s, {.placeholder = u"name contains, empty = everyone"_s, .width = 232});
    // Unlike its two neighbors, the author filter is stored with each edit and does not wait for
    // the save button.
    m_author->onEdit([this](const QString& text) { m_stores.monitor.set(&MonitorPrefs::authorFilter, text); });
    // Stores both drafts in one press. The token has its own setter, whereas the channels are an
    // ordinary preference field.
    auto* save = new ThemePrimaryButton(u"Save"_s, [this] {
        m_stores.monitor.setUserToken(m_token->text());
        m_stores.monitor.set(&MonitorPrefs::channelIds, m_channels->text());
    });
    return Row{{.spacing = 12, .align = Align::bottom},
               Column{{.spacing = 4}, newCaption(m_token->accessibleName()), Row{{.spacing = 4}, m_token, m_reveal}},
               grow(captionedField(m_channels)),
               captionedField(m_author),
               save};
}

Row MonitorSettings::switchesRow()
{
    m_enabled = newSwitch(u"Monitor enabled"_s, &MonitorPrefs::enabled);
    // Made without a label, since its text depends on the executor's mode; displaySwitches()
    // supplies text and tip.
    m_autoBuy = newSwitch({}, &MonitorPrefs::autoBuyEnabled);
    m_llmFallback = newSwitch(u"LLM fallback"_s, &MonitorPrefs::llmFallbackEnabled);
    m_llmFallback->setToolTip(
        u"When the conservative regex parser can't extract a signal, shell out to the local `codex` CLI (falls back to `claude`) for structured extraction. Catches unusual message formats. Off by default — Codex calls take ~5-30s."_s);

    Picker<int>::Options floors;
    // The number is both the stored value and the text shown. By the tip below, a floor of 70
    // holds back a signal of 65 but not one of 70.
    for (const int floor : {0, 50, 60, 70, 80, 90, 100})
        floors.append({floor, qformat("{}", floor)});
    m_minConfidence = new Picker<int>(
        u"Min confidence"_s, floors,
        [this](int floor) { m_stores.monitor.set(&MonitorPrefs::autoBuyMinConfidence, floor); }, 70);
    // The pane exists to carry the tip, so that it appears over the caption as well as over the
    // picker.
    auto* minConfidence = new Pane(Row{newCaption(m_minConfidence->accessibleName()), m_minConfidence});
    minConfidence->setToolTip(
        u"Signals below this confidence won't trigger an auto-buy. Manual Paper Buy works at any confidence."_s);

    m_halted = new DotLabel(Font::caption.medium());
    // The text is fixed here; displayConnection() only shows or hides it.
    m_halted->set(u"Halted · turn Monitor enabled off and on to clear"_s, Theme::warning, Theme::warning);
    return Row{{.spacing = 16}, m_enabled, m_autoBuy, m_llmFallback, minConfidence, Spacer{}, m_halted};
}

Row MonitorSettings::autonomyRow()
{
    m_autonomous = newSwitch(u"Autonomous"_s, &MonitorPrefs::autonomousMode);
    m_autonomous->setToolTip(
        u"Runs unattended. Every 30s a supervisor checks that the gateway is up and — critically — that live-price polling is running, because that poll is what evaluates your stop loss. If polling stalls while positions are open, the stops silently stop working; this restarts it. Also disables auto-buy once the daily loss limit is hit. "_s
        + noStopNote);
    return Row{{.spacing = 12},
               m_autonomous,
               m_supervisor = newPatch(),
               Spacer{},
               m_riskSummary = new Label({}, Font::meta, Theme::muted)};
}

Row MonitorSettings::pasteRow()
{
    m_pasted = new TextField(u"Missed alert"_s, {.placeholder = u"Paste his message, e.g. 11/06 $MMM 190c @0.14"_s});
    m_pasted->onEdit([this](const QString&) { displayPaste(); });
    m_run = new TintedButton(u"Run"_s, [this] {
        // Takes the focus back from the button, so that the next message can be pasted straight
        // away.
        m_pasted->setFocus();
        // The text is cleared only when the monitor accepts it; a refused message stays in the
        // field to be corrected.
        if (m_stores.monitor.ingestPasted(m_pasted->text()))
            m_pasted->clear();
        // The field may just have been emptied, so whether the button is enabled is worked out
        // again.
        displayPaste();
    });
    // Submitting from the field goes through the button, so the same conditions hold for both ways
    // in.
    m_pasted->onSubmit([this] {
        if (m_run->isEnabled())
            m_run->click();
    });
    return Row{{.spacing = 12}, withWidth(rowCaptionWidth, newCaption(m_pasted->accessibleName())), m_pasted, m_run};
}

// The member pointer says which preference the switch writes, so one function serves them all. It
// only writes: the checked state is set by displayConnection() and displaySwitches().
Switch* MonitorSettings::newSwitch(const QString& label, bool MonitorPrefs::*field)
{
    return new Switch(label, [this, field](bool on) { m_stores.monitor.set(field, on); });
}

void MonitorSettings::setTokenRevealed(bool revealed)
{
    // The name tells what the next press will do, not the present state: while the token is masked
    // it reads "Reveal token". Name, tip, symbol and masking change together here, so callers
    // should not set one alone.
    const QString name = revealed ? u"Hide token"_s : u"Reveal token"_s;
    m_token->setRevealed(revealed);
    withName(name, withTip(name, m_reveal))->setSymbol(revealed ? Icon::eyeSlash : Icon::eye);
}

void MonitorSettings::displayConnection()
{
    const DiscordMonitor& monitor = m_stores.monitor;
    const QString token = monitor.userToken();
    m_token->setValue(token);
    m_channels->setValue(monitor.values().channelIds);
    m_author->setValue(monitor.values().authorFilter);

    // Needs a token and at least one channel ID. The test looks at the monitor's set of IDs, not
    // at the text in the field, so an unsaved draft does not count. With a token but no ID, a
    // monitor that is off cannot be switched on.
    const bool configured = !token.isEmpty() && !monitor.channelIdSet().isEmpty();
    m_enabled->setChecked(monitor.enabled());
    // Whatever was taken out of the settings, a monitor that is on can be switched off.
    m_enabled->setEnabled(configured || monitor.enabled());
    m_enabled->setToolTip(configured ? u"Connect to Discord and start watching the configured channels."_s
                                     : u"Paste a user token + at least one channel ID first."_s);
    m_halted->setVisible(monitor.halted());
}

void MonitorSettings::displaySwitches()
{
    const MonitorPrefs& values = m_stores.monitor.values();
    // The same preference is worded differently for each executor mode, so label and tip are set
    // anew here together with the state.
    const MonitorText::Explained autoBuy = MonitorText::autoBuySwitch(m_stores.executor.mode());
    withTip(autoBuy.tip, m_autoBuy)->setLabel(autoBuy.text);
    m_autoBuy->setChecked(values.autoBuyEnabled);
    m_llmFallback->setChecked(values.llmFallbackEnabled);
    m_minConfidence->setValue(values.autoBuyMinConfidence);
    m_autonomous->setChecked(values.autonomousMode);
    const MonitorText::Explained risk = MonitorText::riskSummary(values.riskLimits);
    withTip(risk.tip, m_riskSummary)->setText(risk.text);
}

void MonitorSettings::displaySupervisor()
{
    // The chip is given the last tick and the present time, so its content can change just because
    // time passes.
    m_supervisor->set(MonitorText::supervisorChip(m_stores.monitor.lastSupervisorTickAt(), m_stores.clock.now()));
    // Outside autonomous mode the chip is hidden, whatever the last tick was.
    m_supervisor->setVisible(m_stores.monitor.values().autonomousMode);
}

void MonitorSettings::displayPaste()
{
    const bool hasChannel = !m_stores.monitor.channelIdSet().isEmpty();
    // Text of spaces alone counts as empty. With a channel but no text the button is disabled
    // without a tip, as the tip explains only the missing channel.
    m_run->setEnabled(hasChannel && !m_pasted->text().trimmed().isEmpty());
    m_run->setToolTip(hasChannel ? QString() : u"Save at least one channel ID first."_s);
}

} // namespace corvantine
