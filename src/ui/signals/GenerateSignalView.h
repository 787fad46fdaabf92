#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

class WatchlistStrip;
struct Stores;

/// The console of the Generate Signal scan: its controls and progress, the live watchlist, and a card for each signal.
class GenerateSignalView : public Pane
{
    Q_OBJECT

public:
    explicit GenerateSignalView(const Stores& stores);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Pane* statusBar();
    Pane* signalList();
    Pane* footer();

    const Stores& m_stores;
    WatchlistStrip* m_watchlist = nullptr;
    /// Kept, so that a price tick does not walk the closed trades.
    double m_realizedPL = 0;
};

} // namespace corvantine
