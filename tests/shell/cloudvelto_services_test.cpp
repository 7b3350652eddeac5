// The delegate with the app's own services against the emulator: a file another app hands over
// after sign-in goes through the real upload queue into the root folder, and the tablet toasts it.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "account/UserManagerNotifications.h"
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
#include "storage/UtilUI.h"
#include "shell_fixture.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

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
        runMainUntil([] { return false; }, 0.2);
        shelltest::endApplication(*delegate);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        emulator_->stop();
        advanceAndRun(30);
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

TEST_F(CloudVeltoServicesTest, AHandedOverFileIsUploadedIntoTheRootFolderAndToasted) {
    signIn("demo");
    const std::string source = platform::fs::join(sandbox_.home(), "a.jpg");
    const std::string content(300 * 1024, 'x');
    ASSERT_TRUE(platform::fs::writeAtomically(source, content));

    EXPECT_FALSE(ApplicationLoop::instance().openURL("file://" + source));

    // A new task starts 2 s after it is queued, on the clock; the clock moves only while no request
    // is under way, so that no idle time-out fires on a slow one.
    bool toasted = false;
    for (int step = 0; step < 100 && !toasted; ++step) {
        for (int i = 0; i < 400 && platform::http::exchangesInFlight() > 0; ++i) runMainUntil([] { return false; }, 0.025);
        advanceAndRun(0.5);
        toasted = runMainUntil([&] { return ui.findByText("\"a.jpg\"上传完成") != nullptr; }, 0.1);
    }
    EXPECT_TRUE(toasted);
    const auto& queue = TransferListManager::instance().uploadManager();
    const auto tasks = queue->GetUploadTaskList();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->state(), UploadObject::Finished);
    ASSERT_TRUE(tasks[0]->finishedFile());
    EXPECT_EQ(tasks[0]->finishedFile()->fileName, "a.jpg");
    EXPECT_EQ(tasks[0]->finishedFile()->fileSize, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(tasks[0]->parentFolderId(), CloudVeltoAppDelegate::kRootFolderId);
}

}  // namespace
