// The message tests' stage: a manual clock, a fresh sandbox, the emulator of the suite with the demo
// user signed in, a phone whose main window shows an animated navigation controller over a plain
// root, and a launched app (active). Sign-in and sign-out are the account notifications; the
// tear-down signs out, which empties the store, the tips and the push state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "account/UserManagerNotifications.h"
#include "discovery/MessageTips.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/device/remote_notifications.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "server/emulator.h"
#include "server/outside_hosts.h"
#include "shell/base/AnimatedNavigationController.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/cloud_client_support.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"

namespace msgtest {

// Only the launch callback is overridden here; PushStageApp derives from this class and adds the
// forwarding of tokens and notifications to the push manager.
class MessageStageApp : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

class MessagesFixture : public testsupport::ClockFixture {
protected:
    // The function-local static lets this header hold the emulator without a separate definition.
    // It is returned by reference so that SetUpTestSuite can fill it and TearDownTestSuite can
    // empty it; outside that span the pointer is null and server() must not be called.
    static std::unique_ptr<testsupport::SuiteEmulator>& suite() {
        static std::unique_ptr<testsupport::SuiteEmulator> emulator;
        return emulator;
    }
    // One emulator serves a whole suite, so messages and recorded requests would carry over from
    // test to test if SetUp did not clear them.
    static void SetUpTestSuite() {
        suite() = std::make_unique<testsupport::SuiteEmulator>("messages");
        ASSERT_TRUE(suite()->start());
    }
    static void TearDownTestSuite() { suite().reset(); }
    static emu::Emulator& server() { return suite()->server(); }

    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_ = std::make_unique<TemporarySandbox>();
        setDevice(platform::DeviceIdiom::Phone);
        CloudAPI::instance().setServerUrl(server().baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(server().caFile()));
        CAClientServices::setUrl(CAOutsideService::MobileWeb, server().baseUrl());
        ASSERT_TRUE(server().outsideHosts().start());
        CAClientServices::setUrl(CAOutsideService::MailCheck, server().outsideHosts().mailServiceUrl());
        // No login notification is posted after this sign-in, so a test that needs the observers
        // to react must call signIn() itself.
        testsupport::signInToEmulator(server(), "demo");
        ASSERT_TRUE(server().clearMessages("demo"));
        // Cleared after the sign-in and the message clean-up, so that their own traffic is not
        // counted when a test looks at requests().
        server().clearRequests();
        platform::LocalNotificationCenter::reset();
        platform::RemoteNotifications::reset();
        platform::UrlSchemes::reset();
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window_->setBackgroundColor(platform::Color::white());
        root_ = std::make_shared<platform::ui::ViewController>();
        root_->setTitle("首页");
        navigation_ = std::make_shared<AnimatedNavigationController>(root_);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        UtilUIHooks hooks;
        // The hook holds the window weakly. A strong copy would keep the window alive after
        // TearDown lets go of it; with the weak one, lock() simply gives null by then.
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window_)] { return w.lock(); };
        Util::setUIHooks(std::move(hooks));
        auto& app = platform::ui::ApplicationLoop::instance();
        // The loop is a process-wide instance, so it is reset before this test's delegate is
        // launched.
        app.reset();
        app.launch(std::make_shared<MessageStageApp>());
        app.becomeActive();
    }

    void TearDown() override {
        // The sign-out comes first, while the emulator, the window and the hooks still stand,
        // because its observers may start work that uses them. The wait that follows is an EXPECT,
        // so a timeout is reported but the rest of the clean-up still runs.
        signOut();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        testsupport::clearClientSession();
        platform::ui::ApplicationLoop::instance().reset();
        Util::setUIHooks({});
        window_->setHidden(true);
        window_.reset();
        platform::LocalNotificationCenter::reset();
        platform::RemoteNotifications::reset();
        platform::UrlSchemes::reset();
        MessageTips::instance().reset();
        // Both service addresses are static settings that outlive the test, so they are emptied
        // before the outside hosts stop.
        CAClientServices::setUrl(CAOutsideService::MailCheck, {});
        CAClientServices::setUrl(CAOutsideService::MobileWeb, {});
        server().outsideHosts().stop();
        // A test may have switched to a tablet, and the device profile is shared by the whole
        // process.
        setDevice(platform::DeviceIdiom::Phone);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // The device profile and the screen are set together so that they agree: Pad selects the
    // tablet screen, and any other idiom the phone.
    static void setDevice(platform::DeviceIdiom idiom) {
        platform::DeviceProfile profile;
        profile.idiom = idiom;
        platform::Device::setProfile(profile);
        platform::ui::Screen::main().selectDevice(idiom == platform::DeviceIdiom::Pad ? "tablet" : "phone");
    }

    // Runs the main loop in short slices until `pred` holds (it may depend on other threads' work,
    // which does not wake the main loop), at most `seconds` of real time.
    bool waitFor(const std::function<bool()>& pred, double seconds = testsupport::kHangLimitSeconds) {
        // Twenty slices of 0.05 make one second: a limit of 2 gives 40 slices. A limit of 0 skips
        // the loop and leaves just the final check of the predicate.
        for (int slice = 0; slice < seconds * 20; ++slice)
            if (runMainUntil(pred, 0.05)) return true;
        return pred();
    }

    // The account notifications as the account subsystem posts them (main thread).
    void signIn(const std::string& login = "demo") {
        testsupport::signInToEmulator(server(), login);
        // The local keeps hold of the user while the notification passes on the bare pointer.
        const auto user = APIUtil::getUserInfo();
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user.get());
    }
    void signOut() {
        // The user is cleared before the post, so observers already find nobody signed in. The
        // session itself is left to clearClientSession() in TearDown.
        APIUtil::setUserInfo(nullptr);
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    }

    // The path must match exactly; the result keeps the order of the log and is empty when nothing
    // matches.
    std::vector<emu::RecordedRequest> requests(const std::string& path) const {
        std::vector<emu::RecordedRequest> found;
        for (auto& request : server().requestLog())
            if (request.path == path) found.push_back(std::move(request));
        return found;
    }

    std::unique_ptr<TemporarySandbox> sandbox_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<AnimatedNavigationController> navigation_;
    platform::ui::UIDriver ui;
};

}  // namespace msgtest
