// The file browser's end-to-end fixture: the emulator's demo account (plus folders of 45, 30 and
// 29 files) shared by a suite, signed in per test with a fresh sandbox, on the manual clock, with a
// main window holding a navigation controller, and the UI driver.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "files/FileSystemManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/MoveFileViewController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "server/emulator.h"
#include "server/store.h"
#include "shell/base/PopViewManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "transfer/screens/BrowserTransferHooksSetup.h"
#include "platform/foundation/notification_center.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "storage/NetWorkManager.h"
#include "storage/UtilUI.h"
#include "storage/file_list_test_support.h"
#include "support/clock_fixture.h"
#include "support/cloud_client_support.h"
#include "support/window_support.h"
#include "support/sandbox_fixture.h"

namespace browsertest {

inline constexpr const char* kLogin = "demo";

class BrowserTest : public testsupport::ClockFixture {
public:
    static void SetUpTestSuite() {
        suite() = std::make_unique<testsupport::SuiteEmulator>("browser");
        ASSERT_TRUE(suite()->start());
        emu::Store store(dataDir());
        const auto user = store.userByLogin(kLogin);
        ASSERT_TRUE(user);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            for (const auto& [name, count] : {std::pair<const char*, int>{"Paged", 45}, {"Thirty", 30}, {"TwentyNine", 29}}) {
                const auto folder = store.addFolder(user->id, emu::kRootFolder, name, now);
                for (int i = 0; i < count; ++i) {
                    char file[16];
                    std::snprintf(file, sizeof file, "p%02d.txt", i);
                    store.addFile(user->id, folder, file, "x", false, now + i);
                }
            }
        });
    }

    static void TearDownTestSuite() { suite().reset(); }

protected:
    virtual const char* device() const { return "phone"; }

    void SetUp() override {
        ClockFixture::SetUp();
        sandbox = std::make_unique<TemporarySandbox>();
        platform::ui::Screen::main().selectDevice(device());
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setBackgroundColor(platform::Color::white());
        // A plain first screen, so that every screen a test pushes can be popped again.
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
        Util::setUIHooks(hooks);
        installBrowserTransferHooks();
        signIn();
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        server().clearRequests();
        server().forgetLimits();
    }

    void TearDown() override {
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        PopViewManager::instance().clearAllMaskLayer();
        platform::ui::Application::instance().cancelAllTouches();
        window->setHidden(true);
        window.reset();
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

    static emu::Emulator& server() { return suite()->server(); }

    static std::int64_t folderId(const std::string& name, std::int64_t parent = emu::kRootFolder) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(kLogin);
        const auto folder = store.child(user->id, parent, name);
        return folder ? folder->id : 0;
    }

    // A mask window above the main window (the menus' overlay), both handed to the app's window hooks.
    void useMaskWindow() {
        maskWindow = testsupport::hookMaskWindow(window);
    }
    // Renders the screen into the sandbox; CV_KEEP_RENDERS names a folder to keep a copy in.
    void keepRender(const std::string& name) {
        const std::string path = platform::fs::join(sandbox->home(), name);
        ASSERT_TRUE(ui.saveScreenshot(path));
        if (const char* keep = std::getenv("CV_KEEP_RENDERS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void signIn() {
        testsupport::signInToEmulator(server(), kLogin);
        APIUtil::setUserInfoExt(std::make_shared<CARespUserInfoExt>());
        CloudAPI::instance().setServerUrl(server().baseUrl());
    }

    static void setNetwork(platform::NetworkStatus status) { testsupport::setNetworkState(status); }

    // Until no request runs, the store's worker is idle and the main loop has run what they handed it.
    static void settle() {
        auto& store = *FileSystemManager::instance().helper();
        ASSERT_TRUE(testsupport::settleCloudTasks([&store] { filelisttest::drainWorker(store); })) << "requests keep coming";
    }

    // A screen of the folder pushed on the navigation controller, its first load done.
    std::shared_ptr<FileBrowserController> open(std::int64_t folder, std::int64_t systemFolder = 0) {
        auto screen = FileBrowserController::initLoadFolderId(folder, systemFolder);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        settle();
        EXPECT_FALSE(screen->reloading);
        return screen;
    }

    // The loading footer's text when the table has the footer.
    static std::string footerText(FileBrowserController& screen) {
        const auto footer = screen.myTableView->tableFooterView();
        if (!footer || footer != screen.loadViewControl) return {};
        for (const auto& view : footer->subviews())
            if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) return label->text();
        return {};
    }

    // A shown screen that loads nothing itself (nobody is signed in while it appears).
    std::shared_ptr<FileBrowserController> show(std::int64_t folder, std::int64_t systemFolder = 0) {
        const auto user = APIUtil::getUserInfo();
        APIUtil::setUserInfo(nullptr);
        auto screen = FileBrowserController::initLoadFolderId(folder, systemFolder);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        APIUtil::setUserInfo(user);
        EXPECT_TRUE(screen->isObserving());
        return screen;
    }

    // A folder's list as the store announces it.
    static void postList(std::int64_t folder, std::int64_t systemFolder, const CAFileList& list,
                         std::optional<std::int64_t> errorCode = std::nullopt) {
        platform::Dictionary info{{FSMObjectKey, folder},
                                  {FSMSystemFolderIdKey, systemFolder},
                                  {FSMFileListKey, platform::Array(list.begin(), list.end())}};
        if (errorCode)
            info.set(FSMErrorKey, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(*errorCode)));
        platform::NotificationCenter::defaultCenter().post(FSMFolderDidChangeNotification, nullptr, std::move(info));
    }

    static std::int64_t rows(FileBrowserController& screen) {
        return screen.myTableView->numberOfSections() ? screen.myTableView->numberOfRowsInSection(0) : 0;
    }

    // Drags the list up until it asks the server for another page, or gives up.
    void scrollToTheEnd(FileBrowserController& screen) {
        const int asked = server().requestCount("/listFiles.action");
        for (int i = 0; i < 12 && server().requestCount("/listFiles.action") == asked && !screen.reloading; ++i) {
            ui.drag(*screen.myTableView, {0, -300}, 0.3);
            ui.advance(2);
        }
        settle();
    }

    std::unique_ptr<TemporarySandbox> sandbox;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::Window> maskWindow;   // set by useMaskWindow()
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;

    // The emulator's data folder (its store).
    static std::string dataDir() { return suite()->dataDir(); }

private:
    static std::unique_ptr<testsupport::SuiteEmulator>& suite() {
        static std::unique_ptr<testsupport::SuiteEmulator> instance;
        return instance;
    }
};

// A move screen's list at its top starts its first folder right at its navigation bar's bottom:
// the folder's row lies whole below the bar (the list runs under the bar), with no gap.
inline void expectFirstFolderRightBelowTheBar(MoveFileViewController& move) {
    ASSERT_FALSE(move.fileLists.empty());
    const auto navigation = move.navigationController();
    ASSERT_NE(navigation, nullptr);
    const auto& bar = navigation->navigationBar();
    ASSERT_FALSE(bar->isHidden());
    if (const auto window = move.view()->window()) window->layoutIfNeeded();
    EXPECT_EQ(move.myTableView->contentOffset().y, 0);
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
        move.myTableView->cellForRowAtIndexPath(FileBrowserController::getIndexPathWithIndex(1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel->text(), move.fileLists.front()->fileName);
    const double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
    EXPECT_NEAR(cell->convertRectToView(cell->bounds(), nullptr).minY(), barBottom, 0.5);
}

class TabletBrowserTest : public BrowserTest {
protected:
    const char* device() const override { return "tablet"; }
};

}  // namespace browsertest
