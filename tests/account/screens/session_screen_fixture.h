// The quick-login, text-message, nickname and check-in tests: the cloud service and the operator
// account service on loopback, the client pointed at both, a phone main window with a root
// controller, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "account/loopback_services.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"

namespace sessionscreens {

inline constexpr const char* kUser = "u";
inline constexpr const char* kPassword = "pw-u-2026";
inline constexpr const char* kExchangePath = "/loginByOpenVeltoAccessToken.action";
inline constexpr const char* kSeed =
    R"({"users": [{"loginName": "u", "password": "pw-u-2026", "capacity": 1073741824, "maxFilesize": 104857600,
        "profile": {"nickname": "13812345678", "mobile": "13812345678",
                    "headPortraitUrl": "http://img.example/u-1.png"}}]})";

class SessionScreenTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        ASSERT_NO_FATAL_FAILURE(services_.start(sandbox_->home(), kSeed));
        ASSERT_TRUE(platform::ui::Screen::main().selectDevice("phone"));
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root = std::make_shared<platform::ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        installEngineUIHooks();
        advanceAndRun(0);
    }

    void TearDown() override {
        EXPECT_TRUE(testsupport::waitForWorkToEnd());   // answers still under way
        advanceAndRun(5);                               // and what they left on the clock
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        if (const auto first = platform::ui::Responder::firstResponder()) first->resignFirstResponder();
        if (root->presentedViewController()) root->dismissViewController(false);
        clearClientSession();
        Util::setUIHooks({});
        uninstallEngineUIHooks();
        window->setHidden(true);
        services_.stop();
        advanceAndRun(5);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    static void clearClientSession() { accounttest::clearClientSession(); }

    // A password sign-in of the cloud API client (its session and user records).
    void signInClient() {
        auto waiter = std::make_shared<accounttest::SignInWaiter>();
        CloudAPI::instance().userLogin(kUser, kPassword, waiter);
        ASSERT_TRUE(runMainUntil([&] { return waiter->done.load(); }));
        ASSERT_EQ(waiter->code, 0);
        ASSERT_TRUE(serverSaw([&] { return CloudAPI::instance().getUserInfoExt() != nullptr; }));
        cloud().clearRequests();
    }

    // Runs the main loop until `pred` holds for state that no main-loop event announces (the
    // emulators, the client's records, background queues); false when it does not within the hang
    // limit.
    bool serverSaw(const std::function<bool()>& pred) { return runMainUntil(pred); }

    // The texts of the alerts on screen, as "title|message".
    static std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const auto& alert : platform::ui::AlertView::visibleAlerts())
            texts.push_back(alert->title() + "|" + alert->message());
        return texts;
    }

    emu::Emulator& cloud() { return services_.cloud(); }
    emu::AccountService& accounts() { return services_.accounts(); }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> root;
    platform::ui::UIDriver ui;

private:
    std::optional<TemporarySandbox> sandbox_;
    accounttest::LoopbackServices services_;
};

}  // namespace sessionscreens
