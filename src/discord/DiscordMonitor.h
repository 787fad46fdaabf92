#pragma once

#include "discord/AlertBuyer.h"
#include "discord/DetectedSignal.h"
#include "discord/ExitCatchUp.h"
#include "discord/GatewayClient.h"
#include "discord/LlmAlertParser.h"
#include "discord/MonitorPrefs.h"
#include "discord/MonitorServices.h"
#include "discord/MonitorSupervisor.h"

#include <map>

namespace corvantine {

/// Reads trade alerts in Discord channels with the trader's own account and copies them: entries into the detected
/// list and, when asked, into positions; exits into sales. It never writes to Discord. It is the only way to a live
/// buy, so in doubt it does not trade.
class DiscordMonitor : public QObject
{
    Q_OBJECT

public:
    using State = GatewayClient::State;
    using Values = MonitorPrefs;

    static inline const QString fileName = u"discord-monitor-prefs.json"_s;
    static inline const QString detectedFileName = u"discord-monitor-detected.json"_s;
    static inline const QString dedupeFileName = ContractDedupe::fileName;
    static constexpr qsizetype maxDetected = 200;
    static constexpr qsizetype maxGateLogEntries = 200;

    /// One decision of the risk gate.
    struct GateLogEntry {
        QUuid id;
        QDateTime at;
        QString ticker;
        bool allowed = false;
        QString reason;
        QString sourceText;

        bool operator==(const GateLogEntry&) const = default;
    };

    /// Connects when it was left enabled, and starts the supervisor in autonomous mode.
    explicit DiscordMonitor(MonitorServices services);

    // Settings

    const Values& values() const { return m_values; }
    bool enabled() const { return m_values.enabled; }
    bool autoBuyEnabled() const { return m_values.autoBuyEnabled; }
    const MonitorRiskGate::Limits& riskLimits() const { return m_values.riskLimits; }
    QStringList channelIdSet() const { return m_values.channelIdSet(); }

    /// Sets one value, saves, and acts on it: `monitor.set(&Values::enabled, true)` lifts a halt and connects.
    template <typename T>
    void set(T Values::*field, std::type_identity_t<T> value)
    {
        Values values = m_values;
        if constexpr (std::is_same_v<T, bool>) {
            if (field == &Values::autoBuyEnabled && values.*field != value)
                values.autoBuyChangedAt = m_services.clock.now();
            if (field == &Values::enabled && values.*field != value)
                values.enabledChangedAt = m_services.clock.now();
        }
        values.*field = std::move(value);
        update(std::move(values));
    }

    /// Empty when there is none.
    QString userToken() const;
    /// Reconnects when enabled. A failure to store it shows in lastError().
    void setUserToken(const QString& token);

    // Connection

    State state() const { return m_gateway.state(); }
    /// The gateway gave up, which switched the monitor off.
    bool halted() const { return m_values.haltReason.has_value(); }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::optional<QDateTime>& lastSupervisorTickAt() const { return m_supervisor.lastTickAt(); }

    /// For when the trading gate closes. The monitor stays enabled.
    void disconnect();
    /// Connects, or catches up on missed exits when it is still connected.
    void resumeAfterPause();
    /// Connects when it is enabled and down, and no reconnect is waiting for its turn.
    void connectIfIdle();

    // Alerts

    qint64 messagesReceivedTotal() const { return m_messagesReceivedTotal; }
    qint64 messagesReceivedInChannel() const { return m_messagesReceivedInChannel; }
    /// Entries and exits.
    qint64 messagesParsed() const { return m_messagesParsed; }
    const std::optional<QString>& lastUnparsedMessage() const { return m_lastUnparsedMessage; }
    const std::optional<QDateTime>& lastSignalAt() const { return m_lastSignalAt; }

    /// Newest first, as is the gate log.
    const QList<DetectedSignal>& detected() const { return m_detected; }
    std::optional<DetectedSignal> find(const QUuid& id) const;
    /// While true, further buys and skips of that alert are ignored.
    bool isBuying(const QUuid& id) const { return m_buyer.isBuying(id); }
    const QList<GateLogEntry>& gateLog() const { return m_gateLog; }
    /// Dollars before fees, on New York's today.
    double realizedPnLToday() const;

    /// Handles a text as if it had been posted in the first channel. False when it was not looked at: there is no
    /// channel, or this device is view only.
    bool ingestPasted(const QString& text);
    /// Buys a pending alert on paper or through the executor, as its mode says. The result is the alert's outcome;
    /// a view-only device sets lastError() instead. Never throws.
    Task<> paperBuy(QUuid id, bool manual);
    /// Like the next, it sets lastError() and changes nothing on a view-only device.
    void skip(const QUuid& id);
    void clearDetected();
    void clearGateLog();

    // Account sync. False, with nothing changed, when the bytes do not decode; only the preferences are saved.

    [[nodiscard]] bool applySyncedPrefs(const QByteArray& bytes);
    [[nodiscard]] bool applySyncedDetected(const QByteArray& bytes);
    [[nodiscard]] bool applySyncedDedupe(const QByteArray& bytes) { return m_buyer.dedupe().applySynced(bytes); }
    /// Takes over the channel list and the token of a vault that has arrived.
    void reloadCredentials();

Q_SIGNALS:
    void changed();
    /// Only the message counters changed. A busy account gets many messages a second that concern nobody else.
    void countersChanged();

private:
    void update(Values values);
    void applyEnabled(bool wasEnabled);
    std::optional<GatewayClient::Login> login();
    void reconnect();
    void onGatewayChanged();
    void onHalted();
    void startCatchUp();
    void setError(std::optional<QString> error);
    /// Says so in lastError() when the trading gate is closed.
    bool mayTrade();

    void onMessage(const DiscordMessage& message);
    void handle(const DiscordMessage& message);
    bool replay(const DiscordMessage& message, bool lastAttempt);
    /// False for an id that was handled before.
    bool markHandled(const QString& messageId);
    TickerSet knownTickers() const;
    Task<> askFallback(DiscordMessage message);
    void onEntry(const ParsedEntry& entry, const DiscordMessage& message);
    void mergeReAlert(DetectedSignal earlier, const DetectedSignal& alert);
    bool wantsAutoBuy(const DetectedSignal& alert) const;
    Task<> topUp(DetectedSignal alert, int earlierConfidence);
    void edit(const QUuid& id, const std::function<void(DetectedSignal&)>& change);
    void saveDetected();
    void logDecision(const DetectedSignal& alert, bool allowed, const QString& reason);

    MonitorServices m_services;
    Values m_values;
    std::optional<QString> m_lastError;
    /// What the gateway last reported, to tell its news from its other changes.
    std::optional<QString> m_gatewayError;
    /// That of the present connection.
    QString m_token;

    QList<DetectedSignal> m_detected;
    QList<GateLogEntry> m_gateLog;
    QStringList m_handledIds;
    qint64 m_messagesReceivedTotal = 0;
    qint64 m_messagesReceivedInChannel = 0;
    qint64 m_messagesParsed = 0;
    std::optional<QString> m_lastUnparsedMessage;
    std::optional<QDateTime> m_lastSignalAt;

    /// A reading of a message by the LLM fallback, which an exit of its ticker calls off.
    struct FallbackReading {
        explicit FallbackReading(std::optional<QDateTime> posted)
            : postedAt(std::move(posted))
        {}

        /// When the message was posted, if known.
        std::optional<QDateTime> postedAt;
        CancelSource source;
    };
    /// By ticker, so that an exit can call off the readings of the entries before it.
    std::multimap<QString, FallbackReading> m_fallbacks;
    LlmAlertParser m_fallback;
    AlertBuyer m_buyer;
    ExitCatchUp m_catchUp;
    MonitorSupervisor m_supervisor;
    GatewayClient m_gateway;
};

} // namespace corvantine
