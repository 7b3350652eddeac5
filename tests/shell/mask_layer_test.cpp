// Mask-layer pop-ups: popping, pushing from an edge and into the overlay window, the two ways of
// hiding, the mask tap, and the pop-up registry with its current toast and confirm slots.
#include <gtest/gtest.h>

#include <variant>

#include "platform/ui/animation.h"
#include "shell/base/ToastLayerViewController.h"
#include "shell_fixture.h"

using platform::Rect;
using platform::ui::View;
using shelltest::TestLayer;

namespace {

// The helpers read a layer's presentation values, the ones on screen in mid-animation. A view's
// own frame may already hold the end value while the slide still runs.
class MaskLayerTest : public shelltest::ShellTest {
protected:
    // Works for key paths that hold one number, such as opacity. std::get throws
    // std::bad_variant_access for a value of another type, so a point has to be read as in
    // presentedFrame.
    double presented(const std::shared_ptr<View>& view, const char* keyPath) {
        return std::get<double>(view->layer()->presentationValue(keyPath));
    }
    // The layer's position is taken as the middle of the view, so half the size comes off to get
    // the origin: position (160, 618) with size 200 x 100 gives (60, 568). The size comes from the
    // view itself, so the result holds for animations that move a panel without resizing it.
    Rect presentedFrame(const std::shared_ptr<View>& view) {
        const auto position = std::get<platform::Point>(view->layer()->presentationValue("position"));
        const auto size = view->frame().size;
        return Rect(position.x - size.width / 2, position.y - size.height / 2, size.width, size.height);
    }
};

TEST_F(MaskLayerTest, EdgePushSlidesThePanelInWhileTheMaskFadesIn) {
    const auto layer = std::make_shared<TestLayer>();
    const auto target = std::make_shared<View>(Rect(0, 0, 320, 568));
    mainWindow()->addSubview(target);
    // The panel ends flush with the bottom of the target, 468 + 100 = 568, so a slide from that
    // edge covers exactly one panel height.
    const Rect end(60, 468, 200, 100);

    layer->pushInViewTransition(target, target->bounds(), end, MaskLayerInfoViewController::EdgeBottom);
    EXPECT_TRUE(layer->isAnimating());
    EXPECT_FALSE(layer->isPop());
    EXPECT_EQ(layer->view()->superview(), target);
    EXPECT_EQ(presentedFrame(layer->infoView()), Rect(60, 568, 200, 100));   // starts below the root
    EXPECT_DOUBLE_EQ(presented(layer->maskView(), "opacity"), 0);

    // A second push while the first runs is dropped.
    layer->pushInViewTransition(target, target->bounds(), Rect(0, 0, 200, 100), MaskLayerInfoViewController::EdgeTop);
    // Half of the 0.25 s slide: y is midway from 568 to 468, which is 518, and the mask is at half
    // of its final 0.5. Had the second push been taken, the panel would be heading for the top
    // instead.
    advanceAndRun(0.125);
    EXPECT_NEAR(presentedFrame(layer->infoView()).origin.y, 518, 0.5);
    EXPECT_NEAR(presented(layer->maskView(), "opacity"), 0.25, 0.01);
    advanceAndRun(0.125);
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(layer->infoView()->frame(), end);
    EXPECT_DOUBLE_EQ(presented(layer->maskView(), "opacity"), 0.5);   // the loaded alpha
}

TEST_F(MaskLayerTest, EdgesGiveTheirStartFrames) {
    const Rect root(0, 0, 320, 480);
    const Rect end(10, 20, 200, 100);
    // One coordinate of the end frame is replaced and the other kept. Edge 1 puts x at minus the
    // panel width, 2 puts y at minus its height, 3 puts x at the root's width and 4 puts y at the
    // root's height. An unknown edge such as 7 starts at the end frame, so nothing moves.
    const struct {
        int edge;
        Rect start;
    } cases[] = {{1, Rect(-200, 20, 200, 100)},
                 {2, Rect(10, -100, 200, 100)},
                 {3, Rect(320, 20, 200, 100)},
                 {4, Rect(10, 480, 200, 100)},
                 {7, end}};
    for (const auto& c : cases) {
        // Each case needs its own layer, because a layer that is still animating drops a further
        // push.
        const auto layer = std::make_shared<TestLayer>();
        layer->pushInViewTransition(mainWindow(), root, end, c.edge);
        EXPECT_EQ(presentedFrame(layer->infoView()), c.start) << "edge " << c.edge;
        // No time has passed since the push, so the hide comes in the middle of the slide. The 0.3
        // s that follow outlast the 0.25 s slide back, after which the view must be gone.
        layer->dismissWithAnimate(false);
        advanceAndRun(0.3);
        // Hidden, a pushed panel was sliding back to where it started.
        EXPECT_EQ(layer->view()->superview(), nullptr);
    }
}

TEST_F(MaskLayerTest, OverlayWindowTakesTouchesOnlyWhileAPanelIsPushedIntoIt) {
    EXPECT_FALSE(maskWindow()->isUserInteractionEnabled());
    const auto menu = std::make_shared<TestLayer>();
    menu->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeRight);
    // The window starts taking touches with the push itself, before the panel has arrived.
    EXPECT_TRUE(maskWindow()->isUserInteractionEnabled());
    advanceAndRun(0.25);
    // Docking right gives x = 320 - 200 = 120 in the 320-wide window.
    EXPECT_EQ(menu->infoView()->frame(), Rect(120, 0, 200, 100));   // docked to the right edge
    menu->dismissWithAnimate(true);
    // Touches pass on from the start of the hide, not from its end, so the screen below can be
    // used while the panel is still leaving.
    EXPECT_FALSE(maskWindow()->isUserInteractionEnabled());
    EXPECT_EQ(menu->view()->superview(), maskWindow());   // still sliding out
    advanceAndRun(0.25);
    EXPECT_EQ(menu->view()->superview(), nullptr);
    EXPECT_EQ(menu->infoView()->frame(), Rect(320, 0, 200, 100));

    // Any other edge gives a panel of zero size.
    const auto top = std::make_shared<TestLayer>();
    top->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeTop);
    advanceAndRun(0.25);
    EXPECT_EQ(top->infoView()->frame(), Rect(0, 0, 0, 0));

    // Hidden with the completion form, the layer leaves the window passing touches on again.
    bool done = false;
    top->dismissWithAnimateCompletion(true, [&] { done = true; });
    EXPECT_FALSE(maskWindow()->isUserInteractionEnabled());
    advanceAndRun(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(top->view()->superview(), nullptr);
}

TEST_F(MaskLayerTest, APoppedLayerHidesAtOnceOrFadesOutWithTheCompletionForm) {
    const auto layer = std::make_shared<TestLayer>();
    // The last argument asks for the fade-in. The mode seen through isPop matters later, since a
    // popped layer and a pushed one are hidden differently.
    layer->popInView(mainWindow(), mainWindow()->bounds(), Rect(60, 200, 200, 100), true);
    EXPECT_TRUE(layer->isPop());
    EXPECT_TRUE(layer->isAnimating());
    EXPECT_NEAR(presented(layer->view(), "opacity"), 0.1, 1e-9);   // the fade-in starts at 0.1
    advanceAndRun(0.25);
    EXPECT_FALSE(layer->isAnimating());

    // The removal is checked without moving the clock: for a popped layer the true here starts no
    // animation, and a caller who wants the fade has to use the completion form.
    layer->dismissWithAnimate(true);   // no fade
    EXPECT_EQ(layer->view()->superview(), nullptr);

    // A hidden layer can be shown again. The panel still has the 200 x 100 of the first pop, so
    // centring in 320 x 568 gives x = (320 - 200) / 2 = 60 and y = (568 - 100) / 2 = 234.
    layer->popInCenterView(mainWindow(), mainWindow()->bounds(), false);
    EXPECT_EQ(layer->infoView()->frame(), Rect(60, 234, 200, 100));   // centred, its size kept
    bool done = false;
    layer->dismissWithAnimateCompletion(true, [&] { done = true; });
    // At 0.2 s of 0.25 s a fifth of the way down is left, 0.1 + 0.9 * 0.2 = 0.28. The callback and
    // the removal both wait for the end of the fade.
    advanceAndRun(0.2);
    EXPECT_FALSE(done);
    EXPECT_EQ(layer->view()->superview(), mainWindow());
    EXPECT_NEAR(presented(layer->view(), "opacity"), 0.1 + 0.9 * 0.2, 0.02);   // 1.0 -> 0.1 over 0.25 s
    advanceAndRun(0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(layer->view()->superview(), nullptr);
}

TEST_F(MaskLayerTest, AMaskTapHidesTheLayerUnlessItIsToStay) {
    const auto layer = std::make_shared<TestLayer>();
    layer->setNoDimissForMaskClick(true);
    layer->popInView(mainWindow(), mainWindow()->bounds(), Rect(60, 0, 200, 100), false);
    // The panel covers y 0 to 100, so a tap at y = 400 lands on the mask beside it and not on the
    // panel.
    ui.tapAt(*layer->maskView(), {160, 400});
    EXPECT_EQ(layer->view()->superview(), mainWindow());

    layer->setNoDimissForMaskClick(false);
    // The hide needs no clock step, since the layer was popped and not pushed.
    ui.tapAt(*layer->maskView(), {160, 400});
    EXPECT_EQ(layer->view()->superview(), nullptr);
}

TEST_F(MaskLayerTest, RegistryListsEachLayerOnceAndClearsThemAllAtOnce) {
    auto& registry = PopViewManager::instance();
    // The registry is one shared instance, so layers left by other tests have to go before entries
    // are counted.
    registry.clearAllMaskLayer();
    const auto a = std::make_shared<TestLayer>();
    const auto b = std::make_shared<TestLayer>();
    const auto c = std::make_shared<TestLayer>();
    a->popInView(mainWindow(), mainWindow()->bounds(), Rect(0, 0, 200, 100), false);
    a->popInCenterView(mainWindow(), mainWindow()->bounds(), false);   // the same layer again
    // Pushed layers are listed just like popped ones, whichever window they go into. With a
    // counted once, three layers and four calls make three entries.
    b->pushInViewTransition(mainWindow(), mainWindow()->bounds(), Rect(0, 0, 200, 100), 4);
    c->pushMaskWindowWithTransition(3);
    EXPECT_EQ(registry.maskLayerCount(), 3u);

    registry.clearAllMaskLayer();
    // Even the two pushed layers are out without a clock step, although a normal hide would slide
    // them back first.
    for (const auto& layer : {a, b, c}) EXPECT_EQ(layer->view()->superview(), nullptr);   // no animation
    EXPECT_EQ(registry.maskLayerCount(), 0u);
    EXPECT_FALSE(maskWindow()->isUserInteractionEnabled());

    // A hidden layer leaves the list; one that is gone is skipped.
    a->popInView(mainWindow(), mainWindow()->bounds(), Rect(0, 0, 200, 100), false);
    // An empty completion is accepted, and without animation the entry leaves the list within the
    // call.
    a->dismissWithAnimateCompletion(false, {});
    EXPECT_EQ(registry.maskLayerCount(), 0u);
    // The only shared_ptr to this layer ends with the statement, yet its entry still counts until
    // the next clear. The clear therefore has to cope with entries whose layer no longer exists.
    std::make_shared<TestLayer>()->popInView(mainWindow(), mainWindow()->bounds(), Rect(), false);
    EXPECT_EQ(registry.maskLayerCount(), 1u);
    registry.clearAllMaskLayer();
    EXPECT_EQ(registry.maskLayerCount(), 0u);
}

TEST_F(MaskLayerTest, OneToastAndOneConfirmAtATime) {
    auto& registry = PopViewManager::instance();
    CloudToast::makeOKToast(mainWindow(), "已保存");
    const auto first = registry.getCurrentPopToast();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), mainWindow());
    // Well short of the toast's own 2 s, so its removal below can only come from the second toast
    // taking the slot.
    advanceAndRun(1);
    CloudToast::makeFailToast(mainWindow(), "保存失败");
    EXPECT_EQ(first->superview(), nullptr);   // removed at once
    const auto second = registry.getCurrentPopToast();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(ui.findByText("保存失败"));
    // Counted from the second toast: it is still up at 2.3 s and gone at 2.4 s, so the clock of
    // the first toast has no say in it.
    advanceAndRun(2.3);
    EXPECT_EQ(second->superview(), mainWindow());
    advanceAndRun(0.1);   // 2 s and the two fades after it came
    EXPECT_EQ(second->superview(), nullptr);

    const auto confirm = std::make_shared<TestLayer>();
    registry.setCurrentPopConfirm(confirm);
    // The slot is filled before the layer is popped, and the fade-in is still running when the
    // next confirm arrives.
    confirm->popInCenterView(mainWindow(), mainWindow()->bounds(), true);
    const auto next = std::make_shared<TestLayer>();
    // Filling the slot is enough to hide the previous confirm. The new layer has not been popped
    // at all and is still the one returned below.
    registry.setCurrentPopConfirm(next);
    EXPECT_EQ(confirm->view()->superview(), nullptr);   // without animation
    EXPECT_EQ(registry.getCurrentPopConfirm(), next);
}

}  // namespace
