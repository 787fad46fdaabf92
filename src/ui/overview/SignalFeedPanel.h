#pragma once

#include "desk/FeedSignal.h"
#include "ui/kit/Card.h"
#include "ui/kit/Table.h"

namespace corvantine {

struct Stores;

/// The signal feed, in which the trader picks what to chart and to trade, with tabs for the latest trades and for
/// what the risk gate blocked. It buys nothing.
class SignalFeedPanel : public DeskPanel
{
public:
    SignalFeedPanel(const Stores& stores, const std::function<void(const QUuid&)>& onSelect);

    void setFeed(const QList<FeedSignal>& feed, const std::optional<FeedSignal>& selected);
    /// Shows one row fewer.
    void setShort(bool isShort);

private:
    enum class Tab { all, trades, alerts };

    void showTab(Tab tab);

    const Stores& m_stores;
    Table<FeedSignal>* m_signals;
    Switcher* m_tables = new Switcher;
};

} // namespace corvantine
