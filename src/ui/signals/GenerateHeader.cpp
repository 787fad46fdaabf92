#include "ui/signals/GenerateHeader.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/GenerateText.h"
#include "desk/Stores.h"
#include "scanner/GenerateRules.h"
#include "scanner/GenerateSignalConfig.h"
#include "scanner/GenerateSignalStore.h"
#include "ui/kit/ToolPage.h"
#include "ui/signals/SecondHand.h"

#include <QBoxLayout>
#include <QEvent>

#include <algorithm>
#include <utility>

namespace corvantine {

GenerateHeader::GenerateHeader(const Stores& stores)
    : m_stores(stores)
{
    const QString subtitle =
        qformat("US stock options · paper only · {}-name watchlist", GenerateSignalConfig::watchlist().size());
    m_title = new Pane(Column{{.spacing = 2},
                              new Label(u"Generate signal"_s, Font::title),
                              new Label(subtitle, Font::mono(11), Theme::secondary)});
    m_options = new Pane(Row{{.spacing = 12}, autoScanControls(), Spacer{}, toggles()});
    m_actions = new Pane(actionButtons());

    m_firstLine.add(m_title);
    m_firstLine.add(Spacer{});
    m_firstLine.add(m_actions);
    m_lines.add(m_firstLine);
    m_lines.add(m_options);
    setContent(m_lines);
    setBackground(Theme::deep);

    clickOnCtrlReturn(*this, *m_generate);
    watch({&stores.generator, &stores.tasty, new SecondHand(stores.clock, this)}, [this] { display(); });
}

Row GenerateHeader::autoScanControls()
{
    GenerateSignalStore& generator = m_stores.generator;
    m_autoScan = new Switch({}, [&generator](bool on) {
        if (on)
            generator.startAutoScan(generator.prefs().autoScanIntervalSeconds);
        else
            generator.stopAutoScan();
    });
    auto* labelled = new Pane(Row{{.spacing = 6},
                                  withName(u"Auto-Scan"_s, m_autoScan),
                                  m_autoScanIcon = new IconView(Icon::sync),
                                  Column{{.spacing = 0},
                                         new Label(u"Auto-Scan"_s, Font::meta.medium()),
                                         new Label(u"re-run on a cadence"_s, Font::meta, Theme::muted)}});
    labelled->setToolTip(
        u"Automatically re-run the scan on the configured interval. Pauses while you're already scanning or signed out."_s);
    Picker<int>::Options intervals;
    for (const int seconds : {30, 60, 120, 300, 600})
        intervals.append({seconds, GenerateText::formatInterval(seconds)});
    m_interval = new Picker<int>(
        u"Scan interval"_s, intervals, [&generator](int seconds) { generator.setAutoScanInterval(seconds); }, 76);
    return Row{labelled, withTip(u"Seconds between automatic scans."_s, m_interval), m_countdown = newPatch(0.12)};
}

Row GenerateHeader::toggles()
{
    GenerateSignalStore& generator = m_stores.generator;
    m_zeroDte = new Switch(
        u"0DTE"_s, [&generator](bool on) { generator.setEnable0DTE(on); }, Font::meta);
    m_zeroDte->setToolTip(u"OFF blocks any same-day expiration. Off by default, for safety."_s);
    m_earnings = new Switch(
        u"Earnings strat"_s, [&generator](bool on) { generator.setEarningsStrategy(on); }, Font::meta);
    m_earnings->setToolTip(
        qformat("OFF blocks any name with earnings within {} days.", GenerateRules::earningsBlockDays));
    return Row{m_zeroDte, m_earnings};
}

Row GenerateHeader::actionButtons()
{
    GenerateSignalStore& generator = m_stores.generator;
    m_clear = new TintedButton(
        u"Clear Signals"_s, [&generator] { generator.clearSignals(); }, Icon::trash);
    m_generate = new ThemePrimaryButton({}, [&generator] { generator.run(); });
    return Row{m_clear, withWidth(164, m_generate->dimming())};
}

void GenerateHeader::display()
{
    const GenerateSignalStore& generator = m_stores.generator;
    const GenerateSignalStore::Prefs& prefs = generator.prefs();
    const bool signedIn = m_stores.tasty.isSignedIn();

    m_autoScan->setChecked(prefs.autoScanEnabled);
    m_autoScanIcon->set(Icon::sync, prefs.autoScanEnabled ? Theme::positive : Theme::muted);
    m_interval->setValue(prefs.autoScanIntervalSeconds);
    if (const auto& next = generator.nextScanAt())
        m_countdown->set(GenerateText::countdown(*next, m_stores.clock.now(), signedIn));
    m_countdown->setVisible(generator.isAutoScanning() && generator.nextScanAt());

    m_zeroDte->setChecked(prefs.enable0DTE);
    m_earnings->setChecked(prefs.earningsStrategy);

    m_clear->setEnabled(!generator.signals().isEmpty());
    if (generator.isRunning())
        m_generate->set(u"Generating…"_s, Icon::hourglass);
    else
        m_generate->set(u"Generate Signal"_s, Icon::bolt);
    m_generate->setEnabled(signedIn && !generator.isRunning());
}

/// That of two lines, or a window could never be narrowed out of the single one.
QSize GenerateHeader::minimumSizeHint() const
{
    const int width =
        std::max(m_title->sizeHint().width() + m_actions->sizeHint().width(), m_options->sizeHint().width());
    return {width + 3 * roomyBand.left(), Pane::minimumSizeHint().height()};
}

bool GenerateHeader::event(QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        chooseArrangement();
    return Pane::event(event);
}

void GenerateHeader::chooseArrangement()
{
    auto* firstLine = static_cast<QBoxLayout*>(m_firstLine.layout);
    const int needed = m_title->sizeHint().width() + m_options->sizeHint().width() + m_actions->sizeHint().width()
                       + 3 * firstLine->spacing();
    const bool fits = needed <= size().shrunkBy(roomyBand).width();
    if (std::exchange(m_singleLine, fits) == fits)
        return;
    (fits ? m_lines.layout : firstLine)->removeWidget(m_options);
    m_options->setSizePolicy(fits ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (fits)
        firstLine->insertWidget(firstLine->indexOf(m_actions), m_options);
    else
        m_lines.add(m_options);
}

} // namespace corvantine
