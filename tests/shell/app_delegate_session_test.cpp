// The delegate's session reactions: the resume on the first sign-in, silent sign-in on each network
// regain while a resume is due, the tablet's upload toasts, the sign-out reset and the automatic
// backup set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "CloudAPI/Classes/CARespUserInfo.h"

#include "platform/foundation/notification_center.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/AppDelegateServices.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "shell/SplashImageManager.h"
#include "storage/UtilUI.h"
#include "shell_fixture.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::ui::ApplicationLoop;

class SessionServices : public AppDelegateServices {
public:
    void initAlertMgr() override { record("UIAlertView.InitMgr"); }
    bool getUserFirstLogin() override {
        AppDelegateServices::getUserFirstLogin();
        return firstLogin;
    }
    std::vector<std::shared_ptr<const void>> uploadTaskFinishedList() override {
        AppDelegateServices::uploadTaskFinishedList();
        return finished;
    }
    bool isTransientUpload(const void* task) override { return transient && task == transient.get(); }
    std::string uploadTaskName(const void*) override { return "a.jpg"; }
    bool isMarkedWithTag(const std::string& tag) override {
        record("isMarkedWithTag:" + tag);
        return autoBackupAccepted;
    }
    bool isSaveDefineKey(const std::string& key) override {
        record("isSaveDefineKey:" + key);
        return savedKey;
    }
    void setDefineKey(const std::string& key) override {
        record("setDefineKey:" + key);
        savedKey = true;
    }
    int photoLibraryAuthorizationStatus() override { return authorization; }
    bool autoBackupSwitchedOn() override {
        AppDelegateServices::autoBackupSwitchedOn();
        return autoBackupOn;
    }

    bool firstLogin = false;
    std::vector<std::shared_ptr<const void>> finished;
    std::shared_ptr<const void> transient;
    bool autoBackupAccepted = false;
    bool autoBackupOn = false;
    bool savedKey = false;
    int authorization = 0;

    long count(const std::string& call) const { return std::count(calls().begin(), calls().end(), call); }
};

class SessionTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice(device());
        platform::Reachability::reset();
        ApplicationLoop::instance().reset();
        services = std::make_shared<SessionServices>();
        delegate = std::make_shared<CloudVeltoAppDelegate>(services);
        CloudVeltoAppDelegate::install(delegate);
        ASSERT_TRUE(ApplicationLoop::instance().launch(delegate));
        // Nobody is signed in: the not-signed-in answers ask for a sign-in, whose login screen
        // would cover the root screen the toasts show on.
        shelltest::withoutLoginScreens();
        advanceAndRun(0);
        services->clearCalls();
    }

    void TearDown() override {
        shelltest::endApplication(*delegate);
        platform::Reachability::reset();
        advanceAndRun(30);
        shelltest::forgetLoginScreens();
        shelltest::restoreLoginScreens();
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    virtual const char* device() const { return "phone"; }

    // The announcement carries the signed-in user's record, which its observers read.
    void signIn(bool withUser = true) {
        static const CARespUserInfo user;
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, withUser ? &user : nullptr);
    }

    void network(platform::NetworkStatus status) {
        platform::Reachability::setNetworkStatus(status);
        advanceAndRun(0);
    }

    // The announcement's object is the upload task, which other observers in the process read.
    void uploadState(const UploadObject* task, int state) {
        platform::NotificationCenter::defaultCenter().post(UMUploadStateChangedNotification, task,
                                                           {{UMUploadStateKey, platform::Value(state)}});
    }

    TemporarySandbox sandbox_;
    std::shared_ptr<SessionServices> services;
    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    platform::ui::UIDriver ui;
};

class TabletSessionTest : public SessionTest {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(SessionTest, FirstSignInResumesOnceAndClearsTheMark) {
    ASSERT_TRUE(delegate->needResume());
    signIn();
    EXPECT_EQ(services->calls(), (std::vector<std::string>{
                                     "ShowNewMarkManager.checkLoginTime",
                                     "UploadStateInfoCenter.initUserData",
                                     "PhotoManualBackupService.initUserData",
                                     "reloadDownloadList",
                                     "reloadUploadList",
                                     "UserActionReportCenter.start",
                                     "AllowTransferCls.setFinishedLogin:YES",
                                     "ADPlatformCenter.loadAdList",
                                     "TouchIDManager.getUserFirstLogin",
                                     "TouchIDManager.basisStateShowMaskView",
                                     "UploadManager.GetUploadTaskFinishedList",
                                     "GeneralDownloadManager.resumeAll",
                                     "AllowTransferCls.showFlowPrompt:YES",
                                     "FlowMarketingManager.userCoinConut",
                                     "isMarkedWithTag:PhotoAutoBackViewController",
                                     "PhotoAutoBackupService.switchedOn",
                                 }));
    EXPECT_FALSE(delegate->needResume());

    services->clearCalls();
    signIn();
    EXPECT_EQ(services->count("GeneralDownloadManager.resumeAll"), 0);
    EXPECT_EQ(services->count("AllowTransferCls.showFlowPrompt:YES"), 0);
    EXPECT_EQ(services->count("UserActionReportCenter.start"), 1);
}

TEST_F(SessionTest, FailedSignInOnlyCountsTheLogin) {
    signIn(false);
    EXPECT_EQ(services->calls(), std::vector<std::string>{"ShowNewMarkManager.checkLoginTime"});
    EXPECT_TRUE(delegate->needResume());
}

TEST_F(SessionTest, TypedPasswordSkipsTheLockAndClearsItsFlag) {
    services->firstLogin = true;
    signIn();
    EXPECT_EQ(services->count("TouchIDManager.setUserFirstLogin:NO"), 1);
    EXPECT_EQ(services->count("TouchIDManager.basisStateShowMaskView"), 0);
}

TEST_F(SessionTest, EachRegainWhileResumeIsDueQueuesOneSilentSignIn) {
    for (int regain = 1; regain <= 2; ++regain) {
        network(platform::NetworkStatus::NotReachable);
        EXPECT_TRUE(delegate->needResume());
        network(platform::NetworkStatus::ReachableViaWWAN);
        EXPECT_EQ(services->count("UserManager.doLogin:"), regain);
        EXPECT_EQ(services->count("AllowTransferCls.showFlowPrompt:NO"), regain);
    }
    // Once a sign-in resumed, a change between reachable states asks for nothing more.
    signIn();
    services->clearCalls();
    network(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(services->count("UserManager.doLogin:"), 0);
    EXPECT_EQ(services->count("AllowTransferCls.showFlowPrompt:NO"), 1);
}

TEST_F(SessionTest, ResigningActiveMarksTheNextSignInForResume) {
    signIn();
    ASSERT_FALSE(delegate->needResume());
    ApplicationLoop::instance().resignActive();
    EXPECT_TRUE(delegate->needResume());
    services->clearCalls();
    signIn();
    EXPECT_EQ(services->count("GeneralDownloadManager.resumeAll"), 1);
}

TEST_F(SessionTest, PhoneShowsNoUploadToast) {
    const auto task = std::make_shared<UploadObject>();
    uploadState(task.get(), 1);
    uploadState(task.get(), 7);
    advanceAndRun(0.5);
    EXPECT_FALSE(ui.findByText("\"a.jpg\"上传完成"));
    EXPECT_FALSE(ui.findByText("\"a.jpg\"上传出错"));
}

TEST_F(TabletSessionTest, FinishedUploadToastsAtTheBottomForTwoSeconds) {
    const auto task = std::make_shared<UploadObject>();
    uploadState(task.get(), 1);
    advanceAndRun(0);
    const auto toast = ui.findByText("\"a.jpg\"上传完成");
    ASSERT_TRUE(toast);
    const auto bounds = platform::ui::Screen::main().bounds();
    const auto frame = toast->convertRectToView(toast->bounds(), nullptr);
    EXPECT_GT(frame.origin.y, bounds.size.height / 2);
    advanceAndRun(2.1);   // faded in over 0.2 s, then kept for two seconds
    EXPECT_TRUE(ui.findByText("\"a.jpg\"上传完成"));
    advanceAndRun(0.3);   // and faded out over 0.2 s
    EXPECT_FALSE(ui.findByText("\"a.jpg\"上传完成"));

    uploadState(task.get(), 7);
    advanceAndRun(0);
    EXPECT_TRUE(ui.findByText("\"a.jpg\"上传出错"));
    advanceAndRun(2);
    uploadState(task.get(), 2);   // uploading: no toast
    advanceAndRun(0);
    EXPECT_EQ(services->count("toast:\"a.jpg\"上传完成 bottom") + services->count("toast:\"a.jpg\"上传出错 bottom"), 2);
}

TEST_F(TabletSessionTest, TasksFinishedAtTheResumeAndTransientOnesStaySilent) {
    auto done = std::make_shared<UploadObject>();
    auto transient = std::make_shared<UploadObject>();
    services->finished = {done};
    services->transient = transient;
    signIn();
    EXPECT_EQ(services->count("GroupSpaceManager.getPersonGroupSpaceHasNew"), 1);
    uploadState(done.get(), 1);
    uploadState(transient.get(), 1);
    advanceAndRun(0);
    EXPECT_FALSE(ui.findByText("\"a.jpg\"上传完成"));
}

TEST_F(SessionTest, AutomaticBackupWatchesTheDefaultAlbumUntilThePermissionIsGranted) {
    services->autoBackupAccepted = true;
    signIn();
    EXPECT_EQ(services->count("PhotoAutoBackupService.starWatchDefualtAssestGroup:16"), 1);
    EXPECT_EQ(services->count("PhotoAutoBackupService.InitService"), 1);
    EXPECT_FALSE(services->savedKey);

    services->authorization = CloudVeltoAppDelegate::kPhotoLibraryAuthorized;
    signIn();
    EXPECT_EQ(services->count("PhotoAutoBackupService.starWatchDefualtAssestGroup:16"), 2);
    EXPECT_TRUE(services->savedKey);
    signIn();
    EXPECT_EQ(services->count("PhotoAutoBackupService.starWatchDefualtAssestGroup:16"), 2);
    EXPECT_EQ(services->count("PhotoAutoBackupService.InitService"), 3);
}

// No guide page was accepted (a tablet has none): automatic backup the user switched on is set up
// at the sign-in all the same; left off, it is not.
TEST_F(TabletSessionTest, AutomaticBackupSwitchedOnStartsWithoutTheGuidePage) {
    signIn();
    EXPECT_EQ(services->count("PhotoAutoBackupService.InitService"), 0);
    services->autoBackupOn = true;
    services->authorization = CloudVeltoAppDelegate::kPhotoLibraryAuthorized;
    signIn();
    EXPECT_EQ(services->count("PhotoAutoBackupService.starWatchDefualtAssestGroup:16"), 1);
    EXPECT_EQ(services->count("PhotoAutoBackupService.InitService"), 1);
    EXPECT_TRUE(services->savedKey);
}

TEST_F(SessionTest, SignOutResetsThePhoneFrameAndClearsUserRecords) {
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    EXPECT_EQ(services->calls(), (std::vector<std::string>{
                                     "Util.resetAllUI:",
                                     "UploadStateInfoCenter.clearUserData",
                                     "PhotoManualBackupService.clearUserData",
                                     "PhotoServiceCenter.processLogout",
                                 }));
}

}  // namespace
