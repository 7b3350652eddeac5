// The group screens against the emulator: the group suite's engines with a main window holding a
// navigation controller, an overlay window for the panels, the UI driver and helpers that feed the
// screens their answers.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

#include <unistd.h>

#include "groupspace_fixture.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "files/FileSystemManager.h"
#include "storage/FileSystemHelper.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/base/PopViewManager.h"
#include "storage/UtilUI.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "support/window_support.h"

namespace grouptest {

class GroupScreens : public GroupSuite {
protected:
    virtual const char* device() const { return "phone"; }

    void SetUp() override {
        GroupSuite::SetUp();
        platform::ui::Screen::main().selectDevice(device());
        navigation = testsupport::showMainWindow(window);
        maskWindow = testsupport::hookMaskWindow(window);
        GroupSpaceScreens::install();
    }

    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        PopViewManager::instance().clearAllMaskLayer();
        platform::ui::Application::instance().cancelAllTouches();
        window->setHidden(true);
        maskWindow->setHidden(true);
        window.reset();
        maskWindow.reset();
        FileSystemManager::instance().clearCache();
        settle();
        Util::setUIHooks({});
        advanceAndRun(5);
        platform::ui::Screen::main().selectDevice("phone");
        GroupSuite::TearDown();
    }

    // Waits as the suite's settle does and also for the worker of the shared file-list store: a
    // folder's answer passes through that worker before it is posted to its screen.
    static void settle() { ASSERT_TRUE(testsupport::settleCloudTasks(drainFileStore)) << "requests keep coming"; }
    // Returns once what was handed to the store's worker before the call has run.
    static void drainFileStore() {
        const auto done = std::make_shared<std::promise<void>>();
        FileSystemHelper::shared()->performSelectorOnWorkingThread([done] { done->set_value(); });
        EXPECT_EQ(done->get_future().wait_for(testsupport::kHangLimit), std::future_status::ready)
            << "the file-list store's worker does not finish";
    }

    // A pushed screen, its appearance run.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        ui.advance(0);
        return screen;
    }

public:
    // A group record as the list answers it.
    static std::shared_ptr<CARespGetNewGroupSpaceInfo> group(std::int64_t id, const std::string& name, std::int64_t hasNew = 0,
                                                             std::int64_t status = 0) {
        auto record = std::make_shared<CARespGetNewGroupSpaceInfo>();
        record->groupSpaceId = id;
        record->folderId = 1000 + id;
        record->groupName = name;
        record->nickname = "创建者" + std::to_string(id);
        record->hasNew = hasNew;
        record->groupStatus = status;
        return record;
    }

protected:
    // Renders the screen into the sandbox; CV_KEEP_RENDERS names a folder to keep a copy in.
    void keepRender(const std::string& name) {
        const std::string path = (std::filesystem::temp_directory_path() / ("cv-group-" + std::to_string(::getpid()) + "-" + name)).string();
        ASSERT_TRUE(ui.saveScreenshot(path));
        if (const char* keep = std::getenv("CV_KEEP_RENDERS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::Window> maskWindow;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;
};

class TabletGroupScreens : public GroupScreens {
protected:
    const char* device() const override { return "tablet"; }
};

}  // namespace grouptest
