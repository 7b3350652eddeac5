// The unbacked-photo invitation and the storage proposal outside the service: a sandbox on the
// manual clock, "alice@example.com" signed in, a main window with a navigation stack, and a photo
// library folder the test fills.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/CLWorkingThread.h"
#include "backup/BackupScreens.h"
#include "account/UserManagerNotifications.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/PhotoBackupDataCenter.h"
#include "backup/PhotoManualBackupService.h"
#include "backup/screens/BackupScreensSetup.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "platform/device/local_notification.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace backup_reminder_fixture {

class ReminderApp : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

// The main window with a navigation stack, and the application launched and active.
class BackupScreenStage {
public:
    BackupScreenStage() {
        platform::ui::Screen::main().selectDevice("phone");
        installBackupScreens();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        installEngineUIHooks();
        platform::ui::ApplicationLoop::instance().reset();
        platform::ui::ApplicationLoop::instance().launch(std::make_shared<ReminderApp>());
    }
    ~BackupScreenStage() {
        Util::setUIHooks({});
        uninstallEngineUIHooks();
        setPhotoBackUpScreenMaker({});
        window->setHidden(true);
        platform::LocalNotificationCenter::cancelAllLocalNotifications();
        platform::ui::ApplicationLoop::instance().reset();
    }
    BackupScreenStage(const BackupScreenStage&) = delete;
    BackupScreenStage& operator=(const BackupScreenStage&) = delete;

    static void setActive(bool active) {
        auto& app = platform::ui::ApplicationLoop::instance();
        if (active) {
            app.enterForeground();
            app.becomeActive();
        } else {
            app.enterBackground();
        }
    }
    std::shared_ptr<platform::ui::ViewController> topScreen() const { return navigation->topViewController(); }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;
};

// Writes `count` small photos named IMG_<first + i>.JPG into the folder (`inAlbum` of them into its
// album "Trip").
inline void writeLibraryPhotos(const std::string& folder, int count, int first = 1000, int inAlbum = 0) {
    platform::fs::createDirectory(folder + "/Trip");
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(first + i) + ".JPG";
        std::ofstream(folder + (i < inAlbum ? "/Trip/" : "/") + name, std::ios::binary) << "photo " << first + i;
    }
}

// The shell's sign-out of the process-wide manual backup service, for suites whose screens reach
// it: else it stays loaded for this test's user and announces its task list on every network
// change of later tests.
inline void signOutManualBackupService() {
    auto& manual = PhotoManualBackupService::instance();
    manual.clearUserData();
    manual.workQueue()->sync([] {});
}

class ReminderTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "alice@example.com";
        APIUtil::setUserInfo(user);
        stage_ = std::make_unique<BackupScreenStage>();
    }

    void TearDown() override {
        stage_.reset();
        // The sign-out as the shell announces it: an automatic backup service a screen started
        // stops and lets its watcher go, else the next test's start finds it still watching.
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        PhotoAutoBackupService::instance().workThread().perform([] {}, true);
        // The sign-out of the backup data: the data centre forgets this sandbox's database path,
        // else the next test opens it in a folder that is gone.
        auto& center = PhotoBackupDataCenter::instance();
        center.processLogout();
        center.uniBackupUploadThread().perform([] {}, true);
        center.workingQueue()->sync([] {});
        platform::PhotoLibrary::setDeviceFolder({});
        APIUtil::setUserInfo(nullptr);
        ClockFixture::TearDown();
    }

    static void setActive(bool active) { BackupScreenStage::setActive(active); }

    // A library folder of `count` photos (the saved photos), `inAlbum` of them in the album "Trip".
    std::string makeLibrary(int count, int inAlbum = 0) {
        const std::string folder = home() + "/Photos";
        writeLibraryPhotos(folder, count, 1000, inAlbum);
        platform::PhotoLibrary::setDeviceFolder(folder);
        return folder;
    }

    // Runs the main loop until `done` holds (looking again every few milliseconds, for work on other
    // threads that wakes no main loop); the hang limit ends a hang.
    bool waitUntil(const std::function<bool()>& done) { return runMainUntil(done); }

    std::shared_ptr<platform::ui::ViewController> topScreen() const { return stage_->topScreen(); }
    const std::string& home() const { return sandbox_.home(); }

    TemporarySandbox sandbox_;
    std::unique_ptr<BackupScreenStage> stage_;
    platform::ui::UIDriver ui;
};

}  // namespace backup_reminder_fixture
