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

    // An upload that keeps the running slot: its create is refused and retried every 5 s, and it is
    // started again whenever it gives up.
    std::shared_ptr<UploadObject> keepUploading() {
        emulator().failNextRequests("/createUploadFile.action", 100000, "ServiceBusy", 500);
        busy_ = queueUpload("busy.bin", 5000);
        return busy_;
    }
    // Moves the clock once no request is under way.
    void step(double seconds) {
        for (int i = 0; i < 400 && platform::http::exchangesInFlight() > 0; ++i) runMainUntil([] { return false; }, 0.025);
        if (busy_ && busy_->state() == UploadObject::Failed) {
            hub().resumeList({busy_});
            waitFor([&] { return hub().uploadManager()->isTransfering(); }, 40);
        }
        advanceAndRun(seconds);
        runMainUntil([] { return false; }, 0.01);
    }
    bool stepUntil(const std::function<bool()>& pred, int steps = 150) {
        for (int i = 0; i < steps && !pred(); ++i) step(1);
        return pred();
    }
    bool sessionRuns() {
        return stepUntil([] { return QosCenter::instance().isQosStarted() && QosCenter::instance().hasPendingHeartbeat(); },
                         40);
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
    std::shared_ptr<UploadObject> busy_;
};

TEST_F(AccelerationTest, AnUploadOnWifiStartsASessionAndReportsItsBytesAMinuteLater) {
    keepUploading();
    ASSERT_TRUE(sessionRuns());
    EXPECT_EQ(emulator().requestCount(kCheckPath), 1);
    EXPECT_EQ(emulator().requestCount(kStartPath), 1);
    EXPECT_EQ(states(), (std::vector<int>{QosCenter::Started}));

    setCounters(4000, 9000);
    ASSERT_TRUE(stepUntil([&] { return emulator().requestCount(kHeartbeatPath) == 1; }));
    // The loop moves the clock a second at a time and may move on once more before the request
    // has left: the report came at the minute, not a step before it nor a minute later.
    const double elapsed = platform::Clock::current().now() - startedAt();
    EXPECT_GE(elapsed, 60);
    EXPECT_LT(elapsed, 64);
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
    const auto task = keepUploading();
    ASSERT_TRUE(sessionRuns());
    ASSERT_TRUE(stepUntil([&] { return states().size() == 2; }, 70));
    EXPECT_EQ(states(), (std::vector<int>{QosCenter::Started, QosCenter::Expired}));
    EXPECT_FALSE(QosCenter::instance().hasPendingHeartbeat());

    hub().pauseList({task});
    ASSERT_TRUE(waitFor([&] { return !hub().uploadManager()->isTransfering(); }));
    for (int i = 0; i < 3; ++i) step(60);
    EXPECT_EQ(emulator().requestCount(kHeartbeatPath), 1);
    EXPECT_EQ(emulator().requestCount(kStopPath), 0);
    // The next start of a transfer asks again.
    hub().resumeList({task});
    EXPECT_TRUE(stepUntil([&] { return emulator().requestCount(kCheckPath) == 2; }, 20));
}

TEST_F(AccelerationTest, ATickWithNothingTransferringStopsWithTheFinalBytesNeverNegative) {
    setCounters(4294967000u, 5000);   // the Wi-Fi counter is about to wrap
    const auto task = keepUploading();
    ASSERT_TRUE(sessionRuns());
    hub().pauseList({task});
    ASSERT_TRUE(waitFor([&] { return !hub().uploadManager()->isTransfering(); }));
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
