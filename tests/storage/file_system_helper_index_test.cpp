/*
 * Runs the file-to-parent index, the folder revision index and the revision check of
 * FileSystemHelper against real files in a sandbox. Both indexes are reached through static calls,
 * so their state is shared by all stores in the process and the fixture empties the parent index
 * before each test. Saves go through a worker, which has to be drained before a list is read back.
 * The later tests feed folder answers straight into a store and then look at what it stored, which
 * notification it posted and which list request it sent to the emulator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "platform/foundation/file_manager.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/JournaledDictionary.h"
#include "storage/file_list_test_support.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using filelisttest::drainWorker;
using filelisttest::idsOf;
using filelisttest::records;

// Fills the folder's in-memory list and its file with `count` records.
void cacheRecords(FileSystemHelper& helper, std::int64_t folder, std::size_t count) {
    // Ids start at a base derived from the folder, so folder 5 with 40 records gets
    // 1'000'000'005'000 to 1'000'000'005'039, and folders do not overlap up to 1000 records each.
    // The worker is drained before returning, so callers can read the list straight away.
    FileListSaveRequest request;
    request.folderId = folder;
    request.fileList = records(1'000'000'000'000 + folder * 1000, count);
    request.pageNum = 1;
    request.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
    helper.saveCurAllListFile(std::move(request));
    drainWorker(helper);
}

class IndexTest : public SandboxFixture {
protected:
    // helper_ already exists when this body runs, because member initialisers come first. The
    // index is static and would otherwise carry parents over from an earlier test.
    IndexTest() { FileSystemHelper::removeAllParentIndex(); }
    std::shared_ptr<FileSystemHelper> helper_ = std::make_shared<FileSystemHelper>();
};

TEST_F(IndexTest, ParentsAreRecordedForOrdinaryFoldersOnly) {
    FileSystemHelper::fileParentIndexSaveFileIds({1, 2}, kPictureFolderId);
    EXPECT_TRUE(FileSystemHelper::getFileParentIndex().empty());
    // The second id does not fit in 32 bits, so a narrower key or value type anywhere on the way
    // would lose it.
    FileSystemHelper::fileParentIndexSaveFileIds({1, 10'000'000'001}, kRootFolderId);
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(10'000'000'001), kRootFolderId);
    // Id 1 was recorded under the root just above; a second save replaces that parent with 42.
    FileSystemHelper::fileParentIndexSaveFileId(1, 42);
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(1), 42);
    FileSystemHelper::fileParentIndexRemoveFileId(1);
    EXPECT_FALSE(FileSystemHelper::fileParentIndexGetParentFolderIdNum(1));

    FileSystemHelper::clearFileParentIndex();   // the file goes, the table stays
    EXPECT_FALSE(platform::fs::exists(FileSystemHelper::cacheDirectory() + "/fileParentIndex.plist"));
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(10'000'000'001), kRootFolderId);
}

// The index file's entries, its journal's changes applied; -1 when there is no file.
long storedParentEntries() {
    const std::string path = FileSystemHelper::cacheDirectory() + "/fileParentIndex.plist";
    if (!platform::fs::exists(path)) return -1;
    // Loading through JournaledDictionary counts changes that are still in the journal: 200
    // archived entries with two journaled removals give 198.
    return static_cast<long>(JournaledDictionary(path, {{}, 1}).load().size());
}

class IndexWriteTest : public IndexTest {
protected:
    // The base class has emptied the index before this runs, so that write belongs to the previous
    // clock. The clock is global to the process, which is why the destructor puts a real one back.
    IndexWriteTest() { platform::Clock::install(clock_); }
    ~IndexWriteTest() override { platform::Clock::install(std::make_shared<platform::RealClock>()); }
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
};

TEST_F(IndexWriteTest, ChangesReachTheFileTogetherAfterTheDelayOrAtOnceInTheBackground) {
    ASSERT_EQ(storedParentEntries(), 0);   // emptied and written by the fixture
    for (std::int64_t fileId = 1; fileId <= 200; ++fileId) FileSystemHelper::fileParentIndexSaveFileId(fileId, 7);
    EXPECT_EQ(storedParentEntries(), 0);   // not yet: one write for the run of changes
    // The manual clock stands at 1.0 s here and at 2.5 s after the next step, so the delay must
    // lie between the two.
    clock_->advance(1.0);
    EXPECT_EQ(storedParentEntries(), 0);
    clock_->advance(1.5);
    // The write may land after advance() has returned, hence the polling.
    testsupport::pollUntil([&] { return storedParentEntries() == 200; });
    EXPECT_EQ(storedParentEntries(), 200);

    // Entering the background writes what is pending at once.
    FileSystemHelper::fileParentIndexRemoveFileId(1);
    FileSystemHelper::fileParentIndexRemoveFileId(2);
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationDidEnterBackgroundNotification);
    // No polling here: the write has to be finished when post() returns, since the process may be
    // suspended soon after entering the background.
    EXPECT_EQ(storedParentEntries(), 198);
    // Only the two removals were written, after the archive.
    EXPECT_TRUE(platform::fs::exists(FileSystemHelper::cacheDirectory() + "/fileParentIndex.plist.journal"));

    // Saving what the index already holds writes nothing.
    FileSystemHelper::clearFileParentIndex();
    // Files 3, 4 and 5 are still in the table with parent 7, because clearing removed the file
    // alone. An unchanged save schedules no write, so the file stays absent and the count is -1,
    // not 0.
    FileSystemHelper::fileParentIndexSaveFileIds({3, 4, 5}, 7);
    clock_->advance(3.0);
    // waits-check: allow (a window in which no write may come)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(storedParentEntries(), -1);
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(5), 7);
}

TEST_F(IndexTest, RevisionsAreKeptForFoldersWithAListFile) {
    // The recycle bin takes no revision; reading one that is not stored gives 0.
    helper_->fileIndexSaveLastRev(4, kRecycleBinFolderId);
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(kRecycleBinFolderId), 0);
    helper_->fileIndexSaveLastRev(9'000'000'000, 5);
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(5), 9'000'000'000);
    EXPECT_EQ(helper_->getFolderCachedTime(5, 0), 0);   // no list file yet
    cacheRecords(*helper_, 5, 1);
    EXPECT_EQ(helper_->getFolderCachedTime(5, 0), 9'000'000'000);
    // The list file is still there, so the 0 that follows comes from the missing revision. Both
    // are needed for a cached time.
    FileSystemHelper::fileIndexRemoveLastRev(5);
    EXPECT_EQ(helper_->getFolderCachedTime(5, 0), 0);
}

// A read of an index file that leaves a damaged entry out keeps a copy of the file as it was; so
// does a change of one that could not be read at all; the intact entries are written back.
TEST_F(IndexTest, ADamagedIndexIsSetAsideBeforeAChangeRewritesIt) {
    const std::string path = fscache::indexFilePath("fileLastRevIndex.plist");
    const std::string aside = path + ".damaged";
    ASSERT_TRUE(fscache::writeDictionary(path, platform::Dictionary{{"1", 11}, {"2", 22}, {"3", 33}}));
    auto bytes = platform::fs::readFile(path);
    ASSERT_TRUE(bytes);
    // The integer 22 (marker 0x10, one byte) gets a marker no value has.
    const platform::Data twentyTwo{0x10, 0x16};
    const auto at = std::search(bytes->begin(), bytes->end(), twentyTwo.begin(), twentyTwo.end());
    // Without a match the write below would go through the end iterator, so the test has to stop
    // here.
    ASSERT_NE(at, bytes->end());
    *at = 0x0F;
    // From here `bytes` is the damaged content, which is what the copy set aside must equal.
    ASSERT_TRUE(platform::fs::writeAtomically(path, *bytes));
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(1), 11);   // a read keeps the intact entries
    EXPECT_EQ(platform::fs::readFile(aside), bytes);            // and a copy of the file

    // The change works on the entries that could be read: 1 and 3 stay, 2 is lost and 4 is added.
    helper_->fileIndexSaveLastRev(44, 4);
    EXPECT_EQ(platform::fs::readFile(aside), bytes);
    EXPECT_EQ(fscache::readDictionary(path), (platform::Dictionary{{"1", 11}, {"3", 33}, {"4", 44}}));
    helper_->fileIndexSaveLastRev(55, 5);   // an intact file is not set aside again
    EXPECT_EQ(platform::fs::readFile(aside), bytes);

    const platform::Data garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    ASSERT_TRUE(platform::fs::writeAtomically(path, garbage));
    // Nothing can be recovered from this content, so the rewritten index is empty. The new copy
    // takes the place of the earlier one.
    FileSystemHelper::fileIndexRemoveLastRev(1);
    EXPECT_EQ(platform::fs::readFile(aside), garbage);
    EXPECT_EQ(fscache::readDictionary(path), platform::Dictionary{});
}

TEST_F(IndexTest, AListShorterThanThePagesBeforeIsDropped) {
    cacheRecords(*helper_, 5, 40);
    // The pages before page 2 hold 1 * 30 = 30 records and 40 are cached, so the list stays. Page
    // 3 needs 2 * 30 = 60, more than 40, and the list is dropped.
    EXPECT_FALSE(helper_->clearCurFileListLessThenREQ(5, 2, 30));
    EXPECT_FALSE(helper_->clearCurFileListLessThenREQ(6, 9, 30));   // no list
    EXPECT_TRUE(helper_->clearCurFileListLessThenREQ(5, 3, 30));
    EXPECT_FALSE(helper_->getFileByIdFolder(1'000'000'005'000, 5));
}

// The revision check against the emulator: what it stores, posts and requests.
class RevisionCheckTest : public filelisttest::EmulatorSuite {
protected:
    void SetUp() override {
        EmulatorSuite::SetUp();
        big_ = folderId("Big");
        token_ = platform::NotificationCenter::defaultCenter().observe(
            FSFolderListIsChangeNotification, nullptr,
            [this](const platform::Notification& notification) {
                changed_.push_back(notification.userInfo.at("folderId").toInt());
            });
    }

    // Plays the answer to a folder information request by calling the handler directly, with `rev`
    // as the server's revision. No such request is sent, and settling afterwards lets any list
    // request that follows finish before the test looks at it.
    void check(std::int64_t folderId, std::int64_t rev, std::int64_t pageNum, bool isLoadMore,
               CloudAPIError error = CloudAPIError()) {
        auto folder = std::make_shared<CARespFile>();
        folder->fileId = folderId;
        folder->rev = rev;
        CloudAPITask task;
        store_->getFolderInfoResponse(task, folder,
                                      platform::Dictionary{{"pageNum", pageNum}, {"isLoadMore", isLoadMore}, {"mediaType", 0}},
                                      error);
        settle(*store_);
    }

    // A store of its own, so that no other test's moves reach its current folder.
    std::shared_ptr<FileSystemHelper> store_ = std::make_shared<FileSystemHelper>();
    std::int64_t big_ = 0;
    std::vector<std::int64_t> changed_;
    // Members are destroyed in reverse order, so the token goes before changed_, which its
    // callback writes to.
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

TEST_F(RevisionCheckTest, AChangedFolderIsReloadedInOneRequest) {
    cacheRecords(*store_, big_, 30);
    store_->fileIndexSaveLastRev(3, big_);
    // The stored revision 3 differs from 4. The user had reached page 2, so both pages come back
    // as page 1 with a size of 2 * 30 = 60.
    check(big_, 4, 2, false);
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(big_), 4);
    EXPECT_EQ(changed_, std::vector<std::int64_t>{big_});
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("folderId"), std::to_string(big_));
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "60");
    // The answer replaced the cached list.
    const auto list = store_->getFileList(big_, 0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 60u);
    // The two readers are not interchangeable: after this reload one gives 60 records and the
    // other 30.
    EXPECT_EQ(store_->getFileListOfFolder(big_)->size(), 30u);
}

TEST_F(RevisionCheckTest, AFolderTheUserMovedUpIntoIsReloadedSilently) {
    cacheRecords(*store_, big_, 30);
    const std::int64_t child = store_->getFileListOfFolder(big_)->front()->fileId;
    store_->fileIndexSaveLastRev(3, big_);
    // Going to a child and then back to its parent is what sets the parent flag; the child is
    // taken from the cached list so that its parent is known.
    store_->setCurrentFolderID(child);
    store_->setCurrentFolderID(big_);
    drainWorker(*store_);
    ASSERT_TRUE(store_->isParentFolder());

    check(big_, 4, 2, false);
    EXPECT_TRUE(changed_.empty());
    EXPECT_FALSE(store_->isParentFolder());
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("pageSize"), "60");

    // The first check used up the flag, so the next changed revision is announced as usual.
    check(big_, 5, 2, false);
    EXPECT_EQ(changed_, std::vector<std::int64_t>{big_});
}

TEST_F(RevisionCheckTest, AnUnchangedFolderLoadsTheNextPageOrAllPagesAgain) {
    cacheRecords(*store_, big_, 60);
    store_->fileIndexSaveLastRev(5, big_);
    // Page 3 needs 60 records before it and 60 are cached, so the next page alone is requested.
    check(big_, 5, 3, true);
    EXPECT_EQ(lastParam("pageNum"), "3");
    EXPECT_EQ(lastParam("pageSize"), "30");

    cacheRecords(*store_, big_, 40);
    server().clearRequests();
    // With 40 cached there is a gap before page 3, so everything up to it is loaded again: 3 * 30
    // = 90 records from page 1.
    check(big_, 5, 3, true);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("pageNum"), "1");
    EXPECT_EQ(lastParam("pageSize"), "90");
    EXPECT_TRUE(changed_.empty());
}

TEST_F(RevisionCheckTest, WhatNeedsNoRequest) {
    const std::int64_t small = folderId("Small");
    check(small, 7, 1, false);   // shown for the first time: its revision is stored
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(small), 7);

    cacheRecords(*store_, big_, 30);
    store_->fileIndexSaveLastRev(3, big_);
    // The answer carries revision 9 together with an error, and the stored 3 must survive. Storing
    // 9 would make the outdated list look current at the next check.
    check(big_, 9, 2, false, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(big_), 3);

    check(big_, 3, 2, false);   // unchanged, not loading more
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
    EXPECT_TRUE(changed_.empty());
}

TEST_F(RevisionCheckTest, TheRootLoadsFurtherPagesWithoutARevision) {
    cacheRecords(*store_, kRootFolderId, 30);
    // The answer's revision 9 is not stored for the root. The 30 cached records fill page 1, so
    // page 2 can be requested by itself.
    check(kRootFolderId, 9, 2, true);
    EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(kRootFolderId), 0);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("pageNum"), "2");
    EXPECT_EQ(lastParam("pageSize"), "30");
}

}  // namespace
