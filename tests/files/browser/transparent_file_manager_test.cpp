// The file manager embedded without its navigation bar: the banner row before the entries at the
// root of the personal space (gone once closed or followed, absent elsewhere), the row numbering
// that shifts with it, sub-folders opening in plain browsers, and the right-hand menu's new folder.
#include <gtest/gtest.h>

#include <typeinfo>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "discovery/FlowMarketingManager.h"
#include "support/marketing_actions.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/TransparentFileManagerController.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"

namespace {

class TransparentFileManagerTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        presenter.emplace();
        publishBanner();
    }
    void TearDown() override {
        marketingtest::forgetActions();
        presenter.reset();
        BrowserTest::TearDown();
    }
    // A banner that may show five times a day.
    static void publishBanner() {
        marketingtest::publish({marketingtest::action(
            "ad1", 5, platform::Dictionary{{"iconUrl", "http://127.0.0.1:9/banner.png"}, {"repeatpd", "5"}}, "3")});
    }
    std::shared_ptr<TransparentFileManagerController> showManager(std::int64_t folder) {
        auto screen = TransparentFileManagerController::initLoadFolderId(folder, 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        settle();
        ui.advance(0.5);
        return screen;
    }
    std::optional<marketingtest::PresenterScope> presenter;
    static std::int64_t rows(FileBrowserController& screen) { return screen.myTableView->numberOfRowsInSection(0); }
};

TEST_F(TransparentFileManagerTest, AtTheRootTheBannerStandsBeforeTheEntriesUntilClosedOrFollowed) {
    struct Case {
        const char* control;
        bool opensPage;
    };
    for (const Case& c : {Case{"关闭广告", false}, Case{"查看活动", true}}) {
        SCOPED_TRACE(c.control);
        navigation->popToRootViewController(false);
        const auto screen = showManager(FileBrowserController::kRootFolderId);
        ASSERT_FALSE(screen->fileLists.empty());
        EXPECT_TRUE(navigation->navigationBar()->isHidden());
        ASSERT_TRUE(screen->shouldDisplayAdvertisement());
        EXPECT_EQ(rows(*screen), static_cast<std::int64_t>(screen->fileLists.size()) + 2);
        const auto banner = std::dynamic_pointer_cast<AdvertisementCell>(
            screen->myTableView->cellForRowAtIndexPath(FileBrowserController::getIndexPathWithIndex(1)));
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(screen->getLegalFileWithIndex(1), nullptr);
        EXPECT_EQ(screen->getLegalFileWithIndex(2), screen->fileLists.front());
        EXPECT_EQ(screen->getIndexFromFileById(screen->fileLists.front()->fileId), 2);

        ui.tap(c.control);
        EXPECT_EQ(FlowMarketingManager::instance().currentHiddenAdvertisementIds(), std::vector<std::string>{"ad1"});
        EXPECT_EQ(presenter->presenter->pages.size(), c.opensPage ? 1u : 0u);
        EXPECT_FALSE(screen->shouldDisplayAdvertisement());
        EXPECT_EQ(rows(*screen), static_cast<std::int64_t>(screen->fileLists.size()) + 1);
        EXPECT_EQ(screen->getLegalFileWithIndex(1), screen->fileLists.front());
        // A reload keeps it away: the manager remembers.
        screen->reloadTableViewDataSource(true);
        settle();
        ui.advance(0.5);
        EXPECT_EQ(rows(*screen), static_cast<std::int64_t>(screen->fileLists.size()) + 1);
        // A new run: the banner may show again (closed once of five times today).
        marketingtest::forgetActions();
        presenter->presenter->pages.clear();
        publishBanner();
    }
}

TEST_F(TransparentFileManagerTest, ElsewhereNoBannerAndFoldersOpenInPlainBrowsers) {
    const auto documents = showManager(folderId("Documents"));
    EXPECT_FALSE(documents->shouldDisplayAdvertisement());
    EXPECT_EQ(rows(*documents), static_cast<std::int64_t>(documents->fileLists.size()) + 1);
    navigation->popToRootViewController(false);

    const auto root = showManager(FileBrowserController::kRootFolderId);
    ui.tap("Photos");
    ui.advance(1);
    const auto opened = navigation->topViewController();
    ASSERT_NE(opened, root);
    ASSERT_NE(opened, nullptr);
    const auto& shown = *opened;
    EXPECT_EQ(typeid(shown), typeid(FileBrowserController));
}

TEST_F(TransparentFileManagerTest, TheRightHandMenusNewFolderOpensTheNameInput) {
    useMaskWindow();   // the right-hand menu lies there
    const auto screen = showManager(FileBrowserController::kRootFolderId);
    screen->showRightMaskView();
    ui.advance(0.5);
    ui.tap("新建文件夹");
    ui.advance(1);
    ASSERT_NE(screen->renameviewCtrl, nullptr);
    EXPECT_NE(ui.findByText("新建文件夹"), nullptr) << ui.outline();
    // Coming back into view closes an open input.
    screen->viewWillAppear(false);
    ui.advance(1);
    EXPECT_EQ(ui.findByText("新建文件夹"), nullptr) << ui.outline();
}

}  // namespace
