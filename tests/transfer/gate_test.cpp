// The mobile-data gate: the question on cellular with its pop-up through the UI driver, and the
// sign-in toast with the resume of the hub's queues.
#include "hub_support.h"

#include "platform/ui/toast_overlay.h"
#include "storage/MEUserDefaults.h"

namespace hubtest {
namespace {

// An observer that moves data and records what the gate told it.
class GateObserver : public platform::Object, public NetworkMonitorManagerDelegete {
public:
    void networkMonitorShouldPauseTask() override { said.push_back("pause"); }
    void networkMonitorShouldKeepOnTask() override { said.push_back("keep on"); }
    void networkMonitorDidClickCancel() override { said.push_back("cancel"); }
    std::vector<std::string> said;
};

class MobileDataGateTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::Reachability::reset();
        stage_ = std::make_unique<ScreenStage>();
        ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
    }
    void TearDown() override {
        ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
        stage_.reset();
        advanceAndRun(1);   // the pop-up's animations end
        platform::Reachability::reset();
        ClockFixture::TearDown();
    }

    bool asking() { return ui().findByText("正在使用非wifi网络") && ui().findByText("是否继续?"); }
    platform::ui::UIDriver& ui() { return stage_->ui; }
    std::shared_ptr<platform::ui::Window> stage_window() { return stage_->window; }
    NetworkMonitorManager& gate() { return NetworkMonitorManager::instance(); }

private:
    std::unique_ptr<ScreenStage> stage_;
};

TEST_F(MobileDataGateTest, AsksOnCellularUntilWifiOrNoNetworkClearsTheAnswer) {
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN));
    auto observer = std::make_shared<GateObserver>();
    gate().startMonitor(observer);
    ASSERT_TRUE(runMainUntil([&] { return asking(); }));
    EXPECT_EQ(observer->said, (std::vector<std::string>{"pause"}));
    EXPECT_TRUE(ui().findByText("取 消"));

    // A tap beside the question does not close it.
    ui().tapAt(*stage_window(), {5, 5});
    EXPECT_TRUE(asking());
    ui().tap("继 续");
    EXPECT_FALSE(asking());
    EXPECT_EQ(observer->said, (std::vector<std::string>{"pause", "keep on"}));
    EXPECT_TRUE(gate().canPerformTaskWithNoWifi());
    // Another cellular network: no question, even past the hour.
    advanceAndRun(3700);
    EXPECT_FALSE(gate().canPerformTaskWithNoWifi());
    gate().handleNetworkStatusChanged(2);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_FALSE(asking());
    EXPECT_EQ(observer->said.size(), 2u);

    // Through Wi-Fi and back: asked again; Wi-Fi lets everyone go on and closes the question.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN));
    ASSERT_TRUE(runMainUntil([&] { return asking(); }));
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
    advanceAndRun(1);   // it fades out
    EXPECT_FALSE(asking());
    EXPECT_EQ(observer->said, (std::vector<std::string>{"pause", "keep on", "keep on", "pause", "keep on"}));
}

TEST_F(MobileDataGateTest, CancelLeavesObserversPausedAndTheForegroundAsksAgain) {
    auto observer = std::make_shared<GateObserver>();
    gate().startMonitor(observer);
    // Cellular without a known radio technology: no question.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN, std::nullopt));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_FALSE(asking());
    EXPECT_TRUE(observer->said.empty());

    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::NotReachable));
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN));
    ASSERT_TRUE(runMainUntil([&] { return asking(); }));
    ui().tap("取 消");
    EXPECT_FALSE(asking());
    EXPECT_EQ(observer->said, (std::vector<std::string>{"pause", "cancel"}));
    // The user learns that transfers now wait for Wi-Fi.
    EXPECT_TRUE(ui().findByText("传输已暂停，连接Wi-Fi后继续"));
    EXPECT_TRUE(gate().declinedMobileData());
    EXPECT_FALSE(gate().mayResumeTransfers());

    // Back in the foreground on cellular: asked again, also after "继 续".
    gate().willEnterForeground();
    ASSERT_TRUE(runMainUntil([&] { return asking(); }));
    ui().tap("继 续");
    gate().willEnterForeground();
    ASSERT_TRUE(runMainUntil([&] { return asking(); }));
    EXPECT_EQ(observer->said, (std::vector<std::string>{"pause", "cancel", "pause", "keep on", "pause"}));

    // The last observer leaving ends the monitoring; the question stays.
    auto stranger = std::make_shared<GateObserver>();
    gate().stopMonitor(stranger);
    EXPECT_TRUE(gate().monitoring());
    gate().stopMonitor(observer);
    EXPECT_FALSE(gate().monitoring());
    EXPECT_TRUE(asking());
}

class FlowPromptTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        auto& allow = AllowTransferCls::instance();
        allow.setFinishedLogin(true);
        allow.setConfirmFlowAllow(true);
    }
    // Waits for the toast (up to the hang limit).
    bool toasted(const char* text) { return runMainUntil([&] { return ui().findByText(text) != nullptr; }); }
    // Whether the toast shows once what the step set off has run: for the checks that none does.
    bool toastShown(const char* text) {
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        return ui().findByText(text) != nullptr;
    }
};

TEST_F(FlowPromptTest, SignInOn3GToastsAtMostOnceIn300SecondsAndResumesBothQueues) {
    MEUserDefaults::saveShowFlowPrompt(true);
    const auto upload = queueUpload("later.txt", 1000);
    hub().pauseList({upload});
    const auto download = queueMissingDownload();
    ASSERT_TRUE(waitFor([&] { return upload->state() == UploadObject::Paused && listed(upload); }));
    // On 3G the gate asks; the user goes on, then pauses the upload again. The download, resumed by
    // "继 续", has failed again before the sign-in, so the sign-in's resume is what asks next.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN, "WCDMA"));
    ASSERT_TRUE(runMainUntil([&] { return ui().findByText("继 续") != nullptr; }));
    const int requestsBeforeGoingOn = emulator().requestCount("/getFileDownloadUrl.action");
    ui().tap("继 续");
    hub().pauseList({upload});
    ASSERT_TRUE(waitFor([&] { return upload->state() == UploadObject::Paused; }));
    ASSERT_TRUE(waitFor([&] {
        return emulator().requestCount("/getFileDownloadUrl.action") > requestsBeforeGoingOn &&
               download->state() == DownloadObject::kStateFailed;
    }));
    const int addressRequests = emulator().requestCount("/getFileDownloadUrl.action");

    AllowTransferCls::instance().showFlowPrompt(true);
    ASSERT_TRUE(toasted("正在使用2G/3G网络"));
    // At the bottom of the main window, for 2.0 s between its fades.
    const auto toast = ui().findByText("正在使用2G/3G网络");
    ASSERT_TRUE(toast->superview());
    const auto panel = toast->superview()->convertRectToView(toast->superview()->bounds(), window().get());
    EXPECT_DOUBLE_EQ(panel.maxY(), window()->bounds().height() - platform::ui::ToastOverlay::kVerticalPadding);
    advanceAndRun(2.1);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_TRUE(ui().findByText("正在使用2G/3G网络"));
    advanceAndRun(0.4);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_FALSE(ui().findByText("正在使用2G/3G网络"));
    EXPECT_TRUE(waitFor([&] {
        return upload->state() != UploadObject::Paused &&
               emulator().requestCount("/getFileDownloadUrl.action") > addressRequests;
    }));

    // Again within 300 s: resumed, but no toast; past them a network change says so.
    advanceAndRun(100);
    AllowTransferCls::instance().showFlowPrompt(true);
    EXPECT_FALSE(toastShown("正在使用2G/3G网络"));
    advanceAndRun(200);
    AllowTransferCls::instance().showFlowPrompt(false);
    EXPECT_TRUE(toasted("已切换到2G/3G网络"));
}

TEST_F(FlowPromptTest, SignInResumesOnlyWhatTheNetworkAndTheUsersChoiceAllow) {
    const auto upload = queueUpload("later.txt", 1000);
    hub().pauseList({upload});
    ASSERT_TRUE(waitFor([&] { return upload->state() == UploadObject::Paused && listed(upload); }));
    // Once what the step set off has run: had it resumed the upload, it would have by then.
    const auto staysPaused = [&] {
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        return upload->state() == UploadObject::Paused;
    };
    const auto asking = [&] { return ui().findByText("正在使用非wifi网络") != nullptr; };

    // Without network nothing resumes.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::NotReachable));
    AllowTransferCls::instance().showFlowPrompt(true);
    EXPECT_TRUE(staysPaused());

    // On cellular the gate asks; a sign-in meanwhile resumes nothing behind the question.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN, "WCDMA"));
    ASSERT_TRUE(runMainUntil(asking));
    AllowTransferCls::instance().showFlowPrompt(true);
    EXPECT_TRUE(staysPaused());
    EXPECT_TRUE(asking());

    // "取 消": the tasks wait for Wi-Fi, also across a sign-in, which asks nothing more.
    ui().tap("取 消");
    EXPECT_TRUE(ui().findByText("传输已暂停，连接Wi-Fi后继续"));
    advanceAndRun(3);
    AllowTransferCls::instance().showFlowPrompt(true);
    EXPECT_TRUE(staysPaused());
    EXPECT_FALSE(asking());

    // Wi-Fi lets them go on.
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
    EXPECT_TRUE(waitFor([&] { return upload->state() != UploadObject::Paused; }));
    EXPECT_FALSE(NetworkMonitorManager::instance().declinedMobileData());
}

TEST_F(FlowPromptTest, WithoutTheSettingNoToastEverShows) {
    // Switched off by the user: the first-run defaults, written at the process's first use of the
    // settings, have it on.
    MEUserDefaults::saveShowFlowPrompt(false);
    ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWWAN, "LTE"));
    AllowTransferCls::instance().showFlowPrompt(true);
    EXPECT_FALSE(toastShown("正在使用2G/3G网络"));
    advanceAndRun(400);
    AllowTransferCls::instance().showFlowPrompt(false);
    EXPECT_FALSE(toastShown("已切换到2G/3G网络"));
    EXPECT_FALSE(AllowTransferCls::instance().showDate());
}

}  // namespace
}  // namespace hubtest
