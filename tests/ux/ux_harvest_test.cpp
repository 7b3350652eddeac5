// The harvest: the records it holds, the harvester's states and configuration, the controller and
// its timer on the manual clock, the harvest cycle against the collector for each upload strategy
// and network state, and the URL-connection trace.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/url_connection.h"
#include "support/clock_fixture.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvester.h"
#include "ux/UXRecordCache.h"
#include "ux/Utilities/UXRaise.h"
#include "ux_fixture.h"

namespace uxtest {
namespace {

// Compares the end of each line, so whatever the logger puts in front of the message does not
// matter, while text after it rules the line out. The size check must come first: without it the
// unsigned subtraction would wrap for a line shorter than the message.
int loggedCount(const std::string& message) {
    int count = 0;
    for (const auto& line : UXLogger::recentLines())
        if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0)
            ++count;
    return count;
}
bool logged(const std::string& message) { return loggedCount(message) > 0; }

// Counts the harvest callbacks it gets. The counters are atomic because the harvester's queue can
// raise them while the test's thread reads them. throwOnHarvest is a plain bool, so set it before
// the object is registered.
class Recorder : public UXHarvestAware {
public:
    void onHarvestStart() override { ++starts; }
    void onHarvestBefore() override { ++befores; }
    void onHarvest() override {
        // Counted before the throw, so a failing listener still shows that it was called.
        ++harvests;
        if (throwOnHarvest) throw std::runtime_error("listener failed");
    }
    void onHarvestComplete() override { ++completes; }
    std::string harvestAwareClassName() const override { return "Recorder"; }
    std::atomic<int> starts{0}, befores{0}, harvests{0}, completes{0};
    bool throwOnHarvest = false;
};

// The two complete times are fixed and lie 2500 ms apart, so the text form can be compared
// exactly. The end time follows the current clock, which is the manual one under the clock
// fixture.
std::shared_ptr<UXHarvestableActivity> activity(const std::string& name, const std::string& previous) {
    auto a = std::make_shared<UXHarvestableActivity>();
    a->name = name;
    a->lastActivityName = previous;
    a->lastCompleteTime = 1765800000000.0;
    a->completeTime = 1765800002500.0;
    a->endTime = static_cast<std::int64_t>(platform::Clock::current().nowMillis());   // just ended: not aged out
    return a;
}

std::shared_ptr<UXHarvestableHttpTransaction> exchange(const std::string& url) {
    return std::make_shared<UXHarvestableHttpTransaction>(url, "0", "GET", "30", "200", "{}", "12", std::nullopt,
                                                          "0.250000");
}

std::shared_ptr<UXHarvestableCustomEvent> event(const std::string& id) {
    return std::make_shared<UXHarvestableCustomEvent>(id, platform::Dictionary{{"size", "1"}}, "2026-12-15 10:00:00 000",
                                                      "2026-12-15 10:00:01 000");
}

// Asks for the controller anew at each call. recovery() puts another object in its place and
// stop() leaves none, so a pointer kept across either of them no longer names the current
// controller.
std::shared_ptr<UXHarvestController> controller() { return UXHarvestController::harvestController(); }

// --- Records

TEST(UXHarvestRecordsTest, TokensFieldChecksAndTextForms) {
    // One bad part is enough to make a token invalid: the rows set each part to zero in turn, then
    // the account to a negative number, then both parts to zero.
    const struct {
        std::int64_t account, agent;
        bool valid;
    } tokens[] = {{1, 1, true}, {0, 5, false}, {5, 0, false}, {-1, 5, false}, {0, 0, false}};
    for (const auto& t : tokens) EXPECT_EQ(UXDataToken(t.account, t.agent).isValid(), t.valid) << t.account << "," << t.agent;
    EXPECT_EQ(UXDataToken(5, 7).JSONObject(), platform::Value(platform::Array{5, 7}));

    // An unset text and an empty one count as the same missing field and raise the same exception.
    for (const UXText& missing : {UXText(), UXText("")}) {
        try {
            UXHarvestable::notEmpty(missing);
            // Reached only when notEmpty returned normally. The try block is used instead of
            // EXPECT_THROW because the name and reason of the exception are checked too.
            ADD_FAILURE() << "no exception";
        } catch (const UXRaisedException& e) {
            EXPECT_EQ(e.name(), "NSInvalidArgumentException");
            EXPECT_EQ(e.reason(), "Missing Harvestable Field.");
        }
    }
    EXPECT_NO_THROW(UXHarvestable::notEmpty(std::string("x")));
    EXPECT_EQ(UXHarvestable::optional(std::nullopt), "");
    // An incomplete record raises instead of giving a form.
    UXApplicationInformation app(std::string("CloudVelto"), std::string("3.1"), std::nullopt);
    EXPECT_THROW(app.JSONObject(), UXRaisedException);

    EXPECT_EQ(activity("FileList", "Home")->description(),
              "name:FileList ---> lastActivityName:Home ----> completeTime:1765800002500.000000  ----> "
              "lastCompleteTime:1765800000000.000000 ");
    // The fraction must survive and a zero time must still be printed: 2.5 becomes 2.500000 and 0
    // becomes 0.000000, with the same six decimals as the large times above.
    auto half = activity("A", "B");
    half->completeTime = 2.5;
    half->lastCompleteTime = 0;
    EXPECT_EQ(half->description(), "name:A ---> lastActivityName:B ----> completeTime:2.500000  ----> lastCompleteTime:0.000000 ");

    // Each entry becomes a two-element array inside an outer array, so {"k": "w"} gives [["k",
    // "w"]]. The explicit Value around the inner pair keeps it an element of its own; a bare
    // nested Array could be taken as a copy of the inner one.
    EXPECT_EQ(UXHarvestableVitals::dictionaryToTuple({{"k", "w"}}),
              (platform::Array{platform::Value(platform::Array{"k", "w"})}));
    EXPECT_TRUE(UXHarvestableVitals::dictionaryToTuple({}).empty());

    UXApplicationInformation a(std::string("CloudVelto"), std::string("3.1"), std::string("com.velto.cloud"));
    UXApplicationInformation b = a;
    // The build number takes no part in equality or in the hash, while the version does. Equal
    // objects must give equal hashes, so a field added to one of the two has to be added to the
    // other.
    a.appBuild = "100";
    b.appBuild = "200";
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
    b.appVersion = "3.2";
    EXPECT_FALSE(a == b);
}

// --- Harvester, configuration and controller on the manual clock

class UXHarvestClockTest : public testsupport::ClockFixture {
protected:
    // The manual clock goes in first and the sandbox next, so the agent is reset with both in
    // place. Logging is switched on because many checks below read their result from the recent
    // log lines.
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        resetAgent();
        ApplicationUtil::setIsUXLogEnable(true);
    }
    // Takes things down in the reverse order. The engines stop first, while the sandbox and the
    // manual clock are still there for whatever they are running.
    void TearDown() override {
        stopAgentEngines();
        resetAgent();
        sandbox_.reset();
        ClockFixture::TearDown();
    }
    static std::shared_ptr<UXAgentConfiguration> agentConfiguration() { return std::make_shared<UXAgentConfiguration>(); }
    // Call it before the harvester reads its configuration on the way to connected. The ASSERT
    // leaves only this helper when it fails, and the calling test runs on.
    void storeConfiguration(const platform::Dictionary& configuration) {
        ASSERT_TRUE(platform::UserDefaults::standard().setObject(configuration, UXHarvester::kHarvesterConfigurationKey));
    }
    // Initialises and starts the controller and waits until the start ran.
    void startController() {
        // start() leaves its work to the harvester's queue, so the state may be read only after
        // the wait. On return the first harvest cycle has run and the timer is running.
        UXHarvestController::initialize(agentConfiguration());
        UXHarvestController::start();
        UXHarvestController::waitForHarvesterQueue();
        ASSERT_EQ(controller()->harvester()->currentState(), UXHarvesterStateConnected);
    }
    // The log keeps growing during a test, so a second occurrence is awaited with count 2. The
    // comparison is "at least", so a further line arriving between two polls does no harm.
    static bool waitForLog(const std::string& message, int count = 1) {
        return waitFor([&] { return loggedCount(message) >= count; });
    }

    std::optional<TemporarySandbox> sandbox_;
};

using UXHarvesterTest = UXHarvestClockTest;

TEST_F(UXHarvesterTest, StatesFollowTheAgentConfigurationAndTheTransitionTable) {
    // This harvester stands alone, without a controller, timer or queue, so each execute() runs on
    // this thread and its effect can be checked at once.
    UXHarvester harvester;
    auto recorder = std::make_shared<Recorder>();
    harvester.addHarvestAwareObject(recorder);
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateUninitialized);
    harvester.execute();
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateUninitialized);
    EXPECT_TRUE(logged("Agent configuration unavailable."));

    // The way up takes two calls. The first moves from uninitialized to disconnected and harvests
    // nothing; the second connects and harvests within the same call, which is why the counts go
    // from 0 to 1.
    harvester.setAgentConfiguration(agentConfiguration());
    harvester.execute();
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateDisconnected);
    EXPECT_EQ(recorder->harvests, 0);
    harvester.execute();
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateConnected);
    EXPECT_EQ(recorder->befores, 1);
    EXPECT_EQ(recorder->harvests, 1);
    ASSERT_TRUE(harvester.harvesterConfiguration());
    // Nothing was stored in the sandbox, so the harvester connects with the default configuration
    // and its period of 60 seconds.
    EXPECT_EQ(harvester.harvesterConfiguration()->data_report_period, 60);

    // No transition pending: the current state changes nothing and logs nothing.
    UXLogger::clearRecentLines();
    harvester.transition(UXHarvesterStateConnected);
    EXPECT_TRUE(UXLogger::recentLines().empty());
    // One transition per execute: the second is ignored, also when it names the current state.
    harvester.transition(UXHarvesterStateDisconnected);
    // The transition just above took the state from 3 to 2 and used up the one allowed before the
    // next execute(). Asking for 3 is now refused, and so is asking for 2, although 2 is already
    // the state. Each refusal logs the number that was asked for.
    harvester.transition(UXHarvesterStateConnected);
    harvester.transition(UXHarvesterStateDisconnected);
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateDisconnected);
    EXPECT_TRUE(logged("Ignoring multiple transition: 3"));
    EXPECT_TRUE(logged("Ignoring multiple transition: 2"));
    EXPECT_TRUE(logged("Harvester changing state: 3 -> 2"));

    harvester.execute();   // disconnected: straight on to connected and a harvest
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateConnected);
    EXPECT_EQ(recorder->harvests, 2);
    // Disabled is a final state. The execute() that follows neither harvests nor leaves it, and it
    // also ends the one-transition limit, so the calls in the loop meet the transition table
    // instead of being ignored as repeated ones.
    harvester.transition(UXHarvesterStateDisabled);
    harvester.execute();
    for (const std::int32_t to : {UXHarvesterStateUninitialized, UXHarvesterStateDisconnected, UXHarvesterStateConnected}) {
        try {
            harvester.transition(to);
            ADD_FAILURE() << "no exception for " << to;
        } catch (const UXRaisedException& e) {
            EXPECT_EQ(e.name(), "IllegalStateException");
            EXPECT_EQ(e.reason(), "invalid state transition");
        }
    }
    // A refused transition leaves the state as it was, and the harvest count is still the 2
    // reached before disabling.
    EXPECT_EQ(harvester.currentState(), UXHarvesterStateDisabled);
    EXPECT_EQ(recorder->harvests, 2);
}

TEST_F(UXHarvesterTest, AFailingListenerDoesNotStopTheOthersAndAMissingOneIsRefused) {
    UXHarvester harvester;
    auto failing = std::make_shared<Recorder>();
    failing->throwOnHarvest = true;
    auto other = std::make_shared<Recorder>();
    // The failing listener is registered first on purpose: the other one is reached only if the
    // loop goes on after the exception. The null between them is refused with a log line and takes
    // no place in the list, so the size is 2.
    harvester.addHarvestAwareObject(failing);
    harvester.addHarvestAwareObject(nullptr);
    harvester.addHarvestAwareObject(other);
    EXPECT_TRUE(logged("Attempted to add non-corforming harvest aware object"));
    EXPECT_EQ(harvester.getHarvestAwareList().size(), 2u);
    harvester.fireOnHarvest();
    EXPECT_EQ(failing->harvests, 1);
    EXPECT_EQ(other->harvests, 1);
    const auto lines = UXLogger::recentLines();
    // One single line has to name the error, the listener's class and the callback. The text
    // around these three is left open, so logged(), which needs an exact ending, would not do.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("listener failed") != std::string::npos && l.find("Recorder") != std::string::npos &&
               l.find("onHarvest") != std::string::npos;
    }));
    harvester.removeHarvestAwareObject(failing);
    harvester.fireOnHarvestComplete();
    EXPECT_EQ(failing->completes, 0);
    EXPECT_EQ(other->completes, 1);
}

TEST_F(UXHarvesterTest, TheStoredConfigurationIsReadWithItsDefaultsForMissingKeys) {
    const auto defaults = UXHarvesterConfiguration::defaultHarvesterConfiguration()->asDictionary();
    // An unset cross_process_id is left out of the dictionary altogether, not written as an empty
    // text.
    EXPECT_FALSE(defaults.contains("cross_process_id"));
    // at_capture is a pair: the total number of traces, then a list of name patterns with their
    // own numbers. The default is a total of 1 and an empty list.
    EXPECT_EQ(defaults.at("at_capture"), platform::Value(platform::Array{1, platform::Array{}}));
    EXPECT_EQ(defaults.at("data_report_period"), platform::Value(60));
    EXPECT_EQ(defaults.at("activity_trace_max_size"), platform::Value(-1));
    EXPECT_EQ(defaults.at("activity_trace_min_utilization"), platform::Value(0.3));

    auto stored = defaults;
    // Both keys are taken out of an otherwise full dictionary, so the values 2 and 0 expected
    // below come from the reader and not from the store.
    stored.remove("activity_trace_max_send_attempts");
    stored.remove("error_limit");
    stored.set("data_token", platform::Array{5, 7});
    stored.set("cross_process_id", "xp-1");
    // Traced through the reader, the 4 becomes maxTotalTraceCount and "Files.*" becomes the
    // pattern of entry 0. As above, the explicit Value keeps the single inner pair from being
    // merged into its outer array.
    stored.set("at_capture", platform::Array{4, platform::Array{platform::Value(platform::Array{"Files.*", 2})}});
    storeConfiguration(stored);

    UXHarvester harvester;
    harvester.setAgentConfiguration(agentConfiguration());
    // Two calls are needed: the first only reaches disconnected, and the stored values are checked
    // after the second has connected.
    harvester.execute();
    harvester.execute();
    const auto configuration = harvester.harvesterConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->activity_trace_max_send_attempts, 2);
    EXPECT_EQ(configuration->error_limit, 0);
    EXPECT_EQ(configuration->cross_process_id, "xp-1");
    // The token of the stored configuration must also reach the harvest data, which holds a copy
    // of its own that is checked here.
    EXPECT_EQ(harvester.harvestData()->dataToken(), UXDataToken(5, 7));
    ASSERT_TRUE(configuration->at_capture && configuration->at_capture->activityTraceConfigurations);
    EXPECT_EQ(configuration->at_capture->maxTotalTraceCount, 4);
    EXPECT_EQ(configuration->at_capture->activityTraceConfigurations->at(0).activityTraceNamePattern, "Files.*");

    // The stored copies read back as written.
    UXHarvester::saveHarvesterConfiguration(*configuration);
    // Comparing the dictionaries covers every key the configuration writes, so a key that is
    // written but not read back shows up here.
    EXPECT_EQ(UXHarvester::fetchHarvestConfiguration()->asDictionary(), configuration->asDictionary());
    UXConnectInformation connection;
    connection.applicationInformation = std::make_shared<UXApplicationInformation>(
        std::string("CloudVelto"), std::string("3.1"), std::string("com.velto.cloud"));
    connection.deviceInformation = std::make_shared<UXDeviceInformation>();
    UXHarvester::saveConnectionInformation(connection);
    const auto read = UXHarvester::fetchConnectionInformation();
    ASSERT_TRUE(read && read->applicationInformation);
    EXPECT_TRUE(*read->applicationInformation == *connection.applicationInformation);
    // The two stored copies are cleared by separate calls, and afterwards each fetch gives nothing
    // instead of a default object.
    UXHarvester::clearStoredConnectionInformation();
    UXHarvester::clearStoredHarvesterConfiguration();
    EXPECT_FALSE(UXHarvester::fetchConnectionInformation());
    EXPECT_FALSE(UXHarvester::fetchHarvestConfiguration());
}

using UXHarvestControllerTest = UXHarvestClockTest;

TEST_F(UXHarvestControllerTest, TheHarvestDataKeepsItsTokenWhenClearedAndItsActivitiesListen) {
    // Without a harvester nothing is kept.
    UXHarvestController::addHarvestableCustomEvent(event("dropped"));
    EXPECT_FALSE(UXHarvestController::harvestData());
    EXPECT_TRUE(UXHarvestController::shouldCollectTraces());

    UXHarvestController::initialize(agentConfiguration());
    const auto data = UXHarvestController::harvestData();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->dataToken().isValid());
    EXPECT_TRUE(data->harvestableCustomEvents().harvestableCustomEvents().empty());
    // The object that holds the activities is itself a harvest listener. It is looked up by
    // pointer, so an equal but separate object in the list would not pass.
    const auto listeners = controller()->harvester()->getHarvestAwareList();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), data->activityTraces()), listeners.end());

    // A token with both parts set is needed here: after clear() it can then be told apart from the
    // invalid one that new harvest data starts with.
    data->setDataToken(UXDataToken(3, 4));
    UXHarvestController::addHarvestableActivity(activity("A", "B"));
    UXHarvestController::addHarvestableCustomEvent(event("kept"));
    UXHarvestController::addHarvestableHttpTransaction(exchange("http://x/"));
    EXPECT_EQ(data->activityTraces()->count(), 1u);
    EXPECT_EQ(data->harvestableCustomEvents().harvestableCustomEvents().size(), 1u);
    EXPECT_EQ(data->harvestableHttpTransactions().harvestableHttpTransactions().size(), 1u);
    data->clear();
    EXPECT_EQ(data->dataToken(), UXDataToken(3, 4));
    EXPECT_EQ(data->activityTraces()->count(), 0u);
    EXPECT_TRUE(data->harvestableCustomEvents().harvestableCustomEvents().empty());
    EXPECT_TRUE(data->harvestableHttpTransactions().harvestableHttpTransactions().empty());
}

TEST_F(UXHarvestControllerTest, HarvestNowRunsACycleOnlyOnceConnected) {
    EXPECT_FALSE(UXHarvestController::harvestNow());
    UXHarvestController::initialize(agentConfiguration());
    auto recorder = std::make_shared<Recorder>();
    UXHarvestController::addHarvestListener(recorder);
    // Initialising alone is not enough. In the uninitialized state harvestNow() returns false,
    // calls no listener and does not push the harvester forward.
    EXPECT_FALSE(UXHarvestController::harvestNow());
    EXPECT_EQ(recorder->harvests, 0);
    EXPECT_EQ(controller()->harvester()->currentState(), UXHarvesterStateUninitialized);

    UXHarvestController::start();
    UXHarvestController::waitForHarvesterQueue();
    EXPECT_EQ(controller()->harvester()->currentState(), UXHarvesterStateConnected);
    EXPECT_EQ(recorder->starts, 1);     // the timer's start
    EXPECT_EQ(recorder->harvests, 1);   // the first cycle follows the start
    // harvestNow() runs the whole cycle before it returns, so the count can be checked without
    // waiting for the queue.
    EXPECT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(recorder->harvests, 2);

    // The default bound is one held trace.
    EXPECT_TRUE(UXHarvestController::shouldCollectTraces());
    // One activity fills the default bound, so the answer turns from true to false with this
    // single call.
    UXHarvestController::addHarvestableActivity(activity("A", "B"));
    EXPECT_FALSE(UXHarvestController::shouldCollectTraces());
    EXPECT_TRUE(UXHarvestController::shouldNotCollectTraces());
}

TEST_F(UXHarvestControllerTest, TheTimerTicksOncePerPeriodAndSkipsAFiringThatComesTooSoon) {
    startController();
    const auto timer = controller()->harvestTimer();
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->period(), 60000);
    // -1 means that no tick has happened yet. The harvest cycle that start() runs does not count
    // as one.
    EXPECT_EQ(timer->timeSinceLastTick(), -1);
    EXPECT_TRUE(logged("HarvestTimer: starting with a period of 60000 ms"));

    advanceAndRun(60);
    ASSERT_TRUE(waitForLog("Harvest: executed"));
    // The tick runs on another thread. The clock must not move until the tick has noted its time,
    // or the gaps measured below would start from the wrong moment.
    ASSERT_TRUE(waitFor([&] { return timer->timeSinceLastTick() == 0; }));
    // At 59.99 s the last tick is 59990 ms old, short of the 60000 ms period, so the firing made
    // by hand is skipped. The count of 1 also shows that the cycle run by start() does not log
    // this line.
    advanceAndRun(59.99);
    timer->harvest();
    ASSERT_TRUE(waitForLog("HarvestTimer: Tick is too soon. Skipping."));
    EXPECT_EQ(loggedCount("Harvest: executed"), 1);
    advanceAndRun(0.01);   // the timer's own firing, a full period after the last tick began
    ASSERT_TRUE(waitForLog("Harvest: executed", 2));
    // The skipped firing did not push the schedule back: the timer's own firing, at 59.99 + 0.01 =
    // 60 s, ran and added no second "too soon" line.
    EXPECT_EQ(loggedCount("HarvestTimer: Tick is too soon. Skipping."), 1);

    // Starting twice and stopping twice are harmless: the extra call logs a line and changes
    // nothing.
    timer->start();
    EXPECT_TRUE(logged("HarvestTimer: Attempting to start while already running."));
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    timer->stop();
    EXPECT_TRUE(logged("HarvestTimer: attempting to stop when not running."));
}

TEST_F(UXHarvestControllerTest, ATickThatRaisesIsLoggedAndTheTimerGoesOn) {
    startController();
    const auto timer = controller()->harvestTimer();
    // changeState() sets the number without asking the transition table, which is how the
    // harvester can be given a state that transition() would refuse.
    controller()->harvester()->changeState(99);   // a state outside the table: execute raises
    advanceAndRun(60);
    ASSERT_TRUE(waitForLog("Harvest tick threw an exception"));
    // The exception handler's line follows the timer's on the tick's thread.
    EXPECT_TRUE(waitFor([] {
        const auto lines = UXLogger::recentLines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("IllegalStateException") != std::string::npos && l.find("tick") != std::string::npos;
        });
    }));
    ASSERT_TRUE(waitFor([&] { return timer->timeSinceLastTick() == 0; }));   // the tick still counts
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(UXHarvestControllerTest, TheStoredReportPeriodTakesOverAfterTheFirstTick) {
    // Below 1 ms the timer stops for good.
    const struct {
        int seconds;
        bool running;
    } cases[] = {{30, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto stored = UXHarvesterConfiguration::defaultHarvesterConfiguration()->asDictionary();
        stored.set("data_report_period", c.seconds);
        storeConfiguration(stored);
        // Lines left from the case before would satisfy the waits below at once, so each case
        // begins with an empty log.
        UXLogger::clearRecentLines();
        startController();
        const auto timer = controller()->harvestTimer();
        advanceAndRun(60);
        const std::string period = std::to_string(c.seconds * 1000);
        ASSERT_TRUE(waitForLog("Updating harvest period to " + period + "ms"));
        if (c.running) {
            ASSERT_TRUE(waitForLog("HarvestTimer: starting with a period of " + period + " ms"));
            EXPECT_TRUE(waitFor([&] { return timer->isRunning(); }));   // the line comes before the timer
            advanceAndRun(c.seconds);
            // The log was emptied for this case, so the first of the two lines comes from the tick
            // at 60 s and the second from the new 30 s period.
            EXPECT_TRUE(waitForLog("Harvest: executed", 2));
        } else {
            ASSERT_TRUE(waitForLog("HarvestTimer: Refusing to start with a period of 0 ms"));
            EXPECT_FALSE(timer->isRunning());
        }
        // Drops the controller, so the next pass builds a fresh one, which reads the configuration
        // stored for that case.
        UXHarvestController::deinitialize();
    }
}

TEST_F(UXHarvestControllerTest, RecoveryRebuildsWithTheSameConfigurationAndListeners) {
    const auto configuration = agentConfiguration();
    UXHarvestController::initialize(configuration);
    // Holding the old controller also keeps its memory in use, so the rebuilt one cannot get the
    // same address and the pointer comparison below means something.
    const auto old = controller();
    const auto kept = old->harvestAwareList();
    ASSERT_FALSE(kept.empty());   // the first harvest data's activities, registered before the harvester existed

    UXHarvestController::recovery();
    UXHarvestController::waitForHarvesterQueue();
    const auto rebuilt = controller();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, old);
    EXPECT_EQ(UXHarvestController::agentConfiguration(), configuration);
    EXPECT_EQ(rebuilt->harvester()->agentConfiguration(), configuration);
    EXPECT_EQ(rebuilt->harvester()->currentState(), UXHarvesterStateConnected);
    const auto listeners = rebuilt->harvester()->getHarvestAwareList();
    for (const auto& listener : kept)
        EXPECT_NE(std::find(listeners.begin(), listeners.end(), listener), listeners.end());

    // Stopping the controller goes further than stopping its timer: the controller and the agent
    // configuration are gone. Adding and reading remain allowed afterwards; they drop the item and
    // give an empty list.
    UXHarvestController::stop();
    EXPECT_TRUE(logged("Harvester timer stopped"));
    EXPECT_FALSE(controller());
    EXPECT_FALSE(UXHarvestController::agentConfiguration());
    UXHarvestController::addHarvestableCustomEvent(event("dropped"));
    EXPECT_TRUE(UXHarvestController::harvestableCustomEvents().empty());
}

// --- The harvest cycle against the collector

class UXHarvestCycleTest : public AgentFixture {
protected:
    void SetUp() override {
        AgentFixture::SetUp();
        writeProductKey();
    }
    // A session with this strategy (none: a session whose strategy is unset).
    void sessionWithStrategy(std::optional<int> strategy) {
        collector_.setNextSessionAnswer(
            {.sessionId = "s-cycle", .key = std::string(48, 'c'), .dataUploadStrategy = strategy.value_or(1)});
        handshake();
        if (!strategy) UedApplicationData::getInstance().setDataUploadStrategy(std::nullopt);
    }
    // Adds two items of each kind, six in all. With two, one request holding two lines can be told
    // apart from one request per item.
    static void fill() {
        UXHarvestController::addHarvestableActivity(activity("FileList", "Home"));
        UXHarvestController::addHarvestableActivity(activity("Preview", "FileList"));
        UXHarvestController::addHarvestableCustomEvent(event("upload_file"));
        UXHarvestController::addHarvestableCustomEvent(event("share"));
        UXHarvestController::addHarvestableHttpTransaction(exchange("http://a.example/1"));
        UXHarvestController::addHarvestableHttpTransaction(exchange("http://a.example/2"));
    }
    // Counts the items still in memory over the three kinds, not the rows in the cache. It needs a
    // started agent, because the harvest data is used without a null check.
    static std::size_t held() {
        const auto data = UXHarvestController::harvestData();
        return data->activityTraces()->count() + data->harvestableCustomEvents().harvestableCustomEvents().size() +
               data->harvestableHttpTransactions().harvestableHttpTransactions().size();
    }
};

TEST_F(UXHarvestCycleTest, BeforeTheFirstHandshakeEveryItemStays) {
    startAgent();
    fill();
    // True says that the cycle ran, not that anything was sent. Without a session the six items
    // stay in memory and do not go to the cache either, so nothing is lost or doubled when the
    // session comes.
    EXPECT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(held(), 6u);
    EXPECT_EQ(collector_.requestCount(kPages) + collector_.requestCount(kCustomEvents) + collector_.requestCount(kHttp), 0);
    EXPECT_EQ(UBDao().rowCount("ub_cache"), 0);
    sessionWithStrategy(1);
    EXPECT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(collector_.lines(kPages).size(), 2u);
}

TEST_F(UXHarvestCycleTest, EachStrategyAndNetworkSendsOneBatchPerKindOrStoresEverything) {
    using platform::NetworkStatus;
    // Strategy 0 sends on WiFi alone and stores otherwise. Strategy 1 sends on both kinds of
    // network, and an unset strategy behaves like 1 in the rows given for it.
    const struct {
        std::optional<int> strategy;
        NetworkStatus network;
        bool sends;
    } cases[] = {
        {0, NetworkStatus::ReachableViaWiFi, true},  {0, NetworkStatus::ReachableViaWWAN, false},
        {0, NetworkStatus::NotReachable, false},     {1, NetworkStatus::ReachableViaWWAN, true},
        {1, NetworkStatus::ReachableViaWiFi, true},  {1, NetworkStatus::NotReachable, false},
        {std::nullopt, NetworkStatus::ReachableViaWWAN, true}, {std::nullopt, NetworkStatus::NotReachable, false},
    };
    startAgent();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "strategy " << (c.strategy ? std::to_string(*c.strategy) : "none")
                                        << ", network " << static_cast<int>(c.network));
        // The case before may have left the network unreachable, and the handshake has to get
        // through before the network under test is set.
        platform::Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
        sessionWithStrategy(c.strategy);
        // Cleared only after the handshake, so neither its requests nor rows and requests of the
        // case before are counted.
        std::filesystem::remove(UXBaseDao::databasePathName());
        collector_.clear();
        // A page visit left in the cache by an earlier harvest: a sending harvest flushes it.
        UBDao().insertUBRecord(ApiManager::upUB(std::string("Earlier"), std::string("Home"), 1, 2).description());
        platform::Reachability::setNetworkStatus(c.network);
        fill();
        ASSERT_TRUE(UXHarvestController::harvestNow());
        // Holds for both outcomes: once there is a session, items leave memory whether they were
        // sent or written to the cache.
        EXPECT_EQ(held(), 0u);
        if (c.sends) {
            EXPECT_EQ(collector_.requestCount(kPages), 2);   // the batch, then the flush
            EXPECT_EQ(collector_.requestCount(kCustomEvents), 1);
            EXPECT_EQ(collector_.requestCount(kHttp), 1);
            // Two lines come from the batch and one from the flushed "Earlier" visit. The other
            // two kinds had nothing cached, so they make one request of two lines each.
            EXPECT_EQ(collector_.lines(kPages).size(), 3u);
            EXPECT_EQ(collector_.lines(kCustomEvents).size(), 2u);
            EXPECT_EQ(collector_.lines(kHttp).size(), 2u);
            // One line feed between records and none at the end: no empty line reaches the collector.
            for (const char* path : {kPages, kCustomEvents, kHttp})
                for (const auto& line : collector_.lines(path)) EXPECT_FALSE(line.empty()) << path;
            EXPECT_EQ(columns(collector_.lines(kPages)[0]).size(), 47u);
            EXPECT_EQ(UBDao().rowCount("ub_cache"), 0);
            EXPECT_EQ(CustomEventDao().rowCount("customevent_cache"), 0);
            EXPECT_EQ(HttpDao().rowCount("http_cache"), 0);
        } else {
            EXPECT_EQ(collector_.requestCount(kPages) + collector_.requestCount(kCustomEvents) +
                          collector_.requestCount(kHttp),
                      0);
            // The row inserted beforehand plus the two new activities. The other kinds started
            // with empty tables and hold just their two items.
            EXPECT_EQ(UBDao().rowCount("ub_cache"), 3);
            EXPECT_EQ(CustomEventDao().rowCount("customevent_cache"), 2);
            EXPECT_EQ(HttpDao().rowCount("http_cache"), 2);
        }
    }
}

TEST_F(UXHarvestCycleTest, AKindWithoutItemsSendsNoBatchButTheCacheIsStillFlushed) {
    startAgent();
    sessionWithStrategy(1);
    // Put straight into the cache, so this event can reach the collector only through the flush
    // and not through a batch.
    CustomEventDao().insertCustomEventRecord(
        ApiManager::upCustomEvent(std::string("cached"), nullptr, std::string("a"), std::string("b")).description());
    UXHarvestController::addHarvestableActivity(activity("FileList", "Home"));
    ASSERT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(collector_.requestCount(kPages), 1);
    EXPECT_EQ(collector_.requestCount(kHttp), 0);
    ASSERT_EQ(collector_.lines(kCustomEvents).size(), 1u);   // only the flush
    EXPECT_EQ(columns(collector_.lines(kCustomEvents)[0]).at(6), "cached");
}

TEST_F(UXHarvestCycleTest, AFailedBatchWaitsInTheCacheForTheNextFlush) {
    startAgent();
    sessionWithStrategy(1);
    UXHarvestController::addHarvestableCustomEvent(event("upload_file"));
    UXHarvestController::addHarvestableCustomEvent(event("share"));
    // Two failures are needed. The failed batch goes to the cache and the flush of the same
    // harvest tries it again; with one failure that flush would already have delivered it.
    collector_.failNextRequests(kCustomEvents, 2, 500);   // the batch and this harvest's flush
    ASSERT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(collector_.requestCount(kCustomEvents), 2);
    EXPECT_TRUE(collector_.lines(kCustomEvents).empty());
    EXPECT_EQ(CustomEventDao().rowCount("customevent_cache"), 2);
    // The failed events now exist in the cache only. Were they held in memory as well, the next
    // harvest would deliver four lines instead of two.
    EXPECT_TRUE(UXHarvestController::harvestableCustomEvents().empty());

    ASSERT_TRUE(UXHarvestController::harvestNow());
    EXPECT_EQ(collector_.lines(kCustomEvents).size(), 2u);
    EXPECT_EQ(CustomEventDao().rowCount("customevent_cache"), 0);
}

TEST_F(UXHarvestCycleTest, AnExchangeRecordedAfterItsListWasReadWaitsForTheNextHarvest) {
    startAgent();
    sessionWithStrategy(1);
    // From here on the agent's own uploads are recorded like other requests. Starting it after the
    // handshake keeps the handshake's exchange out of the list.
    UXURLConnectionTrace::start();
    UXHarvestController::addHarvestableCustomEvent(event("upload_file"));
    ASSERT_TRUE(UXHarvestController::harvestNow());
    // The custom-event batch went out before the HTTP list was read: it is in this harvest's batch.
    ASSERT_EQ(collector_.lines(kHttp).size(), 1u);
    // Column 13 of an HTTP line contains the URL, which tells which upload the record describes.
    EXPECT_NE(columns(collector_.lines(kHttp)[0]).at(13).find(kCustomEvents), std::string::npos);
    // The HTTP batch's own exchange came after: it is held, not emptied with the others.
    const auto heldNow = UXHarvestController::harvestData()->harvestableHttpTransactions().harvestableHttpTransactions();
    ASSERT_EQ(heldNow.size(), 1u);
    EXPECT_NE(heldNow[0]->url->find(kHttp), std::string::npos);
    ASSERT_TRUE(UXHarvestController::harvestNow());
    ASSERT_GE(collector_.lines(kHttp).size(), 2u);
    EXPECT_NE(columns(collector_.lines(kHttp)[1]).at(13).find(kHttp), std::string::npos);
}

// --- The URL-connection trace

class UXURLConnectionTraceTest : public AgentFixture {
protected:
    // Returns a copy of the list, so a result kept by a test does not grow with later requests and
    // has to be asked for again.
    static std::vector<std::shared_ptr<UXHarvestableHttpTransaction>> recorded() {
        return UXHarvestController::harvestData()->harvestableHttpTransactions().harvestableHttpTransactions();
    }
};

TEST_F(UXURLConnectionTraceTest, OverlappingRequestsToOneURLShareTheirRecord) {
    startAgent();
    UXURLConnectionTrace::start();
    // Completions wait until both requests were sent.
    auto queue = std::make_shared<platform::OperationQueue>("trace-completions", 0);
    std::atomic<int> completed{0};
    // Captures the local counter by reference, so the test has to wait for each completion it
    // started before it returns.
    const auto done = [&](const auto&, const auto&, const auto&) { ++completed; };
    platform::http::Request first{.url = collector_.url() + "/ping"};
    platform::http::Request second = first;
    second.method = "POST";
    second.body = platform::Data{1, 2, 3, 4, 5};
    platform::URLConnection::sendAsynchronousRequest(first, queue, done);
    platform::URLConnection::sendAsynchronousRequest(second, queue, done);
    // Two queued completions mean that both requests have been answered and neither completion has
    // run. Raising the limit to 1 then lets them run one after the other.
    ASSERT_TRUE(waitFor([&] { return queue->operationCount() == 2; }));
    queue->setMaxConcurrentOperationCount(1);
    ASSERT_TRUE(waitFor([&] { return completed == 2; }));
    const auto records = recorded();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record->url, first.url);
        // Both records carry the later request's method and its body length of 5, since the two
        // requests share one URL and so one record of request data. Each completion still adds its
        // own entry, hence two.
        EXPECT_EQ(record->httpMethod, "POST");
        EXPECT_EQ(record->httpBodyLength, "5");
        EXPECT_EQ(record->statusCode, "404");
        // The text "(null)" stands for "no error happened" and differs from an unset field, which
        // the synchronous calls below can leave.
        EXPECT_EQ(record->error, "(null)");
        EXPECT_EQ(record->responseBodyLength, std::to_string(0));
    }

    // A request without a URL text is sent and completed, and not recorded.
    platform::URLConnection::sendAsynchronousRequest(platform::http::Request{}, nullptr, done);
    ASSERT_TRUE(waitFor([&] { return completed == 3; }));
    EXPECT_EQ(recorded().size(), 2u);
}

TEST_F(UXURLConnectionTraceTest, ASynchronousCallFillsTheErrorOnlyFromAnErrorSlot) {
    startAgent();
    UXURLConnectionTrace::start();
    const platform::http::Request request{.url = collector_.url() + "/ping"};
    std::optional<platform::http::Response> response;
    // The two calls pass opposite slots: this one takes the response and no error, the next one
    // the error and no response. A field whose slot is null stays unset in the record.
    platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
    std::optional<platform::Error> error;
    platform::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    const auto records = recorded();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0]->error);
    EXPECT_EQ(records[0]->statusCode, "404");
    EXPECT_EQ(records[0]->timeoutInterval, "30");
    const auto& r = *records[0];
    const auto line = UXHttpUtil::upHttpWithUrl(r.url, r.httpBodyLength, r.httpMethod, r.timeoutInterval, r.statusCode,
                                                r.responseHeader, r.responseBodyLength, r.error, r.totalTime)
                          .description();
    // An unset error is written as "-" in column 20 of the uploaded line, so the column keeps its
    // place.
    EXPECT_EQ(columns(line).at(20), "-");
    EXPECT_EQ(records[1]->error, "(null)");
    EXPECT_FALSE(records[1]->statusCode);
}

}  // namespace
}  // namespace uxtest
