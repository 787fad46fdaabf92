#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The live quotes of the Generate Signal watchlist, as tiles with the biggest movers first.
class WatchlistStrip : public Pane
{
    Q_OBJECT

public:
    explicit WatchlistStrip(const Stores& stores);
};

} // namespace corvantine
