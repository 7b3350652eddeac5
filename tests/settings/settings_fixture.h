// The settings screens on the manual clock: a temporary sandbox, a bundle of the test's own for
// settings descriptions (or the app's bundle), a key window whose root is a navigation controller
// over a plain first screen, and the UI driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/plist.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "settings/screens/SettingTableViewController.h"
#include "shell/base/UIViewControllerNavigator.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/window_support.h"
#include "support/work_under_way.h"

namespace settingstest {

// The notices of one name, in order: each one's userInfo.
class NoticeLog {
public:
    explicit NoticeLog(const std::string& name)
        : token_(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const platform::Notification& n) { infos.push_back(n.userInfo); })) {}
    std::vector<platform::Dictionary> infos;

private:
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

class SettingsScreenTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        originalBundle_ = platform::Bundle::main().bundlePath();
        ASSERT_TRUE(platform::ui::Screen::main().selectDevice("phone"));
        platform::Device::setProfile({});
        navigation = testsupport::showMainWindow(window);
        navigation->navigationBar()->setTranslucent(false);   // the screens lie below the bar
        maskWindow_ = testsupport::hookMaskWindow(window);
        ui.advance(0.1);
    }
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        if (const auto first = platform::ui::Responder::firstResponder()) first->resignFirstResponder();
        if (navigation->presentedViewController()) navigation->dismissViewController(false);
        navigation->popToRootViewController(false);
        ui.advance(5);
        window->setHidden(true);
        maskWindow_->setHidden(true);
        Util::setUIHooks({});
        window.reset();
        navigation.reset();
        sweepNavigator();
        platform::Bundle::setMainPath(originalBundle_);
        platform::Device::setProfile({});
        platform::ui::Screen::main().selectDevice("phone");
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // A bundle of the test's own holding "Settings.bundle/Root.plist" with these rows.
    void useDescription(const platform::Array& rows, const std::string& strings = {}) {
        const auto bundle = std::filesystem::path(sandbox_->home()) / "Test.bundle";
        std::filesystem::create_directories(bundle / "Settings.bundle");
        ASSERT_TRUE(platform::plist::writeFile((bundle / "Settings.bundle" / "Root.plist").string(),
                                               platform::Value(platform::Dictionary{{"PreferenceSpecifiers", rows}})));
        if (!strings.empty()) std::ofstream(bundle / "Settings.bundle" / "Root.strings") << strings;
        platform::Bundle::setMainPath(bundle.string());
    }

    void push(const std::shared_ptr<platform::ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        ui.advance(0.5);
    }

    // Runs until the requests and other work under way have ended and their answers have reached the
    // screens on the main thread; then lets the clock run `then` seconds on (transitions, toasts).
    void answered(double then = 0.1) {
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
        ui.advance(then);
    }

    std::string shot(const std::string& name) {
        const auto path = (std::filesystem::temp_directory_path() / ("cloudvelto-settings-" + name + ".png")).string();
        EXPECT_TRUE(ui.saveScreenshot(path));
        return path;
    }

    // The navigator's set holds pushed screens until its periodic sweep: swept until nothing more
    // goes, so no screen of a test (nor what it observes) lives on into the next.
    static void sweepNavigator() {
        for (std::size_t before = SIZE_MAX; UIViewControllerNavigator::isSweepTimerRunning();) {
            const std::size_t now = UIViewControllerNavigator::VgoNavigatorControllers().size();
            if (now >= before) break;
            before = now;
            UIViewControllerNavigator::doNavigatorSweep();
        }
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;

protected:
    std::optional<TemporarySandbox> sandbox_;

private:
    std::shared_ptr<platform::ui::Window> maskWindow_;
    std::string originalBundle_;
};

}  // namespace settingstest
