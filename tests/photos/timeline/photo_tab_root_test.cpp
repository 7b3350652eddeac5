// The photo tab's root against the emulator: the waiting screen while the photo service is not
// open, the poll on the manual clock, the fade to the photos page, the title switch and its menu.
#include <gtest/gtest.h>

#include <memory>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "files/browser/browser_test_support.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "photos/timeline/PhotoTabPages.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "UI/CommonUI/widgets/UIImageGIF.h"
#include "support/own_process.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"

namespace {

constexpr const char* kTabRootOpenLogPath = "/photo/getPhotoOpenLog.action";

// The GIF constructors the root's loading image needs stay installed for the process, as in the
// app: these tests run each in a process of their own, and the binary's other tests without them.
[[maybe_unused]] const bool kTabRootTestsInTheirOwnProcesses = testsupport::runEachTestInItsOwnProcess("PhotoTabRootTest");

class PhotoTabRootTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        service = PhotoServiceCenter::create();
        UIImageGIF::enableGif();   // as the app's launch does
    }
    void TearDown() override {
        if (root) navigation->popToRootViewController(false);
        ui.advance(1);
        root.reset();
        service->cancelAllTask();
        service.reset();
        BrowserTest::TearDown();
    }
    // The screen as drawn, kept in the sandbox; false when it could not be written.
    bool render(const std::string& name) {
        const std::string path = platform::fs::join(sandbox->home(), name);
        return ui.saveScreenshot(path) && platform::fs::exists(path);
    }

    // The tab root shown on the navigation stack with the open state cached as `cached` (none: no cache).
    void showRoot(std::optional<std::int64_t> cached) {
        if (cached) {
            auto state = std::make_shared<CARespGetPhotoOpenState>();
            state->openStatus = *cached;
            service->savePhotoOpenStatus(state);
        }
        root = std::make_shared<AlbumContainerViewController>();
        root->photoService = service;
        // A tab root draws its own top area where the bar would be.
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(root, false);
        ui.advance(0);
    }
    bool menuOpen() const { return root->albumMenuCtrl && root->albumMenuCtrl->view()->superview(); }
    bool waitUntil(const std::function<bool()>& pred) {
        return runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return pred();
        }, 30);
    }
    int openQueries() { return server().requestCount(kTabRootOpenLogPath); }

    std::shared_ptr<PhotoServiceCenter> service;
    std::shared_ptr<AlbumContainerViewController> root;

private:
};

TEST_F(PhotoTabRootTest, WaitsUntilTheServiceOpensThenFadesThePhotosPageInAndOpensTheMenu) {
    ASSERT_TRUE(server().setPhotoOpenStatus(browsertest::kLogin, 1));
    showRoot(std::nullopt);
    ASSERT_TRUE(root->defalutViewController);
    EXPECT_EQ(root->defalutViewController->view()->superview(), root->contentView);
    EXPECT_FALSE(root->currentCtrl());
    EXPECT_TRUE(root->photoListCtrl->parentViewController() == root);
    EXPECT_FALSE(root->titleView->isUserInteractionEnabled());
    const auto waiting = std::dynamic_pointer_cast<AlbumDefaultViewController>(root->defalutViewController);
    ASSERT_TRUE(waiting);
    // The waiting picture is the bundle's animated GIF.
    EXPECT_TRUE(waiting->backgroundLoadingView->image().isAnimatedGIF());
    EXPECT_GT(waiting->backgroundLoadingView->image().frameCount(), 1u);
    EXPECT_TRUE(render("photo-tab-waiting.png"));
    ASSERT_TRUE(waitUntil([&] { return openQueries() == 1 && service->hasPendingRetry(); }));

    // The disabled switch ignores taps.
    ui.tap(*root->titleView);
    EXPECT_FALSE(menuOpen());

    ASSERT_TRUE(server().setPhotoOpenStatus(browsertest::kLogin, 2));
    ui.advance(60);
    ASSERT_TRUE(waitUntil([&] { return root->currentCtrl() != nullptr; }));
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
    EXPECT_TRUE(root->isLoadContent);
    EXPECT_TRUE(root->titleView->isUserInteractionEnabled());
    ui.advance(0.4);
    EXPECT_TRUE(root->defalutViewController);   // still fading
    EXPECT_GT(root->photoListCtrl->view()->alpha(), 0.0);
    ui.advance(0.5);
    EXPECT_FALSE(root->defalutViewController);
    EXPECT_EQ(root->photoListCtrl->view()->superview(), root->contentView);
    EXPECT_DOUBLE_EQ(root->photoListCtrl->view()->alpha(), 1.0);
    // The page came after the tab appeared: its day timeline is told so and asks for its days.
    EXPECT_TRUE(waitUntil([&] { return server().requestCount("/photo/getTimeStructure.action") == 1; }));
    // Visible: the menu opens by itself and the first of eleven openings is used.
    EXPECT_TRUE(menuOpen());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AlbumOpenCount"), 1);
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("全部照片"));
    EXPECT_TRUE(render("photo-tab-menu.png"));

    // The albums button shows the albums page titled "相册".
    ui.advance(1);
    ui.tap("我的相册");
    ui.advance(1);
    EXPECT_EQ(root->currentCtrl(), root->albumListCtrl);
    EXPECT_EQ(root->albumListCtrl->view()->superview(), root->contentView);
    EXPECT_FALSE(root->photoListCtrl->view()->superview());
    EXPECT_EQ(root->titleView->titleLable->text(), "相册");
    EXPECT_FALSE(menuOpen());
    EXPECT_FALSE(root->titleView->bSelected());
    EXPECT_TRUE(ui.findByLabel("AlbumListViewController"));
}

TEST_F(PhotoTabRootTest, ThePollStopsWhenTheTabDisappears) {
    ASSERT_TRUE(server().setPhotoOpenStatus(browsertest::kLogin, 1));
    showRoot(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return openQueries() == 1 && service->hasPendingRetry(); }));
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0);
    EXPECT_FALSE(root->isViewVisible);
    ASSERT_TRUE(waitUntil([&] { return !service->hasPendingRetry(); }));
    ui.advance(120);
    settle();
    EXPECT_EQ(openQueries(), 1);
    EXPECT_TRUE(root->defalutViewController);

    // A notice while the tab is away still replaces the waiting screen, but opens no menu.
    platform::NotificationCenter::defaultCenter().post(kQueryPhotoOpenStateNotification);
    ui.advance(1);
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
    EXPECT_FALSE(root->defalutViewController);
    EXPECT_FALSE(menuOpen());
    // A second notice changes nothing.
    platform::NotificationCenter::defaultCenter().post(kQueryPhotoOpenStateNotification);
    ui.advance(1);
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
}

TEST_F(PhotoTabRootTest, AnOpenServiceShowsThePhotosPageAtOnceAndTheMenuOnlyOnTaps) {
    showRoot(2);
    EXPECT_FALSE(root->defalutViewController);
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
    EXPECT_EQ(root->photoListCtrl->view()->superview(), root->contentView);
    // Loaded before its first appearance: no automatic opening.
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AlbumOpenCount"), 0);
    EXPECT_EQ(openQueries(), 0);

    ui.tap(*root->titleView);
    ui.advance(1);
    ASSERT_TRUE(menuOpen());
    EXPECT_TRUE(root->titleView->bSelected());
    EXPECT_TRUE(root->albumMenuCtrl->photoBtn->isSelected());
    // A second tap on the title closes it.
    ui.tapAt(*window, root->titleView->center());
    ui.advance(1);
    EXPECT_FALSE(menuOpen());

    // The mask closes it and resets the arrow.
    ui.tap(*root->titleView);
    ui.advance(1);
    ASSERT_TRUE(menuOpen());
    ui.tapAt(*root->albumMenuCtrl->maskBtn, {160, 400});
    ui.advance(1);
    EXPECT_FALSE(menuOpen());
    EXPECT_FALSE(root->titleView->bSelected());

    // Choosing the page shown keeps it and only closes the menu.
    ui.tap(*root->titleView);
    ui.advance(1);
    ui.tap("全部照片");
    ui.advance(1);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
    EXPECT_EQ(root->photoListCtrl->view()->superview(), root->contentView);
    EXPECT_EQ(root->titleView->titleLable->text(), "照片");
}

TEST_F(PhotoTabRootTest, AfterElevenOpeningsTheMenuWaitsForATap) {
    platform::UserDefaults::standard().setInteger(11, "AlbumOpenCount");
    ASSERT_TRUE(server().setPhotoOpenStatus(browsertest::kLogin, 1));
    showRoot(std::nullopt);
    platform::NotificationCenter::defaultCenter().post(kQueryPhotoOpenStateNotification);
    ui.advance(1);
    EXPECT_EQ(root->currentCtrl(), root->photoListCtrl);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AlbumOpenCount"), 11);
}

}  // namespace
