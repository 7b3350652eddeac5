// The JSON user-action report: the collector's limits, the centre's timers on the manual clock,
// the keys the service receives, sign-out, a failed send, and the reporters' records.
#include <gtest/gtest.h>

#include <optional>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "report/ActionReporters.h"
#include "report_fixture.h"

namespace reporttest {
namespace {

constexpr const char* kJsonReportPath = "/v2Report/userActionReport.action";

// A collector and a centre of the test's own, as the app has one of each.
class JsonReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        collector_.emplace();
        center_.emplace(*collector_);
    }
    void TearDown() override {
        center_.reset();
        collector_.reset();
        ReportFixture::TearDown();
    }

    UserActionReportManager& collector() { return *collector_; }
    UserActionReportCenter& center() { return *center_; }
    void endCenter() { center_.reset(); }

    std::vector<std::string> pendingKeys() {
        ActionDataQueue::instance().drain();
        std::vector<std::string> keys;
        for (const auto& action : collector().pendingActions()) keys.push_back(action->actionKey);
        return keys;
    }

    std::shared_ptr<UAActionObject> onlyPending(const std::string& key) {
        ActionDataQueue::instance().drain();
        for (const auto& action : collector().pendingActions())
            if (action->actionKey == key) return action;
        return nullptr;
    }

private:
    std::optional<UserActionReportManager> collector_;
    std::optional<UserActionReportCenter> center_;
};

TEST_F(JsonReportTest, WithoutAReplyTheHundredAndFirstSpeedSampleIsRefused) {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(collector().addUploadFlowInfo(std::make_shared<UAUploadFlowInfo>())) << i;
    EXPECT_FALSE(collector().addUploadFlowInfo(std::make_shared<UAUploadFlowInfo>()));
    EXPECT_FALSE(collector().addDownloadFlowInfo(std::make_shared<UADownloadFlowInfo>()));   // one limit for both
    EXPECT_TRUE(collector().addDownloadFileErrorInfo(std::make_shared<UADownloadFileErrorInfo>()));   // another limit
    EXPECT_EQ(pendingKeys().size(), 101u);

    bool answered = false;
    collector().report([&](std::shared_ptr<CARespUserAction>, const CloudAPIError& error) {
        EXPECT_EQ(error.code, 0);
        answered = true;
    });
    ASSERT_TRUE(eventually([&] { return answered; }));
    // The next report counts again, now against the service's limit (100 speed samples, 50 errors).
    EXPECT_TRUE(collector().addUploadFlowInfo(std::make_shared<UAUploadFlowInfo>()));
    ASSERT_TRUE(eventually([&] { return collector().curRespUserAction() != nullptr; }));
    EXPECT_EQ(collector().curRespUserAction()->transferErrorDataLimit, 50);
    // Records without a record object or key are refused; a keyed action needs a time.
    EXPECT_FALSE(collector().addActionReport(std::shared_ptr<UAJsonModel>(), std::nullopt, "uploadFile"));
    EXPECT_FALSE(collector().addActionReport(std::make_shared<UARenameAlbum>(), std::nullopt, ""));
    EXPECT_FALSE(collector().addActionReport(std::nullopt, "ClickCloudAlbumActivity"));
}

TEST_F(JsonReportTest, AReplyMovesTheNextTimers) {
    emu::Emulator::ReportSettings settings;
    settings.dataReportingInterval = 120;
    settings.speedSampleInterval = 10;
    ASSERT_TRUE(emulator().setReportSettings(settings));
    center().start();
    ASSERT_TRUE(center().isStarted());
    EXPECT_NEAR(*center().reportTimerDeadline() / 1e9 - monotonicSeconds(), 600, 0.01);
    EXPECT_NEAR(*center().speedSampleTimerDeadline() / 1e9 - monotonicSeconds(), 30, 0.01);
    center().loginCloudMainListReport()->loginCloudMainList();
    ActionDataQueue::instance().drain();

    clock().advance(600);   // the report; its reply arrives after the next timers were set
    ASSERT_TRUE(eventually([&] { return center().getDataReportingInterval() == 120; }));
    EXPECT_EQ(center().getSeedSampleInterval(), 10);
    EXPECT_EQ(emulator().userActionReports().size(), 1u);
    // The timers set from now on use the reply's intervals.
    clock().advance(600);
    center().drain();
    EXPECT_NEAR(*center().reportTimerDeadline() / 1e9 - monotonicSeconds(), 120, 0.01);
    EXPECT_NEAR(*center().speedSampleTimerDeadline() / 1e9 - monotonicSeconds(), 10, 0.01);
    // Nothing gathered: the second cycle sent nothing.
    EXPECT_EQ(emulator().userActionReports().size(), 1u);
}

TEST_F(JsonReportTest, TheServiceSeesTheKeysSpelledExactly) {
    auto& c = center();
    c.transferErrorReporter()->onDownloadError(3001, 404, TransferFacts{7, "https://dl.example.com:8443/f?x=1", 1, 10});
    c.shareActivityReport()->ShareActivity("act-1", "WechatShare");
    c.uploadToGroupReport()->uploadFileToGroupWithFileCount(3);
    c.moveFileToGroupReport()->moveFileToGroupWithFileCount(2, 1);
    c.deleteFileFromGroupReport()->deleteFileFromGroupWithFileCount(1, 0);
    ActionDataQueue::instance().drain();
    bool answered = false;
    collector().report([&](std::shared_ptr<CARespUserAction>, const CloudAPIError&) { answered = true; });
    ASSERT_TRUE(eventually([&] { return answered; }));
    const auto reports = emulator().userActionReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().actions, 5);
    const std::string& body = reports.front().body;
    for (const char* key : {"DownloadFileError", "ShareActivity", "uploadfileToGroup", "movefileToGroup", "deleteGroupFile"})
        EXPECT_EQ(countOf(body, std::string("\"actionKey\":\"") + key + "\""), 1u) << key;
    EXPECT_NE(body.find("\"serverHost\":\"dl.example.com\""), std::string::npos);
    EXPECT_NE(body.find("\"statusCode\":404"), std::string::npos);
}

TEST_F(JsonReportTest, SignOutSendsOneLastReportThenClearsEverything) {
    center().start();
    auto video = center().videoPlayReporter();
    video->startPlay("http://v.example.com/a.mp4", 2);   // open when the user leaves
    center().cloudAlbumReport()->clickCloudAlbum();
    center().transferFlowReporter()->initTransferFlowReport();
    center().transferFlowReporter()->onDownloadFlow(5000);
    ActionDataQueue::instance().drain();
    center().drain();   // the centre hears the sign-out before the observer below
    // The sign-out goes on to clear the session before the centre's thread sends the last report,
    // which is signed with the session of the moment the sign-out was heard.
    const auto clearsSession = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [](const platform::Notification&) {
            APIUtil::setSessionKey(std::nullopt);
            APIUtil::setSessionSecret(std::nullopt);
        });

    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    ASSERT_TRUE(eventually([&] { return emulator().userActionReports().size() == 1 && !center().isStarted(); }));
    const std::string body = emulator().userActionReports().front().body;
    EXPECT_EQ(countOf(body, "\"actionKey\":\"ClickCloudAlbumActivity\""), 1u);
    EXPECT_EQ(countOf(body, "\"actionKey\":\"downloadFlow\""), 1u);   // the pending sample went first
    EXPECT_TRUE(pendingKeys().empty());
    // The open playback was cleared: its end adds nothing.
    video->endPlay("http://v.example.com/a.mp4", std::nullopt);
    EXPECT_TRUE(pendingKeys().empty());
    // A second sign-out does not report again.
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    center().drain();
    EXPECT_EQ(emulator().userActionReports().size(), 1u);
}

TEST_F(JsonReportTest, AReplyThatComesAfterItsCentreEndedReachesOnlyTheCollector) {
    emulator().holdAnswers(kJsonReportPath, true);
    center().start();
    ASSERT_TRUE(center().isStarted());   // its timers are set
    center().cloudAlbumReport()->clickCloudAlbum();
    ActionDataQueue::instance().drain();
    clock().advance(600);   // the timer's report
    ASSERT_TRUE(eventually([&] { return emulator().heldRequests(kJsonReportPath).size() == 1; }));
    endCenter();
    emulator().releaseHeldRequests();
    emulator().holdAnswers(kJsonReportPath, false);
    // The collector takes the reply's limits; the ended centre is not reached.
    EXPECT_TRUE(eventually([&] { return collector().curRespUserAction() != nullptr; }));
    EXPECT_EQ(emulator().userActionReports().size(), 1u);
}

TEST_F(JsonReportTest, AFailedSendKeepsItsActionsAheadOfNewOnes) {
    emulator().failNextRequests(kJsonReportPath, 1, "ServerBusy", 500);
    collector().clickCloudAlbum(platform::currentDate());
    bool answered = false;
    CloudAPIError heard;
    collector().report([&](std::shared_ptr<CARespUserAction>, const CloudAPIError& error) {
        heard = error;
        answered = true;
    });
    collector().switchToYearPhotos(platform::currentDate());   // gathered while the send is under way
    ASSERT_TRUE(eventually([&] { return answered; }));
    EXPECT_NE(heard.code, 0);
    EXPECT_TRUE(eventually([&] { return pendingKeys().size() == 2; }));
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"ClickCloudAlbumActivity", "SwitchToYearPhotosActivity"}));
}

TEST_F(JsonReportTest, APlaybackCountsItsStallsAndWholeSecondsOfLoading) {
    auto video = center().videoPlayReporter();
    const std::string address = "http://v.example.com/b.mp4";
    video->endPlay(address, std::nullopt);   // never started: nothing
    video->startPlay(address, 3);
    for (int i = 0; i < 3; ++i) video->bufferEmpty(address);
    ActionDataQueue::instance().drain();
    clock().advance(2.7);
    video->finishLoad(address);
    video->endPlay(address, std::int64_t{-11828});
    const auto action = onlyPending("playVideo");
    ASSERT_TRUE(action);
    EXPECT_EQ(pendingKeys().size(), 1u);
    EXPECT_EQ(action->actionInfo.at("stuckTimes").toInt(), 3);
    EXPECT_EQ(action->actionInfo.at("loadTime").toInt(), 2);
    EXPECT_EQ(action->actionInfo.at("videoMode").toInt(), 3);
    EXPECT_EQ(action->actionInfo.at("result").toInt(), 0);
}

TEST_F(JsonReportTest, ASpeedSampleWithoutBytesAddsNothingButRestartsThePeriod) {
    auto flow = center().transferFlowReporter();
    flow->initTransferFlowReport();
    ActionDataQueue::instance().drain();
    clock().advance(5);
    flow->updateTransferFlowReport();
    EXPECT_TRUE(pendingKeys().empty());
    flow->onUploadFlow(300);
    flow->onUploadFlow(200);
    ActionDataQueue::instance().drain();
    clock().advance(3);
    flow->updateTransferFlowReport();
    const auto action = onlyPending("uploadFlow");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->actionInfo.at("totalSize").toInt(), 500);
    EXPECT_EQ(action->actionInfo.at("totalTime").toInt(), 3);   // from the restart, not from the first start
    EXPECT_EQ(action->actionInfo.at("networkAccessMode").toText(), "WIFI");
}

TEST_F(JsonReportTest, TransfersCompleteTheirOpenRecords) {
    auto uploads = center().uploadReporter();
    auto key = std::make_shared<int>(1);
    uploads->endUpload(key, TransferFacts{}, std::nullopt);   // never started
    uploads->startUpload(key, 2048, 3);
    uploads->endUpload(key, TransferFacts{99, "http://up.example.com/upload", 1, 2048}, std::nullopt);
    const auto action = onlyPending("uploadFile");
    ASSERT_TRUE(action);
    EXPECT_EQ(pendingKeys().size(), 1u);
    EXPECT_EQ(action->actionInfo.at("opType").toInt(), 3);
    EXPECT_EQ(action->actionInfo.at("fileSize").toInt(), 2048);
    EXPECT_EQ(action->actionInfo.at("uploadFileId").toInt(), 99);
    EXPECT_EQ(action->actionInfo.at("serverHost").toText(), "up.example.com");
    EXPECT_EQ(action->actionInfo.at("result").toInt(), 1);

    // A share record without a file is not added.
    center().cloudAlbumReport()->shareFile(std::make_shared<UAShareFile>());
    EXPECT_EQ(pendingKeys().size(), 1u);
}

}  // namespace
}  // namespace reporttest
