// The account screens end to end: the cloud service and the operator account service on loopback
// (the account service's tokens known to the cloud service), the client pointed at both, a main
// window with a root controller on a phone or tablet screen, a session manager of its own and the
// UI driver, on the manual clock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/loopback_services.h"
#include "platform/graphics/color.h"
#include "platform/ui/driver.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

class UserManager;
class LoginViewController;
namespace platform {
class Image;
}
namespace platform::ui {
class AlertView;
class ViewController;
class Window;
}  // namespace platform::ui

namespace accountscreens {

// A seeded account: its name, password and mobile number.
inline constexpr const char* kUser = "13912345678";
inline constexpr const char* kPassword = "pw2026abc";
inline constexpr const char* kUnknownMobile = "13800138000";

class AccountScreensFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh window with a root controller on the device's screen, as the application's main window.
    void selectDevice(const char* device);
    // The session manager presents its login screen over the root controller; the screen, shown.
    std::shared_ptr<LoginViewController> presentLogin();
    // Runs the main loop until the emulators' state satisfies `pred` (false when it does not within the
    // hang limit).
    bool serverSaw(const std::function<bool()>& pred);
    // The parameters of each call of the account service's action.
    std::vector<std::map<std::string, std::string>> callsOf(const std::string& action);
    // Whether the account service issued an access token for the login name.
    bool issuedTo(const std::string& loginName) const;
    // The alert on top; null when none shows.
    static std::shared_ptr<platform::ui::AlertView> topAlert();
    // Taps the button of the alert on top; fails the test when no alert shows.
    void answerAlert(const std::string& button);
    // The rendered screen's colour at a point (in points).
    static platform::Color pixel(const platform::Image& screen, double x, double y);
    static bool near(platform::Color a, platform::Color b);

    emu::Emulator& cloud() { return services_.cloud(); }
    emu::AccountService& accounts() { return services_.accounts(); }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<UserManager> manager;
    platform::ui::UIDriver ui;

private:
    std::optional<TemporarySandbox> sandbox_;
    accounttest::LoopbackServices services_;
    struct Issued;
    std::shared_ptr<Issued> issued_;
};

}  // namespace accountscreens
