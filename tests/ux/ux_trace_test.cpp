// Activity tracing on the manual clock: trace nodes and the thread-local store, the trace machine's
// timers, completion and the screen before it, the measurement engine and the task queue, the
// stopwatch and memory probe, and the method profiler on fixture screen controllers.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/ui/view_controller.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "ux/ApplicationUtil.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/MeasurementEngine/UXMeasurement.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/Trace/UXMethodProfiler.h"
#include "ux/Trace/UXTrace.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/UXAgentInternal.h"
#include "ux/Utilities/UXLogger.h"
#include "ux_fixture.h"

using platform::ui::ViewController;

namespace {

// Drives activity tracing step by step on a clock moved by hand and checks the trees, timers and
// measurements that result. An activity starts by name or, in the profiler tests, when an
// instrumented fixture screen appears; enterMethod and exitMethod then open and close nodes on the
// calling thread's stack. It ends after a quiet time, at a time-out or on request. Tracing state
// belongs to the whole process, so the fixture stops the engines after each test. The counter
// declared here tells how many fixture overrides really ran, which shows a call that was lost or
// made twice.
int fixtureBodies = 0;

class UXFixtureScreen : public ViewController {
public:
    void viewWillAppear(bool animated) override {
        // Counted before the superclass call, so the body is seen to have run even if that call
        // leads nowhere.
        ++fixtureBodies;
        callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    }
};

// Has no override of its own: an appearance runs the code of UXFixtureScreen on an object of
// another class, which separates the name of the activity from the name of the node.
class UXFixtureInherited : public UXFixtureScreen {};

// A base the class registry does not know, between a registered screen and the root.
class UXFixtureUnknownBase : public ViewController {
public:
    void viewWillAppear(bool animated) override {
        ++fixtureBodies;
        callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    }
};

// This body and the one of its base both count, so a single appearance adds 2 to fixtureBodies.
class UXFixtureOverUnknownBase : public UXFixtureUnknownBase {
public:
    void viewWillAppear(bool animated) override {
        ++fixtureBodies;
        callSuper(typeid(UXFixtureUnknownBase), "viewWillAppear",
                  [&](bool a) { UXFixtureUnknownBase::viewWillAppear(a); }, animated);
    }
};

// Registered below under a name unlike its C++ name, to give the name translation something to
// translate.
class UXFixtureAlertItem : public ViewController {};

// Offers a name of its own through the naming interface. Each test case sets the field: a missing
// or an empty name must fall back to the class name.
class UXFixtureNamed : public ViewController, public UXCustomInteractionNaming {
public:
    std::optional<std::string> name;
    std::optional<std::string> customUXInteractionName() const override { return name; }
};

CV_REGISTER_CLASS(UXFixtureScreen, "UXFixtureScreen", "UIViewController");
CV_REGISTER_CLASS(UXFixtureInherited, "UXFixtureInherited", "UXFixtureScreen");
// The parent named here is itself never registered, so a walk up the registry breaks off between
// this class and the root.
CV_REGISTER_CLASS(UXFixtureOverUnknownBase, "UXFixtureOverUnknownBase", "UXFixtureUnknownBase");
CV_REGISTER_CLASS(UXFixtureAlertItem, "_UIModalItemAppViewController", "UIViewController");
CV_REGISTER_CLASS(UXFixtureNamed, "UXFixtureNamed", "UIViewController");

// The manual clock; the tracing state is the process's own (each test of this binary runs in a
// process of its own).
class UXTraceFixture : public testsupport::ClockFixture {
protected:
    // The base class comes first, since it supplies the clock. Old log lines are cleared because
    // some tests search the log and must find only their own lines.
    void SetUp() override {
        ClockFixture::SetUp();
        UXLogger::clearRecentLines();
        fixtureBodies = 0;
    }
    // The engines are stopped while the manual clock is still in place. The two switches are reset
    // because they are shared by the whole process.
    void TearDown() override {
        uxtest::stopAgentEngines();
        ApplicationUtil::setIsUxRunning(false);
        ApplicationUtil::setIsUXLogEnable(false);
        ClockFixture::TearDown();
    }
    // Gives null when no activity is running, so callers that dereference the result directly need
    // a running one. The returned pointer keeps the trace alive after completion, which lets tests
    // look at finished activities.
    static std::shared_ptr<UXActivityTrace> activity() {
        const auto machine = UXTraceController::traceMachine();
        return machine ? machine->activityTrace() : nullptr;
    }
    static double nowMillis() { return platform::Clock::current().nowMillis(); }
};

// --- Nodes and the thread-local store

using UXTraceNodeTest = UXTraceFixture;

TEST_F(UXTraceNodeTest, The2001stNodeIsCountedAndTimedButNotAChild) {
    UXTraceController::startTracingWithName("Nodes", this);
    const auto root = activity()->rootTrace;
    std::shared_ptr<UXTrace> last;
    for (int i = 0; i < 2001; ++i) {
        last = UXTraceController::enterMethod("viewDidLayoutSubviews", "Nodes", root, 1);
        ASSERT_TRUE(last);
        // Each node lasts 1 ms. The clock moves about 2 s in all, longer than the quiet time, but
        // the main loop is not run here, so no timer gets the chance to complete the activity.
        clock().advance(0.001);
        UXTraceController::exitMethod();
    }
    // The count leaves out the root: 2001 entries give 2001 nodes. The first 2000 are kept as
    // children and the last one is only marked as ignored.
    EXPECT_EQ(activity()->nodes, 2001u);
    EXPECT_EQ(root->children().size(), 2000u);
    EXPECT_TRUE(last->ignoreNode);
    EXPECT_NEAR(last->exclusiveTimeMillis(), 1, 0.01);
    // 2001 nodes of 1 ms each, so the ignored node's time is included in the total.
    EXPECT_NEAR(activity()->totalExclusiveTimeMillis, 2001, 0.5);
    // Leaving a node out because of the limit must not look like a child that never returned.
    EXPECT_FALSE(activity()->hasMissingChildren());
}

TEST_F(UXTraceNodeTest, ExclusiveTimeIgnoresChildrenOnOtherThreadsAndIsNeverNegative) {
    UXTraceController::startTracingWithName("Times", this);
    const auto root = activity()->rootTrace;
    // The parent opens at 0 ms and closes at 20 ms. Its child on the same thread runs from 10 to
    // 14 ms.
    const auto parent = UXTraceController::enterMethod("viewDidLoad", "Times", root, 1);
    clock().advance(0.010);
    const auto child = UXTraceController::enterMethod("viewWillLayoutSubviews", "Times", parent, 1);
    clock().advance(0.004);
    UXTraceController::exitMethod();
    // A child on a worker thread, parented to the main thread's node.
    std::shared_ptr<UXTrace> remote;
    std::thread([&] {
        remote = UXTraceController::enterMethod("viewDidLayoutSubviews", "Times", parent, 1);
        // The worker's stack begins with the parent it was handed, followed by its own node,
        // although that parent was opened on the main thread.
        EXPECT_EQ(UXThreadLocalStore::threadLocalStack(), (std::vector<std::shared_ptr<UXTrace>>{parent, remote}));
        // Entry times are in milliseconds, so moving one back makes the node longer without
        // touching the clock the other nodes share.
        remote->entryTimestamp -= 50;   // 50 ms, longer than the parent itself
        UXTraceController::exitMethod();
        // The parent, on another thread, is not made this thread's current node.
        EXPECT_FALSE(UXThreadLocalStore::hasCurrentThreadEntries());
    }).join();
    clock().advance(0.006);
    UXTraceController::exitMethod();
    // Only the 4 ms of the child on the same thread are taken off. Subtracting the remote child's
    // 50 ms as well would give less than nothing.
    EXPECT_NEAR(parent->exclusiveTimeMillis(), 20 - 4, 0.01);
    // The remote node still belongs to the tree; it is left out of the time calculation only.
    EXPECT_EQ(parent->children().size(), 2u);

    // A child recorded as longer than its parent on the same thread leaves 0, not a negative time.
    const auto shortParent = UXTraceController::enterMethod("viewDidAppear", "Times", root, 1);
    const auto longChild = UXTraceController::enterMethod("viewDidAppear", "Times", shortParent, 1);
    // The child now claims at least 100 ms inside a parent of 1 ms, so plain subtraction would
    // come out near -99.
    longChild->entryTimestamp -= 100;
    UXTraceController::exitMethod();
    clock().advance(0.001);
    UXTraceController::exitMethod();
    EXPECT_EQ(shortParent->exclusiveTimeMillis(), 0);
}

// Each thread keeps its own entries; the store's end drops every thread's, also those of a thread
// that is still running, which finds none when it next looks; a forked child's thread has its own id.
TEST_F(UXTraceNodeTest, TheStoresEndDropsEveryThreadsEntriesAndAChildOfAForkHasItsOwnId) {
    UXTraceController::startTracingWithName("Store", this);
    const auto root = activity()->rootTrace;
    const auto mainNode = UXTraceController::enterMethod("viewDidLoad", "Store", root, 1);
    ASSERT_TRUE(mainNode);
    // The two signals fix the order: the worker enters its node, the main thread ends the store,
    // and only then does the worker look again. The worker holds copies of them, so a copy must
    // share its state with the original.
    const testsupport::Signal entered, ended;
    std::shared_ptr<UXTrace> remote;
    std::vector<std::shared_ptr<UXTrace>> stackBefore, stackAfter;
    // Starts as true so that the check below fails if the worker never gets to assign it.
    bool hadEntriesAfter = true;
    std::shared_ptr<UXTrace> localAfter;
    std::thread worker([&, entered, ended] {
        remote = UXTraceController::enterMethod("viewDidLayoutSubviews", "Store", mainNode, 1);
        stackBefore = UXThreadLocalStore::threadLocalStack();
        entered.set();
        ended.arrived();
        stackAfter = UXThreadLocalStore::threadLocalStack();
        hadEntriesAfter = UXThreadLocalStore::hasCurrentThreadEntries();
        localAfter = UXThreadLocalStore::threadLocalTrace();
    });
    // The outcome is stored and asserted only after the join. A fatal assertion here would leave
    // the test with the thread still joinable, and destroying such a thread ends the whole
    // process.
    const bool came = entered.arrived();
    if (came) {
        EXPECT_EQ(UXThreadLocalStore::threadLocalStack(), (std::vector<std::shared_ptr<UXTrace>>{root, mainNode}));
        // Called on the main thread alone, yet the worker's entries must be gone too, as its
        // second look shows.
        UXThreadLocalStore::destroyStore();
        EXPECT_FALSE(UXThreadLocalStore::hasCurrentThreadEntries());
        EXPECT_FALSE(UXThreadLocalStore::threadLocalTrace());
    }
    // Set on both paths, because the worker waits for it and join() would otherwise wait for the
    // worker.
    ended.set();
    worker.join();
    ASSERT_TRUE(came);
    EXPECT_EQ(stackBefore, (std::vector<std::shared_ptr<UXTrace>>{mainNode, remote}));
    EXPECT_TRUE(stackAfter.empty());
    EXPECT_FALSE(hadEntriesAfter);
    EXPECT_FALSE(localAfter);

    const std::uint32_t parentId = UXThreadInfo().identity();
    EXPECT_EQ(parentId, platform::Thread::currentKernelId());
    // The child continues as a copy of this thread, memory included. An id remembered from the
    // parent would therefore be wrong there, and the child checks its own against the kernel's.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::uint32_t id = UXThreadInfo().identity();
        // A failed expectation in the child would never reach the parent's report, so the result
        // travels as the exit status. _exit also skips the exit handlers and static destructors
        // that the child has copied from the parent.
        _exit(id == platform::Thread::currentKernelId() && id != parentId ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(UXTraceNodeTest, UnnamedThreadsAreNumberedAfterTheNamesInTheTable) {
    UXThreadInfo::clearThreadNames();
    UXThreadInfo::addThreadName("first", 1);
    UXThreadInfo::addThreadName("second", 2);
    UXThreadInfo::addThreadName(std::nullopt, 3);   // refused
    std::string name, again;
    // Two names are in the table, so the worker becomes number 3. Had the missing name been
    // accepted it would be number 4. Asking twice must give the same name and not use up another
    // number.
    std::thread([&] {
        name = UXThreadInfo().name();
        again = UXThreadInfo().name();
    }).join();
    EXPECT_EQ(name, "Worker Thread #3");
    EXPECT_EQ(again, "Worker Thread #3");
    EXPECT_EQ(UXThreadInfo::threadNamesCount(), 3u);
    // The main thread has a fixed name and takes no part in the numbering.
    EXPECT_EQ(UXThreadInfo().name(), "Main Thread");
    UXThreadInfo::clearThreadNames();
}

// --- The machine's timers and completion

using UXTraceTimerTest = UXTraceFixture;

TEST_F(UXTraceTimerTest, AQuietScreenCompletesHalfASecondAfterItsLastChange) {
    UXTraceController::startTracingWithName("Quiet", this);
    // 0.49 s and then 0.51 s after the start lie on either side of the half second.
    advanceAndRun(0.49);
    EXPECT_TRUE(UXTraceController::isTracingActive());
    advanceAndRun(0.02);
    EXPECT_FALSE(UXTraceController::isTracingActive());
    EXPECT_EQ(UXTraceController::lastScreenName(), "Quiet");
}

TEST_F(UXTraceTimerTest, AnEarlyHealthyTimerIsReArmedForTheRestOfTheQuietTime) {
    UXTraceController::startTracingWithName("Early", this);
    const auto machine = UXTraceController::traceMachine();
    advanceAndRun(0.3);
    // Opening and closing a node counts as a change and restarts the quiet time at 0.3 s.
    UXTraceController::enterMethod("viewDidAppear", "Early", activity()->rootTrace, 1);
    UXTraceController::exitMethod();
    advanceAndRun(0.2);   // the timer fires 0.2 s after the change
    ASSERT_TRUE(UXTraceController::isTracingActive());
    // The timer armed at the start fires at 0.5 s, when only 0.2 s have been quiet. It is armed
    // again for the missing 0.3 s and not for a full half second.
    EXPECT_NEAR(machine->lastHealthyInterval(), 0.3, 1e-5);
    // The activity must therefore end at 0.8 s: at 0.79 s it still runs, at 0.81 s it is over.
    advanceAndRun(0.29);
    EXPECT_TRUE(UXTraceController::isTracingActive());
    advanceAndRun(0.02);
    EXPECT_FALSE(UXTraceController::isTracingActive());
}

TEST_F(UXTraceTimerTest, AnOpenNodeKeepsTheActivityUntilTheUnhealthyTimeOut) {
    UXTraceController::startTracingWithName("Busy", this);
    // There is deliberately no exitMethod. While this node is open the quiet time alone cannot
    // complete the activity.
    UXTraceController::enterMethod("viewDidLoad", "Busy", activity()->rootTrace, 1);
    // 30 + 29.9 = 59.9 s is still within the limit and 60.1 s is past it, so the time-out lies at
    // one minute.
    advanceAndRun(30);
    advanceAndRun(29.9);
    EXPECT_TRUE(UXTraceController::isTracingActive());
    advanceAndRun(0.2);
    EXPECT_FALSE(UXTraceController::isTracingActive());
    // An activity ended by the time-out still becomes the last screen, just like one that went
    // quiet.
    EXPECT_EQ(UXTraceController::lastScreenName(), "Busy");
}

TEST_F(UXTraceTimerTest, CompletionStampsThePreviousScreenAndSystemScreensPassUnseen) {
    EXPECT_FALSE(UXTraceController::completeActivityTrace());   // nothing running
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        UXTraceController::kInteractionComplete, nullptr, [&](const platform::Notification&) { ++posted; });
    std::vector<std::shared_ptr<UXActivityTrace>> completed;
    // The trace is stored while it is running, because activity() no longer finds it once two
    // seconds have completed it.
    const auto complete = [&](const std::string& name) {
        UXTraceController::startTracingWithName(name, this);
        completed.push_back(activity());
        advanceAndRun(2);
    };
    complete("A");
    // Time 0 and a missing name are how a trace says that no screen came before it.
    EXPECT_EQ(completed[0]->lastCompleteTime, 0);
    EXPECT_FALSE(completed[0]->lastActivityStamp()->name);
    const double aDone = completed[0]->completeTime;
    // The clock jumps 2 s at once, but completion is dated half a second after the start, when the
    // quiet time ran out, and so 1.5 s before now.
    EXPECT_EQ(aDone, platform::Clock::current().now() - 1.5);

    complete("UINavigationController");
    // Still 1: a system screen completes without a notification and leaves the last name and time
    // as they were. If it did not, the next screen would name it as its previous page.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(UXTraceController::lastScreenName(), "A");
    EXPECT_EQ(UXTraceController::lastCompletionTime(), aDone);

    complete("B");
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(completed[2]->lastActivityStamp()->name, "A");
    EXPECT_EQ(completed[2]->lastCompleteTime, aDone);
    // Two rounds of 2 s lie between the completions, one for the system screen and one for B, so
    // the time on the system screen counts towards B.
    EXPECT_EQ(completed[2]->completeTime - aDone, 4);
    EXPECT_EQ(UXTraceController::lastScreenName(), "B");
    // The observer refers to a local variable and must not outlive this test.
    platform::NotificationCenter::defaultCenter().remove(token);
}

// --- Measurement engine, task queue, vitals, stopwatch

class RecordingConsumer : public UXMeasurementConsumer {
public:
    using UXMeasurementConsumer::UXMeasurementConsumer;
    // Counts calls apart from measurements, so a test can tell one batch of three from three
    // batches of one. Names are kept for activity traces only, as other measurements carry none.
    void consumeMeasurements(const UXMeasurementDictionary& measurements) override {
        ++calls;
        for (const auto& [type, list] : measurements)
            for (const auto& m : list) {
                types.push_back(type);
                if (const auto a = std::dynamic_pointer_cast<UXActivityTraceMeasurement>(m)) names.push_back(a->traceName);
            }
    }
    int calls = 0;
    std::vector<std::int32_t> types;
    std::vector<std::string> names;
};

using UXMeasurementTest = UXTraceFixture;

TEST_F(UXMeasurementTest, EachConsumerGetsItsTypeAndAnyTypeConsumersGetEverything) {
    const auto pool = std::make_shared<UXMeasurementPool>();
    pool->registerItself();
    const auto any = std::make_shared<RecordingConsumer>(UXMeasurement::kAny);
    const auto four = std::make_shared<RecordingConsumer>(4);
    const auto absent = std::make_shared<RecordingConsumer>(5);
    for (const auto& c : {any, four, absent}) pool->addMeasurementConsumer(c);
    pool->addMeasurementConsumer(four);   // a duplicate is ignored
    pool->produceMeasurement(std::make_shared<UXMeasurement>(4));
    pool->produceMeasurement(std::make_shared<UXMeasurement>(3));
    pool->broadcastMeasurements();
    // Type 4 was produced first, but measurements are handed over grouped by type in rising order,
    // so 3 comes first here.
    EXPECT_EQ(any->types, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(four->types, (std::vector<std::int32_t>{4}));
    // A single call, although this consumer was added twice.
    EXPECT_EQ(four->calls, 1);
    // With nothing of its type produced a consumer is not called at all, not even with an empty
    // list.
    EXPECT_EQ(absent->calls, 0);
    pool->shutdown();

    // The any-type value is a filter for consumers; a measurement needs a definite type.
    EXPECT_THROW(std::make_shared<UXMeasurement>(UXMeasurement::kAny), UXMeasurementException);
    // Finishing seals a measurement: moving its end afterwards and finishing it a second time are
    // both errors.
    UXMeasurement finished(4);
    finished.finish();
    EXPECT_THROW(finished.setEndTime(10), UXMeasurementException);
    EXPECT_THROW(finished.finish(), UXMeasurementException);
    EXPECT_THROW(UXActivityTraceMeasurementProducer::initWithType(4), UXMeasurementException);
}

TEST_F(UXMeasurementTest, TracesQueuedAreRecordedInOrderWithOneProcessAndBroadcastingComesBack) {
    const int enginesBefore = UXMeasurements::enginesCreated();
    UXMeasurements::initializeMeasurements();
    // A second start changes nothing; the count shows a single engine.
    UXMeasurements::initializeMeasurements();
    EXPECT_EQ(UXMeasurements::enginesCreated() - enginesBefore, 1);
    const auto recorder = std::make_shared<RecordingConsumer>(UXMeasurement::kActivityTrace);
    UXMeasurements::addMeasurementConsumer(recorder);
    const int processesBefore = UXMeasurements::processCount();
    // The traces are only queued here. They reach the consumer together when the queue is emptied,
    // which accounts for the single call and the single processing run checked below.
    for (const char* name : {"one", "two", "three"}) {
        auto trace = std::make_shared<UXActivityTrace>(std::make_shared<UXTrace>());
        trace->name = name;
        UXTaskQueue::queue(trace);
    }
    // An object of another kind passes through the queue without leaving a record and without
    // stopping the traces around it.
    UXTaskQueue::queue(std::string("not a trace"));
    // Returns after the work is done, so the results can be checked straight away.
    UXTaskQueue::synchronousDequeue();
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_EQ(UXMeasurements::processCount() - processesBefore, 1);
    EXPECT_TRUE(UXMeasurements::broadcastNewMeasurements());

    UXMeasurements::shutdown();
    // Queueing after the shutdown must not bring a new task queue into being.
    UXTaskQueue::queue(std::make_shared<UXActivityTrace>(std::make_shared<UXTrace>()));   // dropped
    EXPECT_FALSE(UXTaskQueue::hasTaskQueue());
}

TEST_F(UXMeasurementTest, MemoryIsSampledOncePerSecondAndAStopwatchNotStoppedAnswersZero) {
    int changes = 0;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        UXMemoryVitals::kMemoryUsageChanged, nullptr, [&](const platform::Notification&) { ++changes; });
    // The first read takes a sample and announces it. Half a second later the stored value comes
    // back without a notification; a full second after the sample a new one is taken, and the
    // count goes to 2.
    const double first = UXMemoryVitals::memoryUseInMegabytes();
    clock().advance(0.5);
    EXPECT_EQ(UXMemoryVitals::memoryUseInMegabytes(), first);
    EXPECT_EQ(changes, 1);
    EXPECT_GT(first, 1);
    clock().advance(0.5);
    UXMemoryVitals::memoryUseInMegabytes();
    EXPECT_EQ(changes, 2);
    platform::NotificationCenter::defaultCenter().remove(token);

    // Switched on before the stopwatch is read, so that its warning is written to the log searched
    // below.
    ApplicationUtil::setIsUXLogEnable(true);
    UXTimer running;
    // No end has been set yet, so there is no duration to give: the answer is 0, with a line in
    // the log.
    EXPECT_EQ(running.timeElapsedInMilliSeconds(), 0);
    bool warned = false;
    for (const auto& line : UXLogger::recentLines())
        warned = warned || line.find("UXTimer has a negative duration: ") != std::string::npos;
    EXPECT_TRUE(warned);
    clock().advance(0.25);
    running.stopTimer();
    clock().advance(1);
    // If this second stop counted, the result would be 1250 ms and not 250.
    running.stopTimer();   // the first end stays
    EXPECT_NEAR(running.timeElapsedInMilliSeconds(), 250, 0.01);   // milliseconds since 1970 in a double
    // Starts with values other than zero, so that a call writing zeros would be noticed. This
    // reading answers 0 and leaves the pair alone.
    std::pair<double, double> pair{7, 8};
    EXPECT_EQ(UXCPUVitals::cpuTime(&pair), 0);
    EXPECT_EQ(pair, (std::pair<double, double>{7, 8}));
}

// --- The method profiler on fixture controllers

class UXProfilerTest : public UXTraceFixture {
protected:
    // Replacement happens after the base set-up and before a screen exists, so each screen in this
    // suite runs instrumented methods.
    void SetUp() override {
        UXTraceFixture::SetUp();
        UXMethodProfiler::sharedInstance().startMethodReplacement();
    }
    // Loads the view first (its own activity, completed), then appears: the appearance's activity.
    std::shared_ptr<UXActivityTrace> appear(ViewController& controller) {
        controller.loadViewIfNeeded();
        // Whichever activity is running ends here, also one left over from an earlier call, so the
        // one returned began with the appearance. That one is still running when the caller gets
        // it.
        UXTraceController::completeActivityTrace();
        controller.beginAppearanceTransition(true, false);
        return activity();
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<UXTrace>>& nodes) {
        std::vector<std::string> out;
        for (const auto& n : nodes) out.push_back(n->name);
        return out;
    }
};

TEST_F(UXProfilerTest, AnOverrideCallingItsSuperclassGivesOneActivityAndANodePerLevel) {
    auto& profiler = UXMethodProfiler::sharedInstance();
    // "black" marks the root class's own method and "white" an override in a subclass. A class
    // that does not override the method has no colour and is not instrumented.
    EXPECT_EQ(profiler.colour("UIViewController", "viewWillAppear"), "black");
    EXPECT_EQ(profiler.colour("UXFixtureScreen", "viewWillAppear"), "white");
    EXPECT_FALSE(profiler.colour("UXFixtureScreen", "viewDidAppear"));
    EXPECT_FALSE(profiler.isInstrumented("UXFixtureInherited", "viewWillAppear"));

    const auto screen = std::make_shared<UXFixtureScreen>();
    const auto traced = appear(*screen);
    ASSERT_TRUE(traced);
    EXPECT_EQ(traced->name, "UXFixtureScreen");
    // One node per level. They are nested, because the root's method runs inside the override.
    EXPECT_EQ(traced->nodes, 2u);
    const auto top = traced->rootTrace->children();
    ASSERT_EQ(names(top), (std::vector<std::string>{"UXFixtureScreen#viewWillAppear"}));
    EXPECT_EQ(names(top[0]->children()), (std::vector<std::string>{"UIViewController#viewWillAppear"}));
    EXPECT_FALSE(traced->hasMissingChildren());
    // The replaced method still ran the original body, and exactly once.
    EXPECT_EQ(fixtureBodies, 1);
    EXPECT_EQ(UXInteractionHistoryObjCInterface::interactions().front().first, "UXFixtureScreen");

    // A subclass without overrides is traced at its superclass's level, under its own name.
    const auto inherited = std::make_shared<UXFixtureInherited>();
    const auto second = appear(*inherited);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "UXFixtureInherited");
    // The activity takes its name from the object's class, the node from the class whose code
    // runs.
    EXPECT_EQ(names(second->rootTrace->children()), (std::vector<std::string>{"UXFixtureScreen#viewWillAppear"}));
    EXPECT_EQ(fixtureBodies, 2);
}

TEST_F(UXProfilerTest, ASuperclassCallPastClassesTheRegistryDoesNotKnowIsTracedAtTheRootsLevel) {
    // Registered over an unknown base, and unknown itself (its name reads as the root object's).
    const std::vector<std::pair<std::shared_ptr<ViewController>, int>> cases{
        {std::make_shared<UXFixtureOverUnknownBase>(), 2}, {std::make_shared<UXFixtureUnknownBase>(), 1}};
    // The number beside each screen is how many fixture bodies one appearance must run: two with
    // the override on top of the unknown base, one for the base alone.
    for (const auto& [screen, bodies] : cases) {
        SCOPED_TRACE(std::string(screen->className()));
        fixtureBodies = 0;
        UXLogger::clearRecentLines();
        const auto traced = appear(*screen);
        EXPECT_EQ(fixtureBodies, bodies);
        // Passing an unknown class must not be taken for a method that cannot be resolved, which
        // is what this log text reports.
        for (const auto& line : UXLogger::recentLines()) EXPECT_EQ(line.find("unrecognized selector"), std::string::npos) << line;
        ASSERT_TRUE(traced);
        // The levels the registry cannot place get no node; the root's method is still traced.
        EXPECT_EQ(names(traced->rootTrace->children()), (std::vector<std::string>{"UIViewController#viewWillAppear"}));
        UXTraceController::completeActivityTrace();
    }
}

TEST_F(UXProfilerTest, ActivityNamesFollowTheTranslationTableAndNonEmptyCustomNames) {
    const auto alert = std::make_shared<UXFixtureAlertItem>();
    EXPECT_EQ(appear(*alert)->name, "UIAlertViewContainerController");

    // Only a custom name with text in it wins; a missing and an empty one both leave the class
    // name.
    const struct {
        std::optional<std::string> custom;
        const char* expected;
    } cases[] = {{std::nullopt, "UXFixtureNamed"}, {"", "UXFixtureNamed"}, {"Custom", "Custom"}};
    for (const auto& c : cases) {
        const auto named = std::make_shared<UXFixtureNamed>();
        named->name = c.custom;
        EXPECT_EQ(appear(*named)->name, c.expected);
    }
    EXPECT_EQ(UXActivityNameGenerator::generateActivityNameFromClass("UXFixtureScreen", "viewDidAppear"), std::nullopt);
    EXPECT_EQ(UXActivityNameGenerator::generateActivityNameFromClass("NSJSONSerialization", "parse"), "NSJSONSerialization");
}

using UXProfilerSafetyTest = UXTraceFixture;

// Runs on the plain trace fixture and not on UXProfilerTest, because the general replacement would
// give the method the colour and the root level that must be absent here.
TEST_F(UXProfilerSafetyTest, AnOverrideThatCannotBeResolvedIsLoggedAndStillRuns) {
    // Instrumented alone, with no colour and no instrumented superclass to resolve to.
    ASSERT_TRUE(UXMethodProfiler::sharedInstance().profileMethodNamed("viewWillAppear", "UXFixtureScreen"));
    const auto screen = std::make_shared<UXFixtureScreen>();
    screen->loadViewIfNeeded();
    screen->beginAppearanceTransition(true, false);
    // The screen's own code runs once even though the profiler could not find the level above.
    // Tracing gives up without taking the application's behaviour with it.
    EXPECT_EQ(fixtureBodies, 1);
    EXPECT_TRUE(UXLogger::wrote(
        "UXInvalidArgumentException: UX detected an unrecognized selector, 'viewWillAppear', sent to "
        "'UIViewController'. It's possible _cmd was renamed by an unsafe method_exchangeImplementations()."));
    EXPECT_FALSE(UXTraceController::isTracingActive());
}

// --- Feature flags

// Each in a process of its own, whose flags were never read.
TEST(UXFeatureFlagsTest, TheDefaultSetIsAddedByTheFirstReadAndChangedAfterIt) {
    EXPECT_EQ(UXAgentInternal::featureFlags(), 0x3Au);
    EXPECT_TRUE(UXAgentInternal::shouldEnableCrashReporting());
    // 0x3A without the bit 0x8 is 0x32. Crash reporting depends on that bit, so it changes from
    // true to false.
    UXAgentInternal::disableFeatures(0x8);
    EXPECT_EQ(UXAgentInternal::featureFlags(), 0x32u);
    EXPECT_FALSE(UXAgentInternal::shouldEnableCrashReporting());
    EXPECT_FALSE(UXAgentInternal::shouldEnableSwiftInteractionTracing());
}

TEST(UXFeatureFlagsTest, SetBeforeAnyReadTheFlagsReplaceTheDefault) {
    // Zero is a real choice and not the same as never having been set, so the first read must not
    // add the default set to it.
    UXAgentInternal::setFeatureFlags(0);
    EXPECT_EQ(UXAgentInternal::featureFlags(), 0u);
}

}  // namespace
