/*
 * Answers the sync protocol from two tables: accounts by e-mail, each with its files and lease,
 * and signed-in devices by token. A request passes through handle(), which lets signup, prelogin
 * and login in without a token and turns the bearer token of any other into a Device, whose e-mail
 * leads to the account. Uploads are guarded twice, by the lease for some file names and by a
 * version number for all. Changes to accounts, tokens, files or the lease's holder end in save(),
 * which writes nothing until keepIn() has named a file.
 */
#include "standins/StandInSyncServer.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace corvantine {
namespace {

/// The other device's gate closes 15 s after its last granted heartbeat began, and a request takes time to travel.
constexpr Duration leaseStaleAfter = 20s;
const QString syncServicePath = u"/corvantine-sync"_s;
const QString keptFileName = u"sync-server.json"_s;

StandInServer::Reply syncRefusal(int status, const char* code)
{
    return StandInServer::Reply::json({{u"error"_s, QLatin1StringView(code)}}, status);
}

QString syncTokenOf(const StandInServer::Request& request)
{
    // The scheme is matched with its exact case and one space, seven characters in all, so "Bearer
    // abc" gives "abc". Anything else gives an empty token, which is looked up like any other.
    const QByteArray header = request.headers.value("authorization");
    return header.startsWith("Bearer ") ? QString::fromLatin1(header.mid(7)) : QString();
}

bool namesAccountAndDevice(const QJsonObject& body)
{
    // A missing key and a value that is no string both read as an empty string, so this one test
    // also refuses wrong types.
    return std::ranges::none_of(std::array{u"email", u"authKey", u"deviceId", u"deviceName"},
                                [&body](QStringView key) { return body[key].toString().isEmpty(); });
}

/// The key stands for the password, so only its hash is kept.
QString hashOf(const QString& authKey)
{
    return QString::fromLatin1(QCryptographicHash::hash(authKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The keys must stay the same as those deviceOf reads in load(), or a kept session or lease comes
// back with empty fields.
QJsonObject deviceRecord(const QString& email, const QString& id, const QString& name)
{
    return {{u"email"_s, email}, {u"id"_s, id}, {u"name"_s, name}};
}

bool needsLease(const QString& name)
{
    // The names are split at single spaces, so each piece of the literal but the last must end in
    // one, or two names would fuse. A file that is not listed may be uploaded by any signed-in
    // device of the account.
    static const QStringList tradingState =
        u"paper-positions.json auto-trade-log.json paper-journal.json discord-monitor-detected.json "
        "discord-monitor-dedupe.json generated-signals.json scanner-result.json"_s.split(u' ');
    return tradingState.contains(name);
}

} // namespace

QUrl StandInSyncServer::baseUrl() const
{
    // The service path begins with a slash, so resolving it replaces whatever path url() has and
    // keeps scheme, host and port.
    return url().resolved(QUrl(syncServicePath));
}

void StandInSyncServer::keepIn(const QString& folder)
{
    // The name is set first because load() puts it in its error message. What load() reads
    // replaces all accounts and tokens in memory, so tokens issued before this call are lost if
    // the file holds anything.
    m_fileName = folder + u'/' + keptFileName;
    if (const auto bytes = PrivateFiles::read(m_fileName))
        load(*bytes);
}

QString StandInSyncServer::issueToken(const QString& email, const QString& deviceId, const QString& deviceName)
{
    // Only a missing account is inserted, as inserting over one would wipe its files and lease.
    // The new account has an empty key hash, which no SHA-256 hex text equals, so login() refuses
    // it and the tokens issued here are its way in.
    if (!m_accounts.contains(email))
        m_accounts.insert(email, {});
    // 32 hexadecimal digits without braces or hyphens. Each call adds a token, and older tokens of
    // the same device stay valid until they are revoked.
    QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_devices.insert(token, {email, deviceId, deviceName});
    save();
    return token;
}

void StandInSyncServer::revoke(const QString& token)
{
    m_devices.remove(token);
    save();
}

bool StandInSyncServer::authorizes(const Request& request) const
{
    return m_devices.contains(syncTokenOf(request));
}

qint64 StandInSyncServer::putFile(const QString& email, const QString& name, const QString& blob)
{
    // Indexing creates the account and the file where they are missing, at version 0, so the first
    // blob stored becomes version 1. Neither lease nor version is checked here: upload() does that
    // before it calls this.
    File& stored = m_accounts[email].files[name];
    stored.blob = blob;
    ++stored.version;
    save();
    return stored.version;
}

StandInServer::Reply StandInSyncServer::handle(const Request& request)
{
    if (!request.path().startsWith(syncServicePath + u"/v1/"_s))
        return syncRefusal(404, "not_found");
    // The whole header value is compared, on GET requests too, so "application/json;
    // charset=utf-8" is refused.
    if (request.headers.value("content-type") != "application/json")
        return syncRefusal(415, "bad_request");

    // Drops the service name and "v1". The slash appended to the route marks that a name follows:
    // GET on files/a.json becomes "GET files/" with "a.json" in segments[1], while the bare list
    // is "GET files".
    const QStringList segments = request.segments().mid(2);
    const QByteArray route = request.method + ' ' + segments.first().toUtf8() + (segments.size() > 1 ? "/" : "");
    const QJsonObject body = request.json();
    // These three come before the token check, since a client has no token until one of them has
    // given it.
    if (route == "POST signup")
        return signup(body);
    if (route == "POST prelogin")
        return prelogin(body);
    if (route == "POST login")
        return login(body);

    if (!authorizes(request))
        return syncRefusal(401, "unauthorized");
    // A copy, so it does not depend on the entry that a logout removes from m_devices.
    const Device device = m_devices.value(syncTokenOf(request));
    if (route == "POST logout") {
        revoke(syncTokenOf(request));
        return Reply::json({{u"ok"_s, true}});
    }
    if (route == "POST lease")
        return lease(device, body[u"force"].toBool());
    if (route == "GET files")
        return manifest(device);
    if (route == "GET files/")
        return download(device, segments[1]);
    if (route == "PUT files/")
        return upload(device, segments[1], body);
    // Reached only with a valid token: without one, an unknown route under v1 is answered 401, not
    // 404.
    return syncRefusal(404, "not_found");
}

StandInServer::Reply StandInSyncServer::signup(const QJsonObject& body)
{
    if (!namesAccountAndDevice(body) || !body[u"kdfSalt"].isString() || !body[u"iterations"].isDouble())
        return syncRefusal(400, "bad_request");
    const QString email = body[u"email"].toString();
    // Without this an existing account would be overwritten, files and lease included. An account
    // made by issueToken() or putFile() counts as existing too.
    if (m_accounts.contains(email))
        return syncRefusal(403, "signup_closed");
    m_accounts.insert(email, {.kdfSalt = body[u"kdfSalt"].toString(),
                              .iterations = body[u"iterations"].toInteger(),
                              .authKeyHash = hashOf(body[u"authKey"].toString())});
    // The same body passes the check against the hash just stored, so signing up also signs in.
    // The save() inside issueToken() is what writes the new account to the file.
    return login(body);
}

StandInServer::Reply StandInSyncServer::prelogin(const QJsonObject& body) const
{
    // Hands out the salt and iteration count as signup stored them, and changes nothing.
    const auto account = m_accounts.constFind(body[u"email"].toString());
    if (account == m_accounts.cend())
        return syncRefusal(404, "no_account");
    return Reply::json({{u"kdfSalt"_s, account->kdfSalt}, {u"iterations"_s, account->iterations}});
}

StandInServer::Reply StandInSyncServer::login(const QJsonObject& body)
{
    if (!namesAccountAndDevice(body))
        return syncRefusal(400, "bad_request");
    const QString email = body[u"email"].toString();
    const auto account = m_accounts.constFind(email);
    // An unknown e-mail and a wrong key get the same answer here, though prelogin() does tell them
    // apart.
    if (account == m_accounts.cend() || account->authKeyHash != hashOf(body[u"authKey"].toString()))
        return syncRefusal(401, "bad_login");
    return Reply::json({{u"token"_s, issueToken(email, body[u"deviceId"].toString(), body[u"deviceName"].toString())}});
}

// The answer is the lease record whether or not the lease was granted, so a client must read
// "held" rather than the status. If A was last granted it at 100 s, B is told held false at 119 s
// and gets it at 120 s.
StandInServer::Reply StandInSyncServer::lease(const Device& device, bool force)
{
    Account& account = m_accounts[device.email];
    if (force || !account.holder || account.isHeldBy(device) || isStale(account)) {
        // Must be worked out before the holder is replaced, or it would always be false. A mere
        // renewal is not saved, since the file does not hold the time of the last grant and would
        // gain nothing from a write at every heartbeat.
        const bool changesHands = !account.isHeldBy(device);
        account.holder = device;
        account.lastHeard = clock().uptime();
        if (changesHands)
            save();
    }
    return Reply::json(leaseRecord(device));
}

StandInServer::Reply StandInSyncServer::manifest(const Device& device) const
{
    // The account is copied, which leaves the table untouched. Its files sit in a QMap, so they
    // are listed in order of name, without their blobs.
    const Account account = m_accounts.value(device.email);
    QJsonArray files;
    for (const auto& [name, stored] : account.files.asKeyValueRange())
        files.append(QJsonObject{{u"name"_s, name}, {u"version"_s, stored.version}});
    return Reply::json({{u"files"_s, files}, {u"lease"_s, leaseRecord(device)}});
}

StandInServer::Reply StandInSyncServer::download(const Device& device, const QString& name) const
{
    const File stored = file(device.email, name);
    // file() gives version 0 for an unknown name or account, and putFile() numbers from 1, so 0
    // means never stored.
    if (stored.version == 0)
        return syncRefusal(404, "not_found");
    return Reply::json({{u"version"_s, stored.version}, {u"blob"_s, stored.blob}});
}

StandInServer::Reply StandInSyncServer::upload(const Device& device, const QString& name, const QJsonObject& body)
{
    if (!body[u"baseVersion"].isDouble() || !body[u"blob"].isString())
        return syncRefusal(400, "bad_request");
    // Only the holder counts, not the age of the lease: a stale holder may still upload until
    // another device takes over.
    if (needsLease(name) && !m_accounts.value(device.email).isHeldBy(device))
        return syncRefusal(423, "not_lease_holder");
    // The client must name the version it built on. A base of 0 creates a new file as version 1; a
    // second upload with base 0 then conflicts, so it cannot overwrite what it has not seen.
    if (body[u"baseVersion"].toInteger() != file(device.email, name).version)
        return syncRefusal(409, "version_conflict");
    return Reply::json({{u"version"_s, putFile(device.email, name, body[u"blob"].toString())}});
}

bool StandInSyncServer::isStale(const Account& account) const
{
    // False for a lease nobody holds, which is why lease() tests for that case separately. Exactly
    // 20 s is already stale.
    return account.holder && clock().uptime() - account.lastHeard >= leaseStaleAfter;
}

QJsonObject StandInSyncServer::leaseRecord(const Device& device) const
{
    const Account account = m_accounts.value(device.email);
    // The name is null while nobody has held the lease. "held" is relative to the asking device,
    // and is matched by id alone, so a renamed device keeps its lease.
    return {{u"deviceName"_s, account.holder ? QJsonValue(account.holder->name) : QJsonValue()},
            {u"held"_s, account.isHeldBy(device)},
            {u"stale"_s, isStale(account)}};
}

void StandInSyncServer::load(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Thrown before the tables are cleared, so they stay as they were. Only the JSON as a whole is
    // checked: missing fields inside it become empty strings and zeros.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Error(qformat("The stand-in sync server cannot read {}.", m_fileName));

    const QJsonObject kept = document.object();
    const auto deviceOf = [](const QJsonObject& record) {
        return Device{record[u"email"].toString(), record[u"id"].toString(), record[u"name"].toString()};
    };
    m_accounts.clear();
    const QJsonObject accounts = kept[u"accounts"].toObject();
    for (auto entry = accounts.begin(); entry != accounts.end(); ++entry) {
        const QJsonObject record = entry.value().toObject();
        Account account{.kdfSalt = record[u"kdfSalt"].toString(),
                        .iterations = record[u"iterations"].toInteger(),
                        .authKeyHash = record[u"authKeyHash"].toString()};
        const QJsonObject files = record[u"files"].toObject();
        for (auto file = files.begin(); file != files.end(); ++file) {
            const QJsonObject stored = file.value().toObject();
            account.files.insert(file.key(), {stored[u"version"].toInteger(), stored[u"blob"].toString()});
        }
        // save() leaves the holder out when there is none, and the lease then stays free.
        if (record[u"holder"].isObject()) {
            account.holder = deviceOf(record[u"holder"].toObject());
            // When it was last granted is not kept: counting from now, no other device gets it too soon.
            account.lastHeard = clock().uptime();
        }
        m_accounts.insert(entry.key(), account);
    }
    m_devices.clear();
    const QJsonObject devices = kept[u"devices"].toObject();
    for (auto device = devices.begin(); device != devices.end(); ++device)
        m_devices.insert(device.key(), deviceOf(device.value().toObject()));
}

void StandInSyncServer::save() const
{
    // Until keepIn() is called there is nowhere to write, so callers need not ask first.
    if (m_fileName.isEmpty())
        return;
    // The whole state is rebuilt and written each time, in the layout that load() reads; a field
    // added to Account or Device has to be added in both.
    QJsonObject accounts;
    for (const auto& [email, account] : m_accounts.asKeyValueRange()) {
        QJsonObject files;
        for (const auto& [name, file] : account.files.asKeyValueRange())
            files.insert(name, QJsonObject{{u"version"_s, file.version}, {u"blob"_s, file.blob}});
        QJsonObject record{{u"kdfSalt"_s, account.kdfSalt},
                           {u"iterations"_s, account.iterations},
                           {u"authKeyHash"_s, account.authKeyHash},
                           {u"files"_s, files}};
        if (account.holder)
            record.insert(u"holder", deviceRecord(account.holder->email, account.holder->id, account.holder->name));
        accounts.insert(email, record);
    }
    QJsonObject devices;
    for (const auto& [token, device] : m_devices.asKeyValueRange())
        devices.insert(token, deviceRecord(device.email, device.id, device.name));

    const QJsonObject kept{{u"accounts"_s, accounts}, {u"devices"_s, devices}};
    // A failed write is only logged. The request still succeeds, and the state in memory stays
    // ahead of the file until a later save works.
    if (const Outcome written = PrivateFiles::write(m_fileName, QJsonDocument(kept).toJson(QJsonDocument::Compact));
        !written)
        qWarning("%s", qPrintable(written.error()));
}

} // namespace corvantine
