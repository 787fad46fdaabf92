#include "ui/signals/DiscordMonitorView.h"

#include "desk/MonitorText.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "trading/LiveOrderExecutor.h"
#include "ui/signals/DetectedList.h"
#include "ui/signals/LogSection.h"
#include "ui/signals/MonitorSettings.h"
#include "ui/signals/SecondHand.h"
#include "ui/signals/SignalPageParts.h"

namespace corvantine {

namespace {

Pane* termsWarning()
{
    return withTip(
        u"Reading messages through your user token violates Discord's Terms of Service. Discord can ban accounts it detects automating user tokens. Use a throwaway account if you care about your main one. This module never sends messages, but Discord's heuristics can still flag the connection itself."_s,
        new Pane(
            Row{{.padding = narrowBand},
                new IconView(Icon::warning, 12, Theme::warning),
                grow(new Label(
                    u"Reads Discord with your user token, which breaks Discord's terms. The account can be banned"_s,
                    Font::caption, Theme::secondary))}));
}

} // namespace

DiscordMonitorView::DiscordMonitorView(const Stores& stores)
    : m_stores(stores)
{
    auto* error = new ErrorBand;
    setContent(Column{{.spacing = 0},
                      header(),
                      termsWarning(),
                      new MonitorSettings(stores),
                      error,
                      new HRule,
                      grow(new DetectedList(stores)),
                      gateLogSection(),
                      liveLogSection(),
                      footer()});
    setBackground(Theme::page);
    watch({&stores.monitor}, [&stores, error] { error->display(stores.monitor.lastError()); });
}

Pane* DiscordMonitorView::header()
{
    auto* state = new DotLabel(Font::caption.medium());
    auto* bar = new Pane(
        Row{{.spacing = 12, .padding = roomyBand},
            grow(Column{{.spacing = 2},
                        new Label(u"Monitor"_s, Font::title),
                        new Label(u"Watch Discord channels (no bot) → buy parsed signals (paper / dry run / live)"_s,
                                  Font::meta, Theme::secondary)}),
            state},
        Theme::deep);
    bar->watch({&m_stores.monitor}, [this, state] { state->set(MonitorText::stateChip(m_stores.monitor.state())); });
    return bar;
}

Pane* DiscordMonitorView::gateLogSection()
{
    DiscordMonitor& monitor = m_stores.monitor;
    auto* section =
        new LogSection(u"Risk gate log"_s, u"No decisions yet. Entries appear here whether they pass or fail."_s,
                       {{Font::mono(11).medium(), 34}, {Font::mono(11).medium(), 46}, {Font::mono(11)}},
                       [&monitor] { monitor.clearGateLog(); });
    section->watch({&monitor, new SecondHand(m_stores.clock, section)}, [this, &monitor, section] {
        section->display(MonitorText::gateLogCounts(monitor.gateLog()),
                         MonitorText::gateLogLines(monitor.gateLog(), m_stores.clock.now()));
    });
    return section;
}

Pane* DiscordMonitorView::liveLogSection()
{
    LiveOrderExecutor& executor = m_stores.executor;
    auto* section =
        new LogSection(u"Tastytrade order log"_s, u"No orders yet. DRY RUN and LIVE buys and sells appear here."_s,
                       {{Font::meta.medium(), 40}, {Font::meta, 52}, {Font::mono(11).medium(), 232}, {Font::meta}},
                       [&executor] { executor.clearLog(); });
    section->watch({&executor, new SecondHand(m_stores.clock, section)}, [this, &executor, section] {
        section->display(MonitorText::orderLogCounts(executor.log(), executor.mode()),
                         MonitorText::orderLogLines(executor.log(), m_stores.clock.now()));
    });
    return section;
}

Pane* DiscordMonitorView::footer()
{
    auto* mode = new Label({}, Font::meta, Theme::muted);
    auto* lastSignal = new Label({}, Font::mono(11), Theme::muted);
    auto* bar = new Pane(Row{{.padding = narrowBand}, grow(mode), lastSignal}, Theme::deep);
    bar->watch({&m_stores.monitor, &m_stores.executor, new SecondHand(m_stores.clock, bar)}, [this, mode, lastSignal] {
        mode->setText(MonitorText::modeLine(m_stores.executor.mode()));
        const auto& at = m_stores.monitor.lastSignalAt();
        lastSignal->setText(at ? u"last signal: "_s + MonitorText::relativeTime(*at, m_stores.clock.now()) : QString());
    });
    return bar;
}

} // namespace corvantine
