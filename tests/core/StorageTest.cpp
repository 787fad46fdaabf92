/*
 * Checks the file store and the credentials kept on top of it: permissions, failed writes, and the
 * rule that a file which could not be read is never overwritten but set aside under a numbered
 * name. Tests damage or block files directly and then go through the store.
 */
#include "support/Rig.h"

#include <sys/resource.h>

namespace corvantine {
namespace {

struct StorageTest : testing::Test, Rig {
    const QString name = u"numbers.json"_s;
};

TEST_F(StorageTest, FilesArePrivate)
{
    ASSERT_TRUE(storage.save(name, QList{1, 2}));
    EXPECT_EQ(storage.load<QList<int>>(name), (QList{1, 2}));
    EXPECT_EQ(modeOf(home.filePath(u"Library/Application Support/Corvantine"_s)), 0700);
    EXPECT_EQ(modeOf(storage.path(name)), 0600);
}

TEST_F(StorageTest, EveryUnreadableFileIsKeptUnderANameOfItsOwn)
{
    EXPECT_FALSE(storage.setAsideAs(name));
    // One is broken JSON, the other valid JSON of the wrong type. Both are kept, and the number
    // rises so that the second does not replace the first.
    for (const char* damaged : {"[1,", "[\"two\"]"}) {
        writeFile(name, damaged);
        EXPECT_FALSE(storage.load<QList<int>>(name));
        ASSERT_TRUE(storage.save(name, QList{3}));
    }
    EXPECT_EQ(readFile(name + u".unreadable-1"_s), "[1,");
    EXPECT_EQ(readFile(name + u".unreadable-2"_s), "[\"two\"]");
    EXPECT_EQ(storage.setAsideAs(name), name + u".unreadable-2"_s);
}

TEST_F(StorageTest, AFileThatWillNotOpenStaysInPlaceUntilAWriteNeedsIt)
{
    const auto loadWithoutDescriptors = [this] {
        rlimit usual{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &usual), 0);
        // With a soft limit of 0 no file can be opened. The hard limit is kept, as the usual one
        // could otherwise not be restored.
        const rlimit none{0, usual.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
        const bool loaded = storage.load<QList<int>>(name).has_value();
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &usual), 0);
        // Checked only after the limit is restored, so that a failure can be reported normally.
        EXPECT_FALSE(loaded);
    };
    writeFile(name, "[1]");
    ASSERT_TRUE(storage.load<QList<int>>(name));
    loadWithoutDescriptors();
    EXPECT_EQ(storage.load<QList<int>>(name), QList{1});

    // The last load failed, so the save cannot know what it would replace and moves the file away
    // first.
    loadWithoutDescriptors();
    ASSERT_TRUE(storage.save(name, QList{2}));
    EXPECT_EQ(readFile(name + u".unreadable-1"_s), "[1]");
}

TEST_F(StorageTest, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    ASSERT_TRUE(storage.save(name, QList{1.5}));
    // JSON has no form for NaN, so the save is refused.
    EXPECT_FALSE(storage.save(name, QList{qQNaN()}));
    blockWrites(name);
    EXPECT_FALSE(storage.save(name, QList{2.5}));
    EXPECT_THAT(storage.writeError(), HasText("numbers.json"));
    EXPECT_EQ(readFile(name), "[1.5]");

    allowWrites(name);
    EXPECT_TRUE(storage.save(name, QList{2.5}));
    EXPECT_TRUE(storage.writeError().isEmpty());
}

TEST_F(StorageTest, TheVaultNeverCarriesTheAccessToken)
{
    ASSERT_TRUE(keychain.set(Keychain::accessTokenKey, u"local"_s));
    ASSERT_TRUE(keychain.set(u"b"_s, u"2"_s));
    ASSERT_TRUE(keychain.set(u"a"_s, u"1"_s));
    // The access token is left out, and the keys are sorted although b was set first.
    EXPECT_EQ(keychain.syncableJSON(), R"({"a":"1","b":"2"})");

    // Replaces the synced entries as a whole, so a and b go. The incoming access token is ignored
    // and the local one stays.
    ASSERT_TRUE(keychain.replaceSynced({{u"c"_s, u"3"_s}, {Keychain::accessTokenKey, u"foreign"_s}}));
    EXPECT_EQ(keychain.get(Keychain::accessTokenKey), u"local"_s);
    EXPECT_EQ(keychain.syncableJSON(), R"({"c":"3"})");

    ASSERT_TRUE(keychain.set(Keychain::accessTokenKey, QString()));
    ASSERT_TRUE(keychain.replaceSynced({{Keychain::accessTokenKey, u"foreign"_s}}));
    EXPECT_FALSE(keychain.get(Keychain::accessTokenKey));
}

TEST_F(StorageTest, MissingOrUnreadableCredentialsGiveNoVault)
{
    EXPECT_FALSE(keychain.syncableJSON());
    // The number under b makes the whole file unreadable, so a is not returned either.
    writeFile(Keychain::fileName, R"({"a":"1","b":2})");
    EXPECT_FALSE(keychain.syncableJSON());
    EXPECT_FALSE(keychain.get(u"a"_s));
    // Even a removal is a write, so the damaged file is set aside first. With no entries left
    // there is no vault, rather than an empty one.
    ASSERT_TRUE(keychain.set(u"a"_s, std::nullopt));
    EXPECT_FALSE(keychain.syncableJSON());
    EXPECT_EQ(readFile(Keychain::fileName + u".unreadable-1"_s), R"({"a":"1","b":2})");
}

} // namespace
} // namespace corvantine
