/*
 * Decides by liveAccount alone whether a sale runs at once or needs consent first; for a live one
 * `sell` is handed to the dialog, so callers must not count on it having run on return.
 */
#include "ui/positions/ConfirmSale.h"

#include "desk/PositionSale.h"
#include "ui/kit/Sheet.h"

namespace corvantine {

void confirmSale(QWidget& owner, const PaperPosition& position, const Action& sell)
{
    if (!position.liveAccount) {
        sell();
        return;
    }
    confirm(owner,
            {.title = u"Close a LIVE position?"_s,
             .message = u"This sends a real sell order to Tastytrade.\n\n"_s + PositionSale::orderText(position),
             .action = u"Sell at market"_s,
             .destructive = true},
            sell);
}

} // namespace corvantine
