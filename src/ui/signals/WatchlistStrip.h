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

    /// How many whole lines of tiles show. The others are scrolled to.
    void setLines(int lines);

private:
    LazyListView* m_tiles = nullptr;
};

} // namespace corvantine
