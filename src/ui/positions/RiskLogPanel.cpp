/*
 * Lists risk events gathered from the account, the monitor and the book, each as an icon, a title,
 * an optional time and a body. The panel refreshes itself through its own watch, so its owner only
 * has to create it.
 */
#include "ui/positions/RiskLogPanel.h"

#include "desk/Fmt.h"
#include "desk/PositionRiskLog.h"
#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

IconView* riskLogIcon(PositionRiskLog::Entry::Kind kind)
{
    using enum PositionRiskLog::Entry::Kind;
    constexpr int size = 18;
    // There is no default label, so a compiler can warn when a new kind is not handled. An action
    // leaves the switch and gets the neutral icon below, which also gives the function a result
    // for any other value.
    switch (kind) {
    case halt: return new IconView(Icon::stopSign, size, Theme::negative);
    case refusal: return new IconView(Icon::warningFill, size, Theme::warning);
    case sale: return new IconView(Icon::checkCircleFill, size, Theme::positive);
    case action: break;
    }
    return new IconView(Icon::infoFill, size, Theme::accent);
}

Column riskLogLine(const PositionRiskLog::Entry& entry, const QTimeZone& zone)
{
    auto* title = new Label(entry.title, Font::bodyStrong, Theme::text, {.elide = true});
    // Not every entry has a time, so the optional is tested before it is read.
    auto* time = entry.time ? new Label(Fmt::clock(*entry.time, zone), Font::mono(11), Theme::muted) : nullptr;
    // Long bodies stop at three lines and long titles are elided, so a single entry cannot fill
    // the panel.
    auto* body = new Label(entry.body, Font::caption, Theme::secondary, {.wrap = true, .maxLines = 3});
    return Column{{.spacing = 0},
                  Row{{.spacing = 12, .padding = {3, 9, 0, 9}, .align = Align::top},
                      riskLogIcon(entry.kind),
                      grow(Column{{.spacing = 3}, Row{title, Spacer{}, time}, body})},
                  new HRule};
}

} // namespace

RiskLogPanel::RiskLogPanel(const Stores& stores)
    : DeskPanel(u"Alerts & Risk Log"_s, Icon::bell)
{
    auto* empty = new EmptyNote(u"Quiet. No risk events."_s);
    auto* list = new CardList(Column{{.spacing = 0}});
    setContent(Column{{.spacing = 0}, empty, list});
    // The two widgets are captured by value because the local pointers end with the constructor.
    // The stores are captured by reference and must outlive the panel.
    watch({&stores.positions, &stores.account, &stores.monitor}, [&stores, empty, list] {
        const auto entries = PositionRiskLog::entries({.account = stores.account.values(),
                                                       .monitorHalted = stores.monitor.halted(),
                                                       .monitorError = stores.monitor.lastError(),
                                                       .gateLog = stores.monitor.gateLog(),
                                                       .autoLog = stores.positions.autoLog()});
        empty->setVisible(entries.isEmpty());
        list->assign(entries,
                     [&](const PositionRiskLog::Entry& entry) { return riskLogLine(entry, stores.clock.localZone()); });
    });
}

} // namespace corvantine
