#include "ui/signals/DetectedSignalCard.h"

#include "broker/TastytradeStore.h"
#include "core/Task.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/MonitorText.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "ui/signals/SignalPageParts.h"

namespace corvantine {

DetectedSignalCard::DetectedSignalCard(const Stores& stores)
    : Card({.padding = {16, 12}})
    , m_stores(stores)
{
    setContent(Column{Row{{.spacing = 12},
                          m_ticker = new Label({}, Font::title),
                          m_contract = new Label({}, Font::mono(13), Theme::secondary),
                          Spacer{},
                          m_outcome = new DotLabel(Font::caption.medium())},
                      m_source = new Label({}, Font::caption, Theme::secondary, {.wrap = true, .maxLines = 2}),
                      new DashedRule,
                      Row{{.spacing = 16},
                          m_premium = newFigure(u"Alert"_s, 13),
                          m_size = newFigure(u"Their size"_s, 13),
                          m_confidence = newFigure(u"Confidence"_s, 13),
                          Spacer{},
                          m_whenAndWho = new Label({}, Font::meta.tabular(), Theme::muted, {.elide = true}),
                          m_actions = actions()},
                      m_detail = new Paragraph({}, Font::mono(11))});
}

/// The card takes the focus from its buttons, or a second key press would land on those of the next alert.
Pane* DetectedSignalCard::actions()
{
    m_skip = new TintedButton(u"Skip"_s, [this] {
        setFocus();
        m_stores.monitor.skip(m_id);
    });
    m_buy = new ThemePrimaryButton(u"Buy"_s, [this] {
        setFocus();
        spawn(m_stores.monitor.paperBuy(m_id, true));
    });
    return new Pane(Row{m_buying = new Spinner, m_skip, withWidth(64, m_buy->dimming())});
}

void DetectedSignalCard::display(const DetectedSignal& alert)
{
    m_id = alert.id;
    m_ticker->setText(alert.ticker);
    m_contract->setText(MonitorText::contractLine(alert));
    m_outcome->set(MonitorText::outcomeBadge(alert.outcome));
    m_source->setText(alert.sourceText);
    m_premium->set(Fmt::price(alert.alertPremium));
    m_size->set(alert.alerterQty ? qformat("{}", *alert.alerterQty) : Fmt::dash);
    m_confidence->set(qformat("{}", alert.confidence));
    m_whenAndWho->setText(MonitorText::whenAndWho(alert, m_stores.clock.now()));

    const bool pending = alert.outcome == DetectedSignal::Outcome::pending;
    const bool buying = m_stores.monitor.isBuying(alert.id);
    m_actions->setVisible(pending);
    m_buying->setVisible(buying);
    m_skip->setEnabled(!buying);
    m_buy->setEnabled(!buying && m_stores.tasty.isSignedIn());
    m_detail->setOrHide(pending ? QString() : alert.outcomeDetail.value_or(QString()));
    m_detail->setColor(alert.outcome == DetectedSignal::Outcome::failed ? Theme::warning : Theme::muted);
}

} // namespace corvantine
