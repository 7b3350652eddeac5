#include "CmnLib/ObjectHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

TEST(DeallocBlocksTest, RunEachBlockOnceInOrderWhenDestroyed) {
    std::vector<int> ran;
    {
        DeallocBlocks blocks;
        blocks.addDeallocBlock([&] { ran.push_back(1); });
        blocks.addDeallocBlock([&] { ran.push_back(2); });
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(DeallocBlocksTest, HandlerRunsItsCurrentBlock) {
    int ran = 0;
    {
        DeallocHandler handler([&] { ran += 1; });
        handler.setTheBlock([&] { ran += 10; });
        ASSERT_TRUE(handler.theBlock());
    }
    EXPECT_EQ(ran, 10);
}

bool mapsMention(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find(path) != std::string::npos;
}

class MappedFileTest : public SandboxFixture {};

TEST_F(MappedFileTest, MapsTheWholeFileUntilReleased) {
    const std::string path = fs::join(home(), "mapped.bin");
    const std::string contents(10000, 'm');
    ASSERT_TRUE(fs::writeAtomically(path, std::string_view(contents)));
    auto mapping = dataWithContentsOfReallyMappedFile(path);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping->bytes()), mapping->size()), contents);
    EXPECT_TRUE(mapsMention(path));
    mapping.reset();
    EXPECT_FALSE(mapsMention(path));
}

TEST_F(MappedFileTest, EmptyOrMissingFilesGiveNothing) {
    const std::string empty = fs::join(home(), "empty.bin");
    ASSERT_TRUE(fs::writeAtomically(empty, std::string_view()));
    EXPECT_EQ(dataWithContentsOfReallyMappedFile(empty), nullptr);
    EXPECT_EQ(dataWithContentsOfReallyMappedFile(fs::join(home(), "missing.bin")), nullptr);
}

TEST(SyncArrayTest, SnapshotIsTakenUnderTheArraysLock) {
    LockedArray<int> array;
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            std::lock_guard lock(array.mutex);
            array.items.push_back(i);
        }
    });
    for (int i = 0; i < 200; ++i) {
        const auto snapshot = syncArrayWithArray(array);
        for (std::size_t k = 0; k < snapshot.size(); ++k) ASSERT_EQ(snapshot[k], static_cast<int>(k));
    }
    writer.join();
    EXPECT_EQ(syncArrayWithArray(array).size(), 2000u);
}

class ArchivedArrayTest : public SandboxFixture {};

TEST_F(ArchivedArrayTest, RoundTripsAndRejectsOtherRoots) {
    const std::string path = fs::join(home(), "list.archive");
    const platform::Array array{"splash", 3, platform::Dictionary{{"url", "http://x"}}};
    ASSERT_TRUE(writeToArchiveFile(array, path, true));
    EXPECT_EQ(arrayWithContentsOfArchiveFile(path), array);

    ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(path, platform::Dictionary{{"k", "v"}}));
    EXPECT_TRUE(arrayWithContentsOfArchiveFile(path).empty());
    ASSERT_TRUE(fs::writeAtomically(path, std::string_view("not an archive")));
    EXPECT_TRUE(arrayWithContentsOfArchiveFile(path).empty());
    EXPECT_TRUE(arrayWithContentsOfArchiveFile(fs::join(home(), "missing")).empty());
}

}  // namespace
