// Screen visits end to end on the manual clock: fixture screens shown through a navigation controller
// leave activities that the next harvest sends to the collector as page-visit lines; the agent object
// follows the application into the background and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/Harvester/UXHarvesterConfiguration.h"
#include "ux/MeasurementEngine/UXMeasurement.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux_fixture.h"

using platform::ui::ViewController;

namespace {

// Shows fixture screens on a clock moved by hand and reads back what the collector received.
// Showing or pushing a screen starts an activity, settle() lets it complete, and harvest() sends
// the completed ones, which the tests then read as page visits. That order matters, because an
// activity still running is not part of a harvest. background() takes the application away and
// back, waiting each time for the agent's own work to finish. The last test needs no screens and
// ages activities in a list directly.
class UXVisitA : public ViewController {
public:
    // The superclass is reached through callSuper, which is told the level to go on to, and not by
    // a plain C++ call alone.
    void viewDidLoad() override { callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); }); }
};
// Derives from the first screen and inherits its viewDidLoad, yet its visits must carry its own
// name.
class UXVisitB : public UXVisitA {
public:
    void viewWillAppear(bool animated) override {
        callSuper(typeid(UXVisitA), "viewWillAppear", [&](bool a) { UXVisitA::viewWillAppear(a); }, animated);
    }
};
// The page names expected below are these registered names. The last argument links each class to
// its parent, giving the chain UXVisitB, UXVisitA, UIViewController.
CV_REGISTER_CLASS(UXVisitA, "UXVisitA", "UIViewController");
CV_REGISTER_CLASS(UXVisitB, "UXVisitB", "UXVisitA");

// Accepts the launch and does nothing else, so that whatever the tests observe comes from the
// agent.
class QuietAppDelegate : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

class UXScreenVisitTest : public uxtest::AgentFixture {
protected:
    // The manual clock goes in first, so that no later step starts from real time. The application
    // is launched and the session opened before the agent starts, and the final wait lets the work
    // of that start finish before a test begins to count.
    void SetUp() override {
        clock_ = std::make_shared<platform::ManualClock>();
        platform::Clock::install(clock_);
        AgentFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        platform::ui::ApplicationLoop::instance().launch(std::make_shared<QuietAppDelegate>());
        openSession();
        startAgent();
        UXHarvestController::waitForHarvesterQueue();
    }
    // The screens are released and the main loop drained while the agent is still up. The device
    // profile is reset because one test changes it, and the clock goes last so that each step
    // before it still reads manual time.
    void TearDown() override {
        window_.reset();
        navigation_.reset();
        platform::RunLoop::main().runUntilIdle();
        AgentFixture::TearDown();
        platform::ui::ApplicationLoop::instance().reset();
        platform::Device::setProfile({});
        platform::Clock::install(nullptr);
    }

    void advanceAndRun(double seconds) {
        clock_->advance(seconds);
        platform::RunLoop::main().runUntilIdle();
    }
    // Shows the first screen in a window's navigation controller and lets it complete.
    void showFirst(std::shared_ptr<ViewController> screen) {
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        navigation_ = std::make_shared<platform::ui::NavigationController>(std::move(screen));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        settle();
    }
    void push(std::shared_ptr<ViewController> screen) {
        navigation_->pushViewController(std::move(screen), false);
        settle();
    }
    // Past the quiet time: the running activity completes.
    void settle() {
        // Runs first what the new screen has left on the main loop, at the present time; the
        // second added after that is longer than the quiet time.
        platform::RunLoop::main().runUntilIdle();
        advanceAndRun(1);
        // A fatal assertion in a helper returns from the helper only, so the test itself carries
        // on after a failure here.
        ASSERT_FALSE(UXTraceController::isTracingActive());
    }
    // The completed screens reach the collector with the next harvest.
    void harvest() {
        // Work already queued must be finished first, or the harvest could miss the activity that
        // has just completed.
        UXHarvestController::waitForHarvesterQueue();
        ASSERT_TRUE(UXHarvestController::harvestNow());
    }
    void background(double seconds) {
        auto& app = platform::ui::ApplicationLoop::instance();
        app.enterBackground();
        // The agent reacts to the change outside this call, so the checks below would come too
        // early without the wait. The same holds for the way back.
        UXAgentInternal::waitForLifeCycleWork();
        EXPECT_FALSE(UXHarvestController::harvestController());
        EXPECT_FALSE(UXMeasurements::engine());
        advanceAndRun(seconds);
        app.enterForeground();
        app.becomeActive();
        UXAgentInternal::waitForLifeCycleWork();
        EXPECT_TRUE(UXMeasurements::engine());
        EXPECT_TRUE(UXHarvestController::harvestController());
    }

    std::shared_ptr<platform::ManualClock> clock_;
    // Kept as members so that the screens outlive the helpers that show them; TearDown lets go of
    // them.
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
};

TEST_F(UXScreenVisitTest, ScreensAThenBArriveAsPageVisitsWithThePreviousPageAndTheWholeSeconds) {
    showFirst(std::make_shared<UXVisitA>());
    const double aDone = UXTraceController::lastCompletionTime();
    // The two completions end up 5.3 s apart: the one second of settle() after A plus these 4.3 s,
    // with the same quiet time on both sides. Cut to whole seconds this is the "5" expected below.
    advanceAndRun(4.3);
    push(std::make_shared<UXVisitB>());
    const double bDone = UXTraceController::lastCompletionTime();
    EXPECT_EQ(UXTraceController::lastScreenName(), "UXVisitB");
    harvest();

    // The navigation controller's own appearance (a system screen) comes between A's load and its
    // appearance, so A is visited twice; the system screen is never a page.
    const auto visits = collector_.pageVisits();
    std::string listing;
    for (const auto& v : visits) listing += v.page + " after " + v.previousPage + ", " + v.totalTime + " s\n";
    ASSERT_EQ(visits.size(), 3u) << listing;
    EXPECT_EQ(visits[0].page, "UXVisitA");
    EXPECT_EQ(visits[0].previousPage, "-");   // the first screen ever: no previous page
    EXPECT_EQ(visits[0].totalTime, "0");
    EXPECT_EQ(visits[1].page, "UXVisitA");
    EXPECT_EQ(visits[1].previousPage, "UXVisitA");
    const auto& b = visits[2];
    EXPECT_EQ(b.page, "UXVisitB");
    EXPECT_EQ(b.previousPage, "UXVisitA");
    EXPECT_EQ(b.totalTime, std::to_string(static_cast<long>(bDone - aDone)));
    EXPECT_EQ(b.totalTime, "5");
    // A visit begins when the screen before it completed and ends at its own completion, so visits
    // follow on without gaps.
    EXPECT_EQ(b.enterTime, UXDateUtil::formatTime(aDone));
    EXPECT_EQ(b.leaveTime, UXDateUtil::formatTime(bDone));
    // Sent: nothing waits for the next harvest.
    EXPECT_EQ(UXHarvestController::harvestData()->activityTraces()->count(), 0u);
}

TEST_F(UXScreenVisitTest, AfterABackgroundStayTheVisitStartsAtTheLastCompletionPlusTheTimeAway) {
    showFirst(std::make_shared<UXVisitA>());
    const double aDone = UXTraceController::lastCompletionTime();
    // The 40 s away are added to the last completion. Otherwise they would count as time spent on
    // the page.
    background(40);
    push(std::make_shared<UXVisitB>());
    harvest();
    const auto visits = collector_.pageVisits();
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(visits.back().page, "UXVisitB");
    EXPECT_EQ(visits.back().previousPage, "UXVisitA");
    EXPECT_EQ(visits.back().enterTime, UXDateUtil::formatTime(aDone + 40));
}

TEST_F(UXScreenVisitTest, OnlyAStayOfMoreThanThirtySecondsSendsANewHandshake) {
    // The limit is exclusive: exactly 30 s keeps the session and 31 s does not.
    const struct {
        double away;
        int handshakes;
    } cases[] = {{30, 0}, {31, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        const int enginesBefore = UXMeasurements::enginesCreated();
        const int answeredBefore = ApiManager::handshakesAnswered();
        // Only differences are compared, because the counters run on from the set-up and from one
        // case to the next.
        const int sessionsBefore = collector_.requestCount(kSession);
        background(c.away);
        EXPECT_EQ(UXMeasurements::enginesCreated(), enginesBefore + 1);   // the engines restarted
        // The answer arrives in real time on another thread and has to be polled for. When none is
        // expected there is nothing to wait for, so the harvester queue is drained before
        // counting.
        if (c.handshakes)
            ASSERT_TRUE(uxtest::waitFor([&] { return ApiManager::handshakesAnswered() > answeredBefore; }));
        UXHarvestController::waitForHarvesterQueue();
        EXPECT_EQ(collector_.requestCount(kSession) - sessionsBefore, c.handshakes);
    }
}

TEST_F(UXScreenVisitTest, WithoutMultitaskingTheBackgroundStopsHarvestingAtOnceWithoutATask) {
    auto profile = platform::Device::profile();
    profile.multitaskingSupported = false;
    platform::Device::setProfile(profile);
    auto& app = platform::ui::ApplicationLoop::instance();
    app.enterBackground();
    // Checked without waiting for life-cycle work: the controller must be gone by the time
    // enterBackground() returns.
    EXPECT_FALSE(UXHarvestController::harvestController());
    EXPECT_EQ(app.openBackgroundTasks(), 0u);
    EXPECT_TRUE(UXMeasurements::engine());   // only the harvest controller stops
}

// --- Ageing of the listed activities

TEST(UXActivityAgeingTest, AnActivityIsDroppedAtTheThirdPreparationOrWhenOlderThanTheMaximumAge) {
    const auto clock = std::make_shared<platform::ManualClock>();
    platform::Clock::install(clock);
    UXHarvestController::initialize(std::make_shared<UXAgentConfiguration>());
    UXActivityTraces traces;
    const auto fresh = std::make_shared<UXHarvestableActivity>();
    fresh->endTime = static_cast<std::int64_t>(clock->nowMillis());
    const auto old = std::make_shared<UXHarvestableActivity>();
    // 601 seconds before now lies past the maximum age, so the first preparation drops this one
    // and keeps the fresh one.
    old->endTime = static_cast<std::int64_t>(clock->nowMillis()) - 601'000;
    traces.addActivityTraces(fresh);
    traces.addActivityTraces(old);
    traces.onHarvestBefore();
    EXPECT_EQ(traces.activityTraces(), (std::vector<std::shared_ptr<UXHarvestableActivity>>{fresh}));
    traces.onHarvestBefore();
    EXPECT_EQ(traces.count(), 1u);
    traces.onHarvestError();   // two attempts: dropped on an error
    EXPECT_EQ(traces.count(), 0u);

    traces.addActivityTraces(fresh);
    // The attempts are counted on the activity, not in the list. It comes back with two, so
    // without the reset the next preparation would already be its third.
    fresh->sendAttempts = 0;
    for (int i = 0; i < 2; ++i) traces.onHarvestBefore();
    EXPECT_EQ(traces.count(), 1u);
    traces.onHarvestBefore();
    EXPECT_EQ(traces.count(), 0u);
    // This test has no fixture, so it undoes its own set-up.
    UXHarvestController::deinitialize();
    platform::Clock::install(nullptr);
}

}  // namespace
