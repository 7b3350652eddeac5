/*
 * Drives a network manager through simulated reachability and a clock moved by hand, and counts
 * the changes it announces. A check hands its answer to the main loop, so the tests alter the
 * state, run that loop until the manager has settled, and then compare status and count.
 * Reachability, the bundle path, the page maker and the interface provider are shared by the whole
 * process, so tests that alter them reset or restore them. The last two tests need no manager and
 * check Util directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/view_controller.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/interfaces.h"
#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::NetworkStatus;
using platform::Reachability;

// Each test's manager announces on a centre of the test's own: the process's manager, which other
// suites may have started, hears the same reachability changes and announces them too.
class NetWorkManagerTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // After a reset the network counts as reachable over Wi-Fi, status 1, which is the
        // starting state of tests that set nothing else.
        Reachability::reset();
        // The observation lasts as long as the token is held, so the result must be kept in the
        // member.
        changeToken_ = announced_.observe(
            kNetworkStatusChangeNotification, nullptr, [this](const platform::Notification& note) {
                EXPECT_TRUE(platform::RunLoop::isMainThread());
                EXPECT_EQ(note.object, nullptr);
                EXPECT_TRUE(note.userInfo.empty());
                ++changes_;
            });
    }
    void TearDown() override {
        // The observer and the manager go first, then the main loop runs whatever they left
        // queued. Reachability is reset last, when this test's manager can no longer react to it.
        changeToken_.reset();
        manager_.reset();
        platform::RunLoop::main().runUntilIdle();
        Reachability::reset();
        ClockFixture::TearDown();
    }

    // The manager gets a plain pointer to the centre, which therefore has to outlive it.
    std::shared_ptr<NetWorkManager> makeManager() { return NetWorkManager::create(&announced_); }
    // A started manager whose first test has completed.
    void startManager() {
        // Replaces a manager the test may already hold. Both flags are awaited, because a manager
        // still in its first test would treat the next result as the first one and not announce
        // it.
        manager_ = makeManager();
        ASSERT_TRUE(testsupport::runMainUntil([&] { return !manager_->isStartChange() && !manager_->isChecking(); }));
    }
    // Sets the network state and lets the manager see the change.
    void setNetwork(NetworkStatus status) {
        Reachability::setNetworkStatus(status);
        // Waits for the status as well as the end of checking: the checking flag alone could be
        // clear before the new check has begun.
        ASSERT_TRUE(testsupport::runMainUntil([&] {
            return manager_->networkStatus() == static_cast<std::int32_t>(status) && !manager_->isChecking();
        }));
    }

    // Declared before the manager and the token, so it is destroyed after both.
    platform::NotificationCenter announced_;
    std::shared_ptr<NetWorkManager> manager_;
    std::shared_ptr<platform::NotificationCenter::Token> changeToken_;
    // A plain counter is enough because the observer runs on the main thread, which it also
    // verifies.
    int changes_ = 0;
};

TEST_F(NetWorkManagerTest, FirstResultIsNotAnnounced) {
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    // The main loop has not run yet, so the first test cannot have completed. Status 0 here is the
    // initial value, and isStartChange is what tells it from a measured "not reachable", which is
    // 0 too.
    manager_ = makeManager();
    EXPECT_TRUE(manager_->isStartChange());
    EXPECT_EQ(manager_->networkStatus(), 0);
    startManager();
    EXPECT_EQ(manager_->networkStatus(), 0);
    EXPECT_EQ(manager_->preNetworkStatus(), 0);
    EXPECT_TRUE(manager_->isAutoCounting());
    EXPECT_EQ(changes_, 0);
}

TEST_F(NetWorkManagerTest, RetestsEveryThirtySecondsWhileDown) {
    constexpr std::int64_t kThirtySeconds = 30'000'000'000;
    // A missing deadline reads as 0, so the wait for a later deadline further down cannot succeed
    // until the next retest is really scheduled.
    const auto retestDue = [&] { return manager_->retestDeadline().value_or(0); };
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    startManager();
    ASSERT_TRUE(manager_->isAutoCounting());
    std::int64_t due = retestDue();
    EXPECT_EQ(due, clock().monotonicNanos() + kThirtySeconds);

    // Each round stops just short of the deadline and then crosses it: 29.9 s changes nothing, and
    // the further 0.1 s makes exactly 30. With a start at T the deadlines are T+30, T+60, T+90 and
    // T+120.
    for (int round = 0; round < 3; ++round) {
        clock().advance(29.9);
        EXPECT_EQ(retestDue(), due) << "retested early in round " << round;
        EXPECT_FALSE(manager_->isChecking());
        clock().advance(0.1);
        // The retest ran, found the network still down and scheduled the next one.
        ASSERT_TRUE(testsupport::runMainUntil(
            [&] { return manager_->isAutoCounting() && !manager_->isChecking() && retestDue() > due; }));
        // The new interval counts from the moment of the retest, so the deadlines do not drift.
        EXPECT_EQ(retestDue(), due + kThirtySeconds);
        EXPECT_EQ(manager_->networkStatus(), 0);
        due = retestDue();
    }
    // Retests that find the network still down announce nothing.
    EXPECT_EQ(changes_, 0);

    // The network comes back without a reachability notice: the next retest finds it.
    Reachability::reset();
    // The last round left the clock one full interval before the pending deadline, so 30 s reaches
    // it.
    clock().advance(30);
    ASSERT_TRUE(testsupport::runMainUntil([&] { return manager_->networkStatus() == 1 && !manager_->isChecking(); }));
    EXPECT_EQ(changes_, 1);
    EXPECT_FALSE(manager_->isAutoCounting());

    // Up again: the retests stop.
    advanceAndRun(120);
    // The 120 s just passed would have held four retests if the timer were still running.
    EXPECT_FALSE(manager_->isAutoCounting());
    EXPECT_FALSE(manager_->isChecking());
    EXPECT_EQ(changes_, 1);
}

// Goes from status 1 to 2, then 0, then 1, with one announcement for each step. The retests start
// while the network is down.
TEST_F(NetWorkManagerTest, EveryChangeIsAnnouncedOnce) {
    startManager();
    EXPECT_EQ(manager_->networkStatus(), 1);
    setNetwork(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(changes_, 1);
    setNetwork(NetworkStatus::NotReachable);
    EXPECT_EQ(changes_, 2);
    EXPECT_TRUE(manager_->isAutoCounting());
    setNetwork(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(changes_, 3);
    // The previous status has caught up with the current one; it is not the 0 that came before.
    EXPECT_EQ(manager_->preNetworkStatus(), 1);

    // A test that finds what was announced posts nothing.
    manager_->checkReachable();
    ASSERT_TRUE(testsupport::runMainUntil([&] { return !manager_->isChecking(); }));
    EXPECT_EQ(changes_, 3);
}

// A change told while a check is under way, after that check read the state, is checked again: the
// check's answer gives the state before the change, and the change is seen all the same.
TEST_F(NetWorkManagerTest, AChangeToldWhileACheckIsUnderWayIsCheckedAgain) {
    startManager();
    manager_->checkReachable();
    // The check has read Wi-Fi and its answer waits for the main loop, which this thread holds.
    ASSERT_TRUE(testsupport::pollUntil([] { return platform::DispatchQueue::busyQueues().empty(); }));
    // Makes sure the change below really falls inside the check; if the answer had already been
    // handled, the test would prove nothing.
    ASSERT_TRUE(manager_->isChecking());
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);   // told on this thread at once
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        return manager_->networkStatus() == static_cast<std::int32_t>(NetworkStatus::ReachableViaWWAN) &&
               !manager_->isChecking();
    }));
    // The outdated answer equals the known status 1 and is not announced, so the one announcement
    // belongs to the second check.
    EXPECT_EQ(changes_, 1);
}

TEST_F(NetWorkManagerTest, BlocksGetTheStatusAfterTheUpdate) {
    startManager();
    Reachability::reset();
    // The state is set for the manager's own host, so the checks have to ask about that host to
    // see status 2.
    Reachability::setHostStatus(manager_->hostName(), NetworkStatus::ReachableViaWWAN);
    std::vector<std::int32_t> seen;
    manager_->checkReachable();
    for (int i = 0; i < 2; ++i) {
        // A call with a block starts a test also while one runs.
        manager_->checkReachable([&](std::int32_t status) {
            EXPECT_TRUE(platform::RunLoop::isMainThread());
            // The manager's status must already be updated when a block runs.
            EXPECT_EQ(manager_->networkStatus(), status);
            seen.push_back(status);
        });
    }
    // The blocks write to a local vector, so the test has to wait for both before it ends.
    ASSERT_TRUE(testsupport::runMainUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 2}));
    // Three checks ran, but the status went from 1 to 2 once; the later answers found nothing new.
    EXPECT_EQ(changes_, 1);
}

TEST_F(NetWorkManagerTest, TestsTheConfiguredServiceHost) {
    const TemporarySandbox sandbox;
    // The bundle path is kept because it is changed for the whole process below.
    const std::string saved = platform::Bundle::main().bundlePath();
    const std::string folder = platform::fs::join(sandbox.home(), "bundle");
    platform::fs::createDirectory(folder);
    platform::plist::writeFile(
        platform::fs::join(folder, "Info.plist"),
        platform::Value(platform::Dictionary{
            {"Config_Distribution", platform::Dictionary{{"ServerUrl", "https://user@Cloud.Example.org:8443/api"}}}}));
    // The replaced path covers just the creation of the manager, which is when it reads its host
    // name. The path is put back before the first assertion that could end the test.
    platform::Bundle::setMainPath(folder);
    manager_ = makeManager();
    platform::Bundle::setMainPath(saved);

    EXPECT_EQ(manager_->hostName(), "cloud.example.org");   // host names are read in lower case
    ASSERT_TRUE(testsupport::runMainUntil([&] { return !manager_->isStartChange() && !manager_->isChecking(); }));
    // This one host goes down, so a fall from 1 to 0 shows that the manager tests the configured
    // host.
    Reachability::setHostStatus("cloud.example.org", NetworkStatus::NotReachable);
    ASSERT_TRUE(testsupport::runMainUntil([&] { return manager_->networkStatus() == 0 && !manager_->isChecking(); }));
    EXPECT_EQ(changes_, 1);
}

TEST_F(NetWorkManagerTest, ErrorPageIsTheBundledPageOfTheInstalledMaker) {
    startManager();
    // Without a maker there is no page, and callers get null.
    NetWorkManager::setLocalPageMaker(nullptr);
    EXPECT_EQ(manager_->getNetWorkErrorViewController(), nullptr);
    std::string title, path;
    NetWorkManager::setLocalPageMaker([&](const std::string& t, const std::string& p) {
        title = t;
        path = p;
        return std::make_shared<platform::ui::ViewController>();
    });
    EXPECT_NE(manager_->getNetWorkErrorViewController(), nullptr);
    // The maker refers to this test's local strings and is held statically, so it has to be
    // removed before they go out of scope.
    NetWorkManager::setLocalPageMaker(nullptr);
    EXPECT_EQ(title, "网络无法连接");
    EXPECT_EQ(platform::fs::lastComponent(path), "NetWorkError.html");
    EXPECT_TRUE(platform::fs::exists(path));
}

TEST(UtilNetwork, InternetStatusFollowsTheNetwork) {
    Reachability::reset();
    EXPECT_EQ(Util::checkCurNetwork(), 1);
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(Util::checkCurNetwork(), 2);
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    EXPECT_EQ(Util::checkCurNetwork(), 0);
    // Leaves the state as later tests expect it, since this test has no fixture to do so.
    Reachability::reset();
}

TEST(UtilNetwork, CountersSumWiFiAndMobileInterfaces) {
    const auto entry = [](const char* name, std::uint32_t sent, std::uint32_t received) {
        platform::NetworkInterface interface;
        interface.name = name;
        interface.up = interface.running = interface.hasStatistics = true;
        interface.bytesSent = sent;
        interface.bytesReceived = received;
        return interface;
    };
    platform::NetworkInterfaces::setProvider([&] {
        return std::optional<std::vector<platform::NetworkInterface>>({
            entry("lo0", 1000, 1000),
            entry("en0", 10, 0xFFFFFFF0u),
            entry("en1", 5, 0x20),
            entry("pdp_ip0", 100, 200),
            entry("pdp_ip1", 1, 2),
            entry("utun0", 7, 7),
        });
    });
    // The order is Wi-Fi sent and received, then mobile sent and received: 10+5=15,
    // 0xFFFFFFF0+0x20 cut to 32 bits is 0x10, 100+1=101, 200+2=202. "lo0" and "utun0" are left
    // out.
    EXPECT_EQ(Util::getDataCounters(), (std::array<std::uint32_t, 4>{15, 0x10, 101, 202}));   // wraps at 2^32

    platform::NetworkInterfaces::setProvider([] { return std::optional<std::vector<platform::NetworkInterface>>(); });
    // When the interfaces cannot be listed, all four sums are 0.
    EXPECT_EQ(Util::getDataCounters(), (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
    // An empty provider takes the test's own out again, as the setting outlives the test.
    platform::NetworkInterfaces::setProvider({});
}

}  // namespace
