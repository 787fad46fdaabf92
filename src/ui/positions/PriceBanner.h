#pragma once

#include "core/Timer.h"
#include "desk/PriceHealth.h"
#include "ui/kit/Card.h"

namespace corvantine {

/// Warns while the open positions' prices are stale or paused, and is hidden otherwise.
class PriceBanner : public Banner
{
    Q_OBJECT

public:
    PriceBanner(Clock& clock, const PaperPositions& book);

    const PriceHealth& health() const { return m_health; }

Q_SIGNALS:
    /// health() has another answer.
    void changed();

private:
    void recheck();

    const PaperPositions& m_book;
    PriceHealth m_health;
    Timer m_timer;
};

} // namespace corvantine
