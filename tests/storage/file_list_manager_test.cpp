/*
 * Checks, against an emulated service, what loading a folder hands to its result block and which
 * requests it sends: an uncached list, a fresh one, a changed revision or sort, no network, a
 * forced reload, the private space and media lists. A load may answer inline from the cache and
 * again later from the reply, so several tests read the recorded deliveries both before and after
 * settle(). The emulator's account is shared by the whole suite, so a file one test adds on the
 * server is still there for the tests after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/thread.h"
#include "storage/FileListManager.h"
#include "platform/foundation/file_manager.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/file_list_test_support.h"

namespace {

using filelisttest::idsOf;
using Ids = std::vector<std::int64_t>;

using filelisttest::Deliveries;
using filelisttest::Delivery;

class FileListManagerTest : public filelisttest::EmulatorSuite {
protected:
    // The page size is fixed at 30, so a load that fetches all pages up to n in one go shows up in
    // the request as pageSize 30 * n, for example 60 for page 2.
    FileListManager::TaskPtr open(std::int64_t folder, std::int64_t pageNum, bool forceReload = false,
                                  bool isReflesh = false, std::int64_t systemFolder = 0) {
        return manager_->loadFolder(folder, systemFolder, forceReload, isReflesh, 30, pageNum, false, results_.block());
    }

    // Opens a folder that is not cached, waits for its list and forgets what was recorded.
    void openUncached(std::int64_t folder, std::int64_t pageNum = 1) {
        // A returned task means that a list request was started right away. A failed ASSERT leaves
        // just this helper, so the calling test goes on after it.
        ASSERT_TRUE(open(folder, pageNum));
        settle();
        ASSERT_EQ(results_.all().size(), 1u);
        results_.clear();
        server().clearRequests();
    }

    // Starts a load with the list's answer held until releaseList(): what is handed over at once is
    // then seen apart from what the answer brings, however fast the answer would have come.
    FileListManager::TaskPtr openHeld(std::int64_t folder, std::int64_t pageNum, bool forceReload = false,
                                      bool isReflesh = false) {
        // Holding has to start before the load; otherwise the answer could be in before the test
        // has looked at the results.
        server().holdAnswers(kList, true);
        auto task = open(folder, pageNum, forceReload, isReflesh);
        // Runs the main loop until the list request has arrived. The caller has to call
        // releaseList() afterwards, because settle() waits for the task that the held request
        // keeps running.
        EXPECT_TRUE(testsupport::runMainUntil([] { return server().heldRequests(kList).size() == 1; }));
        return task;
    }
    static void releaseList() {
        // Holding ends first, so that a request arriving between the two calls is answered and not
        // kept back with nothing left to release it.
        server().holdAnswers(kList, false);
        server().releaseHeldRequests();
    }

    static constexpr const char* kList = "/listFiles.action";
    int listRequests() const { return server().requestCount(kList); }
    int folderInfoRequests() const { return server().requestCount("/getFolderInfo.action"); }

    Deliveries results_;
    // Held by pointer so that a test can destroy the manager while a reply is still on its way.
    std::shared_ptr<FileListManager> manager_ = std::make_shared<FileListManager>();
};

TEST_F(FileListManagerTest, AnUncachedFolderLoadsEveryPageSeenInOneRequest) {
    const std::int64_t big = folderId("Big");
    // The id must exceed 32 bits for the folderId check below to notice a narrowing on the way to
    // the service.
    ASSERT_GT(big, INT32_MAX);
    EXPECT_TRUE(openHeld(big, 2));
    EXPECT_TRUE(results_.all().empty());
    releaseList();
    settle();

    EXPECT_EQ(listRequests(), 1);
    // lastParam() reads the last request of any kind, so these checks hold as long as no other
    // request follows the one for the list.
    EXPECT_EQ(lastParam("folderId"), std::to_string(big));
    EXPECT_EQ(lastParam("pageNum"), "1");
    // Page 2 on an empty cache: pages 1 and 2 are fetched as one page of 2 * 30 = 60, out of the
    // folder's 70 files.
    EXPECT_EQ(lastParam("pageSize"), "60");
    EXPECT_EQ(lastParam("orderBy"), "lastOpTime");
    EXPECT_EQ(lastParam("descending"), "true");
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].hasReply);
    // The reply goes through the store first, so the block runs on the store's worker.
    EXPECT_EQ(delivered[0].thread, "FileSystemHelper");
    EXPECT_EQ(delivered[0].errorCode, 0);
    ASSERT_TRUE(delivered[0].ids);
    ASSERT_EQ(delivered[0].ids->size(), 60u);
    const auto file = cache().getFileListOfFolder(big);
    ASSERT_TRUE(file);
    // The file keeps the first page alone, 30 of the 60 records handed over.
    EXPECT_EQ(idsOf(*file), Ids(delivered[0].ids->begin(), delivered[0].ids->begin() + 30));
    EXPECT_TRUE(platform::fs::exists(FileSystemHelper::cacheDirectory() + "/filelist_folder_" + std::to_string(big) +
                                     ".plist"));
}

TEST_F(FileListManagerTest, AFreshUnchangedFolderIsHandedOverAtOnce) {
    const std::int64_t big = folderId("Big");
    openUncached(big, 2);
    // Page 1 is asked for while two pages are in memory: no task is returned, and the block gets
    // all 60 records before loadFolder() returns.
    EXPECT_FALSE(open(big, 1));
    const auto atOnce = results_.all();
    ASSERT_EQ(atOnce.size(), 1u);
    EXPECT_FALSE(atOnce[0].hasReply);
    // Tests whether an error is present at all; a delivery that comes with a reply carries one
    // with code 0 instead.
    EXPECT_FALSE(atOnce[0].errorCode);
    ASSERT_TRUE(atOnce[0].ids);
    EXPECT_EQ(atOnce[0].ids->size(), 60u);

    settle();
    // The folder information is still requested in the background. It gives no reason to reload,
    // so neither a list request nor a second delivery follows.
    EXPECT_EQ(folderInfoRequests(), 1);
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(results_.all().size(), 1u);
}

TEST_F(FileListManagerTest, AChangedRevisionReloadsPage1WithAllPagesSeen) {
    const std::int64_t grow = folderId("Grow");
    openUncached(grow);
    open(grow, 1);   // the first check stores the folder's revision
    settle();
    const std::int64_t storedRev = FileSystemHelper::fileIndexGetLastRev(grow);
    ASSERT_NE(storedRev, 0);
    // Raises the folder's revision and turns its 40 files into 41. Another test adding to this
    // folder would upset the count checked below.
    addFileOnServer(grow, "grow-new.txt");
    results_.clear();
    server().clearRequests();

    // The revision is checked after the cache was handed over, and the list request starts from
    // the result of that check, so there is no task to return yet.
    EXPECT_FALSE(open(grow, 3));
    ASSERT_EQ(results_.all().size(), 1u);   // the cache first
    ASSERT_TRUE(results_.all()[0].ids);
    EXPECT_EQ(results_.all()[0].ids->size(), 30u);
    settle();
    EXPECT_EQ(folderInfoRequests(), 1);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    // Page 3 was asked for: 3 * 30 = 90, which takes in all 41 files, while the cached delivery
    // had just the 30 of page 1.
    EXPECT_EQ(lastParam("pageSize"), "90");
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[1].hasReply);
    EXPECT_EQ(delivered[1].ids->size(), 41u);
    // The new revision is stored along with the reload; with the old one left in place, the next
    // open would find a change again.
    EXPECT_NE(FileSystemHelper::fileIndexGetLastRev(grow), storedRev);
}

TEST_F(FileListManagerTest, AChangedSortWaitsForTheFolderInformation) {
    const std::int64_t small = folderId("Small");
    openUncached(small);
    // The cached list is now in the wrong order, so it must not be handed over although it is
    // still fresh.
    ASSERT_TRUE(FileSystemHelper::saveFolderGlobalOrderBy("filename", true, 2));
    EXPECT_FALSE(openHeld(small, 1));
    // The list request is already out by now, and still nothing was delivered, not even the cached
    // records.
    EXPECT_TRUE(results_.all().empty());
    releaseList();
    settle();
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "30");
    EXPECT_EQ(lastParam("orderBy"), "filename");
    EXPECT_EQ(lastParam("descending"), "false");   // by name, A to Z
    ASSERT_EQ(results_.all().size(), 1u);
    EXPECT_EQ(results_.all()[0].ids->size(), 3u);
}

TEST_F(FileListManagerTest, TheRootIsReloadedOnlyWhenAsked) {
    openUncached(kRootFolderId);
    EXPECT_FALSE(open(kRootFolderId, 1));
    settle();
    EXPECT_EQ(listRequests(), 0);
    // No revision is kept for the root, so a change there cannot be noticed by comparing one; a
    // reload takes forceReload.
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(kRootFolderId), 0);

    // Forced, but without isReflesh: no task is returned, yet a request follows. It fetches both
    // pages again as one of 2 * 30 = 60 instead of asking for page 2.
    EXPECT_FALSE(open(kRootFolderId, 2, true));   // load more: the root holds less than a page
    settle();
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "60");
}

TEST_F(FileListManagerTest, PullToRefreshRequestsPage1) {
    const std::int64_t small = folderId("Small");
    openUncached(small);
    // With isReflesh the forced load starts its request at once and returns the task, and the 3
    // cached records are not handed over in the meantime.
    EXPECT_TRUE(openHeld(small, 1, true, true));
    EXPECT_TRUE(results_.all().empty());
    releaseList();
    settle();
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "30");
    ASSERT_EQ(results_.all().size(), 1u);
    EXPECT_EQ(results_.all()[0].ids->size(), 3u);
}

TEST_F(FileListManagerTest, ThePrivateSpaceNeverAnswersFromTheCache) {
    setNetwork(platform::NetworkStatus::NotReachable);
    // Offline the answer comes inline, before any settle(): a list that is present but empty,
    // together with the error.
    EXPECT_FALSE(open(kPrivateSpaceFolderId, 1, false, false, kPrivateSpaceFolderId));
    auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].ids, Ids{});
    EXPECT_EQ(delivered[0].errorCode, CloudAPIError::kNoNetwork);
    results_.clear();

    // Cached or not, a request goes out; the locked space answers 2101, which changes nothing.
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    // Puts records 7 and 8 into the store's memory directly, since the locked space would not
    // deliver a list.
    FileListSaveRequest save;
    save.folderId = kPrivateSpaceFolderId;
    save.fileList = filelisttest::records(7, 2);
    save.pageNum = 1;
    save.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
    cache().saveCurAllListFile(std::move(save));
    filelisttest::drainWorker(cache());
    // Its list stays in memory: nothing of it is written to the cache on disk.
    EXPECT_FALSE(cache().isFolderCached(kPrivateSpaceFolderId, kPrivateSpaceFolderId));
    EXPECT_FALSE(platform::fs::exists(fscache::listFilePath(kPrivateSpaceFolderId)));

    EXPECT_TRUE(open(kPrivateSpaceFolderId, 2, false, false, kPrivateSpaceFolderId));
    EXPECT_TRUE(results_.all().empty());
    settle();
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("flag"), "1");
    EXPECT_EQ(lastParam("pageNum"), "1");   // uncached: every page seen so far in one request
    EXPECT_TRUE(results_.all().empty());
    // The refused reply leaves the list in memory as it was and creates no file.
    EXPECT_EQ(idsOf(cache().getFileList(kPrivateSpaceFolderId, kPrivateSpaceFolderId).value_or(CAFileList{})), (Ids{7, 8}));
    EXPECT_FALSE(cache().getFileListOfFolder(kPrivateSpaceFolderId));
}

// The private space's list is kept in memory only; when the space changed on the service (its
// revision moved on), opening it again reloads page 1 with every page seen, as other folders do.
TEST_F(FileListManagerTest, ThePrivateSpaceIsReloadedWithEveryPageSeenAfterAChange) {
    {
        // Unlocks the space for this session for 900 seconds. The inner braces close this store
        // before addFileOnServer() opens its own.
        emu::Store store(serverData());
        ASSERT_TRUE(store.setSafeAccessUntil(APIUtil::getSessionKey().value_or(""), std::time(nullptr) + 900));
    }
    for (int i = 0; i < 40; ++i) addFileOnServer(kPrivateSpaceFolderId, "private-" + std::to_string(i) + ".txt");
    open(kPrivateSpaceFolderId, 1, false, false, kPrivateSpaceFolderId);
    settle();
    open(kPrivateSpaceFolderId, 2, false, false, kPrivateSpaceFolderId);
    settle();
    // The 40 new files and the seeded one make 41, so the second page has to bring records beyond
    // the first 30.
    const std::size_t seen = cache().getFileList(kPrivateSpaceFolderId, kPrivateSpaceFolderId).value_or(CAFileList{}).size();
    ASSERT_GT(seen, 30u) << "two pages in memory";

    addFileOnServer(kPrivateSpaceFolderId, "added-elsewhere.txt");
    results_.clear();
    server().clearRequests();
    open(kPrivateSpaceFolderId, 2, false, false, kPrivateSpaceFolderId);
    settle();
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "60");
    const auto list = cache().getFileList(kPrivateSpaceFolderId, kPrivateSpaceFolderId).value_or(CAFileList{});
    EXPECT_EQ(list.size(), seen + 1);
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& file) { return file->fileName == "added-elsewhere.txt"; }));
    EXPECT_FALSE(platform::fs::exists(fscache::listFilePath(kPrivateSpaceFolderId))) << "still nothing on disk";
}

TEST_F(FileListManagerTest, OfflineTheCacheComesWithNoNetwork) {
    const std::int64_t small = folderId("Small");
    openUncached(small);
    setNetwork(platform::NetworkStatus::NotReachable);
    EXPECT_FALSE(open(small, 1));
    // Read before settle(): the cache and the error come together in one inline call, and settling
    // adds no second one.
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].errorCode, CloudAPIError::kNoNetwork);
    ASSERT_TRUE(delivered[0].ids);
    EXPECT_EQ(delivered[0].ids->size(), 3u);
    settle();
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(results_.all().size(), 1u);
}

// A load that waits for the folder information is answered also when that request fails.
TEST_F(FileListManagerTest, AFailedFolderInformationStillAnswersAWaitingLoad) {
    const std::int64_t small = folderId("Small");
    openUncached(small);
    // The changed sort makes the load wait for the folder information; with an unchanged sort the
    // offline answer would come inline.
    ASSERT_TRUE(FileSystemHelper::saveFolderGlobalOrderBy("filesize", false, 6));
    setNetwork(platform::NetworkStatus::NotReachable);
    EXPECT_FALSE(open(small, 1));
    settle();
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].thread, "CloudAPITaskManager");   // answered by the failed request, not inline
    EXPECT_EQ(delivered[0].errorCode, CloudAPIError::kNoNetwork);
    ASSERT_TRUE(delivered[0].ids);
    EXPECT_EQ(delivered[0].ids->size(), 3u);
}

TEST_F(FileListManagerTest, AForcedLoadCancelsTheRunningOne) {
    const std::int64_t big = folderId("Big");
    const auto first = open(big, 1, true);
    // There is no settle() in between, so the second load meets the first one still running.
    const auto second = open(big, 1, true);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_EQ(manager_->fileListLoadingTask(), second);
    settle();
    const auto delivered = results_.all();
    ASSERT_FALSE(delivered.empty());
    // Looks at the last delivery alone, which leaves open whether the cancelled load delivered
    // something before it.
    EXPECT_TRUE(delivered.back().hasReply);
    EXPECT_EQ(delivered.back().errorCode, 0);
}

TEST_F(FileListManagerTest, AReplyAfterTheManagerIsGoneIsDropped) {
    const std::int64_t small = folderId("Small");
    ASSERT_TRUE(openHeld(small, 1));
    // The held answer makes sure that the manager is gone before the reply comes in. The block
    // stays valid, so an empty record means that it was not called.
    manager_.reset();
    releaseList();
    settle();
    EXPECT_TRUE(results_.all().empty());
    EXPECT_FALSE(cache().getFileListOfFolder(small));
}

TEST_F(FileListManagerTest, MediaListsAreCachedByTheirLoadDate) {
    const std::int64_t photos = folderId("Photos");
    // Page 2 on an empty cache again becomes one request of 2 * 30 = 60; the folder's text file is
    // not among the 2 records that come back.
    EXPECT_TRUE(manager_->listMediaFiles(photos, 1, kPictureFolderId, false, 30, 2, false, results_.block()));
    settle();
    EXPECT_EQ(server().requestCount("/listMediaFiles.action"), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "60");
    EXPECT_EQ(lastParam("mediaType"), "1");
    auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    // Unlike a folder's list, a media list is delivered without the reply object.
    EXPECT_FALSE(delivered[0].hasReply);
    EXPECT_EQ(delivered[0].ids->size(), 2u);
    results_.clear();

    // The first load left a fresh list behind, so this one is answered inline and starts no task.
    EXPECT_FALSE(manager_->listMediaFiles(photos, 1, kPictureFolderId, false, 30, 1, false, results_.block()));
    delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].ids->size(), 2u);
    EXPECT_FALSE(delivered[0].errorCode);
    // The requests were not cleared in between, so the count still includes the first load.
    EXPECT_EQ(server().requestCount("/listMediaFiles.action"), 1);
}

}  // namespace
