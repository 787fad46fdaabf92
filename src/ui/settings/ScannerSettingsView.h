#pragma once

#include "analysis/ScannerSettings.h"
#include "core/Timer.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The form of the scanner's thresholds and watchlist. It keeps no draft: every change is saved as it is made.
class ScannerSettingsView : public Pane
{
    Q_OBJECT

public:
    /// `dismiss` is what "Done" does.
    ScannerSettingsView(ScannerSettings& settings, Clock& clock, const Action& dismiss);

private:
    using Values = ScannerSettings::Values;

    QWidget* thresholdsSection();
    QWidget* watchlistSection();
    Stepper* stepper(const QString& name, int Values::*field, const StepperRange& range, const QString& suffix = {});
    LayoutItem switchRow(const QString& name, bool Values::*field, QWidget* badge, const LayoutItem& notes);
    QWidget* tickerChip(const QString& ticker);
    void addTicker();
    void mergeDefaults();

    ScannerSettings& m_settings;
    TextField* m_newTicker;
    Label* m_mergeToast;
    Timer m_toastTimer;
};

} // namespace corvantine
