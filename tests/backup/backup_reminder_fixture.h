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
#include "backup/BackupScreens.h"
#include "platform/device/local_notification.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace backup_reminder_fixture {

class ReminderApp : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

class ReminderTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "alice@example.com";
        APIUtil::setUserInfo(user);

        platform::ui::Screen::main().selectDevice("phone");
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        navigation_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window_] { return w; };
        Util::setUIHooks(std::move(hooks));
        platform::ui::ApplicationLoop::instance().reset();
        platform::ui::ApplicationLoop::instance().launch(std::make_shared<ReminderApp>());
    }

    void TearDown() override {
        Util::setUIHooks({});
        window_->setHidden(true);
        platform::LocalNotificationCenter::cancelAllLocalNotifications();
        platform::ui::ApplicationLoop::instance().reset();
        platform::PhotoLibrary::setDeviceFolder({});
        APIUtil::setUserInfo(nullptr);
        ClockFixture::TearDown();
    }

    static void setActive(bool active) {
        auto& app = platform::ui::ApplicationLoop::instance();
        if (active) {
            app.enterForeground();
            app.becomeActive();
        } else {
            app.enterBackground();
        }
    }

    // A library folder of `count` photos (the saved photos), `inAlbum` of them in the album "Trip".
    std::string makeLibrary(int count, int inAlbum = 0) {
        const std::string folder = home() + "/Photos";
        platform::fs::createDirectory(folder + "/Trip");
        for (int i = 0; i < count; ++i) {
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
            std::ofstream(folder + (i < inAlbum ? "/Trip/" : "/") + name, std::ios::binary) << "photo " << i;
        }
        platform::PhotoLibrary::setDeviceFolder(folder);
        return folder;
    }

    // Runs the main loop in short turns until `done` holds (work on other threads wakes no main
    // loop), 10 s of real time at most.
    bool waitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) runMainUntil(done, 0.02);
        return done();
    }

    std::shared_ptr<platform::ui::ViewController> topScreen() const { return navigation_->topViewController(); }
    const std::string& home() const { return sandbox_.home(); }

    TemporarySandbox sandbox_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui;
};

}  // namespace backup_reminder_fixture
