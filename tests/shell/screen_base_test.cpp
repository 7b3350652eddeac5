// The screen base: the left swipe that asks for the tool menu, the title, the wait pop-up and the
// toasts over the main window; and the navigation title label.
#include <gtest/gtest.h>

#include <memory>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/GeneralStateCenter.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/renderer.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/NavigationTitleLabel.h"
#include "shell/base/ToastLayerViewController.h"
#include "shell_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::NavigationController;
using platform::ui::UIDriver;
using platform::ui::View;
using shelltest::showsColor;

namespace {

class MenuScreen : public CloudBaseController {
public:
    int menus = 0;
    void showRightMaskView() override { ++menus; }
};

class ScreenBaseTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
        screen = std::make_shared<MenuScreen>();
        navigation = std::make_shared<NavigationController>(screen);
        mainWindow()->setRootViewController(navigation);
        advanceAndRun(0);
    }
    void TearDown() override {
        APIUtil::setUserInfo(nullptr);
        GeneralStateCenter::instance().setCurSelectable(nullptr);
        GeneralStateCenter::instance().setSearchBar(nullptr);
        mainWindow()->setRootViewController(nullptr);
        ShellTest::TearDown();
    }

    std::shared_ptr<MenuScreen> screen;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(ScreenBaseTest, ALeftSwipeOnTheScreenOrItsBarAsksForTheMenu) {
    ui.swipe(*screen->view(), UIDriver::Direction::Left);
    ui.swipe(*navigation->navigationBar(), UIDriver::Direction::Left);
    EXPECT_EQ(screen->menus, 2);

    // Nothing while a search overlay is open, a list is in multi-select mode or nobody is signed in.
    const auto covered = std::make_shared<View>(Rect(0, 0, 320, 200));
    const auto search = CustomSearchBarController::initWithParentViewResultController(
        covered, std::make_shared<platform::ui::ViewController>());
    const auto selectable = std::make_shared<BaseListSelectable>();
    const std::function<void(bool)> states[] = {
        [&](bool on) {
            if (on) return search->activeSearchBar();
            search->inActiveSearchBar();
            advanceAndRun(CustomSearchBarController::kSlideDuration);
            EXPECT_FALSE(GeneralStateCenter::instance().isSearchState());
        },
        [&](bool on) { selectable->setSelectedState(on); },
        [&](bool on) { APIUtil::setUserInfo(on ? nullptr : std::make_shared<CARespUserInfo>()); },
    };
    for (const auto& state : states) {
        state(true);
        ui.swipe(*screen->view(), UIDriver::Direction::Left);
        EXPECT_EQ(screen->menus, 2);
        state(false);
    }

    // A screen no longer shown gets no swipe from the bar.
    const auto next = std::make_shared<MenuScreen>();
    navigation->pushViewController(next, false);
    advanceAndRun(0);
    ui.swipe(*navigation->navigationBar(), UIDriver::Direction::Left);
    EXPECT_EQ(screen->menus, 2);
    EXPECT_EQ(next->menus, 1);
}

TEST_F(ScreenBaseTest, TheTitleGoesIntoTheLabelAndAnEmptyOneKeepsThePlatformTitle) {
    const auto label = std::dynamic_pointer_cast<NavigationTitleLabel>(screen->navigationItem()->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame().size, (platform::Size{20, 20}));
    EXPECT_EQ(label->lineBreakMode(), platform::LineBreakMode::TruncateMiddle);
    screen->setTitle("我的云盘");
    EXPECT_EQ(label->text(), "我的云盘");
    EXPECT_EQ(screen->title(), "我的云盘");
    EXPECT_EQ(screen->ViewController::title(), "");   // the bar shows only the label

    const auto plain = std::make_shared<CloudBaseController>();
    plain->navigationItem()->setTitleView(nullptr);
    plain->ViewController::setTitle("照片");
    plain->setTitle("  \n");
    EXPECT_EQ(plain->ViewController::title(), "照片");
    plain->setTitle("视频");
    EXPECT_EQ(plain->ViewController::title(), "视频");
}

TEST_F(ScreenBaseTest, TheWaitPopUpShowsOnceAndGoesAtOnce) {
    screen->hideWaitProgress();   // none shown: nothing
    screen->showWaitProgress("正在加载");
    screen->showWaitProgress("正在删除");
    EXPECT_TRUE(ui.findByText("正在删除"));
    EXPECT_FALSE(ui.findByText("正在加载"));
    advanceAndRun(0.25);
    const auto shot = platform::ui::renderScreen();
    EXPECT_TRUE(showsColor(shot, Rect(90, 234, 140, 100), Color::white()));   // the message panel in the centre
    EXPECT_TRUE(showsColor(shot, Rect(10, 500, 20, 20), Color::white(0.7)));  // white under the black mask

    // Taps on its mask do not take it away.
    ui.tapAt(*screen->view(), {20, 500});
    EXPECT_TRUE(ui.findByText("正在删除"));
    screen->hideWaitProgress();
    EXPECT_FALSE(screen->isWaitProgressShown());
    EXPECT_FALSE(ui.findByText("正在删除"));
    screen->showWaitProgress("");   // a new one, without text
    EXPECT_TRUE(screen->isWaitProgressShown());
    screen->hideWaitProgress();
}

TEST_F(ScreenBaseTest, DrawsAnOKAndAFailToastOverTheMainWindow) {
    screen->showOKToast("上传成功");
    const auto ok = ui.findByText("上传成功");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDescendantOfView(mainWindow().get()));
    advanceAndRun(0.25);
    auto shot = platform::ui::renderScreen();
    EXPECT_TRUE(showsColor(shot, ok->convertRectToView(ok->bounds(), nullptr), Color::rgb(59, 143, 229)));

    screen->showFailToast("上传失败");
    EXPECT_FALSE(ui.findByText("上传成功"));   // the second toast removes the first
    const auto fail = ui.findByText("上传失败");
    ASSERT_TRUE(fail);
    advanceAndRun(0.25);
    shot = platform::ui::renderScreen();
    EXPECT_TRUE(showsColor(shot, fail->convertRectToView(fail->bounds(), nullptr), Color::rgb(255, 121, 74)));
    advanceAndRun(2);
    EXPECT_FALSE(ui.findByText("上传失败"));
}

TEST_F(ScreenBaseTest, AToastTipLeavesOnAMaskTapAndRunsTheBlock) {
    int cancelled = 0;
    screen->popToastTip("已复制链接", ToastLayerViewController::ToastTypeSuccess, screen->view(), [&] { ++cancelled; });
    EXPECT_EQ(screen->currentToastLayerViewController()->view()->superview(), screen->view());
    ui.tapAt(*screen->view(), {20, 500});
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(ui.findByText("已复制链接"));
    EXPECT_EQ(screen->currentConfirmMenuCtrl(), screen->currentConfirmMenuCtrl());
}

TEST_F(ScreenBaseTest, TheTitleLabelStaysCentredOnTheBar) {
    const auto bar = std::make_shared<platform::ui::NavigationBar>();
    bar->setFrame(Rect(0, 20, 320, 44));
    const auto label = std::make_shared<NavigationTitleLabel>(Rect(0, 0, 20, 20));
    bar->addSubview(label);
    label->setFrame(Rect(90, 10, 80, 24));   // laid out beside a wide left button
    EXPECT_EQ(label->frame(), Rect(120, 10, 80, 24));
    EXPECT_EQ(label->navBar(), bar);

    // In a view beside the bar: centred on the bar's centre in that view.
    const auto holder = std::make_shared<View>(Rect(100, 0, 200, 44));
    bar->addSubview(holder);
    holder->addSubview(label);
    label->setFrame(Rect(0, 10, 40, 24));
    EXPECT_EQ(label->frame().origin.x, bar->convertPointToView(bar->center(), holder.get()).x - 20);

    // Before the bar's first layout its centre lies outside: the frame is ignored.
    const auto early = std::make_shared<platform::ui::NavigationBar>();
    const auto unplaced = std::make_shared<NavigationTitleLabel>(Rect(0, 0, 20, 20));
    early->addSubview(unplaced);
    unplaced->setFrame(Rect(5, 5, 60, 20));
    EXPECT_EQ(unplaced->frame(), Rect(0, 0, 20, 20));
}

class TabletScreenBaseTest : public shelltest::TabletShellTest {};

TEST_F(TabletScreenBaseTest, NoSwipeOnATablet) {
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    const auto screen = std::make_shared<MenuScreen>();
    mainWindow()->setRootViewController(std::make_shared<NavigationController>(screen));
    advanceAndRun(0);
    EXPECT_FALSE(screen->checkShouldAddSwipeGesture());
    EXPECT_FALSE(screen->leftSwipeForView());
    EXPECT_FALSE(screen->leftSwipeForNav());
    ui.swipe(*screen->view(), UIDriver::Direction::Left);
    EXPECT_EQ(screen->menus, 0);
    APIUtil::setUserInfo(nullptr);
    mainWindow()->setRootViewController(nullptr);
}

}  // namespace
