// The share screens' fixture: an emulator per suite (the demo and friend accounts, or the accounts
// of a seed file), signed in as demo per test with a fresh sandbox, the manual clock set to the
// real wall time (the service stamps shares with it), a main window holding a navigation
// controller, a mask window for the menus, and the UI driver.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "files/FileSystemManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "support/cloud_client_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "server/emulator.h"
#include "shell/base/PopViewManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/UtilUI.h"
#include "storage/file_list_test_support.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/window_support.h"
#include "transfer/screens/BrowserTransferHooksSetup.h"

namespace sharetest {

class ShareFixture : public testsupport::ClockFixture {
public:
    // The suite's emulator, seeded from the file when one is given.
    static void startEmulator(const std::string& seedFile = {}) {
        dataDir() = platform::fs::join(std::filesystem::temp_directory_path().string(),
                                       "cloudvelto-share-" + std::to_string(::getpid()));
        platform::fs::removeItem(dataDir());
        platform::fs::createDirectory(dataDir());
        emu::Emulator::Options options;
        options.dataDir = dataDir();
        options.seedFile = seedFile;
        emulator() = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(emulator()->start());
    }
    static void SetUpTestSuite() { startEmulator(); }
    static void TearDownTestSuite() {
        emulator().reset();
        platform::fs::removeItem(dataDir());
    }

protected:
    virtual const char* device() const { return "phone"; }
    virtual const char* login() const { return "demo"; }

    void SetUp() override {
        ClockFixture::SetUp();
        clock().setWallTime(static_cast<double>(std::time(nullptr)));
        sandbox = std::make_unique<TemporarySandbox>();
        platform::ui::Screen::main().selectDevice(device());
        navigation = testsupport::showMainWindow(window);
        maskWindow = testsupport::hookMaskWindow(window);
        installBrowserTransferHooks();
        signIn();
        testsupport::setNetworkState(platform::NetworkStatus::ReachableViaWiFi);
        server().clearRequests();
        tabbarToken_ = platform::NotificationCenter::defaultCenter().observe(
            "SETTABBARHIDDENNOTIFICATION", nullptr, [this](const platform::Notification& note) {
                tabbarHidden.push_back(note.userInfo.at("TabbarHiddenKey").toBool());
            });
    }

    void TearDown() override {
        tabbarToken_.reset();
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        PopViewManager::instance().clearAllMaskLayer();
        platform::ui::Application::instance().cancelAllTouches();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        window->setHidden(true);
        window.reset();
        maskWindow->setHidden(true);
        maskWindow.reset();
        FileSystemManager::instance().clearCache();
        settle();
        platform::Reachability::reset();
        testsupport::clearClientSession();
        APIUtil::setUserInfoExt(nullptr);
        CloudAPI::instance().setServerUrl({});
        Util::setUIHooks({});
        BrowserTransferHooks::install({});
        advanceAndRun(5);
        sandbox.reset();
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    static emu::Emulator& server() { return *emulator(); }

    void signIn() {
        const auto grant = server().openSession(login());
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        filelisttest::signInLocally(login());
        APIUtil::setUserInfoExt(std::make_shared<CARespUserInfoExt>());
        CloudAPI::instance().setServerUrl(server().baseUrl());
    }

    // Until no request runs, the store's worker is idle and the main loop has run what they handed it.
    static void settle() {
        auto& queue = CloudAPITaskManager::instance();
        auto& store = *FileSystemManager::instance().helper();
        for (int round = 0; round < 20; ++round) {
            queue.waitUntilAllOperationsAreFinished();
            filelisttest::drainWorker(store);
            platform::RunLoop::main().runUntilIdle();
            if (queue.operationCount() == 0) {
                filelisttest::drainWorker(store);
                platform::RunLoop::main().runUntilIdle();
                if (queue.operationCount() == 0) return;
            }
        }
        FAIL() << "requests keep coming";
    }

    // Pushes the screen and lets its first load finish.
    void show(const std::shared_ptr<platform::ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        ui.advance(0.5);
        settle();
        ui.advance(0.5);
    }

    // Answers the next blocking question with the button, from inside its nested loop.
    void answerLater(const std::string& button) {
        platform::RunLoop::main().post([this, button] {
            ui.advance(0.5);
            askedScreen = ui.outline();
            ui.tap(button);
            ui.advance(0.5);
        });
    }

    // The toasts on screen now, by text.
    bool toastShows(const std::string& text) { return ui.findByText(text) != nullptr; }

    // The requests to the path, in order.
    static std::vector<emu::RecordedRequest> requests(const std::string& path) {
        std::vector<emu::RecordedRequest> found;
        for (const auto& request : server().requestLog())
            if (request.path == path) found.push_back(request);
        return found;
    }

    void keepRender(const std::string& name) {
        const std::string path = platform::fs::join(sandbox->home(), name);
        ASSERT_TRUE(ui.saveScreenshot(path));
        if (const char* keep = std::getenv("CV_KEEP_RENDERS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    static std::string& dataDir() {
        static std::string dir;
        return dir;
    }

    std::unique_ptr<TemporarySandbox> sandbox;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::Window> maskWindow;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;
    std::vector<bool> tabbarHidden;
    // The screen as it stood when the last blocking question was answered.
    std::string askedScreen;

private:
    static std::unique_ptr<emu::Emulator>& emulator() {
        static std::unique_ptr<emu::Emulator> instance;
        return instance;
    }
    std::shared_ptr<platform::NotificationCenter::Token> tabbarToken_;
};

}  // namespace sharetest
