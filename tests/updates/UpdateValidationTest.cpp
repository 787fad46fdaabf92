#include "updates/UpdateValidation.h"

#include "standins/StandInUpdateServer.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct UpdateFeed : testing::Test, Rig {
    StandInSyncServer accounts{clock};
    StandInUpdateServer signer{clock, accounts};
    const QString macUrl = u"https://updates.example/trades/updates/download/corvantine-mac"_s;
    const QJsonObject artifact{{u"url"_s, macUrl}, {u"sha256"_s, QString(64, u'a')}, {u"size"_s, 1}};

    QByteArray feedWith(const QString& key, const QJsonValue& value) const
    {
        QJsonObject release = signer.release();
        // Both platforms get a valid artifact before the key is written, so a key of "macos" or
        // "windows" replaces just that one.
        release[u"macos"] = release[u"windows"] = artifact;
        release[key] = value;
        return signer.signedFeed(Json::serialize(release));
    }

    // Only Error becomes text; another exception fails the test. Without a key the signer's own is
    // used, while an empty string still counts as a given key.
    QString verdict(const QByteArray& feed, const std::optional<QString>& key = {}) const
    {
        try {
            return UpdateValidation::release(feed, key.value_or(signer.publicKey()), QUrl(u"https://updates.example"_s))
                .version;
        } catch (const Error& error) {
            return error.message();
        }
    }
};

TEST_F(UpdateFeed, NothingIsReadBeforeItsSignatureHolds)
{
    const QByteArray feed = feedWith(u"version"_s, u"10.20.30"_s);
    // Padding with spaces leaves the JSON valid, so only the byte count differs: 64,000 is
    // accepted and 64,001 is not.
    EXPECT_EQ(verdict(feed.leftJustified(64'000)), u"10.20.30"_s);
    EXPECT_EQ(verdict(feed.leftJustified(64'001)), u"Update metadata is too large."_s);

    const QString unverified = u"Update signature could not be verified."_s;
    const auto envelope = Json::decode<QJsonObject>(feed);
    for (const QStringView member : {u"payload", u"signature"}) {
        const QString text = envelope[member].toString();
        for (const QString& tampered : {u"AAAA"_s + text.mid(4), text.mid(4), text + u'\n', QString()}) {
            QJsonObject changed = envelope;
            changed[member] = tampered;
            EXPECT_EQ(verdict(Json::serialize(changed)), unverified) << tampered;
        }
    }
    for (const QString& key : {StandInUpdateServer(clock, accounts).publicKey(), u"AAAA"_s, u"?"_s, u""_s})
        EXPECT_EQ(verdict(feed, key), unverified) << key;

    EXPECT_EQ(verdict("{}"), u"payload: missing"_s);
    EXPECT_EQ(verdict(feedWith(u"notes"_s, 1)), u"notes: expected a text"_s);
}

TEST_F(UpdateFeed, RefusesMalformedVersions)
{
    // The last entry has three parts in Arabic-Indic digits, which a Unicode-aware digit test
    // would let through.
    for (const char* version : {"1.2", "1.2.3.4", "1.2.x", "v1.2.3", "1.2.3\n", "١.٢.٣"})
        EXPECT_EQ(verdict(feedWith(u"version"_s, QString::fromUtf8(version))), u"Invalid update version."_s) << version;
}

TEST_F(UpdateFeed, RefusesADownloadOfEitherPlatformThatIsNotExactlyOurs)
{
    // The part must occur in macUrl, or the URL stays valid. Replacing ".example" with
    // ".example@evil" makes "evil" the host and turns the expected host into user information.
    const auto url = [this](const char* part, const char* with) {
        return QString(macUrl).replace(QLatin1StringView(part), QLatin1StringView(with));
    };
    const QList<std::pair<QStringView, QJsonValue>> faults{
        {u"url", url("https", "http")},
        {u"url", url("https", "HTTPS")},
        {u"url", url(".example", ".example.evil")},
        {u"url", url(".example", ".example@evil")},
        {u"url", url(".example", ".example:8443")},
        {u"url", url("-mac", "-linux")},
        {u"url", url("-mac", "-mac?")},
        {u"url", url("-mac", "-mac#a")},
        {u"sha256", QString(64, u'A')},
        {u"sha256", QString(63, u'a')},
        {u"sha256", QString(65, u'a')},
        {u"size", 0},
        {u"size", 500'000'001},
    };
    for (const auto& [key, value] : faults) {
        QJsonObject faulty = artifact;
        faulty[key] = value;
        // The other platform keeps its valid artifact, so both entries have to be checked,
        // whichever one is wanted.
        for (const QString& platform : {u"macos"_s, u"windows"_s})
            EXPECT_EQ(verdict(feedWith(platform, faulty)), u"Invalid update download."_s) << value.toString();
    }
    QJsonObject largest = artifact;
    largest[u"size"] = 500'000'000;
    EXPECT_EQ(verdict(feedWith(u"macos"_s, largest)), u"1.0.0"_s);
}

TEST(UpdateVersions, CompareByNumber)
{
    EXPECT_TRUE(UpdateValidation::isNewer(u"1.10.0"_s, u"1.9.9"_s));
    EXPECT_TRUE(UpdateValidation::isNewer(u"2.0.0"_s, u"1.99.99"_s));
    // None is newer than 1.2.0: the list includes an older version, one with two parts and a
    // number too large for 64 bits.
    for (const QString& version : {u"1.02.0"_s, u"1.1.9"_s, u"2.0"_s, u"99999999999999999999.0.0"_s})
        EXPECT_FALSE(UpdateValidation::isNewer(version, u"1.2.0"_s)) << version;
    EXPECT_FALSE(UpdateValidation::isNewer(u"2.0.0"_s, u"1.2"_s));
}

} // namespace
} // namespace corvantine
