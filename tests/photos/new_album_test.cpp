// Showing the create-album screen: pushed onto a navigation controller or presented from the root
// screen, and its least form creating the album through the hub's album manager.
#include "timeline_fixture.h"

#include "photos/service/NewAlbum.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"

namespace timelinetest {
namespace {

struct ProbeScreen : platform::ui::ViewController {
    bool appeared = false, disappeared = false;
    void viewDidAppear(bool) override { appeared = true; }
    void viewDidDisappear(bool) override { disappeared = true; }
};

class NewAlbumTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root_ = std::make_shared<ProbeScreen>();
        navigation_ = std::make_shared<platform::ui::NavigationController>(root_);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window_)] { return w.lock(); }});
        advanceAndRun(0);
    }
    void TearDown() override {
        PhotoServiceCenter::instance().processLogout();
        Util::setUIHooks({});
        window_->setHidden(true);
        advanceAndRun(5);
        TimelineTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<ProbeScreen> root_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
};

TEST_F(NewAlbumTest, PushedOntoTheNavigationItCreatesTheNamedAlbumAndHandsItBack) {
    auto handed = std::make_shared<std::optional<std::shared_ptr<CARespAlbumInfo>>>();
    NewAlbum::newFolder({.viewController = navigation_, .parentFolderObject = nullptr},
                        [handed](std::shared_ptr<CARespAlbumInfo> album) { *handed = album; });
    advanceAndRun(1);
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    ASSERT_TRUE(std::dynamic_pointer_cast<NewAlbumViewController>(navigation_->topViewController()));
    EXPECT_TRUE(root_->disappeared);

    ui_.tap("创建");   // no name: nothing is sent
    settle();
    EXPECT_TRUE(logged("/photo/createAlbum.action").empty());
    ui_.typeText("相册名称", "Summer");
    ui_.tap("创建");
    // The answer comes on the manager's queue; the screen then goes with its animation.
    for (int step = 0; step < 300 && !handed->has_value(); ++step) {
        advanceAndRun(0.1);
        runMainUntil([&] { return handed->has_value(); }, 0.1);
    }
    ASSERT_TRUE(handed->has_value());
    ASSERT_TRUE(**handed);
    EXPECT_EQ((**handed)->name, "Summer");
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(logged("/photo/createAlbum.action").at(0).param("name"), "Summer");
    const auto cached = PhotoAlbumManager::getCachedAlbumList();
    ASSERT_TRUE(cached && cached->size() == 1u);
    EXPECT_EQ(cached->front()->albumId, (**handed)->albumId);
}

TEST_F(NewAlbumTest, FromAPlainScreenItIsPresentedInANavigationOfItsOwn) {
    auto handed = std::make_shared<std::optional<std::shared_ptr<CARespAlbumInfo>>>();
    NewAlbum::newFolder({.viewController = root_, .parentFolderObject = nullptr},
                        [handed](std::shared_ptr<CARespAlbumInfo> album) { *handed = album; });
    advanceAndRun(1);
    const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation_->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_EQ(presented->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewAlbumViewController>(presented->topViewController()));
    EXPECT_EQ(presented->navigationBar()->tintColor(), Util::colorFromHexRGB("3b8fe5"));

    // Leaving without creating hands back nothing.
    presented->dismissViewController(true);
    advanceAndRun(1);
    ASSERT_TRUE(handed->has_value());
    EXPECT_FALSE(**handed);
}

}  // namespace
}  // namespace timelinetest
