// The application delegate's launch on phones and tablets: the subsystem calls in launch order, the
// configuration chosen before the server address is given, the overlay window, the background
// fetch and Touch ID differences, the log switch, the life cycle and URL routing.
#include <gtest/gtest.h>

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/file_manager.h"
#include "platform/net/reachability.h"
#include "platform/net/reachability_monitor.h"
#include "platform/ui/application.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/split_view_controller.h"
#include "platform/ui/window.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/AppDelegateServices.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/base/PopViewManager.h"
#include "platform/device/social_sdks.h"
#include "shell/SplashImageManager.h"
#include "viewers/WPSFilePreview.h"
#include "shell_fixture.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::ui::ApplicationLoop;

// Records as the base does; the alert registry is installed once per process by its own tests, and
// the two checks below look at the state of the launch when the call arrives.
class LaunchServices : public AppDelegateServices {
public:
    void initAlertMgr() override { record("UIAlertView.InitMgr"); }
    void setServerUrl(const std::string& url) override {
        const auto config = CmnFunc::getCurrentConfigDictionary();
        configServerUrlAtCall = config ? config->at("ServerUrl").toText() : "(no configuration)";
        AppDelegateServices::setServerUrl(url);
    }
    void startAnalytics() override {
        const auto delegate = CloudVeltoAppDelegate::sharedDelegate();
        overlayReadyAtAnalytics = delegate && delegate->maskWindow() && delegate->window()->isKeyWindow() == false;
        AppDelegateServices::startAnalytics();
    }
    std::string configServerUrlAtCall;
    bool overlayReadyAtAnalytics = false;
};

class LaunchTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_ = std::make_unique<TemporarySandbox>();
        platform::ui::Screen::main().selectDevice(device());
        platform::Reachability::reset();
        ApplicationLoop::instance().reset();
        services = std::make_shared<LaunchServices>();
        delegate = std::make_shared<CloudVeltoAppDelegate>(services);
        CloudVeltoAppDelegate::install(delegate);
    }

    void TearDown() override {
        shelltest::endApplication(*delegate);
        advanceAndRun(30);
        shelltest::forgetLoginScreens();
        platform::ui::Screen::main().selectDevice("phone");
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    virtual const char* device() const { return "phone"; }

    bool launch() {
        const bool launched = ApplicationLoop::instance().launch(delegate);
        advanceAndRun(0);
        return launched;
    }

    std::unique_ptr<TemporarySandbox> sandbox_;
    std::shared_ptr<LaunchServices> services;
    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    platform::ui::UIDriver ui;
};

class TabletLaunchTest : public LaunchTest {
protected:
    const char* device() const override { return "tablet"; }
};

const std::vector<std::string> kPhoneLaunch = {
    "CAAnimation.initBlocks",
    "UIImage.enableGif",
    "UIAlertView.InitMgr",
    "CmnFunc.setCurrentConfig:Config_Distribution",
    "UIViewController.InitPageView",
    "AllowTransferCls.setFinishedLogin:NO",
    "AllowTransferCls.setConfirmFlowAllow:YES",
    "UncaughtExceptionManager.initExceptionHandler",
    "DataFlowReport.start",
    "CloudAPI.setServerUrl:http://127.0.0.1:8080",
    "ABContactsManager",
    "OpenAppAlert.removeAllOpenAlert",
    "ApplicationUtil.didFinishLaunchingWithOptions",
    "WXApi.registerApp:",
    "YXApi.registerApp:",
    "WPSFilePreview.initWPSFunction",
    "UserGuidanceManager",
    "SplashImageManager.addNotifactionInSplashImageManager",
    "PushMessageManager.processApplication:didFinishLaunchingWithOptions:",
    "HelpManager.startHelpCheck",
    "TouchIDManager.setRequireTouchID:YES",
};

// The launch calls, without what becoming active added after them.
std::vector<std::string> launchCalls(const std::vector<std::string>& calls) {
    const auto end = std::find(calls.begin(), calls.end(), "AlertInfoManager.initUpgradeAlertInfoClass");
    return {calls.begin(), end};
}

TEST_F(LaunchTest, RunsTheLaunchStepsInOrderWithTheConfigurationChosenFirst) {
    ASSERT_TRUE(launch());
    EXPECT_EQ(launchCalls(services->calls()), kPhoneLaunch);
    EXPECT_EQ(services->configServerUrlAtCall, "http://127.0.0.1:8080");
    EXPECT_EQ(CloudAPI::instance().serverUrl(), "http://127.0.0.1:8080");
    EXPECT_TRUE(services->overlayReadyAtAnalytics);
    EXPECT_EQ(ApplicationLoop::instance().minimumBackgroundFetchInterval(),
              platform::ui::kApplicationBackgroundFetchIntervalMinimum);
    EXPECT_EQ(platform::ui::Screen::main().statusBarStyle(), platform::ui::StatusBarStyle::Default);
    EXPECT_TRUE(delegate->needResume());
    EXPECT_EQ(platform::WXApi::registeredAppId(), "wx3c7e52a9d14fb0e7");
    EXPECT_EQ(platform::YXApi::registeredAppId(), "yx5b27f0e4ad8c1963b0f7a2e45d6c81fb");
    EXPECT_EQ(CloudVeltoAppDelegate::appKey(), "b2e9f1d7c8406af3e15b92dc");
    EXPECT_TRUE(platform::kits::OfficeHandoff::sharedInstance().isRegistered());
    EXPECT_TRUE(std::dynamic_pointer_cast<AnimatedNavigationController>(delegate->window()->rootViewController()));
    EXPECT_EQ(ApplicationLoop::instance().state(), platform::ui::ApplicationState::Active);
    EXPECT_EQ(services->calls().back(), "PhotoAutoBackupService.precessApplicationDidBecomeActive:");
}

TEST_F(TabletLaunchTest, SetsNoFetchIntervalNorTouchIdAndIgnoresFetches) {
    ASSERT_TRUE(launch());
    auto expected = kPhoneLaunch;
    expected.pop_back();
    EXPECT_EQ(launchCalls(services->calls()), expected);
    EXPECT_FALSE(ApplicationLoop::instance().minimumBackgroundFetchInterval());
    EXPECT_EQ(CloudVeltoAppDelegate::appKey(), "a1d8e0c6b7395fe2d04a81cb");
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::ui::SplitViewController>(delegate->window()->rootViewController()));

    services->clearCalls();
    bool completed = false;
    ApplicationLoop::instance().performFetch([&](platform::ui::BackgroundFetchResult) { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(services->calls().empty());
}

TEST_F(LaunchTest, PhoneFetchGoesToThePhotoBackup) {
    ASSERT_TRUE(launch());
    services->clearCalls();
    std::optional<platform::ui::BackgroundFetchResult> result;
    ApplicationLoop::instance().performFetch([&](platform::ui::BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, platform::ui::BackgroundFetchResult::NoData);
    EXPECT_EQ(services->calls(),
              std::vector<std::string>{"PhotoAutoBackupService.precessApplication:performFetchWithCompletionHandler:"});
}

TEST_F(LaunchTest, OverlayAtAlertLevelPassesTouchesUntilAPopUpIsPushed) {
    ASSERT_TRUE(launch());
    const auto& overlay = delegate->maskWindow();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->windowLevel(), platform::ui::Window::kLevelAlert);
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    EXPECT_EQ(overlay->frame(), platform::ui::Screen::main().bounds());
    EXPECT_EQ(Util::mainMaskWinodow(), overlay);

    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, platform::Rect(100, 300, 120, 44));
    button->setTitle("Tap me");
    int taps = 0;
    button->addAction("tapped:", platform::ui::ControlEvents::TouchUpInside, [&](auto&, auto*) { ++taps; });
    delegate->window()->addSubview(button);
    ui.tap("Tap me");
    EXPECT_EQ(taps, 1);

    auto layer = std::make_shared<shelltest::TestLayer>();
    layer->pushMaskWindowWithTransition(4);
    advanceAndRun(1);
    EXPECT_TRUE(overlay->isUserInteractionEnabled());
    EXPECT_NE(platform::ui::Application::instance().hitTest({160, 320})->window(), delegate->window());
    layer->dismissWithAnimate(false);
    advanceAndRun(1);
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    ui.tap("Tap me");
    EXPECT_EQ(taps, 2);
}

TEST_F(LaunchTest, LogStaysOnStandardErrorWithoutTheSwitch) {
    ASSERT_TRUE(launch());
    const auto names = platform::fs::contentsOfDirectory(CmnFunc::getDocumentDirectory());
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".log"); }));
}

TEST_F(LaunchTest, LifeCycleHandsOverInOrder) {
    ASSERT_TRUE(launch());
    auto& application = ApplicationLoop::instance();
    services->clearCalls();
    application.enterBackground();
    application.enterForeground();
    application.becomeActive();
    EXPECT_EQ(services->calls(), (std::vector<std::string>{
                                     "WPSFilePreview.didEnterBackground:",
                                     "NetworkMonitorManager.didEnterBackground:",
                                     "PhotoAutoBackupService.didEnterBackground:",
                                     "TouchIDManager.basisStateShowMaskView",
                                     "NetworkMonitorManager.willEnterForeground:",
                                     "AlertInfoManager.initUpgradeAlertInfoClass",
                                     "PhotoAutoBackupService.precessApplicationDidBecomeActive:",
                                 }));
    services->clearCalls();
    application.receiveRemoteControlEvent({100});
    application.registerForRemoteNotifications({1, 2});
    application.receiveRemoteNotification({});
    EXPECT_EQ(services->calls(), (std::vector<std::string>{
                                     "AudioPlayManager.handleRemoteControlReceivedWithEvent:",
                                     "PushMessageManager.processApplication:didRegisterForRemoteNotificationsWithDeviceToken:",
                                     "PushMessageManager.processApplication:didReceiveRemoteNotification:",
                                 }));
    // Terminating stops the reactions: a regained network asks for nothing.
    application.terminate();
    services->clearCalls();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    advanceAndRun(0);
    EXPECT_TRUE(services->calls().empty());
}

TEST_F(LaunchTest, FileUrlIsQueuedForTheRootAndAnsweredNoUnlessAnSdkClaimsIt) {
    ASSERT_TRUE(launch());
    const std::string file = sandbox_->home() + "/Documents/Inbox/a.jpg";
    ASSERT_TRUE(platform::fs::createDirectory(sandbox_->home() + "/Documents/Inbox"));
    ASSERT_TRUE(platform::fs::writeAtomically(file, std::string_view("jpeg")));
    // Nobody signed in: refused, nothing queued.
    services->clearCalls();
    EXPECT_FALSE(ApplicationLoop::instance().openURL("file://" + file, "com.other.app"));
    EXPECT_EQ(services->calls(), (std::vector<std::string>{"BNShareManager.handleOpenURL:"}));

    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    APIUtil::setUserInfo(user);
    services->clearCalls();
    EXPECT_FALSE(ApplicationLoop::instance().openURL("file://" + file, "com.other.app"));
    APIUtil::setUserInfo(nullptr);
    EXPECT_EQ(services->calls(), (std::vector<std::string>{"UploadManager.UploadFile:file://" + file + " parentFolder:-11",
                                                           "BNShareManager.handleOpenURL:"}));

    struct Case {
        std::string url;
        bool claimed;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"wx3c7e52a9d14fb0e7://platformId=wechat?errCode=-2", true, {"WeiChatManager.processResp:-2"}},
        {"wx3c7e52a9d14fb0e7://request?x=1", true, {}},
        {"yx5b27f0e4ad8c1963b0f7a2e45d6c81fb://share?errCode=0", true, {"YiXinManager.processResp:0"}},
        {"yx5b27f0e4ad8c1963b0f7a2e45d6c81fb://request", true, {}},
        {"wxffffffffffffffff://oauth?errCode=0", false, {"BNShareManager.handleOpenURL:"}},
        {"https://www.cloudvelto.example/", false, {"BNShareManager.handleOpenURL:"}},
    };
    for (const auto& c : cases) {
        services->clearCalls();
        EXPECT_EQ(ApplicationLoop::instance().openURL(c.url), c.claimed) << c.url;
        EXPECT_EQ(services->calls(), c.calls) << c.url;
    }
}

}  // namespace
