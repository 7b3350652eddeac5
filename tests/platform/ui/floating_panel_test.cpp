// The floating panel: where the box stands, the content's appearance calls, closing by a tap on
// the backdrop or in code, and that a second show while one is shown is ignored.
#include "platform/ui/floating_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "logging_controller.h"

using platform::Rect;
using platform::ui::FloatingPanelController;

namespace {

class FloatingPanelTest : public uitest::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        root = make("root");
        showRoot(root);
        take();
    }
    std::shared_ptr<uitest::LoggingController> root;
};

TEST_F(FloatingPanelTest, ShowsTheContentCentredOverTheViewAndClosesOnABackdropTap) {
    auto content = make("picker");
    const double width = root->view()->bounds().width();
    content->setPreferredContentSize({width, 250});
    auto panel = std::make_shared<FloatingPanelController>();
    panel->showInView(root->view(), content, true);
    ASSERT_TRUE(panel->isShowing());
    advanceAndRun(FloatingPanelController::kAnimationDuration);
    EXPECT_EQ(take(), (uitest::Log{"picker loadView", "picker didLoad", "picker willAppear+", "picker didAppear+"}));
    const auto box = panel->panelView();
    ASSERT_TRUE(box);
    EXPECT_EQ(content->view()->superview(), box);
    EXPECT_EQ(box->superview(), root->view());
    const Rect bounds = root->view()->bounds();
    EXPECT_DOUBLE_EQ(box->frame().width(), width);
    EXPECT_DOUBLE_EQ(box->frame().height(), 250);
    EXPECT_DOUBLE_EQ(box->frame().midY(), bounds.midY());

    // A second panel is refused while this one is shown.
    panel->showInView(root->view(), make("other"), false);
    EXPECT_EQ(panel->contentViewController(), content);

    tap({bounds.midX(), 10});   // on the backdrop, above the box
    advanceAndRun(FloatingPanelController::kAnimationDuration);
    EXPECT_FALSE(panel->isShowing());
    EXPECT_EQ(take(), (uitest::Log{"picker willDisappear+", "picker didDisappear+"}));
    EXPECT_FALSE(content->view()->superview());
    EXPECT_TRUE(root->view()->subviews().empty());
}

TEST_F(FloatingPanelTest, ClosingInCodeWithoutAnimationRemovesItAtOnceAndATapOnTheBoxKeepsIt) {
    auto content = make("picker");
    auto panel = std::make_shared<FloatingPanelController>();
    panel->showInView(root->view(), content, false);
    advanceAndRun(0);
    // No preferred size: as wide as the view, the default height.
    EXPECT_DOUBLE_EQ(panel->panelView()->frame().width(), root->view()->bounds().width());
    EXPECT_DOUBLE_EQ(panel->panelView()->frame().height(), FloatingPanelController::kDefaultHeight);
    const Rect box = panel->panelView()->convertRectToView(panel->panelView()->bounds(), nullptr);
    tap({box.midX(), box.midY()});
    advanceAndRun(1);
    EXPECT_TRUE(panel->isShowing());
    take();
    panel->dismissAnimated(false);
    EXPECT_FALSE(panel->isShowing());
    EXPECT_EQ(take(), (uitest::Log{"picker willDisappear", "picker didDisappear"}));
    EXPECT_TRUE(root->view()->subviews().empty());
    panel->dismissAnimated(false);   // closing twice does nothing
    EXPECT_TRUE(take().empty());
}

}  // namespace
