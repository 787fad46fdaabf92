/*
 * Wraps one websocket in the feed's protocol. When the socket opens, SETUP and AUTH go out; after
 * that the caller asks for channels, sets them up and changes subscriptions, all through one send
 * function. Incoming bytes pass through the frame reader and leave as a signal. The token is kept
 * for the life of the connection so that it can be masked in sent text, received text and loss
 * reasons.
 */
#include "broker/DXLinkConnection.h"

#include "core/Json.h"

namespace corvantine {

namespace {

constexpr int controlChannel = 0;
constexpr int keepAliveTimeoutSeconds = 60;
constexpr double aggregationSeconds = 0.1;
constexpr Duration feedConnectTimeout = 60s;
constexpr int goingAway = 1001;
const QString hiddenToken = u"<redacted>"_s;

} // namespace

DXLinkConnection::DXLinkConnection(Clock& clock)
    : m_socket(clock)
{
    connect(&m_socket, &WebSocket::opened, this, &DXLinkConnection::greet);
    connect(&m_socket, &WebSocket::received, this, &DXLinkConnection::read);
    connect(&m_socket, &WebSocket::lost, this, [this](int, const QString& reason, WebSocket::Side side) {
        Q_EMIT lost(withoutToken(reason), side == WebSocket::Side::sending);
    });
}

void DXLinkConnection::open(const QUrl& url, const QString& token)
{
    close();
    m_token = token;
    // Formats and read errors belong to one connection, so a new one starts with a fresh reader.
    m_reader = {};
    m_socket.open(url, "Corvantine/1.0", feedConnectTimeout);
}

void DXLinkConnection::close()
{
    m_socket.close(goingAway);
}

void DXLinkConnection::requestChannel(int channel)
{
    const QString contract = channel == DXLink::candleChannel ? u"HISTORY"_s : u"AUTO"_s;
    send(u"CHANNEL_REQUEST"_s, channel,
         {{u"service"_s, u"FEED"_s}, {u"parameters"_s, QJsonObject{{u"contract"_s, contract}}}});
}

void DXLinkConnection::setUpFeed(int channel)
{
    send(u"FEED_SETUP"_s, channel,
         {{u"acceptAggregationPeriod"_s, aggregationSeconds}, {u"acceptDataFormat"_s, u"FULL"_s}});
}

void DXLinkConnection::changeSubscription(int channel, const QJsonObject& change)
{
    send(u"FEED_SUBSCRIPTION"_s, channel, change);
}

void DXLinkConnection::sendKeepAlive()
{
    send(u"KEEPALIVE"_s, controlChannel);
}

void DXLinkConnection::greet()
{
    send(u"SETUP"_s, controlChannel,
         {{u"version"_s, u"0.1-DXF-JS/0.3.0"_s},
          {u"keepaliveTimeout"_s, keepAliveTimeoutSeconds},
          {u"acceptKeepaliveTimeout"_s, keepAliveTimeoutSeconds}});
    send(u"AUTH"_s, controlChannel, {{u"token"_s, m_token}});
}

void DXLinkConnection::read(const QByteArray& bytes)
{
    auto frame = m_reader.read(bytes);
    if (!frame)
        return;
    // A server may quote the message that it refuses.
    frame->text = withoutToken(frame->text);
    frame->message = withoutToken(frame->message);
    Q_EMIT received(*frame);
}

void DXLinkConnection::send(const QString& type, int channel, QJsonObject message)
{
    // A message sent while the socket is not open is dropped, not queued, and no sent() follows.
    if (!m_socket.isOpen())
        return;
    message.insert(u"type", type);
    message.insert(u"channel", channel);
    m_socket.send(message);

    // Masking comes after the real message has gone to the socket; done earlier, the server would
    // receive the placeholder instead of the token.
    if (message.contains(u"token"))
        message.insert(u"token", hiddenToken);
    Q_EMIT sent(QString::fromUtf8(Json::serialize(message)));
}

QString DXLinkConnection::withoutToken(QString text) const
{
    // Replacing an empty text would match between all characters and fill the result with
    // placeholders, hence the check.
    return m_token.isEmpty() ? text : text.replace(m_token, hiddenToken);
}

} // namespace corvantine
