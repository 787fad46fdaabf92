#include "discord/DiscordGateway.h"

#include "trading/TradingGate.h"

namespace corvantine {
namespace {

constexpr int directMessagesIntent = 1 << 12;
/// The token is saved at every keystroke, and Discord should not be asked about each.
constexpr Duration tokenTypingPause = 2s;

struct GatewayFile {
    bool enabled = false;
    bool halted = false;
};
BOOST_DESCRIBE_STRUCT(GatewayFile, (), (enabled, halted))

} // namespace

DiscordGateway::DiscordGateway(Clock& clock, Storage& storage, const TradingGate& gate, DiscordBot& bot, QUrl url)
    : m_storage(storage)
    , m_gate(gate)
    , m_bot(bot)
    , m_token(usableToken())
    , m_typingPause(clock)
    , m_client(clock, std::move(url), [this] { return login(); })
{
    const GatewayFile file = storage.load<GatewayFile>(fileName).value_or(GatewayFile{});
    m_enabled = file.enabled;
    if (file.halted)
        m_client.restoreHalt();

    connect(&m_client, &GatewayClient::changed, this, &DiscordGateway::changed);
    connect(&m_client, &GatewayClient::haltedChanged, this, &DiscordGateway::save);
    connect(&m_client, &GatewayClient::messageCreated, this, &DiscordGateway::answer);
    connect(&bot, &DiscordBot::changed, this, &DiscordGateway::followBot);
    applyEnabledState();
}

void DiscordGateway::setEnabled(bool enabled)
{
    m_enabled = enabled;
    save();
    applyEnabledState();
    Q_EMIT changed();
}

void DiscordGateway::disconnect()
{
    m_typingPause.stop();
    m_client.close();
}

void DiscordGateway::resumeAfterPause()
{
    if (m_enabled)
        m_client.open();
}

void DiscordGateway::applyEnabledState()
{
    if (!m_enabled)
        return disconnect();
    m_client.clearHalt();
    m_client.open();
}

std::optional<GatewayClient::Login> DiscordGateway::login()
{
    if (!m_gate.allowsTrading())
        return std::nullopt;
    if (!m_bot.isConfigured()) {
        m_client.fail(u"Bot not configured — set token + user ID first"_s);
        return std::nullopt;
    }
    return GatewayClient::Login{.token = m_bot.bareToken(), .intents = directMessagesIntent};
}

QString DiscordGateway::usableToken() const
{
    return m_bot.isConfigured() ? m_bot.bareToken() : QString();
}

void DiscordGateway::followBot()
{
    if (std::exchange(m_token, usableToken()) == usableToken())
        return;
    disconnect();
    // A halt was the old token's, so the new one gets its own try.
    if (!m_token.isEmpty())
        m_typingPause.start(tokenTypingPause, [this] { applyEnabledState(); });
}

void DiscordGateway::answer(const DiscordMessage& message)
{
    const bool isFromOwner = DiscordApi::isId(message.authorId) && message.authorId == m_bot.ownerId();
    if (message.guildId || !isFromOwner || !m_commandHandler)
        return;
    if (const auto reply = m_commandHandler(message.content))
        m_bot.reply(message.channelId, *reply);
}

void DiscordGateway::save()
{
    std::ignore = m_storage.save(fileName, GatewayFile{.enabled = m_enabled, .halted = m_client.halted()});
}

} // namespace corvantine
