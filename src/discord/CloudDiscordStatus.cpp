/*
 * Sends a JSON snapshot to the cloud server at a fixed interval and remembers how the latest
 * attempt went. A zero-delay timer starts the poller, each poll runs publish(), and that hands the
 * token to upload(). An Error thrown on the way ends as text in m_lastError.
 */
#include "discord/CloudDiscordStatus.h"

#include "alerts/DiscordApi.h"

namespace corvantine {
namespace {

constexpr Duration statusUploadInterval = 30s;
constexpr int statusAccepted = 200;

} // namespace

CloudDiscordStatus::CloudDiscordStatus(Clock& clock, const Keychain& keychain, HttpClient& http, QUrl server)
    : m_clock(clock)
    , m_keychain(keychain)
    , m_http(http)
    , m_server(std::move(server))
    , m_start(clock)
    , m_poller(clock)
{
    if (!isConfigured()) {
        m_lastError = u"Cloud status is not configured in this build. Local trading is unaffected."_s;
        return;
    }
    m_start.start(0ms,
                  [this] { m_poller.start(statusUploadInterval, [this](const CancelToken&) { return publish(); }); });
}

Task<> CloudDiscordStatus::publish()
{
    // Read anew at each poll, so a token that arrives later is picked up without a restart. Until
    // then the poll ends quietly, with no error and no changed().
    const QString token = m_keychain.get(Keychain::uploadTokenKey).value_or(QString());
    if (token.isEmpty())
        co_return;

    try {
        if (co_await upload(token) == statusAccepted) {
            m_lastPublishedAt = m_clock.now();
            m_lastError.reset();
        } else {
            // m_lastPublishedAt stays as it is and still tells the last success.
            m_lastError = u"Cloud status upload failed. Local trading is unaffected."_s;
        }
    } catch (const Error&) {
        m_lastError = u"Cloud status is unavailable. Local trading is unaffected."_s;
    }
    Q_EMIT changed();
}

Task<int> CloudDiscordStatus::upload(QString token)
{
    if (!m_snapshot)
        throw Error(u"There is no status to upload."_s);
    const HttpResponse response = co_await m_http.send({
        .method = "POST",
        .url = DiscordApi::endpoint(m_server, u"/corvantine-discord/snapshot"_s),
        .headers = {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}},
        .body = Json::serialize(m_snapshot()),
    });
    co_return response.status;
}

} // namespace corvantine
