// The coloured popover panel: its box colour and corners, its arrow at the anchor, and that the
// plain popover keeps its white rounded box.
#include "platform/ui/popover_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/layer.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "logging_controller.h"
#include "test_views.h"

using platform::Color;
using platform::Rect;
using platform::ui::PopoverArrowDirectionAny;
using platform::ui::PopoverArrowDirectionDown;
using platform::ui::PopoverArrowDirectionUp;
using platform::ui::PopoverController;
using platform::ui::PopoverPanelController;
using platform::ui::Screen;
using platform::ui::View;

namespace {

const Color kPanelBlue = Color::rgb(23, 107, 175);

// Runs each test on the tablet with an all-white root, so a coloured pixel read from the screen
// can come from the popover alone.
class PopoverPanelTest : public uitest::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        Screen::main().selectDevice("tablet");
        root = make("root");
        showRoot(root)->setBackgroundColor(Color::white());
        root->view()->setBackgroundColor(Color::white());
    }
    void TearDown() override {
        // The main screen is shared state that outlives the fixture, so the tablet chosen in SetUp
        // is changed back to the phone here.
        Screen::main().selectDevice("phone");
        ControllerTest::TearDown();
    }

    // Presents a blue panel from a new anchor view and returns it once it is up. The anchor is
    // owned by the root view; anchorOut may be left null by tests that do not need its frame.
    std::shared_ptr<PopoverPanelController> panel(const Rect& anchorFrame, std::shared_ptr<View>* anchorOut = nullptr) {
        auto content = make("menu");
        // A clear content view lets the box's own colour through where pixels are sampled.
        content->view()->setBackgroundColor(Color::clear());
        auto popover = std::make_shared<PopoverPanelController>(content);
        popover->setPopoverContentSize({150, 88});
        popover->setCornerRadius(0);
        popover->setBaseColor(kPanelBlue.withAlpha(0.5));
        popover->setArrowPosition(0);
        auto anchor = std::make_shared<View>(anchorFrame);
        root->view()->addSubview(anchor);
        // The rectangle is in the anchor's own coordinates, hence its bounds and not its frame,
        // and the anchor has to be in the root view first to have a place on screen. Without
        // animation the final frames can be read straight after the call.
        popover->presentPopoverFromRect(anchor->bounds(), *anchor, PopoverArrowDirectionAny, false);
        if (anchorOut) *anchorOut = anchor;
        return popover;
    }

    std::shared_ptr<uitest::LoggingController> root;
};

TEST_F(PopoverPanelTest, TheBoxIsOneOpaqueColourWithSquareCornersAndTheArrowPointsAtTheAnchor) {
    std::shared_ptr<View> anchor;
    const auto popover = panel({300, 100, 40, 40}, &anchor);
    ASSERT_TRUE(popover->isPopoverVisible());
    ASSERT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    // The box is the direct parent of the content's view, which is how these tests get hold of it.
    const auto box = popover->contentViewController()->view()->superview();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->backgroundColor(), kPanelBlue);   // opaque whatever alpha was given
    EXPECT_EQ(box->layer()->cornerRadius(), 0);

    const auto arrow = popover->arrowView();
    ASSERT_TRUE(arrow);
    // The three views need not share a parent, so their bounds are converted to one common space
    // before the edges are compared.
    const Rect arrowFrame = arrow->convertRectToView(arrow->bounds(), nullptr);
    const Rect anchorFrame = anchor->convertRectToView(anchor->bounds(), nullptr);
    const Rect boxFrame = box->convertRectToView(box->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(arrowFrame.midX(), anchorFrame.midX());
    // Together with the next check this leaves no gap: the arrow fills the whole space between the
    // anchor's lower edge and the box's upper edge.
    EXPECT_DOUBLE_EQ(arrowFrame.maxY(), boxFrame.minY());
    EXPECT_DOUBLE_EQ(arrowFrame.minY(), anchorFrame.maxY());

    // Drawn: the panel's colour in the box's corner (square) and at the arrow's tip area.
    const auto screen = platform::ui::renderScreen();
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {boxFrame.minX() + 1, boxFrame.minY() + 1}), kPanelBlue));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {arrowFrame.midX(), arrowFrame.maxY() - 2}), kPanelBlue));
    // The arrow narrows towards its tip, so the top left corner of its frame stays unpainted and
    // shows the white root.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {arrowFrame.minX() + 1, arrowFrame.minY() + 1}), Color::white()));

    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->arrowView());
    // The local pointer keeps the arrow view alive after the dismissal, so it can be seen to have
    // left its parent.
    EXPECT_FALSE(arrow->superview());
}

TEST_F(PopoverPanelTest, TheArrowFollowsTheSideAndStaysOnTheBox) {
    // Near the bottom the box goes above the anchor and the arrow points down; near the left edge
    // the box is moved in, and the arrow still stands over the anchor's centre.
    const double bottom = Screen::main().bounds().height();
    // The anchor ends 40 points above the bottom, too little for a box 88 high. Its centre is at x
    // = 14, so a box 150 wide centred on it would begin at -61, off the screen.
    const auto popover = panel({4, bottom - 60, 20, 20});
    ASSERT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionDown);
    const auto box = popover->contentViewController()->view()->superview();
    const Rect boxFrame = box->convertRectToView(box->bounds(), nullptr);
    const Rect arrowFrame = popover->arrowView()->convertRectToView(popover->arrowView()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(arrowFrame.minY(), boxFrame.maxY());
    EXPECT_GE(arrowFrame.minX(), boxFrame.minX());
    // The arrow's centre is half its base in from the box's left edge, as far to the left as it
    // can go without hanging over.
    EXPECT_DOUBLE_EQ(arrowFrame.midX(), boxFrame.minX() + PopoverPanelController::kArrowBase / 2);
}

TEST_F(PopoverPanelTest, APlainPopoverKeepsItsWhiteRoundedBoxWithoutArrowView) {
    auto content = make("plain");
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({150, 88});
    auto anchor = std::make_shared<View>(Rect{300, 100, 40, 40});
    root->view()->addSubview(anchor);
    popover->presentPopoverFromRect(anchor->bounds(), *anchor, PopoverArrowDirectionAny, false);
    const auto box = content->view()->superview();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->backgroundColor(), Color::white());
    EXPECT_GT(box->layer()->cornerRadius(), 0);
    // The box is the last subview of its parent, so no arrow view was put on top of it.
    EXPECT_EQ(box->superview()->subviews().back(), box);
    popover->dismissPopoverAnimated(false);
}

}  // namespace
