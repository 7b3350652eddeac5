// How the file browser takes the notifications: which lists concern it, what multiple selection,
// errors, stars, copy and cut marks and other folders' pages do to its rows and counters.
#include <gtest/gtest.h>

#include <thread>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/StarFileManager.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "storage/FavoritedFileCache.h"
#include "storage/FileSystemHelperFiles.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "storage/FileSystemHelperNotifications.h"

namespace browsertest {
namespace {

// Drives a browser screen by posting to the default notification center and then reads the
// screen's own state. A test opens a screen with show(), fills it with postList(), posts the
// notification under test, and checks fileLists, currentPageNum, the table rows or a toast. Order
// matters: the list must be in place before a removal, star or rename note can find its row. Work
// that goes through a run loop, a timer or the server needs settle(), advance() or advanceAndRun()
// before the checks.
CAFileList files(std::int64_t first, std::size_t count) { return filelisttest::records(first, count); }

// Carries the folder id beside the file id because a removal is matched on both: file 2 reported
// under folder 501 leaves a screen of folder 500 untouched.
void postRemoval(std::int64_t fileId, std::int64_t folder) {
    platform::NotificationCenter::defaultCenter().post(FSMRemoveFileNotification, nullptr,
                                                       {{FSMObjectKey, fileId}, {FSMParentFolderIdKey, folder}});
}

// The error object is present on success too, with code 0. Without a file id the key is left out
// altogether rather than sent as zero, which gives the case of a result that names no file.
void postStar(const char* name, std::optional<std::int64_t> fileId, std::int64_t code) {
    platform::Dictionary info{{STARFILEERROR, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))}};
    if (fileId) info.set(STARFILEVALUE, *fileId);
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

using BrowserNotesTest = BrowserTest;

TEST_F(BrowserNotesTest, AListConcernsTheScreenOnlyForItsFolderAndSystemFolder) {
    struct Case {
        std::int64_t screenSystemFolder;
        std::int64_t noteFolder;
        std::int64_t noteSystemFolder;
        bool shown;
    };
    // Equal system folders are neither enough nor required: -10000 is refused even on a screen of
    // -10000, while -3 is taken by a screen of 0. A list of -10005 shows only on a screen of the
    // same value.
    for (const Case& c : {Case{0, 500, 0, true}, Case{0, 501, 0, false}, Case{0, 500, -10000, false},
                          Case{-10000, 500, -10000, false}, Case{-10005, 500, -10005, true},
                          Case{0, 500, -10005, false}, Case{-10004, 500, -10005, false}, Case{0, 500, -3, true}}) {
        SCOPED_TRACE(testing::Message() << c.screenSystemFolder << " " << c.noteFolder << " " << c.noteSystemFolder);
        const auto screen = show(500, c.screenSystemFolder);
        postList(c.noteFolder, c.noteSystemFolder, files(1, 3));
        EXPECT_EQ(screen->fileLists.size(), c.shown ? 3u : 0u);
        // The table has one row more than there are files, at row 0, so three files give 4 rows,
        // an empty list gives 1, and fileLists[i] sits at row i + 1.
        EXPECT_EQ(rows(*screen), c.shown ? 4 : 1);
        // Takes this case's screen off the stack before the next case pushes its own.
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(BrowserNotesTest, OnlyAListOfThisFolderMovesThePageCounter) {
    const auto screen = show(500);
    postList(500, 0, files(1, 30));
    // A page is 30 entries; a full one moves the counter from 1 to 2.
    ASSERT_EQ(screen->currentPageNum, 2);
    // Another folder's full page leaves the counter alone, so the next scroll asks for page 2.
    postList(777, 0, files(100, 30));
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_EQ(screen->fileLists.size(), 30u);
}

TEST_F(BrowserNotesTest, AChangedFolderReportedFromTheCheckingThreadStopsTheCounterOnTheMainThread) {
    const auto screen = show(500);
    // join() returns only after post() has finished, so the 0 checked next proves that the change
    // was deferred to the main run loop, not that the thread was still on its way.
    std::thread([] {
        platform::NotificationCenter::defaultCenter().post(FSFolderListIsChangeNotification, nullptr, {{"folderId", 500}});
    }).join();
    EXPECT_EQ(screen->changedFolderId, 0);   // not written from the other thread
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->changedFolderId, 500);
    postList(500, 0, files(1, 30));
    EXPECT_EQ(screen->currentPageNum, 1);   // a full page no longer raises it
}

TEST_F(BrowserNotesTest, InMultipleSelectionAnArrivingListOnlyStopsTheSpinner) {
    const auto screen = show(500);
    postList(500, 0, files(1, 2));
    screen->setFbState(1);
    // Started by hand, so that only the arriving list can account for the spinner having stopped.
    screen->progressInd()->startAnimating();
    postList(500, 0, files(1, 5));
    EXPECT_EQ(screen->fileLists.size(), 2u);
    EXPECT_FALSE(screen->progressInd()->isAnimating());
}

TEST_F(BrowserNotesTest, AnErrorBeyondSessionAndCancelShowsTheNetworkTipOverTheCachedEntries) {
    // Codes 0, 2004 and 4000 keep the empty-folder text, while 3001 and 3003 switch it to the
    // network text. The tip's text is set even though two entries are listed.
    for (const auto& [code, tip] : {std::pair<std::int64_t, const char*>{0, "空文件夹"}, {2004, "空文件夹"},
                                    {4000, "空文件夹"}, {3001, "网络异常"}, {3003, "网络异常"}}) {
        SCOPED_TRACE(code);
        const auto screen = show(500);
        postList(500, 0, files(1, 2), code);
        EXPECT_EQ(screen->foldTipLabel()->text(), tip);
        EXPECT_EQ(screen->fileLists.size(), 2u);   // the cached entries show
        EXPECT_NE(ui.findByText("f1.txt"), nullptr);
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(BrowserNotesTest, TheRootGetsThePrivateSpaceEntryOnlyWithEntriesAndNoMediaFilter) {
    const auto screen = show(FileBrowserController::kRootFolderId);
    postList(FileBrowserController::kRootFolderId, 0, {});
    EXPECT_TRUE(screen->fileLists.empty());
    // 29 entries are one short of a page, and the added entry makes 30. The counter goes by the 29
    // received and stays at 1, while the footer goes by the 30 listed and reads as loading.
    postList(FileBrowserController::kRootFolderId, 0, files(1, 29));
    ASSERT_EQ(screen->fileLists.size(), 30u);
    EXPECT_EQ(screen->fileLists.front()->fileId, -10);
    // The entry counts for the footer but not for the page counter.
    EXPECT_EQ(footerText(*screen), "正在加载...");
    EXPECT_EQ(screen->currentPageNum, 1);
    EXPECT_EQ(screen->_nVirtual, 1);

    // Under a media filter the root has no such entry.
    const std::string listFile = fscache::listFilePath(FileBrowserController::kRootFolderId);
    // The filter comes from the folder's list file on disk, not from the notification, so it has
    // to be written before the list is posted.
    ASSERT_TRUE(fscache::writeListFile(listFile, {}, 1));
    ASSERT_EQ(FileSystemManager::instance().getCurMediaType(FileBrowserController::kRootFolderId), 1);
    postList(FileBrowserController::kRootFolderId, 0, files(1, 3));
    EXPECT_EQ(screen->fileLists.size(), 3u);
    EXPECT_EQ(screen->fileLists.front()->fileId, 1);
    // The filter would outlive the screen in this file and affect later readings of the root.
    platform::fs::removeItem(listFile);
}

TEST_F(BrowserNotesTest, ARemovalTakesOutOnlyTheRowOfTheFileItNames) {
    const auto screen = show(500);
    postList(500, 0, files(1, 5));
    screen->markCopyCut({2, 3, 4});   // a cut of three files
    postRemoval(3, 500);
    EXPECT_EQ(filelisttest::idsOf(screen->fileLists), (std::vector<std::int64_t>{1, 2, 4, 5}));
    // indexPaths_copy holds file ids despite its name, so removing file 3 leaves {2, 4} whatever
    // rows those files now occupy.
    EXPECT_EQ(screen->indexPaths_copy, (std::vector<std::int64_t>{2, 4}));
    // A removal elsewhere changes nothing here; one of an unmarked file takes only its row.
    postRemoval(2, 501);
    postRemoval(5, 500);
    EXPECT_EQ(filelisttest::idsOf(screen->fileLists), (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(rows(*screen), 4);
    EXPECT_NE(ui.findByText("f4.txt"), nullptr);
}

TEST_F(BrowserNotesTest, StarResultsSetTheHeartOfAListedRowAndToast) {
    const auto screen = show(500);
    postList(500, 0, files(1, 3));
    ui.advance(0);
    // Row 2 is fileLists[1], the file with id 2. The same cell is kept throughout, so the checks
    // show that a star result redraws the cell already on screen.
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
        screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0)));
    ASSERT_NE(cell, nullptr);
    // Reads the button's image afresh at each call and compares a single pixel with the same one
    // of the named picture.
    const auto heart = [&] { return cell->startFavorite->image().pixelColor(22, 22); };
    EXPECT_EQ(heart(), platform::Image::named("heart_normal.png").pixelColor(22, 22));

    postStar(SETSTARFILENOTIFICATION, 2, 0);
    EXPECT_EQ(screen->fileLists[1]->starLabel, 1);
    EXPECT_EQ(heart(), platform::Image::named("heart_press.png").pixelColor(22, 22));
    EXPECT_NE(ui.findByText("添加心标文件成功"), nullptr);
    advanceAndRun(3);

    postStar(SETSTARFILENOTIFICATION, 2, 1);
    EXPECT_NE(ui.findByText("添加心标文件失败"), nullptr);
    // The next case expects the same failure text, so this toast must be gone first or it would be
    // found in place of the new one.
    advanceAndRun(3);
    // Code 0 without a file id still counts as a failure.
    postStar(SETSTARFILENOTIFICATION, std::nullopt, 0);
    EXPECT_NE(ui.findByText("添加心标文件失败"), nullptr);
    advanceAndRun(3);

    postStar(SETSTARFILENOTIFICATION, 99, 0);   // not listed: nothing, no toast
    EXPECT_EQ(ui.findByText("添加心标文件成功"), nullptr);
    EXPECT_EQ(ui.findByText("添加心标文件失败"), nullptr);

    postStar(CANCELSTARFILENOTIFICATION, 2, 0);
    EXPECT_EQ(screen->fileLists[1]->starLabel, 0);
    EXPECT_EQ(heart(), platform::Image::named("heart_normal.png").pixelColor(22, 22));
    EXPECT_NE(ui.findByText("取消心标文件成功"), nullptr);
}

TEST_F(BrowserNotesTest, AddingAFileRecountsThePages) {
    // At page 2: 59 + 1 = 60 entries give 60 ÷ 30 = 2, 58 + 1 give 59 ÷ 30 + 1 = 2, 29 + 1 give 1.
    for (const auto& [count, expected] : {std::pair<std::size_t, std::int64_t>{59, 2}, {58, 2}, {29, 1}, {10, 1}}) {
        SCOPED_TRACE(count);
        // Gives every count a folder of its own, such as 659 for 59 entries, so no case meets
        // another's list.
        const std::int64_t folder = 600 + static_cast<std::int64_t>(count);
        const auto screen = show(folder);
        postList(folder, 0, files(1, count));
        // Set by hand so that a recount is visible: 10 + 1 = 11 entries give 11 ÷ 30 + 1 = 1, down
        // from 2.
        screen->currentPageNum = 2;
        FileSystemManager::instance().addFiles({filelisttest::record(9000, "new.txt")}, folder);
        settle();
        EXPECT_EQ(screen->fileLists.size(), count + 1);
        EXPECT_EQ(screen->currentPageNum, expected);
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(BrowserNotesTest, ATakenNameToastsAtTheBottomByTheKindOfTheSelectedRecord) {
    const auto screen = show(500);
    postList(500, 0, {filelisttest::record(1, "a.txt"), filelisttest::record(2, "folder", false)});
    for (const auto& [row, text] : {std::pair<std::int64_t, const char*>{1, "已存在同名文件"}, {2, "已存在同名文件夹"}}) {
        // The notification carries no data, so the wording can only come from the record at the
        // selected row: row 1 is the file, row 2 the folder.
        screen->selectedIndexPaths = {platform::ui::IndexPath::forRow(row, 0)};
        platform::NotificationCenter::defaultCenter().post(FSMRenameFileAlreadyExitNotification);
        const auto toast = ui.findByText(text);
        ASSERT_NE(toast, nullptr) << ui.outline();
        // At the bottom of the main window, gone after its 2 s and the fades.
        EXPECT_GT(toast->convertRectToView(toast->bounds(), nullptr).maxY(), window->bounds().height() - 60);
        advanceAndRun(2.5);
        EXPECT_EQ(ui.findByText(text), nullptr);
    }
}

TEST_F(BrowserNotesTest, DownloadProgressOfAFileNotKeptOfflineChangesNoRow) {
    const auto screen = show(500);
    postList(500, 0, files(1, 3));
    ui.advance(0);
    auto task = std::make_shared<DownloadObject>();
    task->fileId = 2;
    ASSERT_FALSE(FavoritedFileCache::currentCache().hasCacheForFileId(2));
    // The task travels as the sender and only its progress is in the dictionary. It is passed as a
    // raw pointer, so the shared pointer must live through the post.
    platform::NotificationCenter::defaultCenter().post(DMDownloadProgressChangedNotification, task.get(),
                                                       {{DMDownloadProgressKey, 0.5}});
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
        screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->dlProgressView->progress(), 0);
}

TEST_F(BrowserNotesTest, ScrollingPastTheEndWhileALoadRunsAsksForNothing) {
    const std::int64_t folder = folderId("Paged");
    const auto screen = show(folder);
    postList(folder, 0, files(1, 30));
    // Rules out the other reason for not asking: with no further pages, the drags would send
    // nothing even without a running load.
    ASSERT_FALSE(screen->_noHasMore);
    screen->reloading = true;
    // Drops the requests made so far, so the count below covers the drags alone.
    server().clearRequests();
    for (int i = 0; i < 4; ++i) {
        ui.drag(*screen->myTableView, {0, -600}, 0.3);
        ui.advance(2);
    }
    // Gives a request started by the drags time to reach the server; counting earlier could miss
    // it.
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
    screen->reloading = false;
}

}  // namespace
}  // namespace browsertest
