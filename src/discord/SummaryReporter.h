#pragma once

#include "core/Storage.h"
#include "core/Timer.h"

namespace corvantine {

class DiscordWebhook;
class Notifications;
class PaperAccount;
class PaperPositions;
class TradingGate;

/// Sends the recap of the day or the week to the Discord webhook and as a notification, on a schedule in New York time
/// or when asked. Its settings are in "summary-reporter.json".
class SummaryReporter : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"summary-reporter.json"_s;

    enum class Cadence { off, daily, weekly };
    friend constexpr auto enumTexts(Cadence) { return std::array{u"OFF", u"DAILY", u"WEEKLY"}; }

    struct Values {
        Cadence cadence = Cadence::off;
        /// Minutes after midnight in New York.
        int fireMinutesET = 975;
        std::optional<QDateTime> lastSentAt;
        /// Kept apart, so that a manual recap does not use up the scheduled one.
        std::optional<QDateTime> lastScheduledAt;

        bool operator==(const Values&) const = default;
    };

    SummaryReporter(Clock& clock, Storage& storage, const TradingGate& gate, const PaperPositions& positions,
                    const PaperAccount& account, DiscordWebhook& discord, Notifications& notifications);

    const Values& values() const { return m_values; }

    /// Sets one value and saves: `summary.set(&Values::cadence, Cadence::daily)`.
    template <typename T>
    void set(T Values::*field, std::type_identity_t<T> value)
    {
        m_values.*field = std::move(value);
        save();
    }

    /// Absent at every launch.
    const std::optional<QString>& lastSendStatus() const { return m_lastSendStatus; }

    /// Sends the day's recap, or the week's under the weekly cadence, whatever the schedule says.
    void sendNow();

Q_SIGNALS:
    void changed();

private:
    void tick();
    bool isDue() const;
    /// The New York date on which the day or the week of an instant began.
    QDate periodOf(const QDateTime& instant) const;
    /// False, with the status saying so, when no channel would take the recap.
    bool send(const QString& statusPrefix);
    void save();

    Clock& m_clock;
    Storage& m_storage;
    const TradingGate& m_gate;
    const PaperPositions& m_positions;
    const PaperAccount& m_account;
    DiscordWebhook& m_discord;
    Notifications& m_notifications;
    Values m_values;
    std::optional<QString> m_lastSendStatus;
    Timer m_ticker;
};
BOOST_DESCRIBE_STRUCT(SummaryReporter::Values, (), (cadence, fireMinutesET, lastSentAt, lastScheduledAt))

} // namespace corvantine
