#pragma once

#include "ui/dashboard/AlertSwitches.h"
#include "ui/dashboard/DashboardCard.h"

namespace corvantine {

class DiscordChannel;

/// What the cards of the webhook and of the bot have in common.
class DiscordChannelCard : public DashboardCard
{
    Q_OBJECT

protected:
    using DashboardCard::DashboardCard;

    /// These three make a piece for the card's layout, which display() then keeps up to date.
    QWidget* testButton(const QString& label, Action sendTest);
    QWidget* resultLine();
    template <typename Store>
    QWidget* switches(Store& store)
    {
        return m_switches = new AlertSwitches<Store>(
                   store, {
                              {u"Every trade (buys + sells, manual + auto)"_s, &Store::Values::notifyTrades},
                              {u"Circuit breaker trips"_s, &Store::Values::notifyBreaker},
                          });
    }

    void display(const DiscordChannel& channel);

private:
    QWidget* m_test = nullptr;
    QWidget* m_switches = nullptr;
    QWidget* m_result = nullptr;
    IconView* m_resultIcon = nullptr;
    Label* m_resultText = nullptr;
};

} // namespace corvantine
