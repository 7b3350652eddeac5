#include "platform/net/reachability.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "support/hang_guard.h"

using platform::NetworkStatus;
using platform::Notification;
using platform::NotificationCenter;
using platform::Reachability;
using platform::RunLoop;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reachability::reset();
        token_ = NotificationCenter::defaultCenter().observe(
            platform::kNetworkReachabilityChangedNotification, nullptr, [this](const Notification& n) {
                EXPECT_TRUE(RunLoop::isMainThread());
                EXPECT_EQ(n.object, nullptr);
                ++posts_;
            });
    }
    void TearDown() override {
        token_.reset();
        Reachability::reset();
    }
    int posts_ = 0;

private:
    std::shared_ptr<NotificationCenter::Token> token_;
};

int status(const Reachability& r) { return static_cast<int>(r.currentStatus()); }

}  // namespace

TEST_F(ReachabilityTest, AnswersFollowTheProcessState) {
    const auto host = Reachability::forHostName("cloud.example.com");
    const auto internet = Reachability::forInternetConnection();
    const auto localWiFi = Reachability::forLocalWiFi();
    EXPECT_EQ(Reachability::networkStatus(), NetworkStatus::ReachableViaWiFi);   // the default
    struct Case {
        NetworkStatus state;
        int host, internet, localWiFi;
    };
    for (const auto& c : {Case{NetworkStatus::ReachableViaWiFi, 1, 1, 1}, Case{NetworkStatus::ReachableViaWWAN, 2, 2, 0},
                          Case{NetworkStatus::NotReachable, 0, 0, 0}}) {
        Reachability::setNetworkStatus(c.state);
        EXPECT_EQ(status(host), c.host);
        EXPECT_EQ(status(internet), c.internet);
        EXPECT_EQ(status(localWiFi), c.localWiFi);
    }
}

TEST_F(ReachabilityTest, EachChangePostsOnceOnMain) {
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);   // no change
    EXPECT_EQ(posts_, 0);
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(posts_, 1);   // set on main: posted at once

    std::thread([] { Reachability::setNetworkStatus(NetworkStatus::NotReachable); }).join();
    EXPECT_EQ(Reachability::forInternetConnection().currentStatus(), NetworkStatus::NotReachable);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return posts_ == 2; }, testsupport::kHangLimitSeconds));
}

TEST_F(ReachabilityTest, HostAnswerOverridesTheStateForThatHostOnly) {
    Reachability::setHostStatus("Cloud.Example.com", NetworkStatus::NotReachable);
    EXPECT_EQ(posts_, 1);
    EXPECT_EQ(status(Reachability::forHostName("cloud.example.COM")), 0);
    EXPECT_EQ(status(Reachability::forHostName("other.example.com")), 1);
    EXPECT_EQ(status(Reachability::forInternetConnection()), 1);

    Reachability::setHostStatus("cloud.example.com", NetworkStatus::NotReachable);   // unchanged
    EXPECT_EQ(posts_, 1);
    Reachability::setHostStatus("cloud.example.com", std::nullopt);
    EXPECT_EQ(posts_, 2);
    EXPECT_EQ(status(Reachability::forHostName("cloud.example.com")), 1);
}

TEST_F(ReachabilityTest, RadioTechnologyIsReportedOnlyOnMobileData) {
    Reachability::setRadioAccessTechnology("LTE");
    EXPECT_EQ(Reachability::radioAccessTechnology(), std::nullopt);   // Wi-Fi
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(Reachability::radioAccessTechnology(), "LTE");
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    EXPECT_EQ(Reachability::radioAccessTechnology(), std::nullopt);
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    Reachability::setRadioAccessTechnology(std::nullopt);
    EXPECT_EQ(Reachability::radioAccessTechnology(), std::nullopt);
    Reachability::setRadioAccessTechnology("WCDMA");
    Reachability::reset();
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(Reachability::radioAccessTechnology(), std::nullopt);   // reset forgets it
    RunLoop::main().runUntilIdle();
}
