// The file facade against the emulator: what a load answers and sends, the batch changes with their
// notifications, the clipboard, and the sort order chosen in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "files/FileSystemManager.h"
#include "files/files_test_support.h"

namespace {

using filelisttest::idsOf;
using filelisttest::record;
using filestest::errorCodeOf;
using filestest::listOf;
using Ids = std::vector<std::int64_t>;

// The facade is one shared instance, so its clipboard and chosen sort order outlive a test;
// fixtures that change them put them back in TearDown. The notes start recording when the fixture
// is built, before SetUp runs, so tests that need exact counts clear them after their preparation.
class FacadeTest : public filelisttest::EmulatorSuite {
protected:
    FileSystemManager& facade = FileSystemManager::instance();
    filestest::Notes notes{FSMFolderDidChangeNotification,          FSMRemoveFileNotification,
                           FSMBatchDeleteFileDidFinishNotification, FSMBatchMoveFileDidFinishNotification,
                           FSMCopyFileDidFinishNotification,        FSMCancelFileListNotification};

    // Loads the folder as a screen does on opening it and waits for everything that follows.
    void open(std::int64_t folder) {
        facade.loadFolder(folder, 0, false, false, 30, 1, false);
        settle();
    }
    std::vector<platform::Notification> changesOf(std::int64_t folder) const {
        std::vector<platform::Notification> found;
        // The notification is shared by all folders and carries the folder id under FSMObjectKey.
        // Filtering by it keeps a change of another folder out of the counts, and arrival order is
        // preserved.
        for (auto& note : notes.named(FSMFolderDidChangeNotification))
            if (note.userInfo.at(FSMObjectKey).toInt() == folder) found.push_back(note);
        return found;
    }
};

// --- Loading.

class LoadTest : public FacadeTest {};

TEST_F(LoadTest, AFreshCacheIsShownAtOnceAndCheckedByItsRevisionOnly) {
    const std::int64_t small = folderId("Small");
    open(small);
    ASSERT_EQ(server().requestCount("/listFiles.action"), 1);
    ASSERT_TRUE(facade.helper()->isFolderCached(small, 0));
    // The first open had to list the folder to fill the cache. Requests and notes are both cleared
    // so that the counts below belong to the second load alone.
    server().clearRequests();
    notes.clear();

    // Null does not mean failure here: no listing was started, and the cached list arrives through
    // the change notification instead.
    EXPECT_EQ(facade.loadFolder(small, 0, false, false, 30, 1, false), nullptr);
    settle();
    const auto changes = changesOf(small);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(listOf(changes[0].userInfo.at(FSMFileListKey)).size(), 3u);
    EXPECT_FALSE(changes[0].userInfo.contains(FSMErrorKey));
    // The single request asks for the folder's information, not its entries; the listing would
    // follow only if the revision had changed.
    EXPECT_EQ(server().requestCount("/getFolderInfo.action"), 1);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);   // the revision did not change
}

TEST_F(LoadTest, AChangedRevisionReloadsTheCachedFolder) {
    const std::int64_t grow = folderId("Grow");
    open(grow);
    open(grow);   // the first check records the revision
    // The file is added on the server behind the client's back, so the cached list is stale and
    // only the revision can reveal it.
    addFileOnServer(grow, "grow-new.txt");
    server().clearRequests();
    facade.loadFolder(grow, 0, false, false, 30, 1, false);
    settle();
    EXPECT_EQ(server().requestCount("/getFolderInfo.action"), 1);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
}

TEST_F(LoadTest, ThePrivateSpaceIsAlwaysListed) {
    // An earlier visit's list of the private space, which stays in memory, not on disk.
    FileListSaveRequest save;
    save.folderId = kPrivateSpaceFolderId;
    save.fileList = {record(900001, "secret.txt")};
    save.pageNum = 1;
    save.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
    facade.helper()->saveCurAllListFile(save);
    // The save is carried out on the helper's worker. Draining it makes sure the list is stored
    // before the next line asks about it; otherwise that check could pass merely because the save
    // had not run yet.
    filelisttest::drainWorker(*facade.helper());
    // A list held only in memory does not count as cached, which is what sends the load below to
    // the server.
    ASSERT_FALSE(facade.helper()->isFolderCached(kPrivateSpaceFolderId, 0));

    // A non-null result means that a listing was started. The private space skips the revision
    // check, so there is one listFiles request and no getFolderInfo.
    EXPECT_NE(facade.loadFolder(kPrivateSpaceFolderId, 0, false, false, 30, 1, false), nullptr);
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(server().requestCount("/getFolderInfo.action"), 0);
}

TEST_F(LoadTest, AnUncachedFolderOfflineAnswersNoneWithNoNetwork) {
    setNetwork(platform::NetworkStatus::NotReachable);
    const std::int64_t big = folderId("Big");
    // The result is null, just as for a cached folder, so callers can tell the two cases apart
    // only by the notification: here it carries the error together with an empty list.
    EXPECT_EQ(facade.loadFolder(big, 0, false, false, 30, 1, false), nullptr);
    ASSERT_TRUE(notes.waitFor(FSMFolderDidChangeNotification));
    const auto changes = changesOf(big);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(errorCodeOf(changes[0].userInfo, FSMErrorKey), CloudAPIError::kNoNetwork);
    EXPECT_TRUE(listOf(changes[0].userInfo.at(FSMFileListKey)).empty());
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
}

TEST_F(LoadTest, MediaListsAreNotLoadedAsFolders) {
    // Both ends of the range are included. Each of these list ids is turned away by loadFolder,
    // which returns null and sends nothing; media lists go through listMediaFiles.
    for (std::int64_t list = kMediaListsFirstId; list <= kMediaListsLastId; ++list)
        EXPECT_EQ(facade.loadFolder(-11, list, true, false, 30, 1, false), nullptr) << list;
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
}

TEST_F(LoadTest, ASupersededMediaListOfAnotherFolderIsAnnounced) {
    {
        // With the queue held, each listing is still pending when the next one replaces it, which
        // is the only situation in which a cancellation can be announced.
        filestest::QueueHold hold;
        facade.listMediaFiles(-11, 1, kPictureFolderId, true, 30, 1, true);
        facade.listMediaFiles(-11, 1, kPictureFolderId, true, 30, 1, true);   // the same list: silent
        EXPECT_EQ(notes.count(FSMCancelFileListNotification), 0u);
        facade.listMediaFiles(folderId("Photos"), 1, kPictureFolderId, true, 30, 1, true);
        // The counts are read right after each call, without waiting, so the notification has to
        // be posted before listMediaFiles returns. Replacing a listing of folder -11 with the same
        // one leaves the count at 0; replacing it with one of Photos raises it to 1.
        EXPECT_EQ(notes.count(FSMCancelFileListNotification), 1u);
    }
    settle();
    // Three calls lead to one request, because the two superseded listings never started.
    EXPECT_EQ(server().requestCount("/listMediaFiles.action"), 1);
}

// --- The sort order chosen in the settings.

class SortOrderTest : public FacadeTest {
protected:
    void TearDown() override {
        FacadeTest::TearDown();
        // The order is kept by the shared facade, so a test that left type 5 behind would make
        // later tests load folders by name.
        facade.saveGlobalSortType(1);
    }
};

TEST_F(SortOrderTest, TheChosenOrderStaysTheGlobalOneAndReloadsACachedFolderOnce) {
    const std::int64_t small = folderId("Small");
    open(small);
    // Type 5 stands for file names in ascending order, as the orderBy and descending values
    // checked below show.
    ASSERT_TRUE(facade.saveGlobalSortType(5));
    server().clearRequests();

    open(small);   // cached, but loaded in another order
    EXPECT_EQ(facade.getFolderGlobalSortType(), 5);
    // This entry belongs to the folder and records the order it was last loaded in. It now agrees
    // with the chosen order, and that is why the next open does not list the folder again.
    const auto entry = facade.folderIndexGetOrderBy(small);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->at("orderBy").toText(), "filename");
    EXPECT_FALSE(entry->at("descending").toBool());
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("orderBy"), "filename");
    EXPECT_EQ(lastParam("descending"), "false");

    server().clearRequests();
    open(small);   // same order now: no reload
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
    // Opening a folder writes its own entry but must leave the global choice alone, so type 5 is
    // checked again after the second open, along with the stored order behind it.
    EXPECT_EQ(facade.getFolderGlobalSortType(), 5);
    const auto global = FileSystemHelper::getFolderGlobalOrderBy();
    EXPECT_EQ(global.at("orderBy").toText(), "filename");
    EXPECT_FALSE(global.at("descending").toBool());
}

TEST_F(SortOrderTest, DescendingForNewestAndLargestFirstNotForNamesAToZ) {
    // Despite the name sortTypeByAscType, true means descending: type 5 gives false here and is
    // sent as descending=false in the test above.
    for (const std::int64_t type : {1, 3}) EXPECT_TRUE(FileSystemManager::sortTypeByAscType(type)) << type;
    // The unknown type -1 falls back to ascending like the rest.
    for (const std::int64_t type : {0, 2, 4, 5, 6, 7, -1}) EXPECT_FALSE(FileSystemManager::sortTypeByAscType(type)) << type;
}

// --- Batch delete.

class BatchDeleteTest : public FacadeTest {};
// Deletes files of the server: an emulator of its own.
class ConfirmedDeleteTest : public FacadeTest {};

TEST_F(BatchDeleteTest, OneRequestWithTheIdsJoinedBySemicolons) {
    const CAFileList files{record(101, "a.txt"), record(102, "b.txt"), record(103, "c.txt")};
    EXPECT_TRUE(facade.deleteFiles(files, folderId("Big")));
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 1);
    // lastRequest is the delete only while nothing else is sent after it, so a follow-up request
    // added to the delete path would break the checks below.
    const auto request = server().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->param("fileIdList"), "101;102;103");
}

TEST_F(BatchDeleteTest, ASecondBatchDeleteBeforeTheAnswerCancelsTheFirst) {
    {
        // The hold keeps the first delete pending so that the second can cancel it. Both calls
        // still return true: a delete that was accepted may yet be dropped by a later one.
        filestest::QueueHold hold;
        EXPECT_TRUE(facade.batchDeleteFiles({record(201, "a.txt")}, -1));
        EXPECT_TRUE(facade.batchDeleteFiles({record(202, "b.txt"), record(203, "c.txt")}, -1));
    }
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 1);
    // The batches are not merged. Id 201 is never sent, and the cancelled delete posts no finish
    // notification of its own, hence the count of 1.
    EXPECT_EQ(lastParam("fileIdList"), "202;203");
    EXPECT_EQ(notes.count(FSMBatchDeleteFileDidFinishNotification), 1u);
}

TEST_F(BatchDeleteTest, NothingOrASystemFolderIsRefusedAndNothingSent) {
    EXPECT_FALSE(facade.deleteFiles({}, -1));
    EXPECT_FALSE(facade.batchDeleteFiles({}, -1));
    // The image folder and the private space are never sent, also through the batch form.
    const auto pictures = record(-12, "图片", false);
    const auto privateSpace = record(kPrivateSpaceFolderId, "私密空间", false);
    // One system folder refuses the whole batch: the ordinary file 301 is not deleted either.
    EXPECT_FALSE(facade.batchDeleteFiles({record(301, "a.txt"), pictures}, -1));
    EXPECT_FALSE(facade.batchDeleteFiles({privateSpace}, -1));
    EXPECT_FALSE(facade.deleteFiles({pictures}, -1));
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 0);
    EXPECT_EQ(notes.count(FSMBatchDeleteFileDidFinishNotification), 0u);
}

TEST_F(ConfirmedDeleteTest, ConfirmedDeletesLeaveTheListsOneNotificationPerId) {
    const std::int64_t small = folderId("Small");
    open(small);
    // The records come from the client's own store, not from the server, because the last check of
    // this test is that the same store has lost them.
    const CAFileList files = facade.helper()->getFileList(small, 0).value_or(CAFileList{});
    ASSERT_EQ(files.size(), 3u);
    notes.clear();

    ASSERT_TRUE(facade.deleteFiles(files, small));
    ASSERT_TRUE(notes.waitFor(FSMBatchDeleteFileDidFinishNotification));
    // The finish notification is waited for first; settling afterwards lets the notifications for
    // the single files arrive before they are counted.
    settle();
    const auto finished = notes.named(FSMBatchDeleteFileDidFinishNotification);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].userInfo.contains(FSMErrorKey));
    EXPECT_EQ(finished[0].userInfo.at(FSMParentFolderIdKey).toInt(), small);
    Ids listed;
    for (const auto& id : *finished[0].userInfo.at(FSMFileIdListKey).asArray()) listed.push_back(id.toInt());
    // The finish notification lists the ids in the order of the request, so this comparison is
    // unsorted. The notifications for single files are compared after sorting, which leaves their
    // order open.
    EXPECT_EQ(listed, idsOf(files));

    Ids removed;
    for (const auto& note : notes.named(FSMRemoveFileNotification)) removed.push_back(note.userInfo.at(FSMObjectKey).toInt());
    std::sort(removed.begin(), removed.end());
    Ids expected = idsOf(files);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    // A list that is gone and a list that is empty both satisfy this check.
    EXPECT_TRUE(facade.helper()->getFileList(small, 0).value_or(CAFileList{}).empty());
}

// --- Clipboard.

class ClipboardTest : public FacadeTest {
protected:
    void TearDown() override {
        // The clipboard lives in the shared facade, so records left in it could be pasted by a
        // later test.
        facade.resetCopyCutFileList();
        FacadeTest::TearDown();
    }
};

TEST_F(ClipboardTest, ACopyIsPastedAsOneCopyRequestPerRecordAndNotBackIntoItsFolder) {
    const std::int64_t small = folderId("Small");
    const std::int64_t grow = folderId("Grow");
    const CAFileList all = filestest::listOnServer(small);
    const CAFileList two{all[0], all[1]};
    ASSERT_TRUE(facade.copyFiles(&two, small, 0));

    // Both refused pastes send nothing, which the count of 2 below confirms: two records times one
    // accepted paste.
    EXPECT_FALSE(facade.pasteFilesToFolder(small, 0));   // where they came from
    EXPECT_FALSE(facade.pasteFilesToFolder(grow, kPictureFolderId));   // another system folder
    EXPECT_TRUE(facade.pasteFilesToFolder(grow, 0));
    // Copies finish one by one, each with its own notification, so the test waits for two of them.
    ASSERT_TRUE(notes.waitFor(FSMCopyFileDidFinishNotification, 2));
    settle();
    EXPECT_EQ(server().requestCount("/copyFile.action"), 2);
    EXPECT_EQ(lastParam("destParentFolderId"), std::to_string(grow));
    // The clipboard stays: a second paste copies again.
    EXPECT_TRUE(facade.pasteFilesToFolder(folderId("Big"), 0));
    settle();
    EXPECT_EQ(server().requestCount("/copyFile.action"), 4);
    // A pasted copy leaves the source records in place; the second paste added two more requests,
    // making 4.
    EXPECT_EQ(idsOf(facade.getMoveSrcFileId()), idsOf(two));
}

// Each suite below changes the server's tree, so each has an emulator of its own.
class ClipboardCutTest : public ClipboardTest {};
class ClipboardFolderTest : public ClipboardTest {};

TEST_F(ClipboardCutTest, ACutFolderAndFileMoveInOneBatchThenTheClipboardCopies) {
    const std::int64_t grow = folderId("Grow");
    const CAFileList rootEntries = filestest::listOnServer(kRootFolderId);
    const CAFileList smallFiles = filestest::listOnServer(folderId("Small"));
    const auto photos = filestest::idNamed(rootEntries, "Photos");
    // A folder and a file together, so neither of the single move requests would fit; the ids of
    // both travel in one batch. The last argument, false, marks the record as a folder.
    const CAFileList cut{record(photos, "Photos", false), smallFiles[0]};
    // The source parent is taken from the caller and not worked out from the records: the file was
    // listed in Small, yet the finish notification reports the root given here.
    ASSERT_TRUE(facade.cutFiles(&cut, kRootFolderId, 0));
    ASSERT_TRUE(facade.pasteFilesToFolder(grow, 0));
    ASSERT_TRUE(notes.waitFor(FSMBatchMoveFileDidFinishNotification));
    settle();
    EXPECT_EQ(server().requestCount("/batchMoveFile.action"), 1);
    EXPECT_EQ(server().requestCount("/moveFile.action") + server().requestCount("/moveFolder.action"), 0);
    EXPECT_EQ(lastParam("fileIdList"), FileSystemManager::fileIdListText(cut));
    const auto moved = notes.named(FSMBatchMoveFileDidFinishNotification).back().userInfo;
    EXPECT_FALSE(moved.contains(FSMErrorKey));
    EXPECT_EQ(moved.at(FSMDestParentFolderIdKey).toInt(), grow);
    EXPECT_EQ(moved.at(FSMParentFolderIdKey).toInt(), kRootFolderId);
    EXPECT_EQ(idsOf(listOf(moved.at(FSMFileListKey))), idsOf(cut));

    // After a pasted cut the clipboard is a copy until marked as cut again.
    server().clearRequests();
    // Pasting the cut turned it into a copy, so the same two records now produce two copy requests
    // and no move.
    facade.pasteFilesToFolder(folderId("Big"), 0);
    settle();
    EXPECT_EQ(server().requestCount("/batchMoveFile.action"), 0);
    EXPECT_EQ(server().requestCount("/copyFile.action"), 2);
}

TEST_F(ClipboardFolderTest, OneCutFolderIsMovedAsAFolder) {
    const CAFileList big{record(folderId("Big"), "Big", false)};
    ASSERT_TRUE(facade.cutFiles(&big, kRootFolderId, 0));
    ASSERT_TRUE(facade.pasteFilesToFolder(folderId("Grow"), 0));
    ASSERT_TRUE(notes.waitFor(FSMBatchMoveFileDidFinishNotification));
    settle();
    // A lone folder takes the moveFolder request but still ends with the batch move notification,
    // so observers need only that one for either form.
    EXPECT_EQ(server().requestCount("/moveFolder.action"), 1);
    EXPECT_EQ(server().requestCount("/batchMoveFile.action"), 0);
}

TEST_F(ClipboardTest, CopyingAFolderIsRefusedAndLeavesTheClipboard) {
    const CAFileList file{record(11, "a.txt")};
    // Filling the clipboard needs no server, so the ids here can be made up; the refusals below
    // are decided from the records alone.
    ASSERT_TRUE(facade.copyFiles(&file, 5, 0));
    const CAFileList folder{record(12, "dir", false)};
    EXPECT_FALSE(facade.copyFiles(&folder, 6, 0));
    EXPECT_FALSE(facade.cutFiles(nullptr, 6, 0));
    // The refused calls named folder 6, yet the parent is still 5 and the id still 11: a refusal
    // must not leave the clipboard half replaced.
    EXPECT_EQ(facade.getCopyCutSrcParentFolderId(), 5);
    EXPECT_EQ(idsOf(facade.getMoveSrcFileId()), (Ids{11}));
    facade.resetCopyCutFileList();
    // An empty clipboard makes a paste return false.
    EXPECT_FALSE(facade.pasteFilesToFolder(7, 0));
}

// --- Other changes.

class ChangesTest : public FacadeTest {};

TEST_F(ChangesTest, SharingSkipsFoldersAndRestoringAsksForTheFormerFolder) {
    const CAFileList smallFiles = filestest::listOnServer(folderId("Small"));
    // The folder is dropped from the selection without failing the call, so the file beside it is
    // still shared, in a request of its own.
    facade.shareFiles({record(folderId("Big"), "Big", false), smallFiles[0]}, {"13800000000"}, {});
    settle();
    EXPECT_EQ(server().requestCount("/shareFile.action"), 1);
    EXPECT_EQ(lastParam("fileId"), std::to_string(smallFiles[0]->fileId));

    facade.restoreFilesFromRecycle({record(77, "gone.txt")});
    settle();
    EXPECT_EQ(server().requestCount("/restoreFileFromRecycleBin.action"), 1);
    // No destination is named in the request; a missing parameter and an empty one are both
    // accepted here.
    EXPECT_EQ(lastParam("destParentFolderId").value_or(""), "");
}

TEST_F(ChangesTest, RenameRefusesSystemFoldersAndSelectionsOfTwo) {
    EXPECT_FALSE(facade.renameFile({record(-12, "图片", false)}, "x", -11));
    EXPECT_FALSE(facade.renameFile({record(1, "a.txt"), record(2, "b.txt")}, "x", -11));
    settle();
    // Renaming has separate requests for files and folders; the sum shows that neither was sent
    // for the system folder or for the selection of two.
    EXPECT_EQ(server().requestCount("/renameFile.action") + server().requestCount("/renameFolder.action"), 0);
}

}  // namespace
