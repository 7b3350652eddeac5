// The delegate with the app's own services against the emulator: a file another app hands over
// after sign-in goes through the real upload queue into the root folder, and the tablet toasts it;
// the mobile-data gate follows the launch, the sign-in and the life cycle.
#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "account/UserManagerNotifications.h"
#include "media/AudioPlayManager.h"
#include "media/music_engine_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "server/emulator.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/CloudVeltoServices.h"
#include "shell/base/PopViewManager.h"
#include "shell/SplashImageManager.h"
#include "storage/MEUserDefaults.h"
#include "storage/NetWorkManager.h"
#include "storage/UtilUI.h"
#include "shell_fixture.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"
#include "platform/foundation/user_defaults.h"
#include "transfer/engine/AllowTransferCls.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/qos_support.h"

namespace {

using platform::ui::ApplicationLoop;

class CloudVeltoServicesTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("tablet");
        platform::Reachability::reset();
        ApplicationLoop::instance().reset();
        emu::Emulator::Options options;
        options.dataDir = platform::fs::join(sandbox_.home(), "emulator");
        emulator_ = std::make_unique<emu::Emulator>(std::move(options));
        ASSERT_TRUE(emulator_->start());
        delegate = std::make_shared<CloudVeltoAppDelegate>(std::make_shared<CloudVeltoServices>());
        CloudVeltoAppDelegate::install(delegate);
        ASSERT_TRUE(ApplicationLoop::instance().launch(delegate));
        advanceAndRun(0);
        // The launch gave the client the bundle's address; the emulator stands in for it.
        CloudAPI::instance().setServerUrl(emulator_->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(emulator_->caFile()));
    }

    void TearDown() override {
        TransferListManager::instance().uploadManager()->PauseAll();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        EXPECT_TRUE(transfertest::endAcceleration(clock()));
        NetworkMonitorManager::instance().reset();
        AllowTransferCls::instance().reset();
        shelltest::endApplication(*delegate);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        emulator_->stop();
        advanceAndRun(30);
        shelltest::forgetLoginScreens();
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    void signIn(const std::string& login) {
        const auto grant = emulator_->openSession(login);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        user_ = std::make_shared<CARespUserInfo>();
        user_->loginName = login;
        APIUtil::setUserInfo(user_);
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user_.get());
    }

    TemporarySandbox sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
    std::shared_ptr<CARespUserInfo> user_;
    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    platform::ui::UIDriver ui;
};

// A backup or restore killed midway leaves its card file in tmp (a restore's holds every card it
// received): the launch's contacts step removes them before any pass runs.
TEST(CloudVeltoServicesLaunchTest, TheContactsStepRemovesTheCardFilesAKilledPassLeft) {
    TemporarySandbox sandbox;
    std::string cards;
    for (int i = 0; i < 3000; ++i) cards += "BEGIN:VCARD\nVERSION:3.0\nN:P" + std::to_string(i) + "\nEND:VCARD\n";
    const std::vector<std::string> left{platform::fs::join(platform::Sandbox::tmp(), "recovery.temp"),
                                        platform::fs::join(platform::Sandbox::tmp(), "contacts.temp")};
    for (const auto& path : left) ASSERT_TRUE(platform::fs::writeAtomically(path, cards, 0600)) << path;
    const std::string other = platform::fs::join(platform::Sandbox::tmp(), "other.temp");
    ASSERT_TRUE(platform::fs::writeAtomically(other, std::string_view("kept")));
    CloudVeltoServices().createContactsManager();
    for (const auto& path : left) EXPECT_FALSE(platform::fs::exists(path)) << path;
    EXPECT_TRUE(platform::fs::exists(other));
}

TEST_F(CloudVeltoServicesTest, AHandedOverFileIsUploadedIntoTheRootFolderAndToasted) {
    signIn("demo");
    const std::string source = platform::fs::join(sandbox_.home(), "a.jpg");
    const std::string content(300 * 1024, 'x');
    ASSERT_TRUE(platform::fs::writeAtomically(source, content));

    EXPECT_FALSE(ApplicationLoop::instance().openURL("file://" + source));

    // A new task starts 2 s after it is queued, on the clock; the clock moves only once the work
    // under way has ended, so that no time-out on the clock fires on work that is merely slow.
    const auto toasted = [&] { return ui.findByText("\"a.jpg\"上传完成") != nullptr; };
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangLimit;
    while (!toasted() && std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(testsupport::advanceWhenDone([&] { advanceAndRun(0.5); }));
    EXPECT_TRUE(toasted());
    const auto& queue = TransferListManager::instance().uploadManager();
    const auto tasks = queue->GetUploadTaskList();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->state(), UploadObject::Finished);
    ASSERT_TRUE(tasks[0]->finishedFile());
    EXPECT_EQ(tasks[0]->finishedFile()->fileName, "a.jpg");
    EXPECT_EQ(tasks[0]->finishedFile()->fileSize, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(tasks[0]->parentFolderId(), CloudVeltoAppDelegate::kRootFolderId);
}

// An observer of the gate, as the players are.
class PlayerLikeObserver : public platform::Object, public NetworkMonitorManagerDelegete {};

TEST_F(CloudVeltoServicesTest, TheGateFollowsLaunchSignInAndTheReturnToTheForeground) {
    EXPECT_TRUE(AllowTransferCls::instance().confirmFlowAllow());   // set at launch
    EXPECT_FALSE(AllowTransferCls::instance().finishedLogin());
    MEUserDefaults::saveShowFlowPrompt(true);
    platform::Reachability::setRadioAccessTechnology("LTE");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    ASSERT_TRUE(runMainUntil([] { return NetWorkManager::instance().networkStatus() == 2; }));

    signIn("demo");
    EXPECT_TRUE(runMainUntil([&] { return ui.findByText("正在使用2G/3G网络") != nullptr; }));
    EXPECT_TRUE(AllowTransferCls::instance().finishedLogin());

    // Something moves data on cellular: asked; after "继 续" a return to the foreground asks again.
    auto player = std::make_shared<PlayerLikeObserver>();
    NetworkMonitorManager::instance().startMonitor(player);
    ASSERT_TRUE(runMainUntil([&] { return ui.findByText("正在使用非wifi网络") != nullptr; }));
    ui.tap("继 续");
    EXPECT_FALSE(ui.findByText("正在使用非wifi网络"));
    ApplicationLoop::instance().enterBackground();
    ApplicationLoop::instance().enterForeground();
    EXPECT_TRUE(runMainUntil([&] { return ui.findByText("正在使用非wifi网络") != nullptr; }));
    const auto& calls = delegate->services().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "NetworkMonitorManager.willEnterForeground:"), 1);
    NetworkMonitorManager::instance().stopMonitor(player);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(runMainUntil([] { return NetWorkManager::instance().networkStatus() == 1; }));
    advanceAndRun(1);   // the question fades out
    EXPECT_FALSE(ui.findByText("正在使用非wifi网络"));
}

TEST_F(CloudVeltoServicesTest, LockScreenControlsReachTheMusicEngine) {
    testsupport::resetMusicEngine();
    auto& app = ApplicationLoop::instance();
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
    app.receiveRemoteControlEvent({100});   // play: the engine asks for the lock-screen controls
    EXPECT_EQ(AudioPlayManager::instance().playState(), 1);
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    AudioPlayManager::instance().pause();   // paused music keeps them; a stop gives them back
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    testsupport::resetMusicEngine();
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
}

}  // namespace
