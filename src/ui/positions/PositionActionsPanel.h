#pragma once

#include "desk/PositionRow.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// Closes one open position at the suggested price, or changes how it is managed. The page chooses which one.
class PositionActionsPanel : public DeskPanel
{
    Q_OBJECT

public:
    /// A press on a position that took the place of the one shown a moment ago is refused for a moment on `clock`.
    PositionActionsPanel(PaperPositions& book, const Clock& clock, std::function<void(QUuid)> onSelect);

    /// Shows the position with this id, or else the first.
    void display(const QList<PositionRow>& rows, const std::optional<QUuid>& selectedId);

private:
    enum class Form { close, manage };

    LayoutItem closeForm();
    LayoutItem manageForm();
    void displayForms();
    void displayClose();
    void displayManage();
    void closePosition();
    void report(const TonedText& feedback);
    void reportEdit(const Outcome& edited);

    PaperPositions& m_book;
    /// Meaningful while the forms are shown.
    PaperPosition m_position;

    PillTabs<Form>* m_tabs = nullptr;
    EmptyNote* m_empty = nullptr;
    Pane* m_forms = nullptr;
    Picker<QUuid>* m_picker = nullptr;
    Pane* m_closeForm = nullptr;
    Label* m_exitPrice = nullptr;
    Label* m_proceeds = nullptr;
    Label* m_gain = nullptr;
    Button* m_close = nullptr;
    Pane* m_manageForm = nullptr;
    Switch* m_autoManage = nullptr;
    Picker<ManageStrategy>* m_strategy = nullptr;
    MetricTile* m_stop = nullptr;
    MetricTile* m_takeProfit1 = nullptr;
    MetricTile* m_takeProfit2 = nullptr;
    Label* m_feedback = nullptr;
    bool m_showsRefusedEdit = false;
    PressGuard m_guard;
    /// The position that the guard was last told of, and the one that the trader has just picked from this panel.
    std::optional<QUuid> m_shownId;
    std::optional<QUuid> m_pickedHere;
};

} // namespace corvantine
