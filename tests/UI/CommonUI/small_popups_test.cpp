#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "UI/CommonUI/popups/StatusBarOverlay.h"
#include "UI/CommonUI/popups/ToolView.h"
#include "UI/CommonUI/popups/ToolbarMoreViewController.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"
#include "window_test_support.h"

using platform::Rect;
using platform::ui::Button;
using platform::ui::Screen;

namespace {

using SmallPopupsTest = commonuitest::WindowTest;

// --- Wait hub ---

TEST_F(SmallPopupsTest, WaitHubBoxIsCentredWithItsPartsInPlace) {
    auto host = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 480));
    window->addSubview(host);
    auto hub = std::make_shared<WaitHub>(*host);
    EXPECT_EQ(hub->superview(), nullptr);   // the view is only measured
    host->addSubview(hub);
    hub->setTitleText("上传中...");
    int closes = 0;
    hub->addTarget(host, "closeWaitHub:", [&] { ++closes; });

    EXPECT_EQ(hub->frame(), host->bounds());
    EXPECT_DOUBLE_EQ(hub->backgroundColor().alpha, 0.8);
    const auto box = hub->closeBtn->superview();
    EXPECT_EQ(box->frame(), Rect(70, 215, 180, 50));
    EXPECT_EQ(hub->closeBtn->frame(), Rect(116, 0, 64, 50));
    EXPECT_EQ(hub->titleLabel->frame(), Rect(0, 0, 90, 50));
    EXPECT_EQ(hub->activityIndicator->frame(), Rect(92, 17.5, 15, 15));
    EXPECT_TRUE(hub->activityIndicator->isAnimating());
    EXPECT_FALSE(hub->closeBtn->image().isNull());
    EXPECT_NE(ui.findByText("上传中..."), nullptr);

    ui.tap(*hub->closeBtn);
    EXPECT_EQ(closes, 1);

    // Later size changes of the view leave the box where it was measured.
    host->setFrame({0, 0, 480, 320});
    EXPECT_EQ(box->frame(), Rect(70, 215, 180, 50));

    hub->closeHub();
    EXPECT_EQ(hub->superview(), nullptr);
    EXPECT_FALSE(hub->activityIndicator->isAnimating());
}

TEST_F(SmallPopupsTest, WaitHubModesAndClosingWithoutSuperview) {
    auto host = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 480));
    auto hub = std::make_shared<WaitHub>(*host);
    struct Step {
        int mode;
        bool spinning;
    };
    // 0 on a spinning panel keeps it spinning; 1 on a stopped one changes nothing; others nothing.
    for (const Step& s : {Step{0, true}, Step{1, false}, Step{1, false}, Step{7, false}, Step{0, true}, Step{-1, true}}) {
        hub->setMode(s.mode);
        EXPECT_EQ(hub->activityIndicator->isAnimating(), s.spinning) << "mode " << s.mode;
    }
    hub->closeHub();
    EXPECT_FALSE(hub->activityIndicator->isAnimating());

    auto plain = std::make_shared<WaitHub>(Rect(0, 0, 100, 100));
    EXPECT_TRUE(plain->subviews().empty());
    plain->setMode(0);
    plain->closeHub();
}

// --- Status bar overlay ---

using StatusBarOverlayTest = commonuitest::WindowTest;

TEST_F(StatusBarOverlayTest, FlipLastsStayPlusOneSecondIgnoresASecondAndClearsTheLabel) {
    auto overlay = std::make_shared<StatusBarOverlay>();
    EXPECT_EQ(overlay->frame(), Screen::main().statusBarFrame());
    EXPECT_DOUBLE_EQ(overlay->windowLevel(), platform::ui::Window::kLevelStatusBar + 1);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(overlay->contentView->isHidden());
    EXPECT_EQ(overlay->textLabel->text(), "自定义的状态栏");

    for (const double stay : {1.0, 2.5}) {
        SCOPED_TRACE(stay);
        overlay->textLabel->setTextColor(platform::Color::white());
        overlay->textLabel->setText("上传完成");
        overlay->startFlipAnimationWithStay(stay);
        advanceAndRun(0.01);
        EXPECT_TRUE(overlay->bFliping);
        EXPECT_FALSE(overlay->isHidden());
        EXPECT_EQ(overlay->contentView->layer()->anchorPoint(), platform::Point(0.5, 0));
        EXPECT_EQ(overlay->contentView->frame(), overlay->bounds());
        const auto running = overlay->contentView->layer()->animationForKey(StatusBarOverlay::kFlipAnimationKey);
        ASSERT_NE(running, nullptr);

        // Asked again meanwhile: dropped, the running flip keeps its end.
        advanceAndRun(stay / 2);
        overlay->startFlipAnimationWithStay(10);
        EXPECT_EQ(overlay->contentView->layer()->animationForKey(StatusBarOverlay::kFlipAnimationKey), running);
        advanceAndRun(stay + 1 - 0.01 - stay / 2 - 0.02);
        EXPECT_TRUE(overlay->bFliping);
        EXPECT_EQ(overlay->textLabel->text(), "上传完成");
        advanceAndRun(0.04);
        EXPECT_FALSE(overlay->bFliping);
        EXPECT_TRUE(overlay->isHidden());
        EXPECT_EQ(overlay->textLabel->text(), "");
        EXPECT_EQ(overlay->textLabel->textColor(), platform::Color::clear());
        EXPECT_EQ(overlay->contentView->layer()->anchorPoint(), platform::Point(0.5, 0.5));
    }
}

TEST_F(StatusBarOverlayTest, FollowsTheStatusBarAndTakesItsFrameWhenStillZero) {
    Screen::main().setStatusBarHidden(true);
    auto overlay = std::make_shared<StatusBarOverlay>();
    EXPECT_EQ(overlay->frame(), Rect::zero());
    // The status bar coming back is followed.
    Screen::main().setStatusBarHidden(false);
    advanceAndRun(1);
    EXPECT_EQ(overlay->frame(), Screen::main().statusBarFrame());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);

    overlay->setFrame(Rect::zero());
    overlay->startFlipAnimationWithStay(1);
    EXPECT_EQ(overlay->frame(), Screen::main().statusBarFrame());

    // A rotation during the flip: faded out, turned and moved, faded back in.
    advanceAndRun(0.2);
    Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeRight);
    advanceAndRun(0.1);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
    advanceAndRun(Screen::kOrientationAnimationDuration * 2 + 0.1);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    EXPECT_NEAR(std::atan2(overlay->transform().b, overlay->transform().a), std::numbers::pi / 2, 1e-9);
    // Under the turn the frame only places the window: its centre is the status bar's.
    EXPECT_EQ(overlay->center(), Screen::main().statusBarFrame().center());
    advanceAndRun(2);
    EXPECT_FALSE(overlay->bFliping);
}

// --- Tab button row ---

class ToolViewTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        row = std::make_shared<ToolView>(Rect(0, 100, 320, 50));
        window->addSubview(row);
        for (int i = 0; i < 3; ++i) {
            auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(i * 100.0, 0, 100, 50));
            button->setTitle("tab" + std::to_string(i));
            row->addSubview(button);
            buttons.push_back(button);
        }
        row->setTabButtonList(buttons);
    }
    void TearDown() override {
        buttons.clear();
        row.reset();
        WindowTest::TearDown();
    }
    std::vector<bool> selection() const {
        std::vector<bool> out;
        for (const auto& button : buttons) out.push_back(button->isSelected());
        return out;
    }

    std::shared_ptr<ToolView> row;
    std::vector<std::shared_ptr<Button>> buttons;
};

TEST_F(ToolViewTest, TapsSelectExactlyOneAndSlideTheBackground) {
    auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 100, 50));
    row->insertSubviewAtIndex(background, 0);
    row->setAnimationTabBackgroud(background);

    ui.tap("tab2");
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(background->frame(), buttons[2]->frame());
    EXPECT_FALSE(background->layer()->animationKeys().empty());
    advanceAndRun(ToolView::kTabAnimationDuration + 0.05);
    EXPECT_TRUE(background->layer()->animationKeys().empty());

    // The current tab again: nothing moves.
    background->setFrame({5, 5, 10, 10});
    ui.tap("tab2");
    EXPECT_EQ(background->frame(), Rect(5, 5, 10, 10));
    EXPECT_TRUE(buttons[2]->isSelected());

    // Selecting at once: no animation, and even the current button is placed again.
    row->changTabBtn(buttons[2]);
    EXPECT_EQ(background->frame(), buttons[2]->frame());
    row->changTabBtn(buttons[0]);
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(background->layer()->animationKeys().empty());
}

TEST_F(ToolViewTest, IndexesPastTheEndReplacedListsAndNoBackground) {
    row->setCurTabIndex(1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    row->setCurTabIndex(3);
    row->setCurTabIndex(99);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));

    // A new list: nothing selected, the old buttons no longer act as tabs.
    auto replacement = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
    row->setTabButtonList({replacement});
    EXPECT_EQ(row->curTabButton(), nullptr);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));
    ui.tap("tab0");
    EXPECT_FALSE(buttons[0]->isSelected());
    row->setCurTabIndex(0);
    EXPECT_TRUE(replacement->isSelected());

    // Gone, the row leaves its buttons without its action.
    row->removeFromSuperview();
    row.reset();
    EXPECT_EQ(replacement->allControlEvents(), platform::ui::ControlEvents::None);
}

// --- Toolbar overflow panel ---

TEST_F(SmallPopupsTest, ToolbarMorePanelIsAlways270By90WithTheFramesHeight) {
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items{
        std::make_shared<platform::ui::BarButtonItem>("移动", platform::ui::BarButtonItemStyle::Plain),
        std::make_shared<platform::ui::BarButtonItem>("重命名", platform::ui::BarButtonItemStyle::Plain)};
    for (const double height : {44.0, 120.0}) {
        auto panel = std::make_shared<ToolbarMoreViewController>("ToolbarMoreViewController", items, Rect(10, 10, 500, height));
        EXPECT_EQ(panel->preferredContentSize(), platform::Size(270, 90));
        EXPECT_EQ(panel->contentSizeForViewInPopover(), platform::Size(270, 90));
        panel->loadViewIfNeeded();
        ASSERT_NE(panel->moreActionTlb, nullptr);
        EXPECT_DOUBLE_EQ(panel->moreActionTlb->frame().height(), height);
        EXPECT_DOUBLE_EQ(panel->moreActionTlb->frame().width(), 270);
        EXPECT_EQ(panel->moreActionTlb->items(), items);
        EXPECT_EQ(panel->moreActionTlb->backgroundColor(), platform::Color::clear());
    }
}

}  // namespace
