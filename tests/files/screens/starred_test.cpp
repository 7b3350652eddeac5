// The phone's starred list "心标文件" against the emulator: its pages, the page kept on leaving,
// the answers' toasts, unstarring elsewhere, folder rows and its render.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/StarFileManager.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/FavoritedListController_iPad.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "files/screens/StarFileListController_iPad.h"
#include "files/screens/StarFileListWorkerViewController.h"
#include "platform/ui/button.h"

namespace {

using browsertest::BrowserTest;

// Fixture for the phone list. The tests reach the screen in two ways: through the emulator's own
// answer, or through answers they post themselves once the list is quiet.
class StarredListTest : public BrowserTest {
protected:
    std::shared_ptr<StarFileListWorkerViewController> openStarred() {
        auto screen = StarFileListWorkerViewController::initLoadFolder(nullptr, 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        // The push and the wait are separate steps: settling lets the request go out and be
        // answered, and the wait below ends when the screen has marked its data as loaded and is
        // no longer reloading. Both flags are needed, since not reloading is also true of a screen
        // that has not started.
        settle();
        // The answer comes through the starred-files manager's own thread.
        EXPECT_TRUE(runMainUntil([&] { return screen->isDataLoaded && !screen->reloading; }));
        // One more pass of the UI after the answer, so that callers find the rows already laid
        // out.
        ui.advance(0);
        return screen;
    }

    // A shown starred list that asks for nothing more (nobody is signed in afterwards), for answers
    // a test posts itself.
    std::shared_ptr<StarFileListWorkerViewController> openQuietStarred() {
        // The order matters: the first load needs the signed-in user, so the user is cleared after
        // openStarred has returned and not before.
        auto screen = openStarred();
        APIUtil::setUserInfo(nullptr);
        return screen;
    }

    // Stars every file of the folder on the server.
    void starFolder(const std::string& name) {
        const auto folder = folderId(name);
        // Loaded with a page size of 100, so a folder of thirty files comes in one page and the
        // stored list read below holds them all.
        FileSystemManager::instance().loadFolder(folder, 0, true, false, 100, 1, false);
        settle();
        const auto list = FileSystemManager::instance().helper()->getFileList(folder, 0);
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on
        // and would fail later, on its own row counts.
        ASSERT_TRUE(list);
        for (const auto& file : *list) FileSystemManager::instance().setStarFile(file->fileId);
        settle();
    }

    static std::vector<std::shared_ptr<CARespFile>> records(int n, std::int64_t firstId = 500000) {
        // Builds n starred records with consecutive ids and names: records(3) gives 500000 to
        // 500002, named s0.txt to s2.txt. The tests rely on this pairing of id and name when they
        // remove a row and look for its text.
        std::vector<std::shared_ptr<CARespFile>> list;
        for (int i = 0; i < n; ++i) {
            auto file = std::make_shared<CARespFile>();
            file->fileId = firstId + i;
            file->fileName = "s" + std::to_string(i) + ".txt";
            file->md5 = "m";
            file->starLabel = 1;
            list.push_back(file);
        }
        return list;
    }

    static void postStarList(std::int64_t code, const std::vector<std::shared_ptr<CARespFile>>& list) {
        // The answer has the form the screen listens for: an error object, also present on success
        // with code 0, and a reply whose fileList is the page. Callers advance the UI afterwards
        // before they look at rows or toasts.
        auto reply = std::make_shared<CARespFile>();
        reply->fileList = list;
        platform::NotificationCenter::defaultCenter().post(
            GETSTARFILELISTNOTIFICATION, nullptr,
            platform::Dictionary{{STARFILEERROR, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))},
                                 {STARFILEVALUE, reply}});
    }
};

TEST_F(StarredListTest, AFullFirstPageAdvancesThePageAndLeavingKeepsThePageOfTheLastRecord) {
    // Thirty starred files fill exactly one page, which is the smallest answer that moves the page
    // number on.
    starFolder("Thirty");
    const auto screen = openStarred();
    EXPECT_EQ(screen->title(), "心标文件");
    const auto request = server().lastRequest("/getStarFileList.action");
    ASSERT_TRUE(request) << "the list is asked for";

    EXPECT_EQ(screen->dataListSource.size(), 30u);
    // The number names the page to ask for next: a full first page moves it from 1 to 2.
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_NE(ui.findByText("p29.txt"), nullptr) << ui.outline();

    struct Case {
        int records;
        std::int64_t page;
    };
    // On leaving, the page becomes the one that holds the last record, at 30 records a page and
    // never below 1: 45 records end on page 2, 60 still on page 2, 30 on page 1, and an empty list
    // gives 1.
    for (const Case& c : {Case{45, 2}, Case{60, 2}, Case{30, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.records);
        screen->dataListSource.assign(0, nullptr);
        for (const auto& file : records(c.records)) screen->dataListSource.push_back(file);
        // 7 is a page no case expects, so a right result shows that leaving the screen set the
        // number again.
        screen->currentPageNum = 7;
        // Covering the list with another screen is what counts as leaving here; the list itself
        // stays on the navigation and is used again in the next case.
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        ui.advance(0);
        EXPECT_EQ(screen->currentPageNum, c.page);
        // An empty list also puts the requested page back to 1, so the next load starts from the
        // beginning.
        if (c.records == 0) {
            EXPECT_EQ(screen->reqPageNum, 1);
        }
        // Back without a new load.
        APIUtil::setUserInfo(nullptr);
        navigation->popViewController(false);
        ui.advance(0);
        // The user was cleared to come back quietly; signing in again gives the next case the same
        // start as this one.
        filelisttest::signInLocally(browsertest::kLogin);
    }
}

TEST_F(StarredListTest, AnswersSetThePageOrToastByTheirError) {
    const auto screen = openQuietStarred();
    struct Case {
        std::int64_t code;
        int records;
        std::int64_t page;   // after the answer, from page 1
        const char* toast;   // none: nullptr
    };
    // A page of 30 is full and moves 1 to 2, while 29 is short and leaves 1. An error leaves the
    // page alone: 3002 tells that loading failed, and 3000, 3001 and 3003 share the network text.
    for (const Case& c : {Case{0, 30, 2, nullptr}, Case{0, 29, 1, nullptr}, Case{3002, 0, 1, "加载失败"},
                          Case{3000, 0, 1, "网络异常"}, Case{3001, 0, 1, "网络异常"}, Case{3003, 0, 1, "网络异常"}}) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.records);
        // Each case starts from page 1, or the step to page 2 in the first case would carry over
        // into the next.
        screen->currentPageNum = 1;
        // Takes away the toast of the case before, which would otherwise still be found by its
        // text.
        PopViewManager::instance().clearAllMaskLayer();
        postStarList(c.code, records(c.records));
        ui.advance(0);
        EXPECT_EQ(screen->currentPageNum, c.page);
        // The row count is checked for successful answers alone; what a failed answer does to the
        // rows is not part of this table.
        if (c.code == 0) {
            EXPECT_EQ(screen->dataListSource.size(), static_cast<std::size_t>(c.records));
        }
        // Both texts are looked up in every case, so a wrong toast fails as well as a missing one.
        // The null check comes first because a std::string must not be built from a null pointer.
        for (const char* text : {"加载失败", "网络异常"})
            EXPECT_EQ(ui.findByText(text) != nullptr, c.toast && std::string(c.toast) == text) << text;
    }
}

TEST_F(StarredListTest, UnstarringElsewhereRemovesOnlyAListedRow) {
    const auto screen = openQuietStarred();
    postStarList(0, records(3));
    ui.advance(0);
    ASSERT_EQ(screen->dataListSource.size(), 3u);
    // This notification carries the bare file id as its value, unlike the list answer, which
    // carries a reply object.
    const auto post = [](std::int64_t fileId) {
        platform::NotificationCenter::defaultCenter().post(
            CANCELSTARFILENOTIFICATION, nullptr,
            platform::Dictionary{{STARFILEERROR, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(0))},
                                 {STARFILEVALUE, fileId}});
    };
    // 999 is not among the ids 500000 to 500002, so both the rows and the toast must stay away
    // from it: a file unstarred elsewhere that is not listed here passes in silence.
    post(999);
    ui.advance(0);
    EXPECT_EQ(screen->dataListSource.size(), 3u);
    EXPECT_EQ(ui.findByText("取消心标文件成功"), nullptr);

    // 500001 is the middle row, s1.txt; with it gone the list has two rows and a lookup of the id
    // gives kNotFound.
    post(500001);
    ui.advance(0);
    EXPECT_EQ(screen->dataListSource.size(), 2u);
    EXPECT_EQ(screen->indexByFileId(500001), FileListWorkerViewController::kNotFound);
    EXPECT_NE(ui.findByText("取消心标文件成功"), nullptr);
    EXPECT_EQ(ui.findByText("s1.txt"), nullptr);
}

TEST_F(StarredListTest, AFolderRowOpensTheFolderListOnThisNavigation) {
    const auto screen = openQuietStarred();
    auto folder = std::make_shared<CARespFile>();
    // The id is that of a real folder on the emulator, so the screen opened by the tap has a
    // folder to load.
    folder->fileId = folderId("Paged");
    folder->fileName = "Paged";
    folder->starLabel = 1;
    postStarList(0, {folder});
    ui.advance(0);
    ui.tap("Paged");
    ui.advance(1);
    const auto opened = std::dynamic_pointer_cast<FileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    // The cast gives null when the opened screen is not a starred list, and null differs from the
    // non-null opened pointer. The check therefore holds just when a plain folder list was opened.
    EXPECT_NE(std::dynamic_pointer_cast<StarFileListWorkerViewController>(opened), opened);
    EXPECT_EQ(opened->currentFolderId, folder->fileId);
    // The opened list takes the starred screen's own folder id as its parent, not the folder's
    // place on the server.
    EXPECT_EQ(opened->parentFolderId, screen->currentFolderId);
    EXPECT_EQ(opened->title(), "Paged");
}

TEST_F(StarredListTest, RendersTheStarredRows) {
    const auto screen = openQuietStarred();
    // One record short of a full page, so the list takes it as the last page and the page number
    // stays at 1.
    postStarList(0, records(29));
    ui.advance(1);
    ASSERT_EQ(screen->dataListSource.size(), 29u);
    EXPECT_TRUE(ui.saveScreenshot(::testing::TempDir() + "starred_list_phone.png"));
    EXPECT_NE(ui.findByText("心标文件"), nullptr);
    EXPECT_NE(ui.findByText("s0.txt"), nullptr) << ui.outline();
    // The rows lie below the title bar and the search row.
    const auto row = ui.findByText("s0.txt");
    ASSERT_TRUE(row);
    // The text's bounds are converted out of its own view before comparing, since inside its cell
    // its y would say nothing about the bars above. The limit is 108.
    EXPECT_GE(row->convertRectToView(row->bounds(), nullptr).minY(), 64 + 44);
}

}  // namespace

namespace {

using browsertest::TabletBrowserTest;

class TabletStarredListsTest : public TabletBrowserTest {};

TEST_F(TabletStarredListsTest, AStarredFolderOpensTheTabletFileManagerAndTheFirstRowNothing) {
    auto screen = std::make_shared<StarFileListController_iPad>();
    navigation->pushViewController(screen, false);
    ui.advance(0);
    settle();
    // The first page's answer comes through the starred-files manager's own thread: once it is in,
    // no answer replaces the list set below.
    ASSERT_TRUE(runMainUntil([&] { return !screen->reloading; }));
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = folderId("Paged");
    folder->fileName = "Paged";
    folder->starLabel = 1;
    // The list is set directly and the table reloaded at once, so that the table's row count
    // agrees with the list before rows are selected by hand.
    screen->starFileLists = {folder};
    screen->starFiletableView->reloadData();
    // Row 0 does not stand for an entry: selecting it leaves this screen on top. Entries start at
    // row 1, so row 1 is the folder at index 0 of the list.
    screen->tableViewDidSelectRowAtIndexPath(*screen->starFiletableView, platform::ui::IndexPath::forRow(0, 0));
    ui.advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    screen->tableViewDidSelectRowAtIndexPath(*screen->starFiletableView, platform::ui::IndexPath::forRow(1, 0));
    ui.advance(1);
    const auto opened = std::dynamic_pointer_cast<FileManagerViewController_iPad>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->currentFolderId, folder->fileId);
    // The folder comes with its own id alone; the second folder id stays 0.
    EXPECT_EQ(opened->currentSFolderId, 0);
    EXPECT_EQ(opened->title(), "Paged");
}

TEST_F(TabletStarredListsTest, TheDownloadedListsMultiSelectButtonSwapsTheBarForTheHeaderUntilDone) {
    auto screen = std::make_shared<FavoritedListController_iPad>(-30000, -30000);
    navigation->pushViewController(screen, false);
    ui.advance(0);
    settle();
    EXPECT_NE(ui.findByText("已下载"), nullptr) << ui.outline();
    const auto button = ui.findByTag(5001);
    ASSERT_TRUE(button) << ui.outline();
    ui.tap(*button);
    ui.advance(1);
    // The state is 1 while several files can be selected and 0 otherwise. In state 1 the header
    // takes the place of the navigation bar, and the two must change together.
    EXPECT_EQ(screen->fbState(), 1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(screen->bgHeaderView);
    EXPECT_FALSE(screen->bgHeaderView->isHidden());
    EXPECT_EQ(screen->selectBtn->tag(), 5007);
    // The same mode is left through the header's own button, and each change made on entering is
    // undone: state, bar and header.
    ui.tap(*screen->selectSumBtn);
    ui.advance(1);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(screen->bgHeaderView->isHidden());
}

}  // namespace
