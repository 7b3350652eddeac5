// Full screen on a tablet: the viewer and the full-screen controller swap places, the viewer's view
// is kept, the exit item comes back after its short pause, and the viewers' own left items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/FullScreenViewController.h"
#include "viewers/PreviewDocumentController.h"

namespace {

// Counts calls of viewWillAppear, so a test can tell that the viewer went through a fresh
// appearance after the swap instead of merely being put back in the list.
class FullScreenAppearanceCounter : public platform::ui::ViewController {
public:
    int appearances = 0;
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        ++appearances;
    }
};

class FullScreenTest : public viewertest::ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        useDevice(true);
    }
    // A failed ASSERT leaves a test early, perhaps with the modal still up, and TearDown runs even
    // then. Dismissing without animation and letting half a second pass ends the presentation
    // before the base fixture takes its own things down.
    void TearDown() override {
        if (navigation->presentedViewController()) navigation->dismissViewController(false);
        ui.advance(0.5);
        ViewerWindowFixture::TearDown();
    }
    // A navigation of `screens` as the window's root, shown.
    void showRoot(std::vector<std::shared_ptr<platform::ui::ViewController>> screens) {
        // Replaces the fixture's navigation member, so presented() and TearDown look at the
        // navigation that the window now shows.
        navigation = std::make_shared<platform::ui::NavigationController>();
        navigation->setViewControllers(std::move(screens));
        window->setRootViewController(navigation);
        ui.advance(0.5);
    }
    // Null means either that nothing is presented or that the presented controller is not a
    // navigation controller.
    std::shared_ptr<platform::ui::NavigationController> presented() const {
        return std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
    }
};

TEST_F(FullScreenTest, TheViewerAndTheFullScreenControllerSwapPlacesAndTheViewerKeepsItsView) {
    const auto below = std::make_shared<platform::ui::ViewController>();
    const auto viewer = std::make_shared<FullScreenAppearanceCounter>();
    showRoot({below, viewer});
    // Taken before the swap. The later comparisons are by pointer, so they fail if the viewer
    // builds a second view instead of carrying this one along.
    const auto view = viewer->view();
    const auto full = std::make_shared<FullScreenViewController>();

    full->fullViewController(viewer, "ignored");
    ui.advance(0.5);
    const auto modal = presented();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->viewControllers(), (std::vector<std::shared_ptr<platform::ui::ViewController>>{viewer}));
    // The controller takes the very slot that the viewer left, so the stack keeps its depth and
    // `below` stays underneath. That slot is where the viewer returns to.
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<platform::ui::ViewController>>{below, full}));
    EXPECT_EQ(full->fullNavigation(), modal);
    EXPECT_EQ(viewer->view(), view);
    EXPECT_EQ(view->window(), window);
    EXPECT_TRUE(full->isViewLoaded());
    // Asked again while full screen, or for a controller outside a navigation: nothing.
    full->fullViewController(viewer, "");
    full->fullViewController(std::make_shared<platform::ui::ViewController>(), "");
    EXPECT_EQ(presented(), modal);

    // The exit item waits its short pause, then brings the viewer back.
    const auto item = full->createExitFullScreenRightItem();
    EXPECT_EQ(item->title(), "还原");
    EXPECT_EQ(item->style(), platform::ui::BarButtonItemStyle::Plain);
    // Read after going full screen, so that only the appearance caused by coming back can raise
    // the count.
    const int before = viewer->appearances;
    item->perform();
    // The clock has not moved since the tap, so the modal must still be there. Twice the delay is
    // then more than enough for the exit to run.
    EXPECT_EQ(presented(), modal);
    ui.advance(FullScreenViewController::kNormalActionDelay * 2);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<platform::ui::ViewController>>{below, viewer}));
    EXPECT_EQ(viewer->view(), view);
    EXPECT_EQ(view->window(), window);
    EXPECT_GT(viewer->appearances, before);
    // Leaving full screen also drops the controller's own view, which was loaded while it stood in
    // the viewer's place.
    EXPECT_FALSE(full->isViewLoaded());
    EXPECT_FALSE(full->isFullScreen());
    // Coming back twice does nothing more.
    full->normalAction();
    EXPECT_EQ(navigation->topViewController(), viewer);
}

// Here the viewer is the root and the one controller in the stack, so the swap must work with
// nothing below it. browserStateAction is a toggle: the first call enters full screen and the
// second leaves it, and the button's title names what the next press will do.
TEST_F(FullScreenTest, ThePhotoViewerAsRootTogglesWithItsLeftButton) {
    std::vector<std::shared_ptr<BrowserPhoto>> list;
    for (int i = 1; i <= 12; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = i;
        file->fileName = "p" + std::to_string(i) + ".jpg";
        list.push_back(BrowserPhoto::photoWithFile(file));
    }
    const auto viewer = std::make_shared<CloudPhotoBrowser>(list);
    showRoot({viewer});
    // Indexes count from 0: index 2 is the third of twelve photos, hence "3/12" in the counter and
    // "3 / 12", with spaces, in the full-screen title.
    viewer->setCurrentPhotoIndex(2);
    ui.advance(0.5);
    const auto view = viewer->view();
    ASSERT_NE(viewer->leftBtn, nullptr);
    EXPECT_EQ(viewer->leftBtn->title(), "全屏");
    EXPECT_EQ(viewer->counterText(), "3/12");
    EXPECT_EQ(viewer->fullScreenTitle(), "3 / 12");

    viewer->browserStateAction();
    ui.advance(0.5);
    EXPECT_EQ(viewer->leftBtn->title(), "还原");
    ASSERT_NE(presented(), nullptr);
    EXPECT_EQ(presented()->topViewController(), viewer);
    EXPECT_EQ(navigation->topViewController(), viewer->fullScreenViewController);
    EXPECT_EQ(viewer->view(), view);

    viewer->browserStateAction();
    ui.advance(0.5);
    EXPECT_EQ(viewer->leftBtn->title(), "全屏");
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(navigation->topViewController(), viewer);
    EXPECT_EQ(viewer->view(), view);
    // The page survives both swaps: it is still the index 2 set before the first one.
    EXPECT_EQ(viewer->pageIndexBeforeRotation, 2u);
}

TEST_F(FullScreenTest, ThePreviewsLeftItemGoesFullScreenAndComesBack) {
    // A file the emulator serves: no failure toast covers the bar.
    const auto file = remoteFile("small.jpg");
    // Only the name changes, so that the preview treats the file as a document. The rest of the
    // record still describes the served small.jpg.
    file->fileName = "notes.doc";
    const auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    showRoot({screen});
    const auto view = screen->view();

    ui.tap("全屏");
    ui.advance(0.5);
    ASSERT_NE(presented(), nullptr);
    EXPECT_EQ(presented()->topViewController(), screen);
    EXPECT_EQ(screen->view(), view);
    // Full screen the item reads "还原"; the screen keeps only a weak hold on the controller.
    EXPECT_TRUE(ui.findByText("还原"));
    EXPECT_FALSE(ui.findByText("全屏"));
    EXPECT_EQ(screen->fullScreenViewController, nullptr);
    // The controller stays alive through the shared pointer in the navigation stack, where it
    // stands in for the screen. Once the screen takes that slot back, the last owner is gone and
    // the weak pointer expires, as the end of this test checks.
    ASSERT_NE(screen->weakfullScreenViewController.lock(), nullptr);

    ui.tap("还原");
    ui.advance(0.5);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->view(), view);
    EXPECT_TRUE(ui.findByText("全屏"));
    // The full-screen controller is gone with its use.
    EXPECT_EQ(screen->weakfullScreenViewController.lock(), nullptr);
}

}  // namespace
