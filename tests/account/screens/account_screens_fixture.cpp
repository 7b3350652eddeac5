/*
 * Builds the setting for account screen tests: a sandbox, both loopback services, a phone window
 * with the UI hooks, and a UserManager. Tokens issued by the account service are passed on to the
 * cloud emulator, so one sign-in is known to both. Tests present the login screen, act through the
 * UI driver and then ask the helpers what the services heard or what is on screen. TearDown lets
 * running work end before it stops the services.
 */
#include "account/screens/account_screens_fixture.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "transfer/engine/AllowTransferCls.h"
#include "account/UserManager.h"
#include "account/screens/LoginViewController.h"
#include "account/sso/AurinAccountSettings.h"
#include "kesto/KestoLoading.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "server/account_service.h"
#include "server/emulator.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/work_under_way.h"

namespace accountscreens {

// The names tokens were issued to. The service's handler shares ownership, so the record lasts as
// long as either side needs it, and the mutex guards the list between the handler and the test.
struct AccountScreensFixture::Issued {
    std::mutex mutex;
    std::vector<std::string> names;
};

namespace {

constexpr const char* kScreensSeed =
    R"({"users": [{"loginName": "13912345678", "password": "pw2026abc", "capacity": 1073741824,
        "maxFilesize": 104857600, "profile": {"nickname": "U", "mobile": "13912345678"}}]})";

}  // namespace

void AccountScreensFixture::SetUp() {
    ClockFixture::SetUp();
    sandbox_.emplace();
    services_.start(sandbox_->home(), kScreensSeed);
    // A fatal assertion in start leaves only start itself, so SetUp has to check for it before
    // using the services.
    if (HasFatalFailure()) return;
    issued_ = std::make_shared<Issued>();
    services_.accounts().setTokenIssuedHandler(
        [cloud = &services_.cloud(), issued = issued_](const std::string& token, const std::string& name) {
            cloud->addOperatorAccessToken(token, name);
            std::lock_guard lock(issued->mutex);
            issued->names.push_back(name);
        });

    platform::UrlSchemes::reset();
    selectDevice("phone");
    // The reachability check answers through a callback; waiting for it keeps it from running into
    // the test.
    bool tested = false;
    NetWorkManager::instance().checkReachable([&](std::int32_t) { tested = true; });
    ASSERT_TRUE(runMainUntil([&] { return tested; }));
    manager = UserManager::create();
}

void AccountScreensFixture::TearDown() {
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    // Done while the manager, the hooks and the services are still there, since late answers may
    // use them.
    EXPECT_TRUE(testsupport::waitForWorkToEnd());   // answers still under way
    if (const auto responder = platform::ui::Responder::firstResponder()) responder->resignFirstResponder();
    manager.reset();
    accounttest::clearClientSession();
    KestoLoading::dismiss();
    AllowTransferCls::instance().setFinishedLogin(false);
    Util::setUIHooks({});
    uninstallEngineUIHooks();
    // Null when SetUp ended before selectDevice made a window.
    if (window) window->setHidden(true);
    platform::UrlSchemes::reset();
    services_.stop();
    platform::ui::Screen::main().selectDevice("phone");
    platform::Device::setProfile({});
    advanceAndRun(5);
    sandbox_.reset();
    ClockFixture::TearDown();
}

// Tests may call this again to change device. An unknown name leaves the current window in place;
// otherwise the old one is hidden and a new window and root take over.
void AccountScreensFixture::selectDevice(const char* device) {
    ASSERT_TRUE(platform::ui::Screen::main().selectDevice(device));
    if (window) window->setHidden(true);
    window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    root = std::make_shared<platform::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    UtilUIHooks hooks;
    // The hook captures the window by value, so it would go on returning the old one after a
    // change; that is why the hooks are set anew each time.
    hooks.mainWindow = [w = window] { return w; };
    Util::setUIHooks(std::move(hooks));
    installEngineUIHooks();
    advanceAndRun(0);
}

std::shared_ptr<LoginViewController> AccountScreensFixture::presentLogin() {
    EXPECT_TRUE(manager->presentLogin(root, false, nullptr, false));
    advanceAndRun(1);
    // Null when nothing is presented or another kind of screen is.
    auto screen = std::dynamic_pointer_cast<LoginViewController>(root->presentedViewController());
    EXPECT_TRUE(screen);
    return screen;
}

bool AccountScreensFixture::serverSaw(const std::function<bool()>& pred) {
    // Turns the main loop while waiting, so the client's own work can proceed to the request the
    // predicate looks for.
    return runMainUntil(pred);
}

std::vector<std::map<std::string, std::string>> AccountScreensFixture::callsOf(const std::string& action) {
    std::vector<std::map<std::string, std::string>> found;
    for (const auto& call : services_.accounts().calls())
        if (call.action == action) found.push_back(call.params);
    return found;
}

bool AccountScreensFixture::issuedTo(const std::string& loginName) const {
    std::lock_guard lock(issued_->mutex);
    return std::find(issued_->names.begin(), issued_->names.end(), loginName) != issued_->names.end();
}

std::shared_ptr<platform::ui::AlertView> AccountScreensFixture::topAlert() {
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    // Takes the last entry as the top one, and gives null when no alert is showing.
    return alerts.empty() ? nullptr : alerts.back();
}

void AccountScreensFixture::answerAlert(const std::string& button) {
    ASSERT_TRUE(topAlert());
    ui.tap(button);
    // Moves the clock past the closing animation, so the next step doesn't meet the old alert.
    advanceAndRun(platform::ui::AlertView::kAnimationDuration);
}

platform::Color AccountScreensFixture::pixel(const platform::Image& screen, double x, double y) {
    // Positions are in points, the image in pixels: at scale 2, (10.5, 20) reads pixel (21, 40).
    // The cast drops any fraction.
    const double scale = platform::ui::Screen::main().scale();
    return screen.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

bool AccountScreensFixture::near(platform::Color a, platform::Color b) {
    // Each channel must differ by less than 0.03, so 0.50 matches 0.52 but not 0.54. Alpha is not
    // compared.
    return std::abs(a.red - b.red) < 0.03 && std::abs(a.green - b.green) < 0.03 && std::abs(a.blue - b.blue) < 0.03;
}

}  // namespace accountscreens
