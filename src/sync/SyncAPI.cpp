/*
 * Turns each sync operation into one HTTP exchange and its JSON answer into a typed value. The
 * public methods describe the exchange as a Call; send() adds the address, headers and timeout and
 * throws a SyncError for a status that is not a success, then readReply() decodes the body. An
 * endpoint with a problem stops a call before anything is sent. No token is kept here, so the
 * caller passes it in wherever one is needed.
 */
#include "sync/SyncAPI.h"

#include "core/Text.h"
#include "core/Worker.h"
#include "sync/SyncFiles.h"

namespace corvantine {
namespace {

constexpr Duration syncRequestTimeout = 20s;
constexpr int versionConflict = 409;
constexpr int leaseLocked = 423;

// A code outside the table is shown as it came: "http_500" reads "Sync server error: http_500".
QString syncErrorText(const QString& code)
{
    static const QHash<QString, QString> texts{
        {u"bad_login"_s, u"Wrong email or password."_s},
        {u"no_account"_s, u"No account with that email."_s},
        {u"signup_closed"_s, u"An account already exists. Sign in instead."_s},
        {u"rate_limited"_s, u"Too many attempts. Wait a minute and try again."_s},
    };
    return texts.value(code, u"Sync server error: "_s + code);
}

QString syncErrorCode(const HttpResponse& response)
{
    // A body that does not decode to an object counts as an empty one, so a 502 with an HTML page
    // still gives a code, "http_502".
    const QJsonObject body = Json::tryDecode<QJsonObject>(response.body).value_or(QJsonObject());
    return body.value(u"error").toString(qformat("http_{}", response.status));
}

QJsonObject loginBody(const SyncSession& session, const QString& authHex)
{
    return {{u"email"_s, session.email},
            {u"authKey"_s, authHex},
            {u"deviceId"_s, session.deviceId},
            {u"deviceName"_s, session.deviceName}};
}

QString readTokenReply(const QByteArray& bytes)
{
    return Json::field<QString>(Json::decode<QJsonObject>(bytes), "token");
}

qint64 readVersionReply(const QByteArray& bytes)
{
    return Json::field<qint64>(Json::decode<QJsonObject>(bytes), "version");
}

// Rethrows a decoding error as a plain Error, not a SyncError. An unreadable answer to an upload
// therefore passes through upload() and is not taken for a version conflict.
template <typename Reply>
Reply readReply(const QByteArray& bytes, Reply (*read)(const QByteArray&))
{
    try {
        return read(bytes);
    } catch (const Json::CodingError& error) {
        throw Error(qformat("The sync server's reply could not be read: {}.", error.message()));
    }
}

} // namespace

SyncError::SyncError(int status, const QString& code)
    : Error(syncErrorText(code))
    , m_status(status)
{}

Manifest Manifest::parse(const QByteArray& bytes)
{
    auto manifest = Json::decode<Manifest>(bytes);
    // The exchange empties manifest.files so that the loop can refill it while walking the
    // received list. With "vault" listed at 3 and again at 5, the first is appended and the second
    // only raises it to 5.
    for (const RemoteFile& file : std::exchange(manifest.files, {})) {
        const auto listed = std::ranges::find(manifest.files, file.name, &RemoteFile::name);
        if (listed != manifest.files.end())
            listed->version = std::max(listed->version, file.version);
        else if (SyncFiles::isSynced(file.name))
            manifest.files.append(file);
    }
    return manifest;
}

// The 0 serves as the base version when trading state is pushed for the first time.
qint64 Manifest::versionOf(const QString& name) const
{
    const auto listed = std::ranges::find(files, name, &RemoteFile::name);
    return listed == files.end() ? 0 : listed->version;
}

SyncAPI::SyncAPI(HttpClient& http, SyncEndpoint endpoint)
    : m_http(http)
    , m_endpoint(std::move(endpoint))
{}

// The Call is taken by value because the coroutine is suspended during the exchange, when a
// reference to the caller's temporary could already dangle.
Task<QByteArray> SyncAPI::send(Call call)
{
    if (m_endpoint.problem())
        throw Error(*m_endpoint.problem());

    // The path is joined as text, so it must start with a slash and need no escaping: a base path
    // "/corvantine-sync" and "/v1/login" give "/corvantine-sync/v1/login".
    HttpRequest request{.method = call.method,
                        .url = QUrl(m_endpoint.baseURL().toString(QUrl::FullyEncoded) + call.path),
                        .headers = {{"Content-Type", "application/json"}},
                        .body = call.body,
                        .timeout = syncRequestTimeout};
    if (call.token)
        request.headers.insert("Authorization", "Bearer " + call.token->toUtf8());

    const HttpResponse response = co_await m_http.send(request);
    if (!response.ok())
        throw SyncError(response.status, syncErrorCode(response));
    co_return response.body;
}

template <typename Reply>
Task<Reply> SyncAPI::request(Call call, Reply (*read)(const QByteArray&))
{
    co_return readReply(co_await send(std::move(call)), read);
}

Task<PreloginReply> SyncAPI::prelogin(const QString& email)
{
    return request<PreloginReply>(
        {.path = u"/v1/prelogin"_s, .body = Json::serialize(QJsonObject{{u"email"_s, email}})});
}

Task<QString> SyncAPI::signup(const SyncSession& session, const QString& authHex, const PreloginReply& keySettings)
{
    QJsonObject body = loginBody(session, authHex);
    // The salt and the count go along with the new account because a later login derives its keys
    // from what prelogin() returns, and other values would give other keys.
    body.insert(u"kdfSalt", keySettings.kdfSalt);
    body.insert(u"iterations", keySettings.iterations);
    return request({.path = u"/v1/signup"_s, .body = Json::serialize(body)}, readTokenReply);
}

Task<QString> SyncAPI::login(const SyncSession& session, const QString& authHex)
{
    return request({.path = u"/v1/login"_s, .body = Json::serialize(loginBody(session, authHex))}, readTokenReply);
}

Task<> SyncAPI::logout(QString token)
{
    co_await send({.path = u"/v1/logout"_s, .body = "{}", .token = token});
}

// This is not a coroutine: the token is copied into the Call before the method returns, so the
// reference need not outlive that.
Task<LeaseInfo> SyncAPI::heartbeat(const QString& token)
{
    return request<LeaseInfo>({.path = u"/v1/lease"_s, .body = "{}", .token = token});
}

// Uses the same path as heartbeat(); only the flag in the body differs.
Task<LeaseInfo> SyncAPI::forceLease(const QString& token)
{
    return request<LeaseInfo>({.path = u"/v1/lease"_s, .body = R"({"force":true})", .token = token});
}

Task<Manifest> SyncAPI::manifest(const QString& token)
{
    return request({.method = "GET", .path = u"/v1/files"_s, .token = token}, Manifest::parse);
}

Task<BlobReply> SyncAPI::download(QString token, QString name)
{
    const QByteArray bytes = co_await send({.method = "GET", .path = u"/v1/files/"_s + name, .token = token});
    // The blob can be megabytes, so it is decoded on a worker. The lambda holds its own handle on
    // the bytes, and readReply() still words a decoding error.
    co_return co_await computeOnWorker<BlobReply>([bytes] { return readReply(bytes, Json::decode<BlobReply>); });
}

QByteArray SyncAPI::uploadBody(qint64 baseVersion, const QString& blob)
{
    return Json::serialize(QJsonObject{{u"baseVersion"_s, baseVersion}, {u"blob"_s, blob}});
}

Task<std::optional<qint64>> SyncAPI::upload(QString token, QString name, QByteArray body)
{
    try {
        co_return co_await request({.method = "PUT", .path = u"/v1/files/"_s + name, .body = body, .token = token},
                                   readVersionReply);
    } catch (const SyncError& error) {
        // Only 409 and 423 become an empty result. Any other status is thrown on, such as the 401
        // on which SyncManager ends the session.
        if (error.status() != versionConflict && error.status() != leaseLocked)
            throw;
    }
    co_return std::nullopt;
}

} // namespace corvantine
