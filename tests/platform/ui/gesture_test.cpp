/*
 * Sends touches into a window with two nested touch recorders and compares two records: the states
 * that gesture recognizers report to their actions, and the touch calls the views receive. The two
 * sides compete for each touch: by default a recognizer that succeeds cancels the view's touch,
 * and one that fails leaves it whole. Touches are begun, moved and ended by id through the shared
 * Application, and gestures that depend on time progress when the clock is advanced. Delegates and
 * views can veto a recognizer, and touches a view does not handle climb the responder chain.
 */
#include "platform/ui/gesture.h"

#include <gtest/gtest.h>

#include "platform/foundation/interceptors.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

using platform::AffineTransform;
using platform::Interceptors;
using platform::Point;
using platform::Rect;
using platform::ui::Application;
using platform::ui::GestureRecognizer;
using platform::ui::GestureRecognizerDelegate;
using platform::ui::GestureState;
using platform::ui::LongPressGestureRecognizer;
using platform::ui::PanGestureRecognizer;
using platform::ui::Responder;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::TapGestureRecognizer;
using platform::ui::Touch;
using platform::ui::View;
using uitest::TouchRecorder;

namespace {

class GestureTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        // The target lies inside the parent with its origin at {40, 40}, so the window point {100,
        // 100} used throughout hits both and is {60, 60} in the target.
        parent = std::make_shared<TouchRecorder>(Rect(0, 0, 320, 400));
        target = std::make_shared<TouchRecorder>(Rect(40, 40, 200, 200));
        window->addSubview(parent);
        parent->addSubview(target);
    }

    // Adds a recognizer to a view; its actions log the states they see.
    template <class R>
    std::shared_ptr<R> attach(View& view, std::vector<GestureState>& states) {
        // The vector is held by reference and must outlive the touches. One vector can serve a
        // whole test, which is why later checks often compare its size.
        auto recognizer = std::make_shared<R>();
        recognizer->addAction([&states](GestureRecognizer& r) { states.push_back(r.state()); });
        view.addGestureRecognizer(recognizer);
        return recognizer;
    }

    Application& app = Application::instance();
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<TouchRecorder> parent, target;
};

using States = std::vector<GestureState>;

// Answers each question from a public flag, so a test can change the answer between two touches.
// The defaults let a recognizer begin and receive touches but not share them with another.
class Delegate : public GestureRecognizerDelegate {
public:
    bool begin = true, simultaneous = false, receive = true;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return simultaneous;
    }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
};

}  // namespace

TEST_F(GestureTest, TapRecognizesAndTakesTheTouchFromTheView) {
    States states;
    auto tap = attach<TapGestureRecognizer>(*target, states);
    Point seen;
    // The location is read inside the action, while the gesture is still current; afterwards the
    // recognizer goes back to Possible.
    tap->addAction([&](GestureRecognizer& r) { seen = r.locationInView(target.get()); });
    uitest::UiTest::tap({100, 100});
    // A tap reports Recognized alone, without Began or Ended.
    EXPECT_EQ(states, States{GestureState::Recognized});
    EXPECT_EQ(seen, (Point{60, 60}));
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), GestureState::Possible);   // reset once the touches are up

    // The tap is still recognized, but the view now sees its touch end normally instead of being
    // cancelled.
    tap->setCancelsTouchesInView(false);
    target->log.clear();
    uitest::UiTest::tap({100, 100});
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));

    // A touch that wanders is no tap.
    const auto id = app.beginTouch({100, 100});
    // The finger moves 15 points before lifting, so the count stays at two.
    app.moveTouch(id, {100, 115});
    app.endTouch(id);
    EXPECT_EQ(states.size(), 2u);

    // A recognizer of an ancestor receives the touches of its subtree.
    States parentStates;
    attach<TapGestureRecognizer>(*parent, parentStates);
    // The target's own recognizer is removed so that it cannot take the tap before the parent's.
    target->removeGestureRecognizer(tap.get());
    uitest::UiTest::tap({100, 100});
    EXPECT_EQ(parentStates, States{GestureState::Recognized});
}

TEST_F(GestureTest, DoubleTapWaitsForTheSecondTapOnTheClock) {
    States states;
    auto doubleTap = attach<TapGestureRecognizer>(*target, states);
    doubleTap->setNumberOfTapsRequired(2);
    tap({100, 100});
    advanceAndRun(0.2);
    EXPECT_TRUE(states.empty());
    // The second tap need not hit the same spot: it is 4 points across and 2 down from the first.
    tap({104, 102});
    EXPECT_EQ(states, States{GestureState::Recognized});

    // Too slow: the first tap is forgotten, and the next one starts again.
    tap({100, 100});
    // Just past the limit, the recognizer returns to Possible by the clock alone, with no further
    // touch.
    advanceAndRun(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(doubleTap->state(), GestureState::Possible);
    tap({100, 100});
    // This tap only opens a new pair; had the old one still counted, there would be two
    // recognitions by now.
    EXPECT_EQ(states.size(), 1u);
    tap({100, 100});
    EXPECT_EQ(states.size(), 2u);

    // The touches themselves count the taps.
    int tapCount = 0;
    // Lies at y 300 to 400 in the parent, below the target, so the double tap recognizer has no
    // part in these touches and the count comes from the touch itself.
    class Counter : public View {
    public:
        explicit Counter(int& count) : View(Rect(0, 300, 320, 100)), count_(count) {}
        void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event&) override {
            count_ = touches.front()->tapCount();
        }
        int& count_;
    };
    parent->addSubview(std::make_shared<Counter>(tapCount));
    tap({10, 350});
    tap({12, 352});
    EXPECT_EQ(tapCount, 2);
}

TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDurationOnTheClock) {
    States states;
    auto press = attach<LongPressGestureRecognizer>(*target, states);
    const auto id = app.beginTouch({100, 100});
    // 0.49 and then 0.01 add up to the default minimum of 0.5 s, which checks both sides of the
    // limit. Until it is reached the view keeps its touch.
    advanceAndRun(0.49);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(target->log, std::vector<std::string>{"began"});
    advanceAndRun(0.01);
    EXPECT_EQ(states, States{GestureState::Began});
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
    // Once the press has begun, a move of 50 points is reported as Changed. The distance limit
    // applies only before that, as the last case shows.
    app.moveTouch(id, {150, 100});
    app.endTouch(id);
    EXPECT_EQ(states, (States{GestureState::Began, GestureState::Changed, GestureState::Ended}));

    // Lifted early: it fails and the view keeps its touch.
    target->log.clear();
    press->setMinimumPressDuration(0.02);
    const auto quick = app.beginTouch({100, 100});
    advanceAndRun(0.01);
    app.endTouch(quick);
    // Running the clock far past the minimum shows that no timer left from the lifted touch begins
    // the press later.
    advanceAndRun(1);
    EXPECT_EQ(states.size(), 3u);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));

    // Moving too far before it begins fails it too.
    const auto moved = app.beginTouch({100, 100});
    // Moving 30 points fails the press, so the full second that follows, twice the default
    // minimum, brings no Began.
    app.moveTouch(moved, {100, 130});
    advanceAndRun(1);
    app.endTouch(moved);
    EXPECT_EQ(states.size(), 3u);
}

TEST_F(GestureTest, SwipeRecognizesOnlyItsDirections) {
    States left;
    auto swipe = attach<SwipeGestureRecognizer>(*target, left);
    // Directions combine as flags, so one recognizer accepts either of the two.
    swipe->setDirection(SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up);

    struct Case {
        Point from, to;
        bool recognized;
    };
    const Case cases[] = {
        {{200, 100}, {100, 110}, true},    // left
        {{100, 200}, {105, 60}, true},     // up
        {{100, 100}, {200, 100}, false},   // right
        {{200, 100}, {170, 100}, false},   // too short
        {{200, 200}, {120, 120}, false},   // diagonal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y);
        left.clear();
        const auto id = app.beginTouch(c.from);
        // The path goes through the midpoint, as a finger's would: from {200, 100} to {100, 110}
        // it passes {150, 105}.
        app.moveTouch(id, {(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2});
        app.moveTouch(id, c.to);
        app.endTouch(id);
        // The log was cleared for this case, so a swipe recognized twice would fail as surely as
        // one missed.
        EXPECT_EQ(left, c.recognized ? States{GestureState::Recognized} : States{});
    }
}

TEST_F(GestureTest, PanTracksTranslationAndVelocity) {
    States states;
    auto pan = attach<PanGestureRecognizer>(*target, states);
    const auto id = app.beginTouch({100, 100});
    app.moveTouch(id, {105, 100});
    EXPECT_TRUE(states.empty());   // within the hysteresis
    // The clock must move between the two touch moves, since the velocity is worked out from the
    // time between them.
    advanceAndRun(0.1);
    app.moveTouch(id, {130, 110});
    EXPECT_EQ(states, States{GestureState::Began});
    // Translation counts from where the touch began, including the first 5 points that did not
    // start the pan: {130, 110} less {100, 100}.
    EXPECT_EQ(pan->translationInView(nullptr), (Point{30, 10}));
    // Velocity comes from the last move alone: 25 points across and 10 down in 0.1 s give 250 and
    // 100 points per second.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 250, 1e-6);
    EXPECT_NEAR(pan->velocityInView(nullptr).y, 100, 1e-6);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "moved", "cancelled"}));

    // In a view scaled by 2, the same movement is half as long.
    target->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(pan->translationInView(target.get()), (Point{15, 5}));
    // The scale is removed again because the next check expects the target's points to be as long
    // as the window's.
    target->setTransform(AffineTransform::identity());

    // Setting zero makes the current position the new origin, so moving from x = 130 to 140 gives
    // 10 rather than 40.
    pan->setTranslation({0, 0}, target.get());
    app.moveTouch(id, {140, 110});
    EXPECT_EQ(pan->translationInView(target.get()), (Point{10, 0}));
    app.endTouch(id);
    EXPECT_EQ(states, (States{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    EXPECT_EQ(pan->state(), GestureState::Possible);

    // Without moving far enough it fails; the view gets the whole touch.
    target->log.clear();
    const auto still = app.beginTouch({100, 100});
    app.moveTouch(still, {103, 100});
    app.endTouch(still);
    EXPECT_EQ(states.size(), 3u);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(GestureTest, SetTranslationRunsThroughTheInterceptors) {
    States states;
    auto pan = attach<PanGestureRecognizer>(*target, states);
    std::vector<Point> seen;
    // The signature names the receiver first and then the method's arguments; the hook also
    // receives next, which stands for the rest of the call.
    const auto hook = Interceptors::install<void(PanGestureRecognizer&, Point, const View*)>(
        "UIPanGestureRecognizer", "UIPanGestureRecognizer::setTranslation", Interceptors::Scope::ClassAndSubclasses,
        [&seen](PanGestureRecognizer& self, Point t, const View* v, const auto& next) {
            seen.push_back(t);
            // Without this call the translation would be noted but not set.
            next(self, t, v);
        });
    pan->setTranslation({3, 4}, nullptr);
    // The hook is installed for the class, not for this one recognizer, and refers to a local
    // vector, so it has to be removed before the test ends. The next call then sets the
    // translation without being noted.
    Interceptors::remove(hook);
    pan->setTranslation({5, 6}, nullptr);
    EXPECT_EQ(seen, std::vector<Point>{(Point{3, 4})});
    EXPECT_EQ(pan->translationInView(nullptr), (Point{5, 6}));
}

TEST_F(GestureTest, DelegateAndViewsDecideWhetherARecognizerBegins) {
    States states;
    auto recognizer = attach<TapGestureRecognizer>(*parent, states);
    auto delegate = std::make_shared<Delegate>();
    recognizer->setDelegate(delegate);

    delegate->begin = false;
    tap({100, 100});
    EXPECT_TRUE(states.empty());
    // A recognizer that may not begin does not cancel anything, so the view's touch runs to its
    // end.
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));

    delegate->begin = true;
    // Beginning is allowed again, so only the refusal of the touch can explain the empty log.
    delegate->receive = false;
    tap({100, 100});
    EXPECT_TRUE(states.empty());

    // The touched view may refuse a recognizer of an ancestor (as controls refuse taps).
    class Refusing : public TouchRecorder {
    public:
        using TouchRecorder::TouchRecorder;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    // The delegate now agrees to everything, which leaves the view's own answer as the only
    // obstacle.
    delegate->receive = true;
    auto control = std::make_shared<Refusing>(Rect(0, 300, 100, 50));
    parent->addSubview(control);
    tap({10, 310});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(control->log, (std::vector<std::string>{"began", "ended"}));
    // The same recognizer succeeds over the target, so the refusal held only for touches on that
    // control.
    tap({100, 100});
    EXPECT_EQ(states, States{GestureState::Recognized});
}

TEST_F(GestureTest, OnlyOneRecognizerWinsUnlessSimultaneityIsAllowed) {
    States inner, outer;
    auto innerPan = attach<PanGestureRecognizer>(*target, inner);
    auto outerPan = attach<PanGestureRecognizer>(*parent, outer);
    // There is one long move between touch and lift, so a winning pan reports Began and Ended with
    // no Changed.
    const auto drag = [this] {
        const auto id = app.beginTouch({100, 100});
        app.moveTouch(id, {150, 100});
        app.endTouch(id);
    };
    drag();
    // The touch lies in both views, and the recognizer on the inner one wins.
    EXPECT_EQ(inner, (States{GestureState::Began, GestureState::Ended}));
    EXPECT_TRUE(outer.empty());

    auto delegate = std::make_shared<Delegate>();
    // Only the outer pan has a delegate, so consent from one side is enough for both to run.
    delegate->simultaneous = true;
    outerPan->setDelegate(delegate);
    inner.clear();
    drag();
    EXPECT_EQ(inner, (States{GestureState::Began, GestureState::Ended}));
    EXPECT_EQ(outer, (States{GestureState::Began, GestureState::Ended}));

    // Disabling one under way cancels it.
    inner.clear();
    const auto id = app.beginTouch({100, 100});
    app.moveTouch(id, {150, 100});
    // Cancelled is reported while the finger is still down, and lifting it afterwards adds no
    // Ended.
    innerPan->setEnabled(false);
    app.endTouch(id);
    EXPECT_EQ(inner, (States{GestureState::Began, GestureState::Cancelled}));
}

TEST_F(GestureTest, TouchesTravelUpTheResponderChain) {
    class Controller : public Responder {
    public:
        std::vector<std::string> log;
        void touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) override {
            log.push_back("began");
        }
    };
    // A plain view that records nothing. It covers 40 to 90 in window coordinates both ways, so
    // the tap at {50, 50} lands on it and reaches the target only through the chain.
    auto plain = std::make_shared<View>(Rect(0, 0, 50, 50));
    target->addSubview(plain);
    tap({50, 50});
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));

    // A view with a controller hands its touches to the controller, which hands on to the superview.
    auto controller = std::make_shared<Controller>();
    // The controller now stands between the view and its superview. It notes the start of the
    // touch without passing it on, so the target's log stays empty.
    plain->setViewController(controller);
    target->log.clear();
    tap({50, 50});
    EXPECT_EQ(controller->log, std::vector<std::string>{"began"});
    EXPECT_TRUE(target->log.empty());
    EXPECT_EQ(plain->nextResponder(), controller);
    // Above the window the chain goes on to the application.
    EXPECT_EQ(window->nextResponder().get(), &Application::instance());

    // A touch outside every window goes nowhere.
    window->setHidden(true);
    tap({50, 50});
    // The entry is the one from the earlier tap; with its window hidden, the controller hears
    // nothing new.
    EXPECT_EQ(controller->log.size(), 1u);
}
