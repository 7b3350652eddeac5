// Starring and the starred lists against the emulator.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/files_test_support.h"

namespace {

using filelisttest::idsOf;
using filestest::errorCodeOf;
using filestest::idNamed;
using Ids = std::vector<std::int64_t>;

class StarFileManagerTest : public filelisttest::EmulatorSuite {
protected:
    void SetUp() override {
        EmulatorSuite::SetUp();
        // The sort type is kept by the shared instance and outlives the test, which is why
        // TearDown sets it back to 1 for the tests that follow.
        FileSystemManager::instance().saveGlobalSortType(5);   // by name, ascending
        // Read after the base class has set up, because the listing and the folder id come from
        // the running emulator. The tests look up ids by name in this copy.
        big_ = filestest::listOnServer(folderId("Big"));
    }
    void TearDown() override {
        EmulatorSuite::TearDown();
        FileSystemManager::instance().saveGlobalSortType(1);
    }

    std::int64_t big(const char* name) { return idNamed(big_, name); }

    // Stars (or unstars) through the manager and waits for the answer's notification.
    std::int64_t star(StarFileManager& stars, std::int64_t id, bool on = true) {
        const char* name = on ? SETSTARFILENOTIFICATION : CANCELSTARFILENOTIFICATION;
        // Counted before the call, so an answer that comes at once is not missed; the wait is then
        // for one more than before, and earlier answers of the same name do not end it.
        const std::size_t before = notes.count(name);
        if (on) stars.setStarFileManager(id);
        else stars.cancelStarFileManager(id);
        EXPECT_TRUE(notes.waitFor(name, before + 1));
        const auto all = notes.named(name);
        // The notification names the file it is about on failure too, which lets the offline case
        // use this helper unchanged.
        EXPECT_EQ(all.back().userInfo.at(STARFILEVALUE).toInt(), id);
        return errorCodeOf(all.back().userInfo, STARFILEERROR);
    }

    Ids storedIds(StarFileManager& stars, std::int64_t kind) {
        // Gives an empty list both when nothing was loaded and when the stored list has no
        // entries. Where the difference matters, tests ask storedList directly.
        const auto stored = stars.storedList(kind);
        return stored ? idsOf(stored->fileList) : Ids{};
    }

    filestest::Notes notes{SETSTARFILENOTIFICATION, CANCELSTARFILENOTIFICATION, GETSTARFILELISTNOTIFICATION};
    CAFileList big_;
};

// Stars stay on the server for the suite's emulator: one suite per test.
class StarPagesTest : public StarFileManagerTest {};
class StarFailureTest : public StarFileManagerTest {};
class StarFirstTest : public StarFileManagerTest {};
class StarKindsTest : public StarFileManagerTest {};
class StarMemoryTest : public StarFileManagerTest {};

TEST_F(StarPagesTest, APageRepeatingAnEntryKeepsItOnceAtItsNewPlace) {
    auto& facade = FileSystemManager::instance();
    auto stars = std::make_shared<StarFileManager>(facade.helper());
    star(*stars, big("big001.txt"));
    star(*stars, big("big004.txt"));

    // Page 1 with two entries a page, kind 0 and sort type 15, which goes to the server as field
    // type 1, ascending.
    facade.getStarFileList(1, 2, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION));
    EXPECT_EQ(lastParam("orderFieldType"), "1");
    EXPECT_EQ(lastParam("orderOrietation"), "ASC");
    auto page = notes.named(GETSTARFILELISTNOTIFICATION).back().userInfo.at(STARFILEVALUE)
                    .asObject<CARespGetStarFileList>();
    ASSERT_TRUE(page);
    EXPECT_EQ(idsOf(page->fileList), (Ids{big("big001.txt"), big("big004.txt")}));

    // Two entries sort in between: page 2 now holds big003 and big004.
    star(*stars, big("big002.txt"));
    star(*stars, big("big003.txt"));
    // The store holds 001 and 004, and page 2 brings 003 and 004. The old 004 is taken out and the
    // page put at the end, giving 001, 003, 004. 002 is missing because it now lies on page 1,
    // which was not read again.
    facade.getStarFileList(2, 2, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION, 2));
    page = notes.named(GETSTARFILELISTNOTIFICATION).back().userInfo.at(STARFILEVALUE)
               .asObject<CARespGetStarFileList>();
    ASSERT_TRUE(page);
    EXPECT_EQ(idsOf(page->fileList), (Ids{big("big001.txt"), big("big003.txt"), big("big004.txt")}));

    // Page 1 replaces what was merged.
    facade.getStarFileList(1, 2, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION, 3));
    page = notes.named(GETSTARFILELISTNOTIFICATION).back().userInfo.at(STARFILEVALUE)
               .asObject<CARespGetStarFileList>();
    // Page 1 starts the list afresh, so 003 and 004 are gone although they are still starred on
    // the server.
    EXPECT_EQ(idsOf(page->fileList), (Ids{big("big001.txt"), big("big002.txt")}));
}

TEST_F(StarFailureTest, AFailedStarOrUnstarLeavesTheStoredListsAsTheyWere) {
    auto& facade = FileSystemManager::instance();
    auto stars = std::make_shared<StarFileManager>(facade.helper());
    star(*stars, big("big010.txt"));
    // The folder's list is cached, so the store knows the record a star adds.
    const std::int64_t small = folderId("Small");
    facade.loadFolder(small, 0, false, false, 30, 1, false);
    settle();
    const CAFileList smallFiles = filestest::listOnServer(small);
    const std::int64_t smallFile = smallFiles.front()->fileId;

    // The stored list must exist first: starring adds to a list that was loaded and does not
    // create one.
    stars->getStarFileListManager(1, 30, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION));
    ASSERT_EQ(storedIds(*stars, 0), (Ids{big("big010.txt")}));

    // Without a network both directions fail with the same code. The stored list and the file's
    // label in its folder must stay as they are, so the stores may change only after the server
    // has agreed.
    setNetwork(platform::NetworkStatus::NotReachable);
    EXPECT_EQ(star(*stars, smallFile), CloudAPIError::kNoNetwork);
    EXPECT_EQ(star(*stars, big("big010.txt"), false), CloudAPIError::kNoNetwork);
    EXPECT_EQ(storedIds(*stars, 0), (Ids{big("big010.txt")}));
    EXPECT_EQ(facade.getFileByIdFolder(smallFile, small)->starLabel, 0);

    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(star(*stars, smallFile), 0);
    // The newly starred file goes to the end of the stored list, not to its place by name.
    EXPECT_EQ(storedIds(*stars, 0), (Ids{big("big010.txt"), smallFile}));
    // The label on the folder's copy of the record is read after settling, while the starred list
    // is checked as soon as the notification is in.
    settle();
    EXPECT_EQ(facade.getFileByIdFolder(smallFile, small)->starLabel, 1);
    EXPECT_EQ(star(*stars, big("big010.txt"), false), 0);
    EXPECT_EQ(storedIds(*stars, 0), (Ids{smallFile}));
}

TEST_F(StarFirstTest, StarringBeforeAnyListWasLoadedAddsNothingAndStillTells) {
    auto stars = std::make_shared<StarFileManager>(FileSystemManager::instance().helper());
    EXPECT_EQ(star(*stars, big("big020.txt")), 0);
    // No list at all, rather than an empty or a one-entry list: a list holding just the new star
    // would look like a complete first page. The notification with code 0 still comes.
    EXPECT_FALSE(stars->storedList(0));
    EXPECT_FALSE(stars->storedList(1));
}

TEST_F(StarKindsTest, UnstarringAFileLeavesTheFolderKindAlone) {
    auto stars = std::make_shared<StarFileManager>(FileSystemManager::instance().helper());
    star(*stars, big("big030.txt"));
    // Each kind has its own stored list, so all three are loaded before the unstarring. Each pass
    // waits for its own answer before the next request is made.
    for (const std::int32_t kind : {0, 1, 2}) {
        const std::size_t before = notes.count(GETSTARFILELISTNOTIFICATION);
        stars->getStarFileListManager(1, 30, kind, 15);
        ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION, before + 1));
    }
    // Makes sure the file was in the list of kind 1, so that its absence below is the work of the
    // unstarring.
    ASSERT_EQ(storedIds(*stars, 1), (Ids{big("big030.txt")}));
    EXPECT_EQ(star(*stars, big("big030.txt"), false), 0);
    EXPECT_EQ(storedIds(*stars, 0), Ids{});
    EXPECT_EQ(storedIds(*stars, 1), Ids{});
    EXPECT_EQ(storedIds(*stars, 2), Ids{});

}

TEST_F(StarMemoryTest, AfterClearingMemoryAPageTwoIsStoredAsItCame) {
    auto stars = std::make_shared<StarFileManager>(FileSystemManager::instance().helper());
    star(*stars, big("big040.txt"));
    star(*stars, big("big041.txt"));
    // One entry a page: page 1 is big040 and page 2 is big041.
    stars->getStarFileListManager(1, 1, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION));
    ASSERT_EQ(storedIds(*stars, 0), (Ids{big("big040.txt")}));
    stars->clearMemory();
    stars->getStarFileListManager(2, 1, 0, 15);
    ASSERT_TRUE(notes.waitFor(GETSTARFILELISTNOTIFICATION, 2));
    // With page 1 cleared there is nothing to join page 2 to, so it stands alone; without the
    // clearing the list would hold both files.
    EXPECT_EQ(storedIds(*stars, 0), (Ids{big("big041.txt")}));
}

}  // namespace
