/*
 * Drives view animations, layer animations, transitions and transactions with a clock the tests
 * advance, and compares shown values, completions and delegate calls at chosen moments. A layer
 * has two sets of values: the model, which a change sets at once, and the presentation, which is
 * computed from the running animations. Completions and delegate calls arrive while advanceAndRun
 * runs the loop, so even an immediate one needs an advance by 0. Many tests stop 0.01 second
 * before an expected end and then take that last step, to fix the moment exactly.
 */
#include "platform/ui/animation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

#include "platform/foundation/interceptors.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"
#include "ui_fixture.h"

using platform::Interceptors;
using platform::Point;
using platform::Rect;
using platform::ui::Animation;
using platform::ui::AnimationDelegate;
using platform::ui::AnimationGroup;
using platform::ui::AnimationOptions;
using platform::ui::AnimationValue;
using platform::ui::BasicAnimation;
using platform::ui::FillMode;
using platform::ui::KeyframeAnimation;
using platform::ui::Layer;
using platform::ui::TimingFunction;
using platform::ui::Transaction;
using platform::ui::Transition;
using platform::ui::View;

namespace {

class AnimationTest : public uitest::UiTest {};

// Logs the delegate calls: "start", "stop:1" (finished) or "stop:0".
class Recorder : public AnimationDelegate {
public:
    std::vector<std::string> log;
    std::weak_ptr<Animation> lastStopped;   // weak: the animation holds its delegate
    void animationDidStart(const std::shared_ptr<Animation>&) override { log.push_back("start"); }
    void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) override {
        log.push_back(finished ? "stop:1" : "stop:0");
        lastStopped = animation;
    }
};

// The value must hold a number; any other kind, such as a point or a flag, makes std::get throw.
double number(const AnimationValue& value) { return std::get<double>(value); }

// Builds an unkeyed animation without a delegate. An empty from value is allowed and makes the
// animation start at the model's value.
std::shared_ptr<BasicAnimation> basic(const char* keyPath, AnimationValue from, AnimationValue to, double duration) {
    auto animation = std::make_shared<BasicAnimation>(keyPath);
    animation->fromValue = std::move(from);
    animation->toValue = std::move(to);
    animation->duration = duration;
    return animation;
}

}  // namespace

TEST_F(AnimationTest, ViewAnimationCompletesOnlyOnceTheClockPassesItsEnd) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    // Optional, so that a completion not yet called can be told from one called with false.
    std::optional<bool> finished;
    View::animate(0.3, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    EXPECT_EQ(view->alpha(), 0);   // the model value changes at once
    ASSERT_NE(view->layer()->animationForKey("opacity"), nullptr);

    advanceAndRun(0.15);
    EXPECT_NEAR(number(view->layer()->presentationValue("opacity")), 0.5, 1e-6);   // ease in-out midpoint
    // 0.15 + 0.14 = 0.29 seconds, just short of 0.3; the next 0.01 brings the end and with it the
    // completion.
    advanceAndRun(0.14);
    EXPECT_FALSE(finished.has_value());
    advanceAndRun(0.01);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    // The finished animation is taken off the layer, so the shown value is the model's 0 again.
    EXPECT_EQ(view->layer()->animationForKey("opacity"), nullptr);
    EXPECT_EQ(number(view->layer()->presentationValue("opacity")), 0);
}

TEST_F(AnimationTest, RemovedViewAnimationReportsNotFinished) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::optional<bool> finished;
    View::animate(0.3, 0, AnimationOptions::CurveLinear, [&] { view->setCenter({200, 50}); },
                  [&](bool f) { finished = f; });
    advanceAndRun(0.1);
    // The centre goes from 50 to 200 at an even pace; after 0.1 of 0.3 seconds a third of the 150
    // is done: 50 + 50 = 100.
    EXPECT_NEAR(std::get<Point>(view->layer()->presentationValue("position")).x, 100, 1e-6);
    view->layer()->removeAllAnimations();
    // The clock stands still here; this only gives the loop a turn to deliver the completion.
    advanceAndRun(0);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(*finished);
    advanceAndRun(1);   // and nothing more later
    EXPECT_FALSE(*finished);

    // A new animation of the same property replaces the running one, which reports not finished.
    std::vector<bool> results;
    View::animate(1, [&] { view->setCenter({0, 0}); }, [&](bool f) { results.push_back(f); });
    // Halfway from 200 to 0 the eased curve is at its midpoint, so the view is shown at 100.
    advanceAndRun(0.5);
    // Without BeginFromCurrentState the new animation would start from the model's 0, and the view
    // would jump there from 100.
    View::animate(1, 0, AnimationOptions::BeginFromCurrentState, [&] { view->setCenter({300, 0}); },
                  [&](bool f) { results.push_back(f); });
    advanceAndRun(0);
    EXPECT_EQ(results, std::vector<bool>{false});
    const auto replacement = std::static_pointer_cast<BasicAnimation>(view->layer()->animationForKey("position"));
    EXPECT_NEAR(std::get<Point>(replacement->fromValue).x, 100, 1e-6);   // where it was shown
    advanceAndRun(1);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, ViewAnimationWithoutChangesCompletesAfterItsTime) {
    std::vector<double> done;
    // The pushed numbers are labels for the two completions, not measured times: this one is due
    // after its delay and duration, 0.2 + 0.5 = 0.7 seconds.
    View::animate(0.5, 0.2, AnimationOptions::None, [] {}, [&](bool) { done.push_back(0.7); });
    View::animate(0, [] {}, [&](bool) { done.push_back(0); });
    advanceAndRun(0);
    EXPECT_EQ(done, std::vector<double>{0});
    advanceAndRun(0.69);
    EXPECT_EQ(done.size(), 1u);
    advanceAndRun(0.01);
    EXPECT_EQ(done, (std::vector<double>{0, 0.7}));

    // With animations off the changes apply and the completion still runs.
    View::setAnimationsEnabled(false);
    auto view = std::make_shared<View>();
    bool completed = false;
    View::animate(1, [&] { view->setAlpha(0.5); }, [&](bool f) { completed = f; });
    // With animations off the alpha is set without adding anything to the layer, and the
    // completion, reporting true, does not wait for the second to pass.
    EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{});
    advanceAndRun(0);
    EXPECT_TRUE(completed);
}

TEST_F(AnimationTest, DelayRepeatAndKeyframes) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    bool finished = false;
    // The delay of 1 second comes before the half second of fading, so the end is at 1.5: the
    // steps below reach 0.5, 1.49 and 1.5.
    View::animate(0.5, 1, AnimationOptions::None, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    advanceAndRun(0.5);
    EXPECT_EQ(number(view->layer()->presentationValue("opacity")), 1);   // the old value during the delay
    advanceAndRun(0.99);
    EXPECT_FALSE(finished);
    advanceAndRun(0.01);
    EXPECT_TRUE(finished);

    // Repeating for ever never completes; removing it reports not finished.
    std::optional<bool> repeating;
    View::animate(0.2, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse,
                  [&] { view->setTransform(platform::AffineTransform::scale(2, 2)); },
                  [&](bool f) { repeating = f; });
    // 100 seconds are 250 rounds of 0.2 there and 0.2 back.
    advanceAndRun(100);
    EXPECT_FALSE(repeating.has_value());
    view->layer()->removeAnimationForKey("transform");
    advanceAndRun(0);
    EXPECT_EQ(repeating, std::optional<bool>(false));

    // Keyframes: each part animates within its share of the duration.
    std::optional<bool> keyframes;
    View::animateKeyframes(
        1, 0, AnimationOptions::CurveLinear,
        [&] {
            // Start and length are fractions of the whole duration. Alpha is already 1, so the
            // first half shows no change.
            View::addKeyframe(0, 0.5, [&] { view->setAlpha(1); });
            View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.2); });
        },
        [&](bool f) { keyframes = f; });
    // Both parts animate the opacity, so each needs a key of its own; under a shared key the
    // second would replace the first.
    EXPECT_EQ(view->layer()->animationKeys().size(), 2u);
    advanceAndRun(0.75);
    // At 0.75 the second part, from 1 to 0.2, is half done: 1 - 0.4 = 0.6.
    EXPECT_NEAR(number(view->layer()->presentationValue("opacity")), 0.6, 1e-6);
    EXPECT_FALSE(keyframes.has_value());
    advanceAndRun(0.25);
    EXPECT_EQ(keyframes, std::optional<bool>(true));
}

TEST_F(AnimationTest, OldStyleBlocksReportToTheirDelegate) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::vector<std::string> log;
    // Settings and handlers apply to the block opened last, so they must stand between begin and
    // commit, before or after the changes as needed.
    View::beginAnimations("fade");
    View::setAnimationDuration(0.8);
    View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
    View::setAnimationWillStart([&](const std::string& id) { log.push_back("start " + id); });
    View::setAnimationDidStop([&](const std::string& id, bool finished) {
        log.push_back("stop " + id + (finished ? " 1" : " 0"));
    });
    view->setAlpha(0.5);
    View::commitAnimations();
    // The start is reported on the first turn of the loop after the commit, not by the commit
    // itself.
    advanceAndRun(0);
    EXPECT_EQ(log, std::vector<std::string>{"start fade"});
    advanceAndRun(0.79);
    EXPECT_EQ(log.size(), 1u);
    advanceAndRun(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"start fade", "stop fade 1"}));

    // Settings outside a block are ignored, and so is a commit without a begin.
    View::setAnimationDuration(5);
    View::commitAnimations();
    view->setAlpha(1);
    // The change after the stray commit is not animated, so that commit opened or kept no block.
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(AnimationTest, LayerAnimationRunsACopyAndTellsItsDelegate) {
    auto layer = std::make_shared<Layer>();
    auto recorder = std::make_shared<Recorder>();
    auto animation = basic("position.x", 0.0, 100.0, 1);
    animation->setDelegate(recorder);
    animation->setValue("handler", "bounce");
    layer->addAnimation(animation, "move");
    // Had the layer kept the caller's object, the checks at a quarter and at the full second would
    // now fail.
    animation->duration = 10;   // the layer runs its own copy

    const auto added = layer->animationForKey("move");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, animation);
    // Values attached by name are carried over to the copy.
    EXPECT_EQ(added->value("handler").toText(), "bounce");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"move"});
    advanceAndRun(0);
    EXPECT_EQ(recorder->log, std::vector<std::string>{"start"});
    advanceAndRun(0.25);
    // A quarter of the second gives a quarter of 100: without a timing function a layer animation
    // runs evenly, unlike the eased view animation above.
    EXPECT_NEAR(number(layer->presentationValue("position.x")), 25, 1e-6);
    EXPECT_EQ(layer->position().x, 0);   // the model is untouched
    advanceAndRun(0.75);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:1"}));
    // The delegate is handed the layer's copy, not the caller's object. Its weak reference can
    // still be locked because this test holds the copy after the layer has dropped it.
    EXPECT_EQ(recorder->lastStopped.lock(), added);
    EXPECT_EQ(layer->animationForKey("move"), nullptr);
}

TEST_F(AnimationTest, RemovedLayerAnimationStopsNotFinishedOnce) {
    auto layer = std::make_shared<Layer>();
    auto recorder = std::make_shared<Recorder>();
    auto animation = basic("opacity", 1.0, 0.0, 1);
    animation->setDelegate(recorder);
    layer->addAnimation(animation, "fade");
    advanceAndRun(0.5);
    layer->removeAnimationForKey("fade");
    EXPECT_EQ(layer->animationForKey("fade"), nullptr);
    // Runs well past the animation's planned end, to show that the removal's stop is not followed
    // by a second one.
    advanceAndRun(2);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:0"}));

    // Adding under a taken key replaces the earlier animation the same way.
    layer->addAnimation(animation, "fade");
    // The replaced animation had no turn of the loop, so the log gains a stop but no start. The
    // replacement has no delegate and adds nothing.
    layer->addAnimation(basic("opacity", 0.0, 1.0, 1), "fade");
    advanceAndRun(2);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:0", "stop:0"}));

    // A layer going away stops what still runs.
    auto doomed = std::make_shared<Layer>();
    doomed->addAnimation(animation, "fade");
    // Drops the only reference to the layer, which ends its animation long before the second is
    // over.
    doomed.reset();
    advanceAndRun(0);
    EXPECT_EQ(recorder->log.back(), "stop:0");
}

TEST_F(AnimationTest, KeptAnimationsFillForwardsAndRepeatForever) {
    auto layer = std::make_shared<Layer>();
    auto recorder = std::make_shared<Recorder>();
    auto spin = basic("transform.rotation.z", 0.0, 6.0, 1.5);
    spin->repeatCount = FLT_MAX;   // the app's "largest single-precision value"
    spin->removedOnCompletion = false;
    spin->fillMode = FillMode::Forwards;
    spin->setDelegate(recorder);
    layer->addAnimation(spin, "loadingCircleAnimation");
    // 1500.75 / 1.5 = 1000.5 turns, and half a turn of 0 to 6 shows 3.
    advanceAndRun(1500.75);   // a thousand turns and a half
    EXPECT_NEAR(number(layer->presentationValue("transform.rotation.z")), 3, 1e-6);
    EXPECT_EQ(recorder->log, std::vector<std::string>{"start"});
    layer->removeAnimationForKey("loadingCircleAnimation");
    advanceAndRun(0);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:0"}));

    // Not removed on completion: it stays, showing its end value, and stops only once.
    auto line = basic("transform.translation.y", AnimationValue{}, 200.0, 2);
    line->removedOnCompletion = false;
    line->fillMode = FillMode::Forwards;
    line->setDelegate(recorder);
    layer->addAnimation(line, "SCANLINEMOVE");
    advanceAndRun(1);
    EXPECT_NEAR(number(layer->presentationValue("transform.translation.y")), 100, 1e-6);   // from the model's 0
    // At 6 seconds the 2-second animation is long over, yet it stays under its key and keeps
    // showing its end value.
    advanceAndRun(5);
    EXPECT_NE(layer->animationForKey("SCANLINEMOVE"), nullptr);
    EXPECT_EQ(number(layer->presentationValue("transform.translation.y")), 200);
    layer->removeAnimationForKey("SCANLINEMOVE");
    advanceAndRun(0);
    // The last stop:1 came when the line reached its end; taking it off the layer afterwards
    // reports nothing more.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:0", "start", "stop:1"}));
    EXPECT_EQ(number(layer->presentationValue("transform.translation.y")), 0);

    // Autoreversing runs there and back.
    auto pulse = basic("opacity", 1.0, 0.0, 1);
    pulse->autoreverses = true;
    layer->addAnimation(pulse, "pulse");
    // One second there and half a second back gives 0.5. Without the way back the animation would
    // be over and the model's 1 would show.
    advanceAndRun(1.5);
    EXPECT_NEAR(number(layer->presentationValue("opacity")), 0.5, 1e-6);
}

TEST_F(AnimationTest, KeyframesGroupsAndBeginTimes) {
    auto layer = std::make_shared<Layer>();
    auto scale = std::make_shared<KeyframeAnimation>("transform.scale");
    // The two lists belong together entry by entry: each value is reached at the key time in the
    // same place, given as a fraction of the duration.
    scale->values = {0.01, 1.2, 0.9, 1.0};
    scale->keyTimes = {0, 0.4, 0.6, 1};
    scale->duration = 0.5;
    layer->addAnimation(scale, "bounce");
    // 0.1 of 0.5 seconds is the fraction 0.2, half of the first segment up to 0.4, which gives
    // 0.01 + 1.19 / 2 = 0.605.
    advanceAndRun(0.1);   // halfway through the first segment
    EXPECT_NEAR(number(layer->presentationValue("transform.scale")), 0.605, 1e-6);

    // A group: a discrete "hidden" over the whole time and an opacity that begins halfway.
    auto hidden = std::make_shared<KeyframeAnimation>("hidden");
    hidden->values = {false, true};
    hidden->keyTimes = {0, 1};
    hidden->calculationMode = KeyframeAnimation::CalculationMode::Discrete;
    hidden->duration = 1;
    auto fade = basic("opacity", 0.0, 1.0, 0.5);
    // Inside a group the begin time counts from the group's start, whereas on a layer it is a
    // moment of the media clock, as further down.
    fade->beginTime = 0.5;
    auto childRecorder = std::make_shared<Recorder>();
    fade->setDelegate(childRecorder);
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {hidden, fade};
    group->duration = 1;
    auto recorder = std::make_shared<Recorder>();
    group->setDelegate(recorder);
    layer->addAnimation(group, "flip");
    group->animations.clear();   // the copy keeps its own children

    advanceAndRun(0.25);
    EXPECT_EQ(std::get<bool>(layer->presentationValue("hidden")), false);
    EXPECT_EQ(number(layer->presentationValue("opacity")), 1);   // the fade has not begun
    // The group is now at 0.75, so the fade has run 0.25 of its 0.5 seconds and shows half.
    advanceAndRun(0.5);
    EXPECT_NEAR(number(layer->presentationValue("opacity")), 0.5, 1e-6);
    advanceAndRun(0.25);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:1"}));
    // Only the group's delegate is told; a child's delegate hears neither a start nor a stop.
    EXPECT_TRUE(childRecorder->log.empty());

    // A begin time on the media clock delays the start.
    auto later = basic("opacity", 0.0, 1.0, 1);
    later->beginTime = platform::ui::currentMediaTime() + 1;
    later->setDelegate(recorder);
    layer->addAnimation(later, "later");
    advanceAndRun(0.99);
    // The two entries are still those of the group: until its begin time the animation reports
    // nothing and the model's opacity shows.
    EXPECT_EQ(recorder->log.size(), 2u);
    EXPECT_EQ(number(layer->presentationValue("opacity")), 1);
    advanceAndRun(0.01);
    EXPECT_EQ(recorder->log.back(), "start");
}

TEST_F(AnimationTest, TransitionsTakeTheirTime) {
    auto container = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto from = std::make_shared<View>();
    auto to = std::make_shared<View>();
    // The transition takes place in the parent of the first view, so that view must already be in
    // a container.
    container->addSubview(from);
    std::optional<bool> finished;
    View::transition(from, to, 0.4, AnimationOptions::TransitionFlipFromLeft, [&](bool f) { finished = f; });
    // The views are exchanged at once; only the visual change and the completion take the 0.4
    // seconds.
    EXPECT_EQ(container->subviews(), std::vector<std::shared_ptr<View>>{to});
    const auto transition = std::static_pointer_cast<Transition>(container->layer()->animationForKey("transition"));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->type, Transition::Type::Flip);
    EXPECT_EQ(transition->subtype, Transition::Subtype::FromLeft);
    advanceAndRun(0.39);
    EXPECT_FALSE(finished.has_value());
    advanceAndRun(0.01);
    EXPECT_EQ(finished, std::optional<bool>(true));

    auto recorder = std::make_shared<Recorder>();
    auto push = std::make_shared<Transition>();
    push->type = Transition::Type::Push;
    push->subtype = Transition::Subtype::FromRight;
    push->duration = 0.3;
    push->setDelegate(recorder);
    to->layer()->addAnimation(push, "transition");
    advanceAndRun(0.3);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"start", "stop:1"}));
}

TEST_F(AnimationTest, TransactionsAnimatePlainLayersAndComplete) {
    auto layer = std::make_shared<Layer>();
    auto view = std::make_shared<View>();
    bool completed = false;
    // Settings made between begin and commit apply to the changes of that transaction, so they
    // come before the first change.
    Transaction::begin();
    Transaction::setAnimationDuration(0.5);
    Transaction::setAnimationTimingFunction(TimingFunction::linear());
    Transaction::setCompletionBlock([&] { completed = true; });
    layer->setPosition({100, 0});
    view->layer()->setPosition({100, 0});   // views animate only in view animations
    Transaction::commit();
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"position"});
    EXPECT_TRUE(view->layer()->animationKeys().empty());
    advanceAndRun(0.25);
    // The position moves evenly from 0 to 100, and 0.25 of 0.5 seconds is half the way.
    EXPECT_NEAR(std::get<Point>(layer->presentationValue("position")).x, 50, 1e-6);
    EXPECT_FALSE(completed);
    advanceAndRun(0.25);
    EXPECT_TRUE(completed);

    // Explicit animations added in a transaction count; with actions off nothing is implicit.
    completed = false;
    Transaction::begin();
    // Stops the opacity change from adding an animation of its own. The explicit move still runs,
    // and the completion waits for its full second.
    Transaction::setDisableActions(true);
    Transaction::setCompletionBlock([&] { completed = true; });
    layer->setOpacity(0);
    layer->addAnimation(basic("position.x", 0.0, 1.0, 1), "move");
    Transaction::commit();
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"move"});
    advanceAndRun(0.9);
    EXPECT_FALSE(completed);
    advanceAndRun(0.1);
    EXPECT_TRUE(completed);

    // An empty transaction completes on the next turn.
    completed = false;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { completed = true; });
    Transaction::commit();
    // The commit does not call the completion itself, so a caller can finish its own work before
    // it runs.
    EXPECT_FALSE(completed);
    advanceAndRun(0);
    EXPECT_TRUE(completed);
}

TEST_F(AnimationTest, SetDelegateRunsThroughTheInterceptors) {
    // The app's block-based completions wrap every delegate assignment.
    class Wrapper : public AnimationDelegate {};
    // The handler is installed for the base class by name, and its scope lets it also catch the
    // call on a BasicAnimation. The template arguments give the receiver first, then the parameter
    // of setDelegate.
    const auto hook = Interceptors::install<void(Animation&, std::shared_ptr<AnimationDelegate>)>(
        "CAAnimation", "CAAnimation::setDelegate", Interceptors::Scope::ClassAndSubclasses,
        [](Animation& self, std::shared_ptr<AnimationDelegate>, const auto& next) {
            // Passes the call on with another delegate in place of the given one; without calling
            // next the assignment would not go through.
            next(self, std::make_shared<Wrapper>());
        });
    auto animation = std::make_shared<BasicAnimation>("opacity");
    animation->setDelegate(std::make_shared<Recorder>());
    // Interceptors are shared by the whole process, so the hook is taken out as soon as the one
    // call it is for was made.
    Interceptors::remove(hook);
    // The wrapper was created inside the hook and is kept alive by the animation alone, which owns
    // its delegate.
    EXPECT_NE(dynamic_cast<Wrapper*>(animation->delegate().get()), nullptr);
    EXPECT_EQ(animation->className(), "CABasicAnimation");
    EXPECT_TRUE(animation->isKindOf("CAAnimation"));
}
