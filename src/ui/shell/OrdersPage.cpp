#include "ui/shell/OrdersPage.h"

#include "ui/dashboard/AutoTradeLogView.h"
#include "ui/shell/BrokerOrdersView.h"

namespace corvantine {

OrdersPage::OrdersPage(const Stores& stores)
    : TabbedPage(u"Orders"_s, u"Broker order routing and every automatic paper action"_s,
                 {{u"Broker orders"_s, [&stores] { return new BrokerOrdersView(stores.executor, stores.clock); }},
                  {u"Auto log"_s, [&stores] { return new AutoTradeLogView(stores); }}})
{}

} // namespace corvantine
