/*
 * Serves a signed release feed to anyone, and the release's archive only to requests whose token
 * the sync server knows. publish() sets the release record and the archive together, and handle()
 * signs the record anew for each feed request. A client checks the feed with publicKey(), whose
 * private half lives only as long as this object.
 */
#include "standins/StandInUpdateServer.h"

#include "core/Dates.h"
#include "core/Json.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace corvantine {
namespace {

// Both paths lead to the same archive.
const QString macDownloadPath = u"/trades/updates/download/corvantine-mac"_s;
const QString windowsDownloadPath = u"/trades/updates/download/corvantine-win"_s;

/// The Base64 of what an OpenSSL call writes into a buffer whose length it is given, and corrects.
QString base64Output(const std::function<bool(uchar*, size_t*)>& produce)
{
    // Large enough for both uses: an Ed25519 signature has 64 bytes, a raw public key 32. The call
    // lowers length to what it wrote, so only those bytes are encoded.
    std::array<uchar, 64> buffer{};
    size_t length = buffer.size();
    if (!produce(buffer.data(), &length))
        throw Error(u"The stand-in update server could not use its signing key."_s);
    return QString::fromLatin1(QByteArrayView(buffer.data(), length).toByteArray().toBase64());
}

} // namespace

// The sync server is kept by reference and must outlive this one.
StandInUpdateServer::StandInUpdateServer(Clock& clock, const StandInSyncServer& accounts)
    : StandInServer(clock)
    , m_accounts(accounts)
    , m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free)
{
    publish(u"1.0.0"_s, u"The first release."_s);
}

QString StandInUpdateServer::publicKey() const
{
    return base64Output(
        [this](uchar* key, size_t* length) { return EVP_PKEY_get_raw_public_key(m_key.get(), key, length) == 1; });
}

void StandInUpdateServer::publish(const QString& version, const QString& notes, const QByteArray& archive)
{
    // Hash and size come from the very bytes stored below, so a download always matches the
    // record. Publishing again replaces both, and earlier archives are gone.
    const QByteArray hash = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    const auto artifact = [&](const QString& path) {
        return QJsonObject{
            {u"url"_s, url().toString() + path}, {u"sha256"_s, QString::fromLatin1(hash)}, {u"size"_s, archive.size()}};
    };
    m_archive = archive;
    m_release = {{u"version"_s, version},
                 {u"publishedAt"_s, Dates::isoText(clock().now())},
                 {u"notes"_s, notes},
                 {u"macos"_s, artifact(macDownloadPath)},
                 {u"windows"_s, artifact(windowsDownloadPath)}};
}

// The signature covers the raw payload, not its Base64 text, so a client must decode before it
// verifies. The payload need not be the published release.
QByteArray StandInUpdateServer::signedFeed(const QByteArray& payload) const
{
    const QString signature = base64Output([&](uchar* out, size_t* length) {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        const auto* message = reinterpret_cast<const uchar*>(payload.constData());
        // The digest is null because Ed25519 hashes the message itself and signs it in a single
        // call.
        return EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1
               && EVP_DigestSign(context.get(), out, length, message, static_cast<size_t>(payload.size())) == 1;
    });
    return Json::serialize({{u"payload"_s, QString::fromLatin1(payload.toBase64())}, {u"signature"_s, signature}});
}

StandInServer::Reply StandInUpdateServer::handle(const Request& request)
{
    if (request.target == u"/trades/updates/feed.json")
        return {.body = signedFeed(Json::serialize(m_release))};
    // An unknown target is answered 404 before the token is looked at.
    if (request.target != macDownloadPath && request.target != windowsDownloadPath)
        return {.status = 404};
    if (!m_accounts.authorizes(request))
        return {.status = 401};
    return {.body = m_archive, .headers = {{"Content-Type", "application/zip"}}};
}

} // namespace corvantine
