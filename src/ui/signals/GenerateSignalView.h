#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The console of the Generate Signal scan: its controls and progress, the live watchlist, and a card for each signal.
class GenerateSignalView : public Pane
{
    Q_OBJECT

public:
    explicit GenerateSignalView(const Stores& stores);

private:
    Pane* statusBar();
    Pane* signalList();
    Pane* footer();

    const Stores& m_stores;
    /// Kept, so that a price tick does not walk the closed trades.
    double m_realizedPL = 0;
};

} // namespace corvantine
