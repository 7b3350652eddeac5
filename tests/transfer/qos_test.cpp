// The acceleration session against the emulator on the manual clock, with the hub's real upload
// queue: the interface counters come from a fixed list the test moves on.
#include "hub_support.h"

#include <mutex>
#include <thread>

#include "platform/net/interfaces.h"
#include "transfer/hub/QosCenter.h"

namespace hubtest {
namespace {

constexpr const char* kCheckPath = "/qos/checkQosAbility.action";
constexpr const char* kStartPath = "/qos/startQos.action";
constexpr const char* kHeartbeatPath = "/qos/heartbeatQos.action";
constexpr const char* kStopPath = "/qos/stopQos.action";

class AccelerationTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        QosCenter::setTransferringProbe([this] {
            std::lock_guard lock(mutex_);
            return transferring_;
        });
        platform::NetworkInterfaces::setProvider([this] {
            std::lock_guard lock(mutex_);
            return std::optional<std::vector<platform::NetworkInterface>>(
                {{.name = "lo0", .up = true, .running = true, .hasStatistics = true, .bytesReceived = 99, .bytesSent = 99},
                 {.name = "en0", .up = true, .running = true, .hasStatistics = true, .bytesReceived = received_,
                  .bytesSent = sent_}});
        });
        token_ = platform::NotificationCenter::defaultCenter().observe(
            UMDidQosStateChangedNotification, nullptr, [this](const platform::Notification& note) {
                std::lock_guard lock(mutex_);
                states_.push_back(static_cast<int>(note.userInfo.at(UMQosStateKey).toInt()));
                if (states_.back() == QosCenter::Started) startedAt_ = platform::Clock::current().now();
            });
        emulator().setNextQosSn(77);
    }
    void TearDown() override {
        emulator().failNextRequests("/createUploadFile.action", 0, {});
        HubFixture::TearDown();
        QosCenter::setTransferringProbe({});
        token_.reset();
        platform::NetworkInterfaces::setProvider({});
    }

    void setCounters(std::uint32_t sent, std::uint32_t received) {
        std::lock_guard lock(mutex_);
        sent_ = sent;
        received_ = received;
    }
    std::vector<int> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    double startedAt() {
        std::lock_guard lock(mutex_);
        return startedAt_;
    }

    // Whether anything transfers, as the session's ticks see it.
    void setTransferring(bool on) {
        std::lock_guard lock(mutex_);
        transferring_ = on;
    }
    // A transfer beginning: it calls start, as the queues' tasks do.
    void beginTransfer() {
        setTransferring(true);
        QosCenter::instance().start();
    }
    // Moves the clock once no request is under way; a tick that falls due has run on return, and
    // what it sent has been answered.
    bool step(double seconds) {
        const auto settled = testsupport::letWorkEnd([this](double by) { advanceAndRun(by); }, seconds, seconds);
        EXPECT_TRUE(settled);
        return settled;
    }
    bool stepUntil(const std::function<bool()>& pred, int steps = 150) {
        for (int i = 0; i < steps && !pred(); ++i)
            if (!step(1)) return false;
        return pred();
    }
    ::testing::AssertionResult sessionRuns() {
        auto& qos = QosCenter::instance();
        if (stepUntil([&] { return qos.isQosStarted() && qos.hasPendingHeartbeat(); }, 40))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "no session: state " << qos.curState() << ", pending tick " << qos.hasPendingHeartbeat()
               << ", checks " << emulator().requestCount(kCheckPath) << ", starts "
               << emulator().requestCount(kStartPath);
    }
    std::string param(const char* path, const char* name) {
        const auto request = emulator().lastRequest(path);
        return request ? request->param(name).value_or("(none)") : "(no request)";
    }

private:
    std::mutex mutex_;
    std::uint32_t sent_ = 1000;
    std::uint32_t received_ = 5000;
    std::vector<int> states_;
    double startedAt_ = 0;
    std::shared_ptr<platform::NotificationCenter::Token> token_;
    bool transferring_ = false;
};

TEST_F(AccelerationTest, AnUploadOnWifiStartsASessionAndReportsItsBytesAMinuteLater) {
    // The upload's create is refused and retried: its start asks for the session, and the ticks
    // see a transfer going on whatever the upload does meanwhile.
    setTransferring(true);
    emulator().failNextRequests("/createUploadFile.action", 100000, "ServiceBusy", 500);
    queueUpload("busy.bin", 5000);
    ASSERT_TRUE(sessionRuns());
    EXPECT_EQ(emulator().requestCount(kCheckPath), 1);
    EXPECT_EQ(emulator().requestCount(kStartPath), 1);
    EXPECT_EQ(states(), (std::vector<int>{QosCenter::Started}));

    setCounters(4000, 9000);
    // The tick that sends the report has run when the step that reaches it returns.
    ASSERT_TRUE(stepUntil([&] {
        return !QosCenter::instance().hasPendingHeartbeat() || emulator().requestCount(kHeartbeatPath) > 0;
    }));
    const double elapsed = platform::Clock::current().now() - startedAt();
    EXPECT_GE(elapsed, 60);
    EXPECT_LT(elapsed, 62);
    ASSERT_TRUE(runMainUntil([&] { return emulator().requestCount(kHeartbeatPath) == 1; }));
    EXPECT_EQ(param(kHeartbeatPath, "qosSn"), "77");
    EXPECT_EQ(param(kHeartbeatPath, "uploadFlow"), "3000");
    EXPECT_EQ(param(kHeartbeatPath, "downloadFlow"), "4000");
    // The next report counts from the acknowledged one.
    setCounters(4500, 9100);
    ASSERT_TRUE(stepUntil([&] { return emulator().requestCount(kHeartbeatPath) == 2; }, 70));
    EXPECT_EQ(param(kHeartbeatPath, "uploadFlow"), "500");
    EXPECT_EQ(param(kHeartbeatPath, "downloadFlow"), "100");
    EXPECT_EQ(emulator().requestCount(kCheckPath), 1);   // start while the session runs: nothing
}

TEST_F(AccelerationTest, AHeartbeatAnsweredNotInQosExpiresTheSessionForGood) {
    emulator().failNextRequests(kHeartbeatPath, 1, "notInQos");
    beginTransfer();
    ASSERT_TRUE(sessionRuns());
    ASSERT_TRUE(stepUntil([&] { return states().size() == 2; }, 70));
    EXPECT_EQ(states(), (std::vector<int>{QosCenter::Started, QosCenter::Expired}));
    EXPECT_FALSE(QosCenter::instance().hasPendingHeartbeat());

    setTransferring(false);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(step(60));
    EXPECT_EQ(emulator().requestCount(kHeartbeatPath), 1);
    EXPECT_EQ(emulator().requestCount(kStopPath), 0);
    // The next start of a transfer asks again.
    beginTransfer();
    EXPECT_TRUE(stepUntil([&] { return emulator().requestCount(kCheckPath) == 2; }, 20));
}

TEST_F(AccelerationTest, ATickWithNothingTransferringStopsWithTheFinalBytesNeverNegative) {
    setCounters(4294967000u, 5000);   // the Wi-Fi counter is about to wrap
    beginTransfer();
    ASSERT_TRUE(sessionRuns());
    setTransferring(false);
    setCounters(500, 7500);
    ASSERT_TRUE(stepUntil([&] { return emulator().requestCount(kStopPath) == 1; }, 70));
    EXPECT_EQ(emulator().requestCount(kHeartbeatPath), 0);
    EXPECT_EQ(param(kStopPath, "qosSn"), "77");
    EXPECT_EQ(param(kStopPath, "uploadFlow"), "500");   // counted from zero after the wrap
    EXPECT_EQ(param(kStopPath, "downloadFlow"), "2500");
    ASSERT_TRUE(runMainUntil([&] { return states().size() == 2; }));
    EXPECT_EQ(states(), (std::vector<int>{QosCenter::Started, QosCenter::Off}));
}

TEST_F(AccelerationTest, StartSendsNothingOnMobileDataAndOneCheckForManyCallers) {
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN));
    QosCenter::instance().start();
    settle();
    EXPECT_EQ(emulator().requestCount(kCheckPath), 0);
    EXPECT_TRUE(states().empty());

    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) callers.emplace_back([] { QosCenter::instance().start(); });
    for (auto& caller : callers) caller.join();
    ASSERT_TRUE(waitFor([&] { return states().size() == 1; }));
    settle();
    EXPECT_EQ(emulator().requestCount(kCheckPath), 1);
    EXPECT_EQ(emulator().requestCount(kStartPath), 1);
}

}  // namespace
}  // namespace hubtest
