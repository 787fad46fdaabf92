#include "ui/shell/SyncBanner.h"

#include "desk/SyncText.h"
#include "trading/TradingGate.h"
#include "ui/shell/NoticeStrip.h"

namespace corvantine {

SyncBanner::SyncBanner(SyncManager& sync, const TradingGate& gate)
    : m_sync(sync)
{
    auto* button = (new ThemePrimaryButton({}, [this] { confirmTakeOver(); }))->dimming();
    auto* strip = new NoticeStrip(Icon::sync, button);
    setContent(strip);
    watch({&sync, &gate}, [button, strip, &sync, &gate] {
        const auto pause =
            SyncText::pause(sync.phase(), sync.activeDevice(), gate.allowsTrading()).value_or(SyncText::Pause());
        button->setLabel(pause.action);
        button->setVisible(!pause.action.isEmpty());
        button->setEnabled(!sync.isWorking());
        strip->display(pause.message);
    });
}

void SyncBanner::confirmTakeOver()
{
    confirm(
        *this,
        {.title = u"Trade on this device?"_s,
         .message =
             u"The other device stops trading. Discord monitoring and auto-management start here. Live order mode on this device stays as you set it."_s,
         .action = u"Trade here"_s},
        [this] { spawn(takeOver()); });
}

Task<> SyncBanner::takeOver()
{
    if (const Outcome taken = co_await m_sync.takeOver(); !taken)
        showAlert(*this, u"Could not take over"_s, taken.error());
}

} // namespace corvantine
