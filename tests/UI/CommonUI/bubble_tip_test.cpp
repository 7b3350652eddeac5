#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/CommonUI/controls/BubbleTipView.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/screen.h"
#include "window_test_support.h"

using platform::Rect;
using platform::ui::View;

namespace {

class BubbleTipRecorder : public BubbleTipViewDelegate {
public:
    void popTipViewWasDismissedByUser(BubbleTipView&) override { ++dismissals; }
    void onClickView(BubbleTipView&) override { ++clicks; }
    int dismissals = 0;
    int clicks = 0;
};

class BubbleTipTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->makeKeyWindow();
        recorder = std::make_shared<BubbleTipRecorder>();
    }
    void TearDown() override {
        container.reset();
        WindowTest::TearDown();
    }

    // A container in the window and a target in it.
    std::shared_ptr<View> addContainer(const Rect& frame) {
        container = std::make_shared<View>(frame);
        window->addSubview(container);
        return container;
    }
    static std::shared_ptr<View> addTarget(const std::shared_ptr<View>& parent, const Rect& frame) {
        auto target = std::make_shared<View>(frame);
        parent->addSubview(target);
        return target;
    }
    std::shared_ptr<BubbleTipView> tip(std::string message = "分享给好友") {
        auto made = BubbleTipView::initWithMessage(std::move(message));
        made->delegate = recorder;
        return made;
    }

    std::shared_ptr<View> container;
    std::shared_ptr<BubbleTipRecorder> recorder;
};

std::string bubbleTipLongMessage() {
    std::string text;
    for (int i = 0; i < 120; ++i) text += "ab ";
    return text;
}

TEST_F(BubbleTipTest, ContentWidthLimitFollowsDeviceContainerAndMaxWidth) {
    struct Case {
        const char* device;
        double containerWidth;
        double maxWidth;
        double limit;
    };
    for (const Case& c : {Case{"phone", 320, 0, 213}, Case{"tablet", 768, 0, 256}, Case{"phone", 320, 150, 150},
                          Case{"phone", 320, 400, 310}, Case{"tablet", 768, 900, 748}}) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.maxWidth));
        platform::ui::Screen::main().selectDevice(c.device);
        addContainer({0, 0, c.containerWidth, 600});
        const auto target = addTarget(container, {c.containerWidth / 2 - 20, 20, 40, 30});
        const auto shown = tip(bubbleTipLongMessage());
        shown->maxWidth = c.maxWidth;
        shown->presentPointingAtView(target, container, false);
        const double contentWidth = shown->bubbleSize().width - 2 * shown->cornerRadius;
        EXPECT_LE(contentWidth, c.limit);
        EXPECT_GT(contentWidth, c.limit - 25);   // the wrapped lines fill the limit up to a word
        EXPECT_DOUBLE_EQ(shown->frame().width(), shown->bubbleSize().width + 4);
        container->removeFromSuperview();
    }
}

TEST_F(BubbleTipTest, SideOfTheTargetByRoomAndByPositionOutsideTheContainer) {
    struct Case {
        const char* name;
        bool inContainer;
        Rect target;
        int direction;
        double edge;   // the tip's top for direction 0, its bottom for direction 1
    };
    addContainer({0, 40, 320, 400});
    for (const Case& c : {Case{"upper half", true, {100, 50, 40, 30}, 0, 82},
                          Case{"lower half", true, {100, 300, 40, 30}, 1, 300},
                          Case{"equal room", true, {100, 200, 40, 30}, 1, 200},
                          Case{"above", false, {100, 0, 40, 20}, 0, 2},
                          Case{"below", false, {100, 500, 40, 20}, 1, 400}}) {
        SCOPED_TRACE(c.name);
        const auto target = addTarget(c.inContainer ? container : std::static_pointer_cast<View>(window), c.target);
        const auto shown = tip();
        shown->presentPointingAtView(target, container, false);
        EXPECT_EQ(shown->getPointDirection(), c.direction);
        const Rect f = shown->frame();
        EXPECT_DOUBLE_EQ(c.direction == 0 ? f.y() : f.maxY(), c.edge);
        EXPECT_DOUBLE_EQ(shown->targetPoint().y, c.direction == 0 ? 0 : f.height() - 2);
        // The bubble sits on the arrow's far side, inside the view.
        const Rect bubble = shown->bubbleFrame();
        EXPECT_DOUBLE_EQ(c.direction == 0 ? bubble.y() : bubble.maxY() + 8, c.direction == 0 ? 8 : f.height() - 2);
        shown->dismissAnimated(false);
        target->removeFromSuperview();
    }
}

TEST_F(BubbleTipTest, NearTheEdgesTheBubbleStaysInsideAndTheArrowClearOfTheCorners) {
    addContainer({0, 0, 320, 480});
    const auto left = tip();
    left->presentPointingAtView(addTarget(container, {0, 100, 10, 10}), container, false);
    EXPECT_DOUBLE_EQ(left->frame().x(), 0);   // the bubble 2 points from the edge
    EXPECT_DOUBLE_EQ(left->targetPoint().x, left->cornerRadius + 10);

    const auto right = tip();
    right->presentPointingAtView(addTarget(container, {310, 200, 10, 10}), container, false);
    const double bubbleWidth = right->bubbleSize().width;
    EXPECT_DOUBLE_EQ(right->frame().maxX(), 320);
    EXPECT_DOUBLE_EQ(right->targetPoint().x, bubbleWidth - right->cornerRadius - 8);
}

TEST_F(BubbleTipTest, AutoDismissRunsOnceTheIntervalAfterThePresentationAnimation) {
    struct Case {
        int animation;
        double presentation;
    };
    addContainer({0, 0, 320, 480});
    const auto target = addTarget(container, {140, 100, 40, 30});
    for (const Case& c : {Case{0, 0.2}, Case{1, BubbleTipView::kPopDuration}}) {
        SCOPED_TRACE(c.animation);
        recorder->dismissals = 0;
        const auto shown = tip();
        shown->animation = c.animation;
        shown->intervalForAutoDimiss = 3;
        shown->presentPointingAtView(target, container, true);
        advanceAndRun(c.presentation + 2.95);
        EXPECT_EQ(recorder->dismissals, 0);
        EXPECT_EQ(shown->superview(), container);
        advanceAndRun(0.1);
        EXPECT_EQ(recorder->dismissals, 1);
        advanceAndRun(1);
        EXPECT_EQ(shown->superview(), nullptr);
        EXPECT_EQ(shown->targetObject, nullptr);
        EXPECT_EQ(recorder->dismissals, 1);
    }
}

TEST_F(BubbleTipTest, EveryDismissalCancelsThePendingAutoDismiss) {
    addContainer({0, 0, 320, 480});
    const auto target = addTarget(container, {140, 100, 40, 30});
    const auto shown = tip();
    shown->intervalForAutoDimiss = 3;
    shown->presentPointingAtView(target, container, false);
    advanceAndRun(1);
    shown->dismissAnimated(false);
    EXPECT_FALSE(shown->isAutoDismissPending());
    EXPECT_EQ(recorder->dismissals, 1);

    // Shown again before the first timer's time: that timer must not close it.
    advanceAndRun(1);
    shown->presentPointingAtView(target, container, false);
    advanceAndRun(1.5);   // past the first presentation's 3 s
    EXPECT_EQ(shown->superview(), container);
    EXPECT_EQ(recorder->dismissals, 1);
    advanceAndRun(1.6);   // the second presentation's own 3 s
    EXPECT_EQ(recorder->dismissals, 2);

    // Dismissed during its presentation animation: no timer starts when the animation ends.
    recorder->dismissals = 0;
    advanceAndRun(1);
    shown->presentPointingAtView(target, container, true);
    shown->dismissAnimated(true);
    advanceAndRun(10);
    EXPECT_EQ(recorder->dismissals, 1);
    EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(BubbleTipTest, PlainTipDismissesOnItsOwnTapUnlessDisabled) {
    addContainer({0, 0, 320, 480});
    const auto target = addTarget(container, {140, 100, 40, 30});
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        recorder->dismissals = 0;
        const auto shown = tip();
        shown->disableTapToDismiss = disabled;
        shown->presentPointingAtView(target, container, false);
        ui.tapAt(*shown, shown->bubbleFrame().center());
        advanceAndRun(1);
        EXPECT_EQ(recorder->dismissals, disabled ? 0 : 1);
        EXPECT_EQ(shown->superview() != nullptr, disabled);
        shown->dismissAnimated(false);
    }
}

TEST_F(BubbleTipTest, ModalTipRendersAndATouchOutsideDismissesItWhileReachingTheViewBeneath) {
    addContainer({0, 0, 320, 480});
    const auto share = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, Rect(240, 400, 70, 40));
    share->setTitle("分享");
    container->addSubview(share);
    const auto other = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, Rect(10, 40, 80, 40));
    other->setTitle("刷新");
    int otherTaps = 0;
    other->addAction("refresh:", platform::ui::ControlEvents::TouchUpInside,
                     [&](platform::ui::Control&, const platform::ui::Event*) { ++otherTaps; });
    container->addSubview(other);

    const auto shown = tip("点这里把文件分享给好友");
    shown->bCoverModal = true;
    shown->presentModalPointingAtView(share, container, true);
    advanceAndRun(1);

    // Above the button it points at, with a faint veil over the whole key window.
    EXPECT_EQ(shown->getPointDirection(), 1);
    EXPECT_EQ(ui.findByText("点这里把文件分享给好友"), shown);
    const auto catcher = shown->touchPeekView();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(window->subviews().back(), catcher);
    EXPECT_DOUBLE_EQ(catcher->backgroundColor().alpha, 0.02);
    const platform::Image screen = ui.screenshot();
    const Rect bubble = shown->convertRectToView(shown->bubbleFrame(), nullptr);
    const double scale = screen.scale();
    const platform::Color fill = screen.pixelColor(static_cast<int>((bubble.x() + 3) * scale),
                                                static_cast<int>((bubble.y() + 3 * bubble.height() / 4) * scale));
    EXPECT_NEAR(fill.red * 255, 62, 8);
    EXPECT_NEAR(fill.green * 255, 60, 8);
    EXPECT_NEAR(fill.blue * 255, 154, 8);

    ui.tap("刷新");
    advanceAndRun(1);
    EXPECT_EQ(otherTaps, 1);
    EXPECT_EQ(recorder->dismissals, 1);
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(shown->touchPeekView(), nullptr);
    EXPECT_EQ(catcher->superview(), nullptr);
}

TEST_F(BubbleTipTest, ModalTouchInsideTheBubbleIsReportedAsAClick) {
    addContainer({0, 0, 320, 480});
    const auto target = addTarget(container, {140, 100, 40, 30});
    const auto shown = tip();
    shown->disableTapToDismiss = true;
    shown->presentModalPointingAtView(target, container, false);
    EXPECT_DOUBLE_EQ(shown->touchPeekView()->backgroundColor().alpha, 0);   // no veil without bCoverModal
    ui.tapAt(*shown, shown->bubbleFrame().center());
    advanceAndRun(1);
    EXPECT_GE(recorder->clicks, 1);
    EXPECT_EQ(recorder->dismissals, 0);
    EXPECT_EQ(shown->superview(), container);
    shown->dismissModalWithAnimated(false);
    EXPECT_EQ(recorder->dismissals, 1);
    EXPECT_EQ(shown->touchPeekView(), nullptr);
}

TEST_F(BubbleTipTest, BarButtonItemOfAToolbarIsPointedAtInTheToolbarsSuperview) {
    addContainer({0, 0, 320, 480});
    auto toolbar = std::make_shared<platform::ui::Toolbar>(Rect(0, 436, 320, 44));
    container->addSubview(toolbar);
    const auto item = std::make_shared<platform::ui::BarButtonItem>("分享", platform::ui::BarButtonItemStyle::Plain);
    toolbar->setItems({platform::ui::BarButtonItem::flexibleSpace(), item});
    toolbar->layoutIfNeeded();

    const auto shown = tip();
    shown->presentPointingAtBarButtonItem(item, false);
    EXPECT_EQ(shown->superview(), container);
    EXPECT_EQ(shown->targetObject, item);
    EXPECT_EQ(shown->getPointDirection(), 1);
    const auto itemView = toolbar->viewForItem(*item);
    ASSERT_NE(itemView, nullptr);
    EXPECT_DOUBLE_EQ(shown->frame().maxY(), itemView->convertRectToView(itemView->bounds(), container.get()).y());
    shown->dismissAnimated(false);
    EXPECT_EQ(shown->targetObject, nullptr);

    // An item no bar shows: no container, nothing shown.
    const auto loose = std::make_shared<platform::ui::BarButtonItem>("更多", platform::ui::BarButtonItemStyle::Plain);
    const auto lost = tip();
    lost->presentPointingAtBarButtonItem(loose, false);
    EXPECT_EQ(lost->superview(), nullptr);
    EXPECT_EQ(lost->targetObject, nullptr);
}

}  // namespace
