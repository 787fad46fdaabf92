/*
 * Pins down the formats that sync shares with the server and with other implementations: key
 * derivation, sealed blobs, normalized dates, the manifest and the server address. The tests call
 * static functions with fixed input, so they need no server, device or clock. Most of the cases
 * are near misses, input that a lenient parser would let through.
 */
#include "support/Rig.h"
#include "sync/SyncAPI.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncFiles.h"

namespace corvantine {
namespace {

const QString countingSalt = u"000102030405060708090a0b0c0d0e0f"_s;

TEST(SyncCrypto, DerivesTheKeysOfOtherImplementationsFromADecomposedPassword)
{
    // From Python's hashlib and hmac, for the precomposed "café horse 42!".
    const auto keys = SyncCrypto::deriveKeys(u"cafe\u0301 horse 42!"_s, countingSalt.toUpper(), 600'000);
    EXPECT_EQ(keys.authHex, u"72a1439d6199446a761cede74650be158292cec9d0b796982ce6d472ec804c02"_s);
    EXPECT_EQ(SyncCrypto::hex(keys.enc), u"aa2ba4e0abee379acb9813fae49b20cf2357fc1630429b0f213a1264e3ee41c7"_s);
}

TEST(SyncCrypto, RefusesKeySettingsThatWouldWeakenOrStall)
{
    // Cut to 32 bits, the third count would read as 600'000 and pass. The salts are a byte short,
    // half a byte long, and followed by letters that are not hex, which QByteArray::fromHex would
    // skip, leaving the good salt.
    const QList<PreloginReply> refused{{countingSalt, 599'999},
                                       {countingSalt, 10'000'001},
                                       {countingSalt, (1LL << 32) + 600'000},
                                       {countingSalt.chopped(2), 600'000},
                                       {countingSalt + u'0', 600'000},
                                       {countingSalt + u"zz"_s, 600'000}};
    for (const auto& [salt, iterations] : refused)
        EXPECT_THROW(SyncCrypto::deriveKeys(u"x"_s, salt, iterations), SyncCrypto::Failure) << salt << iterations;
}

TEST(SyncCrypto, OpensAPublishedVectorLaidOutAsNonceCiphertextTag)
{
    // Test case 14 of McGrew and Viega, "The Galois/Counter Mode of Operation".
    const QByteArray body =
        QByteArray(12, '\0') + QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(SyncCrypto::open(QString::fromLatin1(body.toBase64()), {}, QByteArray(32, '\0')), QByteArray(16, '\0'));
}

TEST(SyncCrypto, ABlobOpensOnlyUntouchedUnderItsOwnNameAndKey)
{
    const QByteArray key(32, 'k');
    const QString name = u"vault"_s;
    const QString blob = SyncCrypto::seal("secret", name, key);
    EXPECT_EQ(SyncCrypto::open(blob, name, key), "secret");
    // Equal input must not give an equal blob, since a nonce used twice under one key breaks GCM.
    EXPECT_NE(SyncCrypto::seal("secret", name, key), blob);
    EXPECT_EQ(SyncCrypto::open(SyncCrypto::seal({}, name, key), name, key), QByteArray());

    EXPECT_THROW(SyncCrypto::open(blob, u"paper-account.json"_s, key), SyncCrypto::Failure);
    EXPECT_THROW(SyncCrypto::open(blob, name, QByteArray(32, 'j')), SyncCrypto::Failure);
    // 36 characters of Base64 hold 27 bytes, one fewer than a nonce and a tag need. The line break
    // would be skipped by Qt's default decoding, so the decoder has to be strict.
    for (const QString& damaged : {QString(), blob.left(36), blob.chopped(1), QString(blob).insert(4, u'\n')})
        EXPECT_THROW(SyncCrypto::open(damaged, name, key), SyncCrypto::Failure) << damaged;

    const QByteArray body = QByteArray::fromBase64(blob.toLatin1());
    // One bit is flipped in each byte in turn, through nonce, ciphertext and tag. The result is
    // encoded again as proper Base64, so the refusal comes from authentication and not from
    // decoding.
    for (qsizetype index = 0; index < body.size(); ++index) {
        QByteArray flipped = body;
        flipped[index] = static_cast<char>(flipped[index] ^ 1);
        EXPECT_THROW(SyncCrypto::open(QString::fromLatin1(flipped.toBase64()), name, key), SyncCrypto::Failure);
    }
}

TEST(SyncFiles, DropsFractionsFromUtcTimesOnly)
{
    EXPECT_EQ(SyncFiles::normalizeDates("2025-01-02T03:04:05.678Z é T03:04:05.123456789Z"),
              "2025-01-02T03:04:05Z é T03:04:05Z");
    // Kept as they are: no fraction, an offset in place of Z, ten digits where nine are still
    // dropped, text that is not UTF-8 (although its time would match), and a number without a
    // time.
    for (const char* kept : {"T03:04:05Z", "T03:04:05.5+01:00", "T03:04:05.1234567890Z", "\xff T03:04:05.1Z", "1.5Z"})
        EXPECT_EQ(SyncFiles::normalizeDates(kept), kept);
}

TEST(SyncManifest, KeepsOnlySyncedNamesEachAtItsHighestVersion)
{
    // The highest version, 7, stands between 2 and 3, so neither the first nor the last entry wins
    // by its place. The other two names are not synced, and one would lead out of the folder if
    // used as a path.
    const Manifest manifest = Manifest::parse(R"({"lease":{"held":true,"stale":false},"files":[
        {"name":"vault","version":2},{"name":"../credentials.json","version":1},{"name":"sync-session.json","version":1},
        {"name":"vault","version":7},{"name":"vault","version":3}]})");
    EXPECT_EQ(manifest.files, (QList<RemoteFile>{{u"vault"_s, 7}}));
    // A lease without "stale" is an error, not read as false.
    EXPECT_THROW(Manifest::parse(R"({"lease":{"held":true},"files":[]})"), Json::CodingError);
}

TEST(SyncEndpoint, TheVariableReplacesTheHostOrIsAnErrorButNeverFallsBack)
{
    const QString builtIn = u"https://sync.example/corvantine-sync"_s;
    // A bare host, with or without the slash, gets the path /corvantine-sync, and an address that
    // has it is left alone.
    for (const QString& setting : {builtIn, u"https://sync.example"_s, u"https://sync.example/"_s})
        EXPECT_EQ(SyncEndpoint::resolve(setting, {}).baseURL().toString(), builtIn);
    EXPECT_THAT(SyncEndpoint::resolve({}, {}).problem(), testing::Optional(HasText("not configured")));

    // The variable's address is taken as it stands, with no path added. Plain http passes for this
    // machine only.
    for (const QString& safe : {u"https://other.example/s"_s, u"http://127.0.0.1:8080"_s, u"http://localhost/s"_s})
        EXPECT_EQ(SyncEndpoint::resolve(builtIn, safe).baseURL().toString(), safe);
    // Set but empty is an error, unlike not set. 127.0.0.1.example only begins like the loopback
    // address and is another host.
    for (const QString& unsafe : {QString(), u"http://other.example"_s, u"http://127.0.0.1.example"_s, u"example"_s,
                                  u"file:///tmp"_s, u"https://other.example/?a"_s}) {
        const SyncEndpoint endpoint = SyncEndpoint::resolve(builtIn, unsafe);
        EXPECT_THAT(endpoint.problem(), testing::Optional(HasText("CORVANTINE_SYNC_URL"))) << unsafe;
        EXPECT_TRUE(endpoint.baseURL().isEmpty());
    }
}

} // namespace
} // namespace corvantine
