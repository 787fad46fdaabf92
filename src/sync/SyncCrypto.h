#pragma once

#include "core/Error.h"

#include <optional>

/// The cryptography of account sync. One password gives two keys: the server is shown the first and can open nothing
/// with it; the second never leaves the device and seals every file.
namespace corvantine::SyncCrypto {

/// What a new account uses, and the least that a server may ask for.
constexpr qint64 minIterations = 600'000;
constexpr qint64 maxIterations = 10'000'000;
constexpr qsizetype minSaltBytes = 16;
constexpr qsizetype keyBytes = 32;

struct Keys {
    /// The authentication key, which stands in for the password at the server.
    QString authHex;
    /// The file key.
    QByteArray enc;

    bool operator==(const Keys&) const = default;
};

class Failure : public Error
{
public:
    enum class Kind { derivation, badBlob };

    explicit Failure(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// Slow by design: run it on a worker. The salt and the count come from the server, so ones that would weaken or stall
/// the derivation are refused.
Keys deriveKeys(const QString& password, const QString& saltHex, qint64 iterations);

/// Base64 of nonce, ciphertext and tag (AES-256-GCM). The name is authenticated, so a blob opens under no other.
QString seal(const QByteArray& plaintext, const QString& name, const QByteArray& key);
QByteArray open(const QString& blob, const QString& name, const QByteArray& key);

/// Lower case.
QString hex(const QByteArray& bytes);
QString randomHex(int byteCount);
QString sha256Hex(const QByteArray& bytes);

/// Unlike Qt's own, these two skip nothing: one stray character refuses the text.
std::optional<QByteArray> bytesFromHex(const QString& text);
std::optional<QByteArray> bytesFromBase64(const QString& text);

} // namespace corvantine::SyncCrypto
