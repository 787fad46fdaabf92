/*
 * Turns the raw bytes of the feed into a release, or throws. The order is the point: size first,
 * then the signature over the decoded payload, and only then are the payload's fields decoded and
 * checked for version form and download addresses. A feed passes as a whole or not at all.
 * isNewer() stands apart from this and compares two version texts by number.
 */
#include "updates/UpdateValidation.h"

#include "core/Numbers.h"
#include "sync/SyncCrypto.h"

#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

namespace corvantine::UpdateValidation {
namespace {

constexpr qint64 maxArchiveBytes = 500'000'000;
constexpr int httpsPort = 443;

bool isSignedBy(const QByteArray& payload, const QByteArray& signature, const QByteArray& publicKey)
{
    const auto data = [](const QByteArray& bytes) { return reinterpret_cast<const uchar*>(bytes.constData()); };
    const auto size = [](const QByteArray& bytes) { return static_cast<size_t>(bytes.size()); };
    // A key that OpenSSL does not accept, such as one of the wrong length, gives a null pointer
    // here and so a false result below.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, data(publicKey), size(publicKey)), EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing and takes the message in one call.
    // The results are compared with 1 since OpenSSL can also report errors as negative numbers,
    // which would count as true.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
           && EVP_DigestVerify(context.get(), data(signature), size(signature), data(payload), size(payload)) == 1;
}

QByteArray signedPayload(const QByteArray& feed, const QString& publicKey)
{
    const auto envelope = Json::decode<QJsonObject>(feed);
    const auto payload = SyncCrypto::bytesFromBase64(Json::field<QString>(envelope, "payload"));
    const auto signature = SyncCrypto::bytesFromBase64(Json::field<QString>(envelope, "signature"));
    const auto key = SyncCrypto::bytesFromBase64(publicKey);
    // The signature covers the decoded payload bytes, not their Base64 text. These same bytes are
    // returned, so what is parsed later is what was verified.
    if (!payload || !signature || !key || !isSignedBy(*payload, *signature, *key))
        throw Failure(u"Update signature could not be verified."_s);
    return *payload;
}

bool hasVersionForm(const QString& text)
{
    // \z, unlike $, does not let a line break follow the last digit. "1.2" and "1.2.3-beta" do not
    // match either.
    static const QRegularExpression form(uR"(\A\d++\.\d++\.\d++\z)"_s);
    return form.match(text).hasMatch();
}

std::optional<std::array<qint64, 3>> versionNumbers(const QString& text)
{
    if (!hasVersionForm(text))
        return std::nullopt;
    const QStringList pieces = text.split(u'.');
    const auto first = parseInteger(pieces[0]);
    const auto second = parseInteger(pieces[1]);
    const auto third = parseInteger(pieces[2]);
    // The form sets no limit on the digits, so a piece can still fail to parse as a number. Such a
    // version counts as none.
    if (!first || !second || !third)
        return std::nullopt;
    return std::array{*first, *second, *third};
}

/// The download carries the sync token, so it may go nowhere but to the update server.
bool isValidArtifact(const UpdateArtifact& artifact, const QUrl& server)
{
    static const QStringList paths{u"/trades/updates/download/corvantine-mac"_s,
                                   u"/trades/updates/download/corvantine-win"_s};
    static const QRegularExpression hashForm(uR"(\A[0-9a-f]{64}\z)"_s);
    const QUrl url(artifact.url, QUrl::StrictMode);
    return url.isValid() && artifact.url.startsWith(server.scheme() + u"://"_s) && url.host() == server.host()
           && url.port(httpsPort) == server.port(httpsPort) && paths.contains(url.path()) && !url.hasQuery()
           && !url.hasFragment() && hashForm.match(artifact.sha256).hasMatch() && artifact.size >= 1
           && artifact.size <= maxArchiveBytes;
}

} // namespace

AppRelease release(const QByteArray& feed, const QString& publicKey, const QUrl& server)
{
    // Tested again here, before any parsing, so the limit also holds for callers that did not
    // fetch through a limited request.
    if (feed.size() > maxFeedBytes)
        throw Failure(tooLargeText);
    auto found = Json::decode<AppRelease>(signedPayload(feed, publicKey));
    if (!hasVersionForm(found.version))
        throw Failure(u"Invalid update version."_s);
    // A bad Windows entry rejects the feed on macOS too.
    if (!isValidArtifact(found.macos, server) || !isValidArtifact(found.windows, server))
        throw Failure(u"Invalid update download."_s);
    return found;
}

bool isNewer(const QString& version, const QString& than)
{
    const auto candidate = versionNumbers(version);
    const auto current = versionNumbers(than);
    // Arrays compare from the first number on: 1.10.0 is newer than 1.9.3 because 10 > 9, where a
    // text comparison would say the opposite. An equal version is not newer.
    return candidate && current && *candidate > *current;
}

} // namespace corvantine::UpdateValidation
