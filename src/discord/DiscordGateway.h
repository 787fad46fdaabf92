#pragma once

#include "alerts/DiscordBot.h"
#include "discord/GatewayClient.h"

namespace corvantine {

class TradingGate;

/// The bot's ear: listens for direct messages from the trader, and nobody else, and has the bot answer them.
/// Only the device that may trade connects, so that a command is answered once.
class DiscordGateway : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"discord-gateway.json"_s;

    using State = GatewayClient::State;
    /// From the text of a command to its reply, if it has one.
    using CommandHandler = std::function<std::optional<DiscordEmbed>(const QString&)>;

    /// `url` is the address of Discord's gateway, such as DiscordApi::gatewayUrl. Connects at once when enabled.
    DiscordGateway(Clock& clock, Storage& storage, const TradingGate& gate, DiscordBot& bot, QUrl url);

    void setCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

    bool enabled() const { return m_enabled; }
    /// Saves, then disconnects, or else lifts a halt and connects.
    void setEnabled(bool enabled);

    State state() const { return m_client.state(); }
    const std::optional<QString>& lastError() const { return m_client.lastError(); }
    bool halted() const { return m_client.halted(); }

    /// Closes the connection and leaves the switch as it is.
    void disconnect();
    /// Connects if it is enabled, down and not halted, and the trading gate is open.
    void resumeAfterPause();

Q_SIGNALS:
    void changed();

private:
    void applyEnabledState();
    std::optional<GatewayClient::Login> login();
    QString usableToken() const;
    void followBot();
    void answer(const DiscordMessage& message);
    void save();

    Storage& m_storage;
    const TradingGate& m_gate;
    DiscordBot& m_bot;
    CommandHandler m_commandHandler;
    bool m_enabled = false;
    /// The usableToken() last seen.
    QString m_token;
    Timer m_typingPause;
    GatewayClient m_client;
};

} // namespace corvantine
