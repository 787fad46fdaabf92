#pragma once

#include "discord/MonitorPrefs.h"
#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The settings block of the monitor page. The token and the channels are drafts until they are saved; everything else
/// goes to the monitor at once.
class MonitorSettings : public Pane
{
    Q_OBJECT

public:
    explicit MonitorSettings(const Stores& stores);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Row connectionRow();
    Row switchesRow();
    Row autonomyRow();
    Row pasteRow();
    Switch* newSwitch(const QString& label, bool MonitorPrefs::*field);
    void setTokenRevealed(bool revealed);
    void displayConnection();
    void displaySwitches();
    void displaySupervisor();
    void displayPaste();

    const Stores& m_stores;
    TextField* m_token = nullptr;
    Button* m_reveal = nullptr;
    TextField* m_channels = nullptr;
    TextField* m_author = nullptr;
    Switch* m_enabled = nullptr;
    Switch* m_autoBuy = nullptr;
    Switch* m_llmFallback = nullptr;
    Picker<int>* m_minConfidence = nullptr;
    DotLabel* m_halted = nullptr;
    Switch* m_autonomous = nullptr;
    Chip* m_supervisor = nullptr;
    Label* m_riskSummary = nullptr;
    TextField* m_pasted = nullptr;
    Button* m_run = nullptr;
};

} // namespace corvantine
