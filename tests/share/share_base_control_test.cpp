// The title-strip switcher on its own: the strip's place by system version, the screens it makes
// by class name, and the strip hidden and shown again while a page scrolls.
#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/view_controller.h"
#include "share/base/ShareBaseControl.h"
#include "support/clock_fixture.h"

namespace sharetest {
namespace {

class StripFirstScreen : public platform::ui::ViewController, public ShareSegmentScreen {
public:
    void initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) override { folder = {folderId, systemFolderId}; }
    std::pair<std::int64_t, std::int64_t> folder{0, 0};
};
// Derives from the first screen, so a cast to StripFirstScreen accepts both; the test casts to
// this type to tell them apart.
class StripSecondScreen : public StripFirstScreen {};
CV_REGISTER_CLASS(StripFirstScreen, "StripFirstScreen", "UIViewController");
CV_REGISTER_CLASS(StripSecondScreen, "StripSecondScreen", "StripFirstScreen");

class StripControl : public ShareBaseControl {
public:
    // The order sets the segments: index 0 is the first screen and index 1 the second.
    StripControl() { classArray = {"StripFirstScreen", "StripSecondScreen"}; }
    ControllerPtr getReceiveShareListController() override { return makeScreen("StripFirstScreen", -10002, -10002); }
    ControllerPtr getSendShareListController() override { return makeScreen("StripSecondScreen", -10003, -10003); }
};

class ShareBaseControlTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // The profile is shared by the whole process, so it is put back in TearDown for the tests
        // that follow.
        saved_ = platform::Device::profile();
    }
    void TearDown() override {
        platform::Device::setProfile(saved_);
        ClockFixture::TearDown();
    }
    // Changes the version in a copy of the current profile, leaving the other device values as
    // they are.
    void setSystem(const char* version) {
        auto profile = platform::Device::profile();
        profile.systemVersion = version;
        platform::Device::setProfile(profile);
    }
    platform::DeviceProfile saved_;
};

TEST_F(ShareBaseControlTest, TheStripSitsUnderTheBarOfItsSystemAndMakesItsScreensByClass) {
    for (const auto& [system, y] : std::vector<std::pair<const char*, double>>{{"8.0", 64}, {"6.1", 44}}) {
        SCOPED_TRACE(system);
        // Set before the control and its strip are made, since the strip's y depends on it: 64 for
        // 8.0 and 44 for 6.1.
        setSystem(system);
        StripControl control;
        auto navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        const auto first = std::dynamic_pointer_cast<StripFirstScreen>(control.getFirstViewController(navigation));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->folder, (std::pair<std::int64_t, std::int64_t>{-10002, -10002}));
        // The first screen becomes the root of the stack before the switch, as it would be in use.
        navigation->setViewControllers({first}, false);
        const auto title = control.getTitleViewWithController(first);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->frame().y(), y);
        EXPECT_EQ(control.getIndexByController(*first), 0);
        // A controller whose class is not in classArray belongs to no segment.
        EXPECT_EQ(control.getIndexByController(platform::ui::ViewController()), ShareBaseControl::kNoSegment);
        ASSERT_TRUE(control.shareScrollView);
        // The marker is half as wide as the strip because there are two segments: on a strip 320
        // wide it is 160 wide and slides to x 160 for the second.
        EXPECT_EQ(control.shareScrollView->frame().width(), title->frame().width() / 2);
        EXPECT_EQ(control.shareScrollView->frame().height(), 2);

        control.selectSegmentIndex(1);
        const auto second = std::dynamic_pointer_cast<StripSecondScreen>(navigation->topViewController());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->folder, (std::pair<std::int64_t, std::int64_t>{-10003, -10003}));
        EXPECT_EQ(control.segmentedControl->selectedSegmentIndex(), 1);
        EXPECT_EQ(control.currentControllerClass(), "StripSecondScreen");
        // The marker slides to its segment, so its x is read after the movement has had time to
        // end.
        advanceAndRun(0.5);
        EXPECT_EQ(control.shareScrollView->frame().x(), title->frame().width() / 2);
    }
}

TEST_F(ShareBaseControlTest, PullingUpHidesTheStripOverTwoTenthsOfASecondAndPullingDownBringsItBack) {
    setSystem("8.0");
    StripControl control;
    auto page = std::make_shared<StripFirstScreen>();
    auto holder = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 500));
    holder->addSubview(page->view());
    // Set by hand, since this test has no navigation controller to supply the current page.
    control.curController = page;
    const auto title = control.getTitleViewWithController(page);
    ASSERT_TRUE(title);
    control.pullUpSegmentWithAnimate(true);
    advanceAndRun(0.1);
    // At 0.1 seconds the strip is still moving and must stay visible; it is hidden only once the
    // movement is over.
    EXPECT_FALSE(title->isHidden());
    advanceAndRun(0.2);
    EXPECT_TRUE(title->isHidden());
    EXPECT_EQ(title->frame().y(), 64 - 44);
    // With the strip gone the page takes the full 500 of its holder.
    EXPECT_EQ(page->view()->frame(), holder->bounds());
    // Without animation the result is in place on return, so the clock is not advanced.
    control.pullDownSegmentWithAnimate(false);
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->frame().y(), 64);
    // The page gives up the strip's height at the top: 44 plus 456 is the holder's 500.
    EXPECT_EQ(page->view()->frame(), platform::Rect(0, 44, 320, 456));
}

}  // namespace
}  // namespace sharetest
