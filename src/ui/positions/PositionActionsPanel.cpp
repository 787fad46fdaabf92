/*
 * Shows one open position at a time in two forms, one to close it and one to change how it is
 * managed. display() decides which row that is, informs the press guard, copies the position into
 * m_position and fills both forms from the copy. The controls act on that copy's id through the
 * book. Picking a position here only calls onSelect, and the forms follow when display() is next
 * called. Results of sales and refused edits share one feedback line.
 */
#include "ui/positions/PositionActionsPanel.h"

#include "desk/Fmt.h"
#include "desk/PositionLedgerRow.h"
#include "desk/PositionSale.h"
#include "ui/positions/ConfirmSale.h"

#include <QMenu>

namespace corvantine {
namespace {

/// A sale moves the panel on to the next position, which the second half of a double click must not sell too.
struct SingleClickButton : ThemePrimaryButton {
    using ThemePrimaryButton::ThemePrimaryButton;

protected:
    // Qt delivers the second press of a double click as this event, and QWidget's own handler
    // would treat it as an ordinary press. The empty body drops it.
    void mouseDoubleClickEvent(QMouseEvent*) override {}
};

Row formLine(const QString& label, const LayoutItem& value)
{
    return Row{new Label(label, Font::body, Theme::secondary, {.width = 90}), value};
}

void displayLevel(MetricTile& tile, double level, double fraction, Tone tone)
{
    tile.set(positionPriceText(level), tone);
    tile.setSub(Fmt::signedPct(fraction, 0));
}

} // namespace

PositionActionsPanel::PositionActionsPanel(PaperPositions& book, const Clock& clock,
                                           std::function<void(QUuid)> onSelect)
    : DeskPanel(u"Position Actions"_s, Icon::bolt)
    , m_book(book)
    , m_guard(&clock)
{
    auto pick = [this, onSelect = std::move(onSelect)](QUuid id) {
        // Noted before the callback, which may lead straight back into display(), where the note
        // is used up.
        m_pickedHere = id;
        onSelect(id);
    };
    setContent(Column{{.spacing = 12},
                      Row{m_tabs = new PillTabs<Form>({{Form::close, u"Close"_s}, {Form::manage, u"Auto-manage"_s}},
                                                      [this](Form) { displayForms(); })},
                      m_empty = new EmptyNote(u"No open positions."_s),
                      m_forms = new Pane(Column{{.spacing = 12},
                                                formLine(u"Position"_s, grow(m_picker = new Picker<QUuid>(
                                                                                 u"Position"_s, {}, std::move(pick)))),
                                                m_closeForm = new Pane(closeForm()),
                                                m_manageForm = new Pane(manageForm())}),
                      m_feedback = new Paragraph});
    m_feedback->hide();
    // These three controls change the position, so they are guarded; the tabs and the position
    // picker are not. The controls are created by closeForm() and manageForm(), so this has to
    // follow setContent().
    for (QWidget* control : std::initializer_list<QWidget*>{m_close, m_autoManage, m_strategy})
        m_guard.protect(*control);
}

// Creates the labels and the button without text. displayClose() fills them in, as even the
// button's wording depends on whether the position is live.
LayoutItem PositionActionsPanel::closeForm()
{
    return Column{{.spacing = 12},
                  formLine(u"Action"_s, new Label(u"Close full position"_s)),
                  formLine(u"Exit price"_s, m_exitPrice = new Label({}, Font::mono(13))),
                  Row{new Label(u"Est. proceeds"_s, Font::body, Theme::secondary), Spacer{},
                      Column{{.spacing = 2, .align = Align::trailing},
                             m_proceeds = new Label({}, Font::system(18).semibold().tabular(), Theme::positive),
                             m_gain = new Label({}, Font::caption.tabular())}},
                  m_close = withHeight(34, (new SingleClickButton({}, [this] { closePosition(); }))->wide())};
}

LayoutItem PositionActionsPanel::manageForm()
{
    Picker<ManageStrategy>::Options strategies;
    for (const ManageStrategy strategy : allCases<ManageStrategy>())
        strategies.append({strategy, toText(strategy)});
    // The callbacks read m_position.id when they run, not when they are built, so one set of
    // controls serves whichever position is shown.
    m_autoManage = new Switch({}, [this](bool on) { reportEdit(m_book.setAutoManage(m_position.id, on)); });
    m_strategy = new Picker<ManageStrategy>(u"Strategy"_s, strategies, [this](ManageStrategy strategy) {
        reportEdit(m_book.setStrategy(m_position.id, strategy));
    });
    return Column{{.spacing = 12},
                  formLine(u"Auto-manage"_s, withName(u"Auto-manage this position"_s, m_autoManage)),
                  formLine(u"Strategy"_s, grow(m_strategy)),
                  Row{{.spacing = 16},
                      m_stop = new MetricTile(u"Stop"_s, 15),
                      m_takeProfit1 = new MetricTile(u"TP1"_s, 15),
                      m_takeProfit2 = new MetricTile(u"TP2"_s, 15)},
                  new Paragraph(u"Edit exact stop / target levels under Manage rules."_s, Font::meta, Theme::muted)};
}

void PositionActionsPanel::display(const QList<PositionRow>& rows, const std::optional<QUuid>& selectedId)
{
    m_empty->setVisible(rows.isEmpty());
    m_forms->setVisible(!rows.isEmpty());
    // Forgetting the shown id makes the next position to arrive count as a new one, even if it is
    // the same as before.
    if (rows.isEmpty()) {
        m_guard.show(*this, std::nullopt, false);
        m_shownId.reset();
        return;
    }

    // An empty selectedId equals no row's id, and neither does that of a position which has left
    // the list. Both cases fall back to the first row.
    const auto selected = std::ranges::find_if(rows, [&](const PositionRow& row) { return row.p.id == selectedId; });
    const PaperPosition& position = selected == rows.end() ? rows.first().p : selected->p;
    // With none picked, the newest position takes the place of the one shown as it comes. Picked here, the one shown
    // already is the trader's pick too; picked elsewhere, as when the keyboard comes to the table, it is not.
    const bool pickedHere = std::exchange(m_pickedHere, std::nullopt) == position.id;
    // The last argument is true when the shown position is the trader's pick. With A shown,
    // selecting B in the table gives true, since B differs from m_shownId; the next refresh with B
    // gives false unless B was picked in this panel. A fallback to the first row gives false.
    // m_shownId is updated only afterwards, because the comparison needs the previous id.
    m_guard.show(*this, position.id, position.id == selectedId && (pickedHere || position.id != m_shownId));
    m_shownId = position.id;
    // A strategy picked from a menu that was opened for one position must not reach the next.
    if (position.id != m_position.id) {
        for (QMenu* menu : m_strategy->findChildren<QMenu*>())
            menu->close();
    }
    // Copied only after the comparison above, which needs the old id. The copy also outlasts rows,
    // which the controls could not rely on later.
    m_position = position;

    Picker<QUuid>::Options options;
    for (const PositionRow& row : rows)
        options.append({row.p.id, row.pickerText()});
    // The options come first so that the value set next is among them.
    m_picker->setOptions(options);
    m_picker->setValue(m_position.id);
    displayClose();
    displayManage();
    displayForms();
}

// Only switches visibility. display() fills both forms whichever tab is open, so changing tabs
// needs no new figures.
void PositionActionsPanel::displayForms()
{
    m_closeForm->setVisible(m_tabs->value() == Form::close);
    m_manageForm->setVisible(m_tabs->value() == Form::manage);
}

void PositionActionsPanel::displayClose()
{
    // An estimate for the time of display. closePosition() asks the book for the price again once
    // the sale is confirmed.
    const double price = m_book.suggestedExit(m_position);
    const double gain = PositionSale::gain(m_position, price);
    m_exitPrice->setText(positionPriceText(price) + u" (suggested)"_s);
    m_proceeds->setText(u"≈ "_s + Fmt::usd(PositionSale::proceeds(m_position, price)));
    m_gain->set(u"P&L "_s + Fmt::signedUSD(gain), signTone(gain));
    m_close->setLabel(m_position.liveAccount ? u"Submit live sell"_s : u"Close paper position"_s);
    m_close->setButtonStyle(ButtonStyle::primary(m_position.liveAccount ? Theme::negative : Theme::accent));
}

void PositionActionsPanel::displayManage()
{
    // Levels and fractions come from the same copy of the position, so the price in a tile and the
    // percentage beneath it belong together.
    const ExitThresholds fractions = m_position.thresholds();
    const PositionLevels levels = PositionLevels::of(m_position);
    m_autoManage->setChecked(m_position.isAutoManaged());
    m_strategy->setValue(m_position.strategy());
    displayLevel(*m_stop, levels.stop, fractions.stopLossPct, Tone::negative);
    displayLevel(*m_takeProfit1, levels.takeProfit1, fractions.takeProfit1Pct, Tone::positive);
    displayLevel(*m_takeProfit2, levels.takeProfit2, fractions.takeProfit2Pct, Tone::positive);
}

void PositionActionsPanel::closePosition()
{
    // The panel may have moved on to another position by the time the trader confirms.
    confirmSale(*this, m_position, [this, shown = m_position] {
        report(PositionSale::feedback(PositionSale::sell(m_book, shown, m_book.suggestedExit(shown), {})));
    });
}

void PositionActionsPanel::report(const TonedText& feedback)
{
    m_feedback->setColor(feedback.tone);
    m_feedback->setOrHide(feedback.text);
    // Whatever is reported here is not a refused edit until reportEdit() says so.
    m_showsRefusedEdit = false;
}

void PositionActionsPanel::reportEdit(const Outcome& edited)
{
    // The result of the last close stays in view; only a refused edit takes its place, until an edit succeeds.
    if (!edited) {
        report({edited.error(), Tone::negative});
        // Set after report(), which clears it. In the other order the next successful edit would
        // not remove the refusal.
        m_showsRefusedEdit = true;
    } else if (m_showsRefusedEdit) {
        // Only a refused edit's text is cleared. After a sale the flag is false, so a successful
        // edit leaves the sale's result in view.
        report({});
    }
}

} // namespace corvantine
