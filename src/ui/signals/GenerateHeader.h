#pragma once

#include "ui/kit/Kit.h"
#include "ui/signals/SignalPageParts.h"

namespace corvantine {

struct Stores;

/// The title and the controls of the Generate Signal page: on one line where they fit, and otherwise on two.
class GenerateHeader : public Pane
{
    Q_OBJECT

public:
    explicit GenerateHeader(const Stores& stores);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    Row autoScanControls();
    Row toggles();
    Row actionButtons();
    void display();
    void chooseArrangement();

    const Stores& m_stores;
    Pane* m_title = nullptr;
    Pane* m_options = nullptr;
    Pane* m_actions = nullptr;
    Row m_firstLine{{.spacing = 12}};
    Column m_lines{{.padding = roomyBand}};
    bool m_singleLine = false;
    Switch* m_autoScan = nullptr;
    IconView* m_autoScanIcon = nullptr;
    Picker<int>* m_interval = nullptr;
    Chip* m_countdown = nullptr;
    Switch* m_zeroDte = nullptr;
    Switch* m_earnings = nullptr;
    Button* m_clear = nullptr;
    Button* m_generate = nullptr;
};

} // namespace corvantine
