// The traffic report: first after the first sign-in, then 60 s after each reply; the counters'
// wrap, the sums sent, bytes counted while a report is under way, the background, a failed reply.
#include <optional>

#include <gtest/gtest.h>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "report_fixture.h"

namespace reporttest {
namespace {

constexpr const char* kTrafficPath = "/dataflowReport.action";

class TrafficReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        setCounters(1000, 2000, 300, 400);
        report_.emplace();   // the counter starts from these readings
        report().start();
    }
    void TearDown() override {
        report_.reset();
        ReportFixture::TearDown();
    }

    DataFlowReport& report() { return *report_; }

    void postSignIn() {
        CARespUserInfo user;
        user.loginName = "demo";
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, &user);
    }

    bool reportsReach(std::size_t count) {
        return eventually([&] { return emulator().dataflowReports().size() >= count && !report().isReportInFlight(); });
    }

    std::optional<DataFlowReport> report_;
};

TEST_F(TrafficReportTest, FirstReportFollowsTheFirstSignInAndTheNextASuccessfulReplyBy60Seconds) {
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, nullptr);   // no user
    EXPECT_FALSE(report().isReportInFlight());
    setCounters(1500, 2600, 310, 470);
    postSignIn();
    ASSERT_TRUE(reportsReach(1));
    auto rows = emulator().dataflowReports();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].uploadBytes, 500 + 10);     // Wi-Fi sent plus cellular sent
    EXPECT_EQ(rows[0].downloadBytes, 600 + 70);   // the received pair
    EXPECT_TRUE(report().hasTimer());

    postSignIn();   // a later sign-in sends nothing of its own
    clock().advance(59);
    EXPECT_EQ(emulator().requestCount(kTrafficPath), 1);
    setCounters(1600, 2600, 310, 470);
    clock().advance(1);
    ASSERT_TRUE(reportsReach(2));
    rows = emulator().dataflowReports();
    EXPECT_EQ(rows[1].uploadBytes, 100);   // only what came after the acknowledged report
    EXPECT_EQ(rows[1].downloadBytes, 0);
}

TEST_F(TrafficReportTest, ACounterWrappingAtTwoToThe32AddsOnlyTheBytesMoved) {
    setCounters(4294967290u, 0, 0, 0);
    report_.emplace();
    setCounters(10, 0, 0, 0);
    const auto counters = report().counter().getDataCounters();
    ASSERT_TRUE(counters);
    EXPECT_EQ((*counters)[0], 16u);
}

TEST_F(TrafficReportTest, BytesCountedWhileAReportIsUnderWayGoWithTheNext) {
    emulator().holdAnswers(kTrafficPath, true);
    setCounters(1100, 2000, 300, 400);
    postSignIn();
    ASSERT_TRUE(eventually([&] { return emulator().heldRequests(kTrafficPath).size() == 1; }));
    report().report();   // one at a time
    setCounters(1150, 2000, 300, 400);   // 50 more while the report is under way
    ASSERT_TRUE(report().counter().getDataCounters());
    emulator().holdAnswers(kTrafficPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(emulator().dataflowReports()[0].uploadBytes, 100);
    clock().advance(60);
    ASSERT_TRUE(reportsReach(2));
    EXPECT_EQ(emulator().dataflowReports()[1].uploadBytes, 50);
}

TEST_F(TrafficReportTest, AReportInTheBackgroundCarriesFileCountsOnly) {
    setCounters(1200, 2000, 300, 400);
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationDidEnterBackgroundNotification);
    setCounters(9000, 9000, 9000, 9000);   // moved in the background: not counted
    report().addUploadFileCount(2);
    postSignIn();
    EXPECT_FALSE(report().sentDataCounters());
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(emulator().dataflowReports()[0].uploadFiles, 2);
    EXPECT_EQ(report().uploadFileCount(), 0);
    // Back in the foreground the bytes of before the background are still there.
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillEnterForegroundNotification);
    setCounters(9010, 9000, 9000, 9000);
    const auto counters = report().counter().getDataCounters();
    ASSERT_TRUE(counters);
    EXPECT_EQ((*counters)[0], 200u + 10u);
}

TEST_F(TrafficReportTest, AFailedReplyEndsOnlyThatReport) {
    emulator().failNextRequests(kTrafficPath, 1, "ServerBusy", 500);
    setCounters(1100, 2000, 300, 400);
    postSignIn();
    ASSERT_TRUE(eventually([&] { return emulator().requestCount(kTrafficPath) == 1 && !report().isReportInFlight(); }));
    EXPECT_TRUE(report().hasTimer());
    clock().advance(60);
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(emulator().dataflowReports()[0].uploadBytes, 100);   // nothing was taken off by the failure
}

}  // namespace
}  // namespace reporttest
