// The album screens against the emulator: the timeline fixture with a phone window whose root is
// a navigation controller, the main window hooked for toasts and tips, and a wait that runs the
// album service's queue, the API queue and the main loop until a condition holds.
#pragma once

#include "timeline_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "files/oper/UploadAssetOperTool.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/AlbumScreensSetup.h"
#include "photos/albums/AlbumSettingListWorkerViewController.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/timeline/PhotoTabPages.h"
#include "viewers/ViewerAlbumScreens.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"

namespace albummanage {

using timelinetest::kDemoLogin;

struct AlbumProbeScreen : platform::ui::ViewController {};

class AlbumManageTest : public timelinetest::TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root_ = std::make_shared<AlbumProbeScreen>();
        navigation_ = std::make_shared<platform::ui::NavigationController>(root_);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        maskWindow_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        maskWindow_->setUserInteractionEnabled(false);
        maskWindow_->setWindowLevel(platform::ui::Window::kLevelAlert);
        maskWindow_->setHidden(false);
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window_)] { return w.lock(); },
                          .mainMaskWindow = [w = std::weak_ptr(maskWindow_)] { return w.lock(); }});
        advanceAndRun(0);
    }
    void TearDown() override {
        navigation_->dismissViewController(false);
        navigation_->popToRootViewController(false);
        advanceAndRun(5);
        PhotoServiceCenter::instance().processLogout();
        Util::setUIHooks({});
        window_->setHidden(true);
        maskWindow_->setHidden(true);
        advanceAndRun(5);
        TimelineTest::TearDown();
    }

    // Runs the queues, the clock and the main loop until `done` holds (at most 30 s of clock).
    bool waitFor(const std::function<bool()>& done) {
        for (int step = 0; step < 300; ++step) {
            if (done()) return true;
            settle();
            advanceAndRun(0.1);
            runMainUntil(done, 0.05);
        }
        return done();
    }

    std::int64_t addAlbum(const std::string& name, const std::vector<std::int64_t>& photos = {},
                          const std::string& memo = {}) {
        const auto id = emulator().addAlbum(kDemoLogin, name, photos, seconds(at(2022, 3, 4)), memo);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }

    // Every view of the windows showing exactly the text.
    std::size_t shown(std::string_view text) { return ui_.views(text).size(); }

    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::Window> maskWindow_;   // the menus' layer
    std::shared_ptr<AlbumProbeScreen> root_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
};

// With the album screens installed as the app installs them; the hooks are taken away after.
class AlbumManageScreensTest : public AlbumManageTest {
protected:
    void SetUp() override {
        AlbumManageTest::SetUp();
        installAlbumScreens();
    }
    void TearDown() override {
        AlbumManageTest::TearDown();
        setAlbumsPageFactory(nullptr);
        setUnknownTimePageFactory(nullptr);
        AlbumListViewController::setAlbumDetailFactory(nullptr);
        AlbumDetailHooks::showAddPhotoMenu = nullptr;
        AlbumDetailHooks::openSettings = nullptr;
        AlbumDetailHooks::makeMoveScreen = nullptr;
        installAlbumChooserMakers(nullptr, nullptr);
        AlbumSettingListWorkerViewController::setCoverPickerPopper(nullptr);
        setUploadToAlbumBarMaker(nullptr);
    }
};

}  // namespace albummanage
