// The viewer's title label and its handling of files removed elsewhere (tablet only).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/screen.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/NavigationTitleLabel.h"
#include "storage/FileSystemHelperNotifications.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowser.h"

namespace viewertest {
namespace {

class PhotoViewerScreenTest : public ViewerWindowFixture {
protected:
    static std::vector<std::shared_ptr<BrowserPhoto>> screenPhotos(std::vector<std::string> names) {
        std::vector<std::shared_ptr<BrowserPhoto>> list;
        std::int64_t id = 1;
        for (auto& name : names) {
            auto file = std::make_shared<CARespFile>();
            file->fileId = id++;
            file->fileName = std::move(name);
            list.push_back(BrowserPhoto::photoWithFile(file));
        }
        return list;
    }
    std::shared_ptr<CloudPhotoBrowser> push(std::vector<std::shared_ptr<BrowserPhoto>> list, const std::string& title = {}) {
        auto viewer = std::make_shared<CloudPhotoBrowser>(list);
        if (!title.empty()) viewer->setTitle(title);
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        return viewer;
    }
    static void postRemoved(std::int64_t fileId) {
        platform::NotificationCenter::defaultCenter().post(FSMRemoveFileNotification, nullptr,
                                                           {{FSMObjectKey, fileId}, {FSMParentFolderIdKey, -11}});
    }
};

TEST_F(PhotoViewerScreenTest, TitleLabelShowsTheFileNameOrKeepsTheScreenTitle) {
    useDevice(false);
    const auto viewer = push(screenPhotos({"one.jpg", ""}), "相册");
    const auto label = std::dynamic_pointer_cast<NavigationTitleLabel>(viewer->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().family(), platform::Font::named("Helvetica", 20).family());
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_EQ(label->text(), "one.jpg");
    EXPECT_EQ(viewer->customTitle, "one.jpg");
    EXPECT_EQ(viewer->title(), "相册");   // the screen title itself is not changed
    // A file without a name keeps the screen title.
    viewer->setCurrentPhotoIndex(1);
    ui.advance(0);
    EXPECT_EQ(label->text(), "相册");
    navigation->popViewController(false);
    ui.advance(0);
    // Without a screen title it stays empty.
    const auto untitled = push(screenPhotos({""}));
    EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::Label>(untitled->navigationItem()->titleView())->text(), "");
}

TEST_F(PhotoViewerScreenTest, AFileRemovedElsewhereLeavesOnlyATabletViewer) {
    useDevice(false);
    const auto phone = push(screenPhotos({"a.jpg", "b.jpg"}));
    postRemoved(1);
    ui.advance(1);
    EXPECT_EQ(phone->numberOfPhotos(), 2u);
    navigation->popViewController(false);
    ui.advance(0);

    useDevice(true);
    const auto tablet = push(screenPhotos({"a.jpg", "b.jpg"}));
    int empties = 0;
    tablet->onShowEmpty = [&] { ++empties; };
    postRemoved(99);   // not in the list: nothing changes
    ui.advance(1);
    EXPECT_EQ(tablet->numberOfPhotos(), 2u);
    postRemoved(1);
    EXPECT_EQ(tablet->numberOfPhotos(), 2u);   // handled on the next main-queue turn
    ui.advance(1);
    ASSERT_EQ(tablet->numberOfPhotos(), 1u);
    EXPECT_EQ(tablet->getFile(0)->fileName, "b.jpg");
    // The last one, while full screen: the viewer comes back first, then the detail pane's tip.
    tablet->setBrowserState(1);
    postRemoved(2);
    ui.advance(1);
    EXPECT_EQ(tablet->numberOfPhotos(), 0u);
    EXPECT_EQ(tablet->browserState, 0);
    EXPECT_EQ(empties, 1);

    // A viewer loaded outside a navigation controller observes nothing.
    const auto loose = std::make_shared<CloudPhotoBrowser>(screenPhotos({"a.jpg", "b.jpg"}));
    loose->view();
    postRemoved(1);
    ui.advance(1);
    EXPECT_EQ(loose->numberOfPhotos(), 2u);
}

// The phone frame's plain pop step runs through its hook: with a viewer on top that keeps the
// swipe-back gesture, the status bar and the navigation bar come back before the pop.
TEST_F(PhotoViewerScreenTest, PlainPopOfAViewerBringsTheBarsBack) {
    useDevice(false);
    CloudPhotoBrowserExtensions::install();
    using Popped = std::shared_ptr<platform::ui::ViewController>;
    const auto plainPop = [&] {
        return platform::Interceptors::run<Popped(platform::ui::NavigationController&, bool)>(
            "AnimatedNavigationController", "AnimatedNavigationController::_popViewControllerAnimated",
            [](platform::ui::NavigationController& nav, bool animated) { return nav.popViewController(animated); },
            *navigation, false);
    };
    struct Case {
        bool viewer;
        bool swipeBack;
        bool barsBack;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewer) + std::to_string(c.swipeBack));
        std::shared_ptr<platform::ui::ViewController> top;
        if (c.viewer) {
            top = push(screenPhotos({"one.jpg"}));
        } else {
            top = std::make_shared<platform::ui::ViewController>();
            navigation->pushViewController(top, false);
            ui.advance(0);
        }
        top->setInteractivePopEnabled(c.swipeBack);
        platform::ui::Screen::main().setStatusBarHidden(true);
        navigation->setNavigationBarHidden(true, false);
        EXPECT_EQ(plainPop(), top);
        EXPECT_EQ(platform::ui::Screen::main().isStatusBarHidden(), !c.barsBack);
        EXPECT_EQ(navigation->isNavigationBarHidden(), !c.barsBack);
    }
    platform::ui::Screen::main().setStatusBarHidden(false);
    navigation->setNavigationBarHidden(false, false);
}

}  // namespace

TEST_F(PhotoViewerScreenTest, ANavigationBarHiddenByTheScreenBeforeShowsWithTheViewerUnlessItsBarsAreHidden) {
    // The tablet detail column hides its bar for its tip; a viewer put in its place shows it.
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet);
        useDevice(tablet);
        navigation->setNavigationBarHidden(true, false);
        const auto viewer = std::make_shared<CloudPhotoBrowser>(screenPhotos({"one.jpg"}));
        navigation->setViewControllers({viewer});
        ui.advance(0.5);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        // Bars hidden by a tap stay hidden when the viewer appears again.
        if (!tablet) {
            viewer->setControlsHidden(true, false, false);
            viewer->viewWillAppear(false);
            EXPECT_TRUE(navigation->isNavigationBarHidden());
        }
        navigation->setViewControllers({std::make_shared<platform::ui::ViewController>()});
        ui.advance(0.5);
    }
}

}  // namespace
