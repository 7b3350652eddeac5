// A dictionary written as journal records beside its archive: growing it one entry at a time
// writes bytes in proportion to the entries, and every reading gets the whole map back, also after
// a write cut short or a journal left behind by an older archive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/foundation/file_manager.h"
#include "storage/JournaledDictionary.h"
#include "support/sandbox_fixture.h"

namespace {

class JournaledDictionaryTest : public SandboxFixture {
protected:
    std::string path() const { return home() + "/map.plist"; }
    JournaledDictionary open() const { return JournaledDictionary(path(), {{}, 1}); }

    std::int64_t sizeOf(const std::string& file) const { return platform::fs::fileSize(file).value_or(0); }

    static std::string key(int i) { return "asset-" + std::to_string(i); }
    static platform::Value value(int i) { return platform::Value("md5-of-" + std::to_string(i * 7919)); }
};

TEST_F(JournaledDictionaryTest, GrowingOneEntryAtATimeWritesLinearBytesAndReadsBackWhole) {
    auto map = open();
    platform::Dictionary whole = map.load();
    ASSERT_TRUE(whole.empty());
    // Bytes written: the archive each time it is written whole, and each journal append.
    std::int64_t written = 0, wholeWrites = 0;
    constexpr int kEntries = 2000;
    for (int i = 0; i < kEntries; ++i) {
        whole.set(key(i), value(i));
        const auto archiveBefore = platform::fs::modificationDate(path());
        const std::int64_t journalBefore = sizeOf(map.journalPath());
        ASSERT_TRUE(map.write(whole, platform::Dictionary{{key(i), value(i)}}));
        if (platform::fs::modificationDate(path()) != archiveBefore) {
            EXPECT_FALSE(platform::fs::exists(map.journalPath()));
            written += sizeOf(path());
            ++wholeWrites;
        } else {
            EXPECT_GT(sizeOf(map.journalPath()), journalBefore);
            written += sizeOf(map.journalPath()) - journalBefore;
        }
    }
    const std::int64_t archived = sizeOf(path());
    // All writes together stay within a small multiple of the map, where rewriting the map every
    // time would write about kEntries / 2 times as much.
    EXPECT_LT(written, 12 * archived) << wholeWrites << " whole writes";
    EXPECT_LT(wholeWrites, 20);

    const auto again = open().load();
    EXPECT_EQ(again, whole);
    EXPECT_EQ(again.size(), static_cast<std::size_t>(kEntries));
}

TEST_F(JournaledDictionaryTest, ChangesAndRemovalsSurviveACutRecordAndAStaleJournal) {
    auto map = open();
    platform::Dictionary whole = map.load();
    for (int i = 0; i < 50; ++i) whole.set(key(i), value(i));
    ASSERT_TRUE(map.write(whole, whole));   // the first write archives the whole map
    ASSERT_FALSE(platform::fs::exists(map.journalPath()));

    whole.set(key(1), platform::Value("changed"));
    whole.remove(key(2));
    ASSERT_TRUE(map.write(whole, platform::Dictionary{{key(1), platform::Value("changed")}, {key(2), platform::Value()}}));
    ASSERT_TRUE(platform::fs::exists(map.journalPath()));
    EXPECT_EQ(open().load(), whole);

    // A record cut short (the app killed while appending) is dropped, and later records follow the
    // good ones.
    const std::int64_t good = sizeOf(map.journalPath());
    whole.set(key(3), platform::Value("three"));
    ASSERT_TRUE(map.write(whole, platform::Dictionary{{key(3), platform::Value("three")}}));
    ASSERT_EQ(::truncate(map.journalPath().c_str(), static_cast<off_t>(sizeOf(map.journalPath()) - 3)), 0);
    whole.set(key(3), value(3));   // the cut change is lost
    auto reopened = open();
    EXPECT_EQ(reopened.load(), whole);
    EXPECT_EQ(sizeOf(reopened.journalPath()), good);
    whole.set(key(4), platform::Value("four"));
    ASSERT_TRUE(reopened.write(whole, platform::Dictionary{{key(4), platform::Value("four")}}));
    EXPECT_EQ(open().load(), whole);

    // A journal that follows an earlier archive is not applied to a newer one.
    const auto staleJournal = platform::fs::readFile(reopened.journalPath());
    ASSERT_TRUE(staleJournal);
    whole.set(key(1), platform::Value("newest"));
    ASSERT_TRUE(reopened.writeWhole(whole));
    ASSERT_TRUE(platform::fs::writeAtomically(reopened.journalPath(), *staleJournal));
    EXPECT_EQ(open().load(), whole);
    EXPECT_FALSE(platform::fs::exists(reopened.journalPath()));
}

// A journal that refuses writes (here one on a full device) cannot be cut back either: the map is
// archived whole instead and the log says what failed. When the archive is refused too, the write
// says so, and a later write stores the map whole, with the earlier changes.
TEST_F(JournaledDictionaryTest, AJournalThatRefusesWritesIsLoggedAndTheMapArchivedWhole) {
    auto map = open();
    platform::Dictionary whole = map.load();
    for (int i = 0; i < 20; ++i) whole.set(key(i), value(i));
    ASSERT_TRUE(map.write(whole, whole));
    ASSERT_EQ(::symlink("/dev/full", map.journalPath().c_str()), 0);

    whole.set(key(1), platform::Value("changed"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.write(whole, platform::Dictionary{{key(1), platform::Value("changed")}}));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(map.journalPath() + ": refused"), std::string::npos) << log;
    EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
    EXPECT_NE(log.find("cutting it back to"), std::string::npos) << log;
    EXPECT_EQ(open().load(), whole);

    // The archive refused as well: a directory stands where it is renamed to.
    ASSERT_EQ(::symlink("/dev/full", map.journalPath().c_str()), 0);
    const auto before = platform::fs::readFile(path());
    ASSERT_TRUE(before);
    ASSERT_TRUE(platform::fs::removeItem(path()));
    ASSERT_TRUE(platform::fs::createDirectory(path() + "/in-the-way"));
    whole.set(key(2), platform::Value("two"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(map.write(whole, platform::Dictionary{{key(2), platform::Value("two")}}));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path() + ": the map of 20 entries cannot be archived"), std::string::npos) << log;

    ASSERT_TRUE(platform::fs::removeItem(path()));
    ASSERT_TRUE(platform::fs::writeAtomically(path(), *before));
    whole.set(key(3), platform::Value("three"));
    ASSERT_TRUE(map.write(whole, platform::Dictionary{{key(3), platform::Value("three")}}));
    EXPECT_EQ(open().load(), whole);
}

}  // namespace
