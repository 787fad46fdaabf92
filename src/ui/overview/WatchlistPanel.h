#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

class Clock;
class DeskMarketData;
class ScannerSettings;

/// The index funds and the head of the scanner's watchlist, with price, day change and implied volatility.
class WatchlistPanel : public DeskPanel
{
public:
    WatchlistPanel(DeskMarketData& market, ScannerSettings& settings, const Clock& clock);
};

} // namespace corvantine
