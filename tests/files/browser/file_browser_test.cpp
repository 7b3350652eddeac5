// The file browser against the emulator through the UI driver: loading the root and folders of
// known sizes, paging, opening the private space, and following changes made through the facade.
#include <gtest/gtest.h>

#include "account/UserManagerNotifications.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/ShareFileCell.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "storage/Util.h"
#include "files/browser/browser_test_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/label.h"

namespace browsertest {
namespace {

// Reads the names from the controller's data and not from the table's cells, so it also works
// while the screen is covered.
std::vector<std::string> rowNames(FileBrowserController& screen) {
    std::vector<std::string> names;
    for (const auto& file : screen.fileLists) names.push_back(file->fileName);
    return names;
}

// What the installed private-space maker made, with its folder and system folder; installed for
// the life of the object.
class SecurityListProbe : public platform::ui::ViewController {
public:
    // Both ids are copied from the maker's arguments, so a test can check what the browser handed
    // over.
    std::int64_t folderId = 0;
    std::int64_t systemFolderId = 0;
};
// Swaps one hand-off for its own lifetime and puts the previous set back in the destructor. Keep
// it as a named local until the tap has been handled; a temporary would restore the old hand-offs
// at once.
class SecurityListMaker {
public:
    // The set starts as a copy of the installed one, so every hand-off except securityList keeps
    // working as before.
    SecurityListMaker() : saved_(FileListHandOffs::installed()) {
        FileListHandOffs handOffs = saved_;
        handOffs.securityList = [](std::int64_t folder, std::int64_t systemFolder) {
            auto probe = std::make_shared<SecurityListProbe>();
            probe->folderId = folder;
            probe->systemFolderId = systemFolder;
            // The cast to the base pointer sets the lambda's return type to a plain view
            // controller.
            return std::static_pointer_cast<platform::ui::ViewController>(probe);
        };
        FileListHandOffs::install(std::move(handOffs));
    }
    // Runs also when a failed ASSERT leaves the test early, so the probe maker does not leak into
    // later tests.
    ~SecurityListMaker() { FileListHandOffs::install(saved_); }

private:
    FileListHandOffs saved_;
};

TEST_F(BrowserTest, TheRootListsThePrivateSpaceFirstAndATapOpensItsPhoneScreen) {
    const auto screen = open(FileBrowserController::kRootFolderId);
    // Has to stop the test when it fails, because the next lines take the front of the list.
    ASSERT_GE(screen->fileLists.size(), 2u);
    EXPECT_EQ(screen->fileLists.front()->fileId, -10);
    EXPECT_EQ(screen->fileLists.front()->fileName, "私密空间");
    // The table has one row more than the list: row 0 is a spacer and the entries start at row 1.
    EXPECT_EQ(rows(*screen), static_cast<std::int64_t>(screen->fileLists.size()) + 1);
    ASSERT_NE(ui.findByText("私密空间"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("动态密码验证，文件更安全"), nullptr);
    EXPECT_NE(ui.findByText("Documents"), nullptr);
    EXPECT_EQ(ui.findByText("空文件夹"), nullptr);   // the tip hides while entries show

    const SecurityListMaker maker;
    ui.tap("私密空间");
    ui.advance(1);
    const auto pushed = std::dynamic_pointer_cast<SecurityListProbe>(navigation->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->folderId, -10);
    // The phone screen gets system folder 0, whereas the tablet test expects -10 for the same tap.
    EXPECT_EQ(pushed->systemFolderId, 0);
}

TEST_F(TabletBrowserTest, ATapOnThePrivateSpaceOpensItsTabletScreen) {
    const auto screen = open(FileBrowserController::kRootFolderId);
    const SecurityListMaker maker;
    ui.tap("私密空间");
    ui.advance(1);
    const auto pushed = std::dynamic_pointer_cast<SecurityListProbe>(navigation->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->folderId, -10);
    EXPECT_EQ(pushed->systemFolderId, -10);
}

TEST_F(TabletBrowserTest, TheRootAndAFolderOf45EntriesPageOnATablet) {
    const auto root = open(FileBrowserController::kRootFolderId);
    EXPECT_EQ(root->fileLists.front()->fileName, "私密空间");
    navigation->popViewController(false);
    const auto screen = open(folderId("Paged"));
    // A full page of 30 entries and the spacer row.
    EXPECT_EQ(rows(*screen), 31);
    EXPECT_EQ(footerText(*screen), "正在加载...");
    scrollToTheEnd(*screen);
    // The second page brings the remaining 15 entries: 45 and the spacer make 46.
    EXPECT_EQ(rows(*screen), 46);
    EXPECT_EQ(footerText(*screen), "");
    EXPECT_EQ(server().lastRequest("/listFiles.action")->param("pageNum"), "2");
}

TEST_F(BrowserTest, AnEmptyFolderHasOnlyTheHiddenSpacerAndShowsTheTip) {
    const auto screen = open(folderId("Music"));
    EXPECT_TRUE(screen->fileLists.empty());
    // The single row is the spacer, which stays even when there are no entries.
    EXPECT_EQ(rows(*screen), 1);
    const auto spacer = screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0));
    ASSERT_NE(spacer, nullptr);
    EXPECT_TRUE(spacer->isHidden());
    EXPECT_NE(ui.findByText("空文件夹"), nullptr) << ui.outline();
    EXPECT_EQ(screen->myTableView->tableFooterView(), nullptr);
}

TEST_F(BrowserTest, OpeningAFolderRowPushesItsScreenWithThisFolderAsParent) {
    const auto root = open(FileBrowserController::kRootFolderId);
    ui.tap("Documents");
    ui.advance(1);
    // The pushed screen loads its own listing, which has to arrive before its rows can be looked
    // for.
    settle();
    const auto pushed = std::dynamic_pointer_cast<FileBrowserController>(navigation->topViewController());
    ASSERT_NE(pushed, nullptr);
    // The root is a FileBrowserController as well, so the cast would succeed even if the tap had
    // pushed nothing.
    ASSERT_NE(pushed, root);
    EXPECT_EQ(pushed->currentFolderId, folderId("Documents"));
    EXPECT_EQ(pushed->parentFolderId, FileBrowserController::kRootFolderId);
    EXPECT_EQ(pushed->title(), "Documents");
    EXPECT_NE(ui.findByText("welcome.txt"), nullptr) << ui.outline();
    ui.back();
    ui.advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

// A full first page keeps the footer and the next scroll asks for page 2; a short one ends the list,
// and once it has ended further scrolls ask for nothing.
TEST_F(BrowserTest, TheLoadingFooterStaysExactlyWhileAFullPageArrived) {
    // requestsAfterScroll includes the request for the first page, so 2 means that scrolling asked
    // once more and 1 that it asked for nothing. The row counts include the spacer.
    struct Case {
        const char* folder;
        bool footerAfterFirstPage;
        int requestsAfterScroll;
        std::int64_t rowsAtEnd;
        bool footerAtEnd;
    };
    // An empty second page ends a folder of exactly 30 entries.
    for (const Case& c : {Case{"Thirty", true, 2, 31, false}, Case{"TwentyNine", false, 1, 30, false},
                          Case{"Paged", true, 2, 46, false}}) {
        SCOPED_TRACE(c.folder);
        // The cases count listing requests, so the folder must come from the server and not from
        // the cache. Settling before the request log is cleared keeps earlier traffic out of the
        // count.
        FileSystemManager::instance().clearCache();
        settle();
        server().clearRequests();
        const auto screen = open(folderId(c.folder));
        // After the first page there are at most 30 entries and the spacer. Thirty and Paged
        // therefore show 31 rows, and TwentyNine shows its final 30.
        EXPECT_EQ(rows(*screen), std::min<std::int64_t>(c.rowsAtEnd, 31));
        EXPECT_EQ(footerText(*screen), c.footerAfterFirstPage ? "正在加载..." : "");
        EXPECT_EQ(screen->_noHasMore, !c.footerAfterFirstPage);
        EXPECT_EQ(server().requestCount("/listFiles.action"), 1);

        scrollToTheEnd(*screen);
        EXPECT_EQ(server().requestCount("/listFiles.action"), c.requestsAfterScroll);
        // In the TwentyNine case the last request is still the one for page 1, so the page number
        // is checked only where a second request was made.
        if (c.requestsAfterScroll == 2) {
            EXPECT_EQ(server().lastRequest("/listFiles.action")->param("pageNum"), "2");
        }
        EXPECT_EQ(rows(*screen), c.rowsAtEnd);
        EXPECT_EQ(footerText(*screen), c.footerAtEnd ? "正在加载..." : "");
        EXPECT_TRUE(screen->_noHasMore);
        // A second scroll after the end must leave the request count as it was.
        scrollToTheEnd(*screen);
        EXPECT_EQ(server().requestCount("/listFiles.action"), c.requestsAfterScroll);
        navigation->popViewController(false);
        ui.advance(1);
    }
}

TEST_F(BrowserTest, FollowsRenameAddRemoveAndStarMadeThroughTheFacadeWhileShown) {
    // Writes a folder of its own straight into the emulator's store before the screen opens, so
    // the folders of known sizes stay as other tests expect them. The store object is gone once
    // the lambda returns.
    const std::int64_t folder = [] {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(kLogin);
        std::int64_t id = 0;
        // The id is assigned inside the transaction and read after it, which is why it is captured
        // by reference.
        store.transaction([&] {
            id = store.addFolder(user->id, emu::kRootFolder, "Changes", std::time(nullptr));
            store.addFile(user->id, id, "one.txt", "1", false, std::time(nullptr));
            store.addFile(user->id, id, "two.txt", "2", false, std::time(nullptr));
        });
        return id;
    }();
    const auto screen = open(folder);
    ASSERT_EQ(screen->fileLists.size(), 2u);
    auto& facade = FileSystemManager::instance();

    // Rename.
    const auto named = [&](const std::string& name) {
        for (const auto& file : screen->fileLists)
            if (file->fileName == name) return file;
        // Both returns need the same type for the lambda's return type to be deduced, so a plain
        // nullptr would not compile here.
        return std::shared_ptr<CARespFile>();
    };
    const auto one = named("one.txt");
    ASSERT_NE(one, nullptr);
    ASSERT_TRUE(facade.renameFile({one}, "uno.txt", folder));
    settle();
    EXPECT_NE(ui.findByText("uno.txt"), nullptr) << ui.outline();
    EXPECT_EQ(ui.findByText("one.txt"), nullptr);

    // Add: a new folder appears as a row.
    ASSERT_TRUE(facade.createFolder("新建", std::nullopt, folder));
    settle();
    EXPECT_NE(ui.findByText("新建"), nullptr) << ui.outline();
    // The two seeded files and the new folder.
    EXPECT_EQ(screen->fileLists.size(), 3u);

    // Star: the heart turns red and the toast says so.
    const auto uno = named("uno.txt");
    ASSERT_NE(uno, nullptr);
    facade.setStarFile(uno->fileId);
    // Waits for the toast itself, which appears only once the star has been set.
    ASSERT_TRUE(runMainUntil([&] { return ui.findByText("添加心标文件成功") != nullptr; }));
    // The pointer was taken before the star was set, so this shows that the listed record object
    // itself was updated.
    EXPECT_EQ(uno->starLabel, 1);

    // Remove.
    ASSERT_TRUE(facade.batchDeleteFiles({uno}, folder));
    settle();
    EXPECT_EQ(ui.findByText("uno.txt"), nullptr);
    // Three entries less the removed file.
    EXPECT_EQ(screen->fileLists.size(), 2u);
}

TEST_F(BrowserTest, PullingTheListDownAsksForTheFolderAgain) {
    const auto screen = open(folderId("Documents"));
    // Forgets the request made by opening the folder, so the single one counted below comes from
    // the pull.
    server().clearRequests();
    ui.drag(*screen->myTableView, {0, 200}, 0.5);
    ui.advance(1);
    settle();
    ASSERT_EQ(server().requestCount("/listFiles.action"), 1);
    // A refresh starts over at the first page.
    EXPECT_EQ(server().lastRequest("/listFiles.action")->param("pageNum"), "1");
    EXPECT_FALSE(screen->reloading);
    EXPECT_NE(ui.findByText("welcome.txt"), nullptr);
}

TEST_F(BrowserTest, PictureRowsShowTheThumbnailTheListingAddresses) {
    const auto screen = open(folderId("Photos"));
    ASSERT_EQ(screen->fileLists.size(), 1u);
    const auto& picture = *screen->fileLists.front();
    EXPECT_NE(picture.iconSmallUrl.find("/thumbnail/"), std::string::npos) << picture.iconSmallUrl;
    EXPECT_FALSE(picture.icon600maxUrl.empty());
    EXPECT_FALSE(picture.iconLargeUrl.empty());
    // Row 1 is the picture, since row 0 is the spacer.
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
        screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    // The thumbnail arrives after the cell has been made, so the main loop runs until the cell has
    // an image.
    ASSERT_TRUE(runMainUntil([&] { return static_cast<bool>(cell->iconView->image()); }));
    const auto image = cell->iconView->image();
    const auto pixel = image.pixelColor(image.pixelWidth() / 2, image.pixelHeight() / 2);
    // The tolerance of 0.05 is about 13 steps of 255, which leaves room for rounding when the
    // picture is scaled and encoded.
    EXPECT_NEAR(pixel.red, 1 / 255.0, 0.05);   // the stored one-pixel picture, scaled by the emulator
    EXPECT_NEAR(pixel.green, 187 / 255.0, 0.05);
    // The cache key is built from the file id and the size name, not from the address in the
    // listing.
    EXPECT_EQ(cell->iconView->cacheURL(), Util::iconCacheURLWithFileId(picture.fileId, "smallUrl"));
}

TEST_F(BrowserTest, SignOutEmptiesTheShownList) {
    const auto screen = open(folderId("Documents"));
    ASSERT_FALSE(screen->fileLists.empty());
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    // Checked right after the post with no settling in between, so the list has to be emptied
    // while the notification is being delivered.
    EXPECT_TRUE(screen->fileLists.empty());
    // Only the spacer is left.
    EXPECT_EQ(rows(*screen), 1);
    EXPECT_EQ(ui.findByText("welcome.txt"), nullptr);
}

TEST_F(BrowserTest, ObservesOnlyWhileOnScreen) {
    const auto screen = open(folderId("Documents"));
    EXPECT_TRUE(screen->isObserving());
    // Taken before the other screen covers this one, to be compared after the sign-out notice.
    const auto names = rowNames(*screen);
    const auto next = FileBrowserController::initLoadFolderId(folderId("Photos"), 0);
    navigation->pushViewController(next, false);
    ui.advance(0);
    EXPECT_FALSE(screen->isObserving());
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    // The same notice empties a shown list, as the sign-out test checks, so unchanged names mean
    // that the covered screen did not receive it.
    EXPECT_EQ(rowNames(*screen), names);   // hidden: not told
    navigation->popViewController(false);
    ui.advance(0);
    // Observing has to resume on return, or the screen would miss later changes.
    EXPECT_TRUE(screen->isObserving());
}

}  // namespace
}  // namespace browsertest
