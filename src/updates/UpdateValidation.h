#pragma once

#include "updates/AppRelease.h"

#include <QUrl>

/// Decides whether the bytes of the release feed can be trusted. The public key is the only trust anchor.
namespace corvantine::UpdateValidation {

constexpr qint64 maxFeedBytes = 64'000;
inline const QString tooLargeText = u"Update metadata is too large."_s;

class Failure : public Error
{
public:
    using Error::Error;
};

/// The release in a feed that was signed with `publicKey` (Ed25519, in Base64) and whose downloads are on `server`.
/// Throws Failure, or Json::CodingError for what is no envelope or no release. Nothing unsigned is read.
AppRelease release(const QByteArray& feed, const QString& publicKey, const QUrl& server);

/// Compares by number. False unless both are of the form 1.2.3.
bool isNewer(const QString& version, const QString& than);

} // namespace corvantine::UpdateValidation
