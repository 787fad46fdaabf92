// The monitor's settings and connection. What it does with messages is in DiscordMonitorAlerts.cpp.
#include "discord/DiscordMonitor.h"

#include "core/Keychain.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

namespace corvantine {
namespace {

std::optional<MonitorPrefs> decodeMonitorPrefs(const QByteArray& bytes)
{
    MonitorPrefs prefs;
    const bool decoded = Json::decodeOver(prefs, bytes,
                                          {"channelIds", "authorFilter", "autoBuyEnabled", "autoBuyMinConfidence",
                                           "llmFallbackEnabled", "autonomousMode", "riskLimits"});
    return decoded ? std::optional(prefs) : std::nullopt;
}

} // namespace

DiscordMonitor::DiscordMonitor(MonitorServices services)
    : m_services(std::move(services))
    , m_detected(m_services.storage.load<QList<DetectedSignal>>(detectedFileName).value_or(QList<DetectedSignal>()))
    , m_fallback(m_services.clock, m_services.llmPlaces)
    , m_buyer(m_services, m_values)
    , m_catchUp(m_services, std::bind_front(&DiscordMonitor::replay, this))
    , m_supervisor(m_services, *this)
    , m_gateway(m_services.clock, m_services.gatewayUrl, [this] { return login(); })
{
    m_services.storage.loadWith(fileName, [this](const QByteArray& bytes) {
        const auto prefs = decodeMonitorPrefs(bytes);
        m_values = prefs.value_or(Values());
        return prefs.has_value();
    });
    m_values.channelIds = m_services.keychain.get(Keychain::discordChannelsKey).value_or(m_values.channelIds);
    m_lastError = m_values.haltReason;
    if (const auto& unread = m_buyer.heldExitsUnread())
        m_lastError = m_lastError ? *m_lastError + u' ' + *unread : *unread;

    connect(&m_gateway, &GatewayClient::changed, this, &DiscordMonitor::onGatewayChanged);
    connect(&m_gateway, &GatewayClient::becameReady, this, &DiscordMonitor::startCatchUp);
    connect(&m_gateway, &GatewayClient::interrupted, &m_catchUp, &ExitCatchUp::markGap);
    connect(&m_gateway, &GatewayClient::messageCreated, this, &DiscordMonitor::onMessage);
    connect(&m_buyer, &AlertBuyer::decided, this, &DiscordMonitor::logDecision);
    connect(&m_buyer, &AlertBuyer::heldExitsEnded, this, &DiscordMonitor::setError);
    connect(&m_catchUp, &ExitCatchUp::gaveUp, this, &DiscordMonitor::setError);
    connect(&m_supervisor, &MonitorSupervisor::stoppedBuying, this, &DiscordMonitor::setError);
    connect(&m_supervisor, &MonitorSupervisor::ticked, this, &DiscordMonitor::changed);

    connectIfIdle();
    m_supervisor.setRunning(m_values.autonomousMode);
}

QString DiscordMonitor::userToken() const
{
    return m_services.keychain.get(Keychain::discordUserTokenKey).value_or(QString());
}

void DiscordMonitor::setUserToken(const QString& token)
{
    if (const Outcome stored = m_services.keychain.set(Keychain::discordUserTokenKey, token.trimmed()); !stored) {
        setError(stored.error());
        return;
    }
    reconnect();
    Q_EMIT changed();
}

void DiscordMonitor::disconnect()
{
    m_fallbacks.clear();
    m_catchUp.markGap();
    m_gateway.close();
}

void DiscordMonitor::resumeAfterPause()
{
    if (m_lastError == TradingGate::viewOnlyText)
        setError(std::nullopt);
    m_buyer.applyHeldExits();
    if (state() == State::ready)
        startCatchUp();
    else
        m_gateway.open();
}

void DiscordMonitor::connectIfIdle()
{
    if (!m_gateway.isReconnectPending())
        m_gateway.open();
}

double DiscordMonitor::realizedPnLToday() const
{
    return MonitorRiskGate::realizedPnLToday(m_services.positions.positions(), m_services.clock.now());
}

bool DiscordMonitor::applySyncedPrefs(const QByteArray& bytes)
{
    const auto prefs = decodeMonitorPrefs(bytes);
    if (prefs)
        update(*prefs);
    return prefs.has_value();
}

void DiscordMonitor::reloadCredentials()
{
    const auto channels = m_services.keychain.get(Keychain::discordChannelsKey);
    if (channels && *channels != m_values.channelIds)
        set(&Values::channelIds, *channels);
    if (userToken() != m_token)
        reconnect();
    Q_EMIT changed();
}

void DiscordMonitor::update(Values values)
{
    if (values.enabled)
        values.haltReason.reset();
    const Values before = std::exchange(m_values, std::move(values));
    std::ignore = m_services.storage.save(fileName, m_values);
    if (m_values.channelIds != before.channelIds)
        std::ignore = m_services.keychain.set(Keychain::discordChannelsKey, m_values.channelIds);

    if (m_values.haltReason != before.haltReason)
        m_lastError = m_values.haltReason;
    if (const auto& unread = m_buyer.heldExitsUnread())
        m_lastError = m_lastError ? *m_lastError + u' ' + *unread : *unread;
    if (!m_values.llmFallbackEnabled)
        m_fallbacks.clear();
    applyEnabled(before.enabled);
    if (state() == State::ready && channelIdSet() != before.channelIdSet())
        startCatchUp();
    m_supervisor.setRunning(m_values.autonomousMode);
    Q_EMIT changed();
}

void DiscordMonitor::applyEnabled(bool wasEnabled)
{
    if (enabled() && !wasEnabled) {
        m_gateway.clearHalt();
        m_gateway.open();
    } else if (!enabled() && wasEnabled && !m_gateway.halted()) {
        disconnect();
        // Switched off on purpose: what is posted from now on is not ours to act on.
        if (!halted())
            m_catchUp.forget();
    }
}

std::optional<GatewayClient::Login> DiscordMonitor::login()
{
    if (!enabled() || halted() || !m_services.gate.allowsTrading())
        return std::nullopt;
    m_token = userToken();
    if (m_token.isEmpty()) {
        m_gateway.fail(u"No Discord user token is saved."_s);
        return std::nullopt;
    }
    return GatewayClient::Login{.token = m_token};
}

void DiscordMonitor::reconnect()
{
    if (enabled()) {
        disconnect();
        m_gateway.open();
    }
}

void DiscordMonitor::onGatewayChanged()
{
    if (m_gateway.lastError() != m_gatewayError)
        m_lastError = m_gatewayError = m_gateway.lastError();
    if (m_gateway.halted() && enabled())
        onHalted();
    Q_EMIT changed();
}

void DiscordMonitor::onHalted()
{
    m_fallbacks.clear();
    Values values = m_values;
    values.enabled = false;
    values.enabledChangedAt = m_services.clock.now();
    values.haltReason = m_gateway.lastError().value_or(u"The connection to Discord was halted."_s);
    update(std::move(values));
}

void DiscordMonitor::startCatchUp()
{
    m_catchUp.start(channelIdSet(), m_token);
}

void DiscordMonitor::setError(std::optional<QString> error)
{
    m_lastError = std::move(error);
    Q_EMIT changed();
}

bool DiscordMonitor::mayTrade()
{
    if (m_services.gate.allowsTrading())
        return true;
    setError(TradingGate::viewOnlyText);
    return false;
}

} // namespace corvantine
