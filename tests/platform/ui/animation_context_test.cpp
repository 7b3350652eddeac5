/*
 * Checks view animation blocks, a layer's edge mask and a two-finger pan against a clock that the
 * tests move themselves. Handlers write what they receive into locals, and the tests read these
 * after advancing the clock, since animations start and stop only while it runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

using platform::Rect;
using platform::Value;
using platform::ui::View;

class AnimationContextTest : public testsupport::ClockFixture {};

TEST_F(AnimationContextTest, NamedAnimationsHandTheirContextToBothHandlers) {
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    std::vector<std::string> log;
    View::beginAnimations("Glide", Value(42));
    View::setAnimationDuration(1.0);
    // Handlers are set between begin and commit, and belong to the block that is open at that
    // moment.
    View::setAnimationWillStart([&](const std::string& id, const Value& context) {
        log.push_back("start " + id + " " + std::to_string(context.toInt()));
    });
    View::setAnimationDidStop([&](const std::string& id, bool finished, const Value& context) {
        log.push_back("stop " + id + " " + std::to_string(context.toInt()) + (finished ? " finished" : ""));
    });
    // A change inside the block gives it something to animate for its one second.
    view->setFrame(Rect(50, 0, 10, 10));
    View::commitAnimations();
    advanceAndRun(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start Glide 42"}));
    // The clock now stands at 0.5 + 0.6 = 1.1 seconds, past the end at 1.0, so the stop follows
    // and the start is not repeated.
    advanceAndRun(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"start Glide 42", "stop Glide 42 finished"}));

    // The handlers without a context still work, and a block without one hands a null value.
    bool nullContext = false;
    std::string plainStop;
    View::beginAnimations("Plain");
    View::setAnimationDidStop([&](const std::string& id, bool) { plainStop = id; });
    view->setFrame(Rect(0, 0, 10, 10));
    View::commitAnimations();
    View::beginAnimations("NoContext");
    // This block changes nothing, yet its stop handler must still run: nullContext begins false
    // and can only become true there.
    View::setAnimationDidStop([&](const std::string&, bool, const Value& context) { nullContext = context.isNull(); });
    View::commitAnimations();
    advanceAndRun(1);
    EXPECT_EQ(plainStop, "Plain");
    EXPECT_TRUE(nullContext);
}

TEST_F(AnimationContextTest, LayersKeepTheirEdgeAntialiasingMask) {
    View view(Rect(0, 0, 10, 10));
    EXPECT_EQ(view.layer()->edgeAntialiasingMask(), 15u);
    view.layer()->setEdgeAntialiasingMask(0);
    EXPECT_EQ(view.layer()->edgeAntialiasingMask(), 0u);
    // Only the low four bits are kept: 0xff is cut to 0x0f, which is 15, also the value a new
    // layer starts with.
    view.layer()->setEdgeAntialiasingMask(0xff);
    EXPECT_EQ(view.layer()->edgeAntialiasingMask(), 15u);
}

TEST_F(AnimationContextTest, TwoFingerDragFeedsAPanThatNeedsTwoTouches) {
    auto window = std::make_shared<platform::ui::Window>(Rect(0, 0, 200, 200));
    // The window is shown so that the driver's touches can reach the view, and hidden again at the
    // end.
    window->setHidden(false);
    auto target = std::make_shared<View>(Rect(20, 20, 100, 100));
    window->addSubview(target);
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    pan->setMinimumNumberOfTouches(2);
    std::vector<platform::ui::GestureState> states;
    // Read when the pan begins, because the fingers are lifted again before the drag returns.
    std::size_t touchesAtBegin = 0;
    pan->addAction([&](platform::ui::GestureRecognizer& recognizer) {
        states.push_back(recognizer.state());
        if (recognizer.state() == platform::ui::GestureState::Began) touchesAtBegin = recognizer.numberOfTouches();
    });
    target->addGestureRecognizer(pan);
    platform::ui::UIDriver ui;
    ui.drag(*target, {40, 0}, 0.3);
    // One finger is below the minimum, so the action is not called at all, not even for a failure.
    EXPECT_TRUE(states.empty());
    ui.twoFingerDrag(*target, {40, 0}, 0.3);
    ASSERT_FALSE(states.empty());
    // Only the first and the last state are fixed; how many changes are reported between them is
    // left open.
    EXPECT_EQ(states.front(), platform::ui::GestureState::Began);
    EXPECT_EQ(touchesAtBegin, 2u);
    EXPECT_EQ(states.back(), platform::ui::GestureState::Ended);
    window->setHidden(true);
}
