// The appearance hook that gives a screen on the app's own navigation bar that bar's back button:
// on system 9 and later, when the bar was hidden before the screen appeared or the screen is one of
// the share and transfer list screens, and only when its item has no left items.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/device/device.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "share/screens/MyShareViewController.h"
#include "shell/UIViewControllerCloudVeltoBase.h"
#include "shell_fixture.h"

using platform::ui::BarButtonItem;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

class BackHookPlainScreen : public ViewController {};
using BackHookShareScreen = MyShareViewController;
class BackHookShareSubScreen : public MyShareViewController {};
class BackHookTransferWorkerScreen : public ViewController {};
CV_REGISTER_CLASS(BackHookPlainScreen, "BackHookPlainScreen", "UIViewController");
CV_REGISTER_CLASS(BackHookShareSubScreen, "BackHookShareSubScreen", "MyShareViewController");
CV_REGISTER_CLASS(BackHookTransferWorkerScreen, "BackHookTransferWorkerScreen", "TransferListWorkerViewController");

enum class BackHookScreen { Plain, Share, ShareSubclass, TransferWorker };

class ScreenHookBackButtonTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        savedProfile_ = platform::Device::profile();
        UIViewControllerCloudVeltoBase::load();
    }
    void TearDown() override {
        mainWindow()->setRootViewController(nullptr);
        platform::Device::setProfile(savedProfile_);
        ShellTest::TearDown();
    }

    static std::shared_ptr<ViewController> makeScreen(BackHookScreen kind) {
        switch (kind) {
            case BackHookScreen::Plain: return std::make_shared<BackHookPlainScreen>();
            case BackHookScreen::Share: return std::make_shared<BackHookShareScreen>();
            case BackHookScreen::ShareSubclass: return std::make_shared<BackHookShareSubScreen>();
            case BackHookScreen::TransferWorker: return std::make_shared<BackHookTransferWorkerScreen>();
        }
        return nullptr;
    }

    void setSystemVersion(const std::string& version) {
        auto profile = platform::Device::profile();
        profile.systemVersion = version;
        platform::Device::setProfile(profile);
    }

    // Whether the item's left items are the app bar's: a fixed space of -16 and the tagged back button.
    static bool hasAppBackButton(ViewController& screen) {
        const auto& left = screen.navigationItem()->leftBarButtonItems();
        return left.size() == 2 && left[0]->isFixedSpace() && left[0]->width() == -16 && left[1]->customView() &&
               left[1]->customView()->tag() == UserCustomNavigationBar::kBackButtonTag;
    }

private:
    platform::DeviceProfile savedProfile_;
};

TEST_F(ScreenHookBackButtonTest, TheRootScreenGetsTheBarsBackButtonOnlyWhenTheStepApplies) {
    struct Case {
        const char* name;
        const char* system;
        BackHookScreen screen;
        bool appBar;
        bool barHidden;
        bool given;
    };
    const Case cases[] = {
        {"named screen, bar shown", "9.0", BackHookScreen::Share, true, false, true},
        {"subclass of a named screen", "9.0", BackHookScreen::ShareSubclass, true, false, true},
        {"transfer worker screen", "10.3", BackHookScreen::TransferWorker, true, false, true},
        {"other screen under a hidden bar", "9.0", BackHookScreen::Plain, true, true, true},
        {"other screen, bar shown", "9.0", BackHookScreen::Plain, true, false, false},
        {"named screen below system 9", "8.4", BackHookScreen::Share, true, false, false},
        {"hidden bar below system 9", "8.4", BackHookScreen::Plain, true, true, false},
        {"named screen on a plain bar", "9.0", BackHookScreen::Share, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSystemVersion(c.system);
        const auto screen = makeScreen(c.screen);
        const auto navigation = std::make_shared<NavigationController>(
            c.appBar ? UserCustomNavigationBar::initWithCoder() : nullptr, screen);
        navigation->setNavigationBarHidden(c.barHidden);
        mainWindow()->setRootViewController(navigation);
        advanceAndRun(0);
        EXPECT_TRUE(screen->isViewLoaded());
        EXPECT_EQ(hasAppBackButton(*screen), c.given);
        if (!c.given) {
            EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty());
        }
        mainWindow()->setRootViewController(nullptr);
        advanceAndRun(0);
    }
}

TEST_F(ScreenHookBackButtonTest, AScreenWithItsOwnLeftItemsKeepsThem) {
    const auto screen = std::make_shared<BackHookShareScreen>();
    const auto own = std::make_shared<BarButtonItem>("Edit", platform::ui::BarButtonItemStyle::Plain);
    screen->navigationItem()->setLeftBarButtonItems({own});
    mainWindow()->setRootViewController(
        std::make_shared<NavigationController>(UserCustomNavigationBar::initWithCoder(), screen));
    advanceAndRun(0);
    ASSERT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 1u);
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItems()[0], own);
}

TEST_F(ScreenHookBackButtonTest, TheBackButtonGivenToARootScreenHandsTheBackToTheBackDelegate) {
    class CountingBackDelegate : public NavigationBarCustomeBackDelegate {
    public:
        int calls = 0;
        void customeBackToTop(NavigationController&) override { ++calls; }
    };
    const auto screen = std::make_shared<BackHookShareScreen>();
    const auto bar = UserCustomNavigationBar::initWithCoder();
    const auto backDelegate = std::make_shared<CountingBackDelegate>();
    bar->setBackDelegate(backDelegate);
    const auto navigation = std::make_shared<NavigationController>(bar, screen);
    mainWindow()->setRootViewController(navigation);
    advanceAndRun(0);
    ASSERT_TRUE(hasAppBackButton(*screen));
    const auto button = screen->navigationItem()->leftBarButtonItems()[1]->customView()->subviews().at(0);
    ui.tap(*button);
    EXPECT_EQ(backDelegate->calls, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
