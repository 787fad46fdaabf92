#include "ui/signals/DetectedList.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/MonitorText.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "ui/signals/DetectedSignalCard.h"
#include "ui/signals/SecondHand.h"
#include "ui/signals/SignalPageParts.h"

namespace corvantine {

DetectedList::DetectedList(const Stores& stores)
    : m_stores(stores)
{
    auto* cards = new LazyList<DetectedSignal, DetectedSignalCard>(
        {.name = u"Detected signals"_s, .usualHeight = 120, .padding = {20, 12}, .clock = &stores.clock},
        &DetectedSignal::id, [&stores] { return new DetectedSignalCard(stores); });
    QWidget* empty = emptyState();
    setContent(Column{{.spacing = 0}, header(), new HRule, cards, empty});

    watch({&stores.monitor, &stores.tasty, new SecondHand(stores.clock, this)}, [&stores, cards, empty] {
        const QList<DetectedSignal>& detected = stores.monitor.detected();
        cards->setItems(detected);
        cards->setVisible(!detected.isEmpty());
        empty->setVisible(detected.isEmpty());
    });
}

Pane* DetectedList::header()
{
    DiscordMonitor& monitor = m_stores.monitor;
    auto* count = new Label({}, Font::mono(11), Theme::muted);
    auto* counters = new Label({}, Font::meta.tabular(), Theme::muted);
    auto* clear = new LinkButton(
        u"Clear"_s, [&monitor] { monitor.clearDetected(); }, Icon::trash);
    auto* bar = new Pane(Row{{.spacing = 12, .padding = {narrowBand.left(), 0}, .align = Align::fill},
                             new Label(u"Detected signals"_s, Font::meta.medium(), Theme::secondary),
                             count,
                             grow(counters),
                             withName(u"Clear detected signals"_s, clear)},
                         Theme::card);
    bar->watch({&monitor, {&monitor, &DiscordMonitor::countersChanged}}, [&monitor, count, counters, clear] {
        count->setText(qformat("({})", monitor.detected().size()));
        counters->setText(MonitorText::counters(monitor));
        clear->setVisible(!monitor.detected().isEmpty());
    });
    return withHeight(listHeaderHeight, bar);
}

QWidget* DetectedList::emptyState()
{
    constexpr LabelOptions centred{.wrap = true, .align = Qt::AlignHCenter};
    const Ink caution = Theme::warning.faded(0.85);
    auto* title = new Label({}, Font::body, Theme::muted, centred);
    auto* noEvents = new Label({}, Font::mono(11), Theme::muted, centred);
    auto* otherChannels = new Label({}, Font::meta, caution, centred);
    auto* message = new Paragraph({}, Font::mono(11));
    auto* unparsed = new Pane(Column{
        {.spacing = 4},
        new Label(u"Last message in your channel didn't parse:"_s, Font::meta.medium(), caution),
        new Card({.fill = Theme::well, .outline = Theme::clear, .radius = 6, .padding = 8}, message),
        new Paragraph(
            u"Parser needs: a ticker from the allow-list (TSLA, AAPL, NVDA, etc.) AND a direction word (CALL/CALLS/PUT/PUTS or a number+C/P like 180C). Test with \"$AAPL calls\" or \"NVDA 500c 12/19\"."_s,
            Font::mono(11), Theme::muted)});
    auto* hints =
        withWidth(540, new Pane(Column{{.spacing = 12},
                                       Row{Spacer{}, new IconView(Icon::broadcast, 28, Theme::muted), Spacer{}},
                                       title,
                                       noEvents,
                                       otherChannels,
                                       unparsed}));
    auto* area =
        new ScrollPane(Column{{.spacing = 0, .padding = 12}, Spacer{}, Row{Spacer{}, hints, Spacer{}}, Spacer{}});

    DiscordMonitor& monitor = m_stores.monitor;
    hints->watch({&monitor, {&monitor, &DiscordMonitor::countersChanged}}, [=, &monitor] {
        const MonitorText::Diagnostic diagnostic = MonitorText::diagnosticEmptyHint(monitor);
        title->setText(monitor.state() == DiscordMonitor::State::ready
                           ? u"Watching · no signals yet"_s
                           : u"Turn on Monitor enabled and paste a token to start"_s);
        noEvents->setOrHide(diagnostic.noEvents);
        otherChannels->setOrHide(diagnostic.otherChannels);
        message->setText(diagnostic.unparsed);
        unparsed->setVisible(!diagnostic.unparsed.isEmpty());
    });
    return area;
}

} // namespace corvantine
