/*
 * Derives an account's two keys from its password, and seals and opens files with the second.
 * deriveKeys() stretches the password into a master secret, which expandKey() turns into separate
 * keys by label. seal() and open() mirror each other around runGcm() and must agree on the layout:
 * nonce, ciphertext, tag. The functions share no mutable state, so callers can run them on
 * workers.
 */
#include "sync/SyncCrypto.h"

#include <QScopeGuard>

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace corvantine::SyncCrypto {
namespace {

using Kind = Failure::Kind;

// The labels are part of the key derivation: changing one changes the key that every existing
// password gives, so logins would fail or sealed files would no longer open.
constexpr QByteArrayView authKeyLabel = "corvantine-auth-v1";
constexpr QByteArrayView fileKeyLabel = "corvantine-enc-v1";
// This is the default nonce length of GCM in OpenSSL, which runGcm() relies on because it sets no
// other.
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;

const uchar* readable(QByteArrayView bytes)
{
    return reinterpret_cast<const uchar*>(bytes.data());
}

uchar* writable(QByteArray& bytes)
{
    // The non-const data() detaches a shared array first, so writing here cannot alter another
    // copy.
    return reinterpret_cast<uchar*>(bytes.data());
}

int lengthOf(QByteArrayView bytes)
{
    return static_cast<int>(bytes.size());
}

void require(bool holds, Kind kind)
{
    if (!holds)
        throw Failure(kind);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(writable(bytes), count) != 1)
        throw Error(u"The system has no secure random numbers to give."_s);
    return bytes;
}

/// HKDF-SHA256 with an empty salt.
QByteArray expandKey(const QByteArray& master, QByteArrayView label)
{
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    QByteArray key(keyBytes, '\0');
    size_t length = keyBytes;
    // The chain stops at the first step that fails, so a null context never reaches the calls
    // after it.
    require(context && EVP_PKEY_derive_init(context.get()) == 1
                && EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1
                && EVP_PKEY_CTX_set1_hkdf_key(context.get(), readable(master), lengthOf(master)) == 1
                && EVP_PKEY_CTX_add1_hkdf_info(context.get(), readable(label), lengthOf(label)) == 1
                && EVP_PKEY_derive(context.get(), writable(key), &length) == 1,
            Kind::derivation);
    return key;
}

enum class Direction { decrypt, encrypt };

/// AES-256-GCM. Encrypting fills in `tag`; decrypting checks it.
QByteArray runGcm(Direction direction, QByteArrayView input, const QString& name, const QByteArray& key,
                  QByteArrayView nonce, QByteArray& tag)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    EVP_CIPHER_CTX* context = owner.get();
    const bool encrypts = direction == Direction::encrypt;
    const QByteArray authenticated = name.toUtf8();
    // GCM adds no padding, so the output is exactly as long as the input.
    QByteArray output(input.size(), '\0');
    int written = 0;
    // The order matters: the name goes in before the data, with no output buffer; the expected tag
    // is set before the final step when decrypting, and the new one read after it when encrypting.
    // OpenSSL counts in int, so a longer input is refused rather than cut. When decrypting, the
    // output is filled before the tag is checked, and the throw keeps unverified bytes from the
    // caller.
    require(context && key.size() == keyBytes && std::in_range<int>(input.size())
                && EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, readable(key), readable(nonce), encrypts) == 1
                && EVP_CipherUpdate(context, nullptr, &written, readable(authenticated), lengthOf(authenticated)) == 1
                && EVP_CipherUpdate(context, writable(output), &written, readable(input), lengthOf(input)) == 1
                && (encrypts || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, tagBytes, tag.data()) == 1)
                && EVP_CipherFinal_ex(context, writable(output) + output.size(), &written) == 1
                && (!encrypts || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, tagBytes, tag.data()) == 1),
            Kind::badBlob);
    return output;
}

} // namespace

Failure::Failure(Kind kind)
    : Error(kind == Kind::derivation ? u"The sync keys could not be derived safely from the account's key settings."_s
                                     : u"A synced file is damaged, or was sealed with another key."_s)
    , m_kind(kind)
{}

Keys deriveKeys(const QString& password, const QString& saltHex, qint64 iterations)
{
    // Text that is not hex becomes an empty salt, which the size check below refuses.
    const QByteArray salt = bytesFromHex(saltHex).value_or(QByteArray());
    // A count of 600,000 passes and 599,999 does not. The upper bound also keeps the cast to int
    // below from losing anything.
    require(salt.size() >= minSaltBytes && iterations >= minIterations && iterations <= maxIterations,
            Kind::derivation);

    // An "é" may arrive as one code point or as a letter and an accent. Composing it first gives
    // the same bytes, and so the same keys, on every device.
    const QByteArray secret = password.normalized(QString::NormalizationForm_C).toUtf8();
    QByteArray master(keyBytes, '\0');
    // Clears the master secret on every way out, a throw included, but only after the return value
    // has been built from it.
    const auto wipe = qScopeGuard([&master] { OPENSSL_cleanse(master.data(), keyBytes); });
    require(PKCS5_PBKDF2_HMAC(secret.constData(), lengthOf(secret), readable(salt), lengthOf(salt),
                              static_cast<int>(iterations), EVP_sha256(), keyBytes, writable(master))
                == 1,
            Kind::derivation);
    return {.authHex = hex(expandKey(master, authKeyLabel)), .enc = expandKey(master, fileKeyLabel)};
}

QString seal(const QByteArray& plaintext, const QString& name, const QByteArray& key)
{
    // Each call needs a fresh nonce, since GCM loses its protection when one is used twice with
    // the same key.
    const QByteArray nonce = randomBytes(nonceBytes);
    QByteArray tag(tagBytes, '\0');
    const QByteArray ciphertext = runGcm(Direction::encrypt, plaintext, name, key, nonce, tag);
    return QString::fromLatin1((nonce + ciphertext + tag).toBase64());
}

QByteArray open(const QString& blob, const QString& name, const QByteArray& key)
{
    const QByteArray body = bytesFromBase64(blob).value_or(QByteArray());
    // An empty file seals to 28 bytes, 12 of nonce and 16 of tag. Anything shorter is refused
    // here, before the slices below that need that many.
    require(body.size() >= nonceBytes + tagBytes, Kind::badBlob);
    QByteArray tag = body.last(tagBytes);
    // For a body of 100 bytes this leaves the 72 in the middle. It is a view into body, which must
    // stay alive and unchanged until runGcm() returns.
    const QByteArrayView ciphertext = QByteArrayView(body).sliced(nonceBytes).chopped(tagBytes);
    return runGcm(Direction::decrypt, ciphertext, name, key, body.first(nonceBytes), tag);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString randomHex(int byteCount)
{
    return hex(randomBytes(byteCount));
}

QString sha256Hex(const QByteArray& bytes)
{
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(readable(bytes), static_cast<size_t>(bytes.size()), writable(digest));
    return hex(digest);
}

std::optional<QByteArray> bytesFromHex(const QString& text)
{
    // Encoding the result again exposes whatever fromHex() skipped: "ab-cd" comes back as "abcd"
    // and is refused. Lowering the case first lets upper-case digits pass, as toHex() writes lower
    // case. Empty text passes as zero bytes.
    const QByteArray digits = text.toLatin1().toLower();
    QByteArray bytes = QByteArray::fromHex(digits);
    return bytes.toHex() == digits ? std::optional(std::move(bytes)) : std::nullopt;
}

std::optional<QByteArray> bytesFromBase64(const QString& text)
{
    const QByteArray letters = text.toLatin1();
    QByteArray bytes = QByteArray::fromBase64(letters);
    // Padding must be exact too: "QQ" decodes, but comes back as "QQ==" and is refused.
    return bytes.toBase64() == letters ? std::optional(std::move(bytes)) : std::nullopt;
}

} // namespace corvantine::SyncCrypto
