/*
 * Checks the store of file lists on its own, without a manager or a service. Pages mostly go in
 * through savePage(), which merges them on the store's worker, and are then looked for in the list
 * in memory, in the folder's cache file and, for media lists, under a load date. The tests move
 * the clock to age a cache, clear one place to see what another still holds, and plant files with
 * bytes of their own. Merging and moving between folders finish on the worker, so a check made
 * without drainWorker() or a handoff before it could come too early.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/file_list_test_support.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;
using filelisttest::drainWorker;
using filelisttest::idsOf;
using filelisttest::record;
using filelisttest::records;
using Ids = std::vector<std::int64_t>;

// Ids beyond 32 bits, as the service's are.
constexpr std::int64_t kBig = 10'000'000'000;

// The value a block handed over on the worker; a missing one fails the test and reads as empty.
template <class T>
T waitFor(const testsupport::Handoff<T>& handoff) {
    return handoff.take().value_or(T{});
}

// The ids that records(first, count) carries, for comparing with idsOf(): range(kBig, 3) is kBig,
// kBig + 1, kBig + 2.
Ids range(std::int64_t first, std::int64_t count) {
    Ids ids;
    for (std::int64_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

class FileSystemHelperCacheTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // The parent index is reached through static functions and not through helper_, so entries
        // of an earlier test could otherwise show up in this one.
        FileSystemHelper::removeAllParentIndex();
    }

    // Merges a page on the worker and waits for it.
    void savePage(std::int64_t folder, CAFileList page, std::optional<std::int64_t> pageNum,
                  std::int64_t systemFolder = 0) {
        FileListSaveRequest request;
        request.folderId = folder;
        request.systemFolderId = systemFolder;
        request.fileList = std::move(page);
        request.pageNum = pageNum;
        request.mediaType = 4;
        // The empty block keeps the save from posting a folder notification, which it does when it
        // has no block to call.
        request.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
        // Media lists have a save of their own with different rules: an empty first page clears a
        // media list but leaves a folder's list alone.
        if (isMediaFolder(systemFolder))
            helper_->saveMediaListFile(std::move(request));
        else
            helper_->saveCurAllListFile(std::move(request));
        drainWorker(*helper_);
    }

    // Both ends belong to the range. The test is on the system folder and not on the folder
    // itself, so savePage(-20001, ...) with the default system folder 0 still writes an ordinary
    // list.
    static bool isMediaFolder(std::int64_t systemFolder) { return systemFolder <= -20001 && systemFolder >= -20004; }

    static std::string cacheFile(const std::string& name) { return FileSystemHelper::cacheDirectory() + "/" + name; }

    // Reads what the cache file holds, whatever the list in memory says. A missing file and a list
    // without records both come back as no ids.
    Ids cachedIds(std::int64_t folder) {
        const auto list = helper_->getFileListOfFolder(folder);
        return list ? idsOf(*list) : Ids{};
    }

    // Declared before helper_, so it is destroyed after it: the helper never outlives the
    // directory it writes to.
    TemporarySandbox sandbox_;
    std::shared_ptr<FileSystemHelper> helper_ = std::make_shared<FileSystemHelper>();
};

TEST_F(FileSystemHelperCacheTest, AFolderStaysFreshFor1800Seconds) {
    savePage(5, records(kBig, 3), 1);
    EXPECT_TRUE(helper_->isFolderCached(5, 0));
    // The limit itself still counts as fresh: at 1800 seconds the list is good, at 1801 it is
    // stale.
    clock().advance(1800);
    EXPECT_TRUE(helper_->isFolderCached(5, 0));
    clock().advance(1);
    EXPECT_FALSE(helper_->isFolderCached(5, 0));
    EXPECT_EQ(cachedIds(5), range(kBig, 3));   // stale, but still readable

    EXPECT_FALSE(helper_->isFolderCached(6, 0));   // never written
}

// A save whose bytes the file already holds leaves the file as it is, but still dates it; any change
// of the content, the media type included, is written.
TEST_F(FileSystemHelperCacheTest, ASaveOfAnUnchangedListDatesTheFileAndAnyChangeIsWritten) {
    savePage(5, records(kBig, 3), 1);
    clock().advance(1000);
    // The list in memory is unchanged, so this save produces the bytes the file already holds.
    helper_->saveFileList(5, 0, 4);
    clock().advance(1000);
    // 2000 seconds after the first save but 1000 after the second: without the new date the folder
    // would be past its 1800 seconds.
    EXPECT_TRUE(helper_->isFolderCached(5, 0));   // fresh from the second save

    // The returned list shares its records with the store, so renaming one here changes what the
    // next save writes.
    helper_->getFileList(5, 0)->front()->fileName = "changed in place.txt";
    helper_->saveFileList(5, 0, 7);
    const auto cached = helper_->getFileListOfFolder(5);
    ASSERT_TRUE(cached && !cached->empty());
    EXPECT_EQ(cached->front()->fileName, "changed in place.txt");
    EXPECT_EQ(helper_->getCurMediaType(5), 7);
}

// A save over a file that differs from its bytes anywhere, in content or in length, writes them.
TEST_F(FileSystemHelperCacheTest, ASaveOverAFileOfOtherBytesWritesItsOwn) {
    using platform::Data;
    const CAFileList list = records(kBig, 400);   // beyond one read of the compare
    const std::string reference = cacheFile("reference.plist"), path = cacheFile("filelist_folder_5.plist");
    ASSERT_TRUE(fscache::writeListFile(reference, list, 4));
    const auto expected = fs::readFile(reference);
    // The size makes sure that the change near the end of the file lies far behind the one at byte
    // 100, so that a compare stopping after its first part would miss it.
    ASSERT_TRUE(expected && expected->size() > 40'000);
    // Each case turns the right bytes into what the file holds before the save. The XOR masks are
    // not zero, so the byte they touch does change while the length stays the same.
    const struct {
        const char* name;
        std::function<Data(Data)> found;
    } cases[] = {
        {"the same bytes", [](Data bytes) { return bytes; }},
        {"a byte changed in the first part", [](Data bytes) { bytes[100] ^= 0x20; return bytes; }},
        {"a byte changed in the last part", [](Data bytes) { bytes[bytes.size() - 3] ^= 0x01; return bytes; }},
        {"cut short", [](Data bytes) { bytes.pop_back(); return bytes; }},
        {"a byte more", [](Data bytes) { bytes.push_back(0); return bytes; }},
        {"empty", [](Data) { return Data{}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plants the found bytes at the path of the list, so that the write below meets an
        // existing file; afterwards it must equal the reference whatever was there.
        ASSERT_TRUE(fs::writeAtomically(path, c.found(*expected)));
        ASSERT_TRUE(fscache::writeListFile(path, list, 4));
        EXPECT_EQ(fs::readFile(path), expected);
    }
}

TEST_F(FileSystemHelperCacheTest, AnEmptyCacheIsNeverFresh) {
    helper_->saveFileList(5, 0, 0);   // no list in memory: an empty file
    ASSERT_TRUE(fs::exists(cacheFile("filelist_folder_5.plist")));
    // The clock has not moved since the save, so it is the missing records and not the age that
    // make this cache unusable.
    EXPECT_FALSE(helper_->isFolderCached(5, 0));

    savePage(6, {}, 1);   // a first page without records
    EXPECT_FALSE(helper_->isFolderCached(6, 0));
}

TEST_F(FileSystemHelperCacheTest, MediaListsAreFreshByTheirLoadDate) {
    savePage(8, records(kBig, 2), 1, kPictureFolderId);
    // The name joins the folder and the system folder without a separator: 8 and -20001 give
    // "8-20001", where the minus is the sign of the second id.
    EXPECT_TRUE(fs::exists(cacheFile("medialist_folder_8-20001.plist")));
    EXPECT_TRUE(helper_->isFolderCached(8, kPictureFolderId));
    // Freshness belongs to the pair of folder and system folder; the pictures of folder 8 say
    // nothing about its videos.
    EXPECT_FALSE(helper_->isFolderCached(8, kVideoFolderId));
    clock().advance(1801);
    EXPECT_FALSE(helper_->isFolderCached(8, kPictureFolderId));

    // The folder can be the system folder itself, and both ids then appear in the name.
    savePage(kPictureFolderId, records(kBig, 1), 1, kPictureFolderId);
    EXPECT_TRUE(fs::exists(cacheFile("medialist_folder_-20001-20001.plist")));
    EXPECT_EQ(helper_->currentMediaListSizeForFolder(kPictureFolderId, kPictureFolderId), 1u);

    // A failed load stores no load date: the stale list stays stale.
    FileListSaveRequest failed;
    failed.folderId = 8;
    failed.systemFolderId = kPictureFolderId;
    failed.fileList = records(kBig, 2);
    failed.pageNum = 1;
    // The page has records and the clock stands still, so the error is what keeps this save from
    // making the list fresh.
    failed.error = CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut);
    failed.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
    helper_->saveMediaListFile(std::move(failed));
    drainWorker(*helper_);
    EXPECT_FALSE(helper_->isFolderCached(8, kPictureFolderId));
}

TEST_F(FileSystemHelperCacheTest, PagesMergeInMemoryAndTheFileKeepsTheFirst30) {
    savePage(5, records(kBig, 30), 1);
    savePage(5, records(kBig + 30, 30), 2);
    ASSERT_TRUE(helper_->getFileList(5, 0));
    // Memory holds both pages, 60 records, while the file still holds the 30 of the first page.
    EXPECT_EQ(idsOf(*helper_->getFileList(5, 0)), range(kBig, 60));
    EXPECT_EQ(cachedIds(5), range(kBig, 30));
    EXPECT_EQ(helper_->getCurMediaType(5), 4);

    savePage(5, {}, 1);   // a first page without records changes nothing
    EXPECT_EQ(helper_->getFileList(5, 0)->size(), 60u);

    // Page 1 starts the list over, in memory and in the file: 60 records become the 2 new ones,
    // with nothing left of the old pages.
    savePage(5, records(kBig + 100, 2), 1);   // a new first page replaces the list
    EXPECT_EQ(idsOf(*helper_->getFileList(5, 0)), range(kBig + 100, 2));
    EXPECT_EQ(cachedIds(5), range(kBig + 100, 2));

    // The media variant: a first page empties the list even without records.
    savePage(8, records(kBig, 3), 1, kVideoFolderId);
    savePage(8, {}, 1, kVideoFolderId);
    EXPECT_EQ(helper_->currentMediaListSizeForFolder(8, kVideoFolderId), 0u);
}

TEST_F(FileSystemHelperCacheTest, TheCacheFileIsAKeyedArchiveOfTheRecords) {
    auto file = record(kBig + 7, "photo.jpg");
    // Size and ids lie beyond 32 bits, so a field narrowed while archiving or reading back would
    // not compare equal below.
    file->fileSize = 5'000'000'000;
    file->parentFolderId = kBig;
    savePage(kBig, {file}, 1);
    const std::string path = cacheFile("filelist_folder_" + std::to_string(kBig) + ".plist");
    // Reads the file without the helper, which pins down the layout on disk: a dictionary with
    // "mediaType" and the records under "fileList".
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path);
    ASSERT_TRUE(root && root->isDictionary());
    EXPECT_EQ((*root)["mediaType"], platform::Value(4));
    const auto* list = (*root)["fileList"].asArray();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const auto stored = list->front().asObject<CARespFile>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fileId, kBig + 7);
    EXPECT_EQ(stored->fileSize, 5'000'000'000);
    EXPECT_EQ(stored->parentFolderId, kBig);
    // Saving a list also notes the parent folder of its records in the index.
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(kBig + 7), kBig);
}

TEST_F(FileSystemHelperCacheTest, AForeignOrDamagedFileIsNoCache) {
    // Two kinds of damage: folder 5 has bytes that are no archive, folder 6 a valid archive whose
    // "fileList" is a text and not a list.
    fs::writeAtomically(cacheFile("filelist_folder_5.plist"), std::string_view("not an archive"));
    platform::KeyedArchiver::archiveToFile(cacheFile("filelist_folder_6.plist"),
                                           platform::Dictionary{{"fileList", "text"}});
    for (const std::int64_t folder : {5, 6}) {
        EXPECT_FALSE(helper_->isFolderCached(folder, 0));
        EXPECT_FALSE(helper_->getFileList(folder, 0));
        // Loading such a file into memory must leave nothing behind that a lookup could find.
        helper_->readCacheForCurrentList(folder, 0);
        EXPECT_FALSE(helper_->getFileByIdFolder(kBig, folder));
    }
}

TEST_F(FileSystemHelperCacheTest, TheInMemoryListWinsOverTheFile) {
    savePage(5, records(kBig, 40), 1);
    // Drops the list in memory alone. Of the 40 records saved, the 30 kept by the file are what is
    // left.
    helper_->clearCurFileListByKey(5);
    EXPECT_EQ(helper_->getFileList(5, 0)->size(), 30u);   // from the file
    // Brings the file's 30 records back into memory, so that the page saved next is appended to
    // them: 30 + 5 = 35.
    helper_->readCacheForCurrentList(5, 0);
    EXPECT_EQ(helper_->getFileByIdFolder(kBig + 29, 5)->fileId, kBig + 29);
    savePage(5, records(kBig + 30, 5), 2);
    EXPECT_EQ(helper_->getFileList(5, 0)->size(), 35u);

    // The reverse of the clearing above: the file goes and the list in memory stays, until that is
    // cleared as well and nothing is left.
    helper_->clearFolderListOfFolder(5);
    EXPECT_FALSE(fs::exists(cacheFile("filelist_folder_5.plist")));
    EXPECT_EQ(helper_->getFileList(5, 0)->size(), 35u);
    helper_->clearCurFileListByKey(5);
    EXPECT_FALSE(helper_->getFileList(5, 0));
}

// The freshness test keeps what it parsed for the read that follows; a rewrite in between, even at
// the same clock time and with the same size, is read anew.
TEST_F(FileSystemHelperCacheTest, AReadAfterARewriteSeesTheNewList) {
    savePage(5, records(kBig, 3), 1);
    // Makes the helper parse the file and keep the result, which the next save makes outdated.
    ASSERT_TRUE(helper_->isFolderCached(5, 0));
    savePage(5, records(kBig + 10, 3), 1);
    helper_->clearCurFileListByKey(5);
    // With memory cleared, the records must come from the file. Ids from kBig would mean that the
    // kept parse was used although the file had been rewritten.
    helper_->readCacheForCurrentList(5, 0);
    EXPECT_EQ(idsOf(*helper_->getFileList(5, 0)), range(kBig + 10, 3));

    // The same with the file removed: what was kept from parsing it must not be served once the
    // file is gone.
    ASSERT_TRUE(helper_->isFolderCached(5, 0));
    helper_->clearFolderListOfFolder(5);
    helper_->clearCurFileListByKey(5);
    EXPECT_FALSE(helper_->getFileList(5, 0));
}

// The freshness test answers for the bytes the file holds: a file stamped again with the bytes it
// parsed last is answered without a parse, and its list is still read whole; other bytes are parsed.
TEST_F(FileSystemHelperCacheTest, TheFreshnessTestFollowsTheBytesOfTheFile) {
    const std::string path = cacheFile("filelist_folder_5.plist");
    // The steps run in order on one file. The third list has the length of the first, since ids
    // from kBig and from kBig + 10 have equally many digits, so length alone cannot tell them
    // apart.
    const struct {
        const char* name;
        CAFileList list;
        bool cached;
    } steps[] = {
        {"records", records(kBig, 3), true},
        {"no records", {}, false},
        {"other records of the same length", records(kBig + 10, 3), true},
        {"the first records back", records(kBig, 3), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Written, then stamped again with the same bytes as a further page does; each time tested.
        for (int write = 0; write < 2; ++write) {
            // Writes past the helper, which therefore has no list in memory and can judge by the
            // file alone.
            ASSERT_TRUE(fscache::writeListFile(path, step.list, 4));
            EXPECT_EQ(helper_->isFolderCached(5, 0), step.cached);
        }
        // This read may use up the list kept by the freshness test, so the same question is asked
        // once more after it.
        EXPECT_EQ(cachedIds(5), idsOf(step.list));
        EXPECT_EQ(helper_->isFolderCached(5, 0), step.cached);   // the list taken by the read
    }
}

TEST_F(FileSystemHelperCacheTest, SystemFolderRecordsAreNamedAfterTheirFolder) {
    // Record 0 gets the folder's own name in place of "raw", while record 7 in the same list keeps
    // the name it came with.
    savePage(kMusicFolderId, {record(0, "raw"), record(7, "song.mp3")}, 1);
    EXPECT_EQ(helper_->getFileByIdFolderId(0, kMusicFolderId)->fileName, "未整理音乐");
    EXPECT_EQ(helper_->getFileByIdFolderId(7, kMusicFolderId)->fileName, "song.mp3");
    EXPECT_FALSE(helper_->getFileByIdFolderId(8, kMusicFolderId));
}

TEST_F(FileSystemHelperCacheTest, MovingUpDropsTheFolderLeft) {
    // Record 5 is a folder inside the list of folder 3, so going from 5 to 3 is a move up.
    savePage(3, {record(5, "sub", false)}, 1);   // folder 5 is cached inside 3
    savePage(5, records(kBig, 4), 1);
    helper_->setCurrentFolderID(3);
    helper_->setCurrentFolderID(5);
    drainWorker(*helper_);
    EXPECT_EQ(helper_->currentFolderId(), 5);
    EXPECT_FALSE(helper_->isParentFolder());
    EXPECT_TRUE(helper_->getFileByIdFolder(kBig, 5));   // going down drops nothing

    // Moving up drops the list of folder 5 and its entry in the parent index, while the list of
    // folder 3, now current again, is kept.
    helper_->setCurrentFolderID(3);
    drainWorker(*helper_);
    EXPECT_EQ(helper_->currentFolderId(), 3);
    EXPECT_TRUE(helper_->isParentFolder());
    EXPECT_FALSE(helper_->getFileByIdFolder(kBig, 5));
    EXPECT_FALSE(FileSystemHelper::fileParentIndexGetParentFolderIdNum(5));
    EXPECT_TRUE(helper_->getFileByIdFolder(5, 3));
}

TEST_F(FileSystemHelperCacheTest, ClearingDropsWhatItNames) {
    savePage(8, records(kBig, 2), 1, kVideoFolderId);
    savePage(8, records(kBig, 3), 1, kPictureFolderId);
    // Clears one system folder's list of folder 8; the pictures of the same folder are kept apart
    // and survive.
    helper_->clearCurrentMediaFileListOfFolder(8, kVideoFolderId);
    EXPECT_EQ(helper_->currentMediaListSizeForFolder(8, kVideoFolderId), 0u);
    EXPECT_EQ(helper_->currentMediaListSizeForFolder(8, kPictureFolderId), 3u);

    const Ids special{0, -11, -12, -10005, -10006, -15, -20001, -10001, -10003, -10002};
    // Saved with system folder 0, so even -20001 gets an ordinary "filelist_folder_" file, which
    // is the name checked below. Folder 5 is not in the list and serves as the control.
    for (const std::int64_t folder : special) savePage(folder, records(kBig, 1), 1);
    savePage(5, records(kBig, 2), 1);
    // Stores a revision, so that there is an index of revisions for the clearing to remove.
    helper_->fileIndexSaveLastRev(3, 5);
    helper_->clearSpecialFileCacheResult();
    drainWorker(*helper_);
    for (const std::int64_t folder : special) {
        EXPECT_FALSE(fs::exists(cacheFile("filelist_folder_" + std::to_string(folder) + ".plist"))) << folder;
        EXPECT_FALSE(helper_->isFolderCached(folder, 0)) << folder;
    }
    EXPECT_FALSE(fs::exists(cacheFile("fileParentIndex.plist")));
    EXPECT_FALSE(fs::exists(cacheFile("fileLastRevIndex.plist")));
    EXPECT_EQ(idsOf(*helper_->getFileList(5, 0)), range(kBig, 2));   // served from its file again

    // Makes folder 5 current with its list in memory, while the save after it puts folder 6 there
    // too. A memory warning must then tell the two apart.
    helper_->setCurrentFolderID(5);
    helper_->readCacheForCurrentList(5, 0);
    savePage(6, records(kBig, 2), 1);
    drainWorker(*helper_);
    helper_->memoryWarnningFileSystemHelper();
    EXPECT_TRUE(helper_->getFileByIdFolder(kBig, 5));
    // The list of a folder that is not current leaves memory on the warning.
    EXPECT_FALSE(helper_->getFileByIdFolder(kBig, 6));

    // Clears what the narrower calls left: folder lists, media lists, the parent index and the
    // stored load dates.
    helper_->clearCache();
    EXPECT_FALSE(helper_->getFileList(6, 0));
    EXPECT_EQ(helper_->currentMediaListSizeForFolder(8, kPictureFolderId), 0u);
    EXPECT_TRUE(FileSystemHelper::getFileParentIndex().empty());
    EXPECT_FALSE(fs::exists(cacheFile("medialistCachedate.plist")));
}

TEST_F(FileSystemHelperCacheTest, ASaveCallsItsBlockOnTheWorkerElseTellsEveryScreen) {
    // The block runs on the worker, so its result crosses threads through the handoff, which the
    // block holds a copy of.
    const testsupport::Handoff<std::pair<std::string, Ids>> called;
    FileListSaveRequest withBlock;
    withBlock.folderId = kBig;
    withBlock.fileList = records(kBig, 2);
    withBlock.pageNum = 1;
    withBlock.finishsavelistblock.onFinishSaveFileList = [called](const CAFileList& list) {
        called.set({platform::Thread::currentName(), idsOf(list)});
    };
    helper_->saveCurAllListFile(std::move(withBlock));
    EXPECT_EQ(waitFor(called), (std::pair<std::string, Ids>{"FileSystemHelper", range(kBig, 2)}));

    // The observer writes both variables without a lock. That works because the notification
    // arrives on the main thread, where runMainUntil() also tests its condition.
    std::optional<platform::Notification> heard;
    bool onMain = false;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        FSMFolderDidChangeNotification, nullptr, [&](const platform::Notification& notification) {
            heard = notification;
            onMain = platform::RunLoop::isMainThread();
        });
    FileListSaveRequest withoutBlock;
    withoutBlock.folderId = kBig;
    withoutBlock.fileList = records(kBig + 2, 1);
    // A page 2 that comes with an error is still merged: the 2 records from before and this one
    // make the 3 in the notification, and the error travels beside them.
    withoutBlock.pageNum = 2;
    withoutBlock.error = CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut);
    helper_->saveCurAllListFile(std::move(withoutBlock));
    ASSERT_TRUE(runMainUntil([&] { return heard.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(heard->userInfo.at(FSMObjectKey), platform::Value(kBig));
    EXPECT_EQ(heard->userInfo.at(FSMSystemFolderIdKey), platform::Value(0));
    const auto* list = heard->userInfo.at(FSMFileListKey).asArray();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 3u);
    const auto error = heard->userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error.code, CloudAPIError::kRequestTimeOut);

    // Without the reset, the wait below would end at once on the notification heard before.
    heard.reset();
    helper_->postFolderDidChangeNotification(kBig, 0, std::nullopt);   // from the main thread: via the worker
    ASSERT_TRUE(runMainUntil([&] { return heard.has_value(); }));
    // No error means that the key is missing from the notification, not that it holds an empty
    // value.
    EXPECT_FALSE(heard->userInfo.contains(FSMErrorKey));
}

TEST_F(FileSystemHelperCacheTest, AFurtherPageIsHandedOverAloneUntilTheListChangesOtherwise) {
    const auto saveHandingOver = [&](std::int64_t folder, CAFileList page, std::int64_t pageNum) {
        const testsupport::Handoff<FileListTail> handed;
        FileListSaveRequest request;
        request.folderId = folder;
        request.fileList = std::move(page);
        request.pageNum = pageNum;
        // With both blocks set the tail receiver takes precedence: it gets the page and its
        // offset, and the block for the whole list must stay uncalled.
        request.finishsavelistblock.onFinishSaveTail = [handed](const FileListTail& tail) { handed.set(tail); };
        request.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {
            ADD_FAILURE() << "the whole list was handed over to a tail receiver";
        };
        helper_->saveCurAllListFile(std::move(request));
        return waitFor(handed);
    };
    const auto first = saveHandingOver(5, records(kBig, 30), 1);
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(idsOf(first.entries), range(kBig, 30));
    EXPECT_NE(first.version, 0u);

    // Appended pages, of this folder or another, keep the version; each hands over itself alone.
    const auto second = saveHandingOver(5, records(kBig + 30, 30), 2);
    // The offset is the number of records in front of the page. A receiver that holds 30 records
    // of the same version can append these 30 and has the full list.
    EXPECT_EQ(second.offset, 30u);
    EXPECT_EQ(idsOf(second.entries), range(kBig + 30, 30));
    EXPECT_EQ(second.version, first.version);
    EXPECT_EQ(saveHandingOver(6, records(kBig + 500, 2), 2).version, first.version);
    // An empty further page still reports its place: offset 60, the end of the list, and nothing
    // to append.
    const auto empty = saveHandingOver(5, {}, 3);
    EXPECT_EQ(empty.offset, 60u);
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.version, first.version);
    ASSERT_EQ(idsOf(*helper_->getFileList(5, 0)), range(kBig, 60));

    // A record replaced in place (starred) is another change: the next page says so by its version.
    helper_->setFile(kBig + 1, true);
    drainWorker(*helper_);
    const auto third = saveHandingOver(5, records(kBig + 60, 30), 3);
    EXPECT_EQ(third.offset, 60u);
    EXPECT_EQ(idsOf(third.entries), range(kBig + 60, 30));
    EXPECT_NE(third.version, first.version);
    // So does a new first page, handed over whole.
    const auto again = saveHandingOver(5, records(kBig + 100, 2), 1);
    EXPECT_EQ(again.offset, 0u);
    EXPECT_EQ(idsOf(again.entries), range(kBig + 100, 2));
    EXPECT_NE(again.version, third.version);

    // Whole, from the cache file, when the folder has no list in memory.
    helper_->clearCurFileListByKey(5);
    // Asks for the records from 10 on, but the list in the file has just 2, so it comes whole with
    // offset 0. A receiver has to go by the offset returned and not by the one it asked for.
    const auto whole = helper_->listTail(5, 0, 10);
    EXPECT_EQ(whole.offset, 0u);
    EXPECT_EQ(idsOf(whole.entries), range(kBig + 100, 2));
}

TEST_F(FileSystemHelperCacheTest, TheShareSenderListRoundTrips) {
    const testsupport::Handoff<std::optional<platform::Array>> read;
    helper_->readShareUserInfoListCache(ShareUserInfoListBlock{[read](const auto& list) { read.set(list); }});
    // Before anything was saved the block gets no list at all, as opposed to an empty one.
    EXPECT_FALSE(waitFor(read));

    helper_->saveShareUserInfoList(platform::Array{"alice", "bob"});
    // A second handoff, since the first already holds the answer of the earlier read. No drain
    // stands between save and read, so the read has to see the saved list by itself.
    const testsupport::Handoff<std::optional<platform::Array>> again;
    helper_->readShareUserInfoListCache(ShareUserInfoListBlock{[again](const auto& list) { again.set(list); }});
    EXPECT_EQ(waitFor(again), (platform::Array{"alice", "bob"}));
}

}  // namespace
