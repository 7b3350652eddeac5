// The file browser screen: the right-hand tool menu, the photo upload menu and the title states.
#include "files/browser/FileBrowserController.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace {

bool browserMenuOnScreen(platform::ui::ViewController& menu) {
    return menu.isViewLoaded() && menu.view()->superview();
}

}  // namespace

void FileBrowserController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<RightMaskViewDelegate>(self()));
    }
    if (browserMenuOnScreen(*rightMaskView)) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->pushMaskWindowWithTransition(3);
}

void FileBrowserController::showRightPhotoUpMaskView() {
    if (!rightPhotoUpMaskView) {
        rightPhotoUpMaskView = RightPhotoUpMaskViewController::initRightMaskView();
        rightPhotoUpMaskView->setPhotoUpDelegate(std::static_pointer_cast<RightPhotoUpMaskViewDelegate>(self()));
    }
    if (browserMenuOnScreen(*rightPhotoUpMaskView)) {
        rightPhotoUpMaskView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    platform::Rect frame = window->bounds();
    frame.origin.y = 0;
    rightPhotoUpMaskView->view()->setFrame(frame);
    const platform::Size info = rightPhotoUpMaskView->getInfoViewOriSize();
    rightPhotoUpMaskView->pushInViewTransition(window, frame, {frame.size.width - info.width, 0, info.width, info.height},
                                               3);
}

// --- Title states

namespace {

void browserPostTopView(bool hidden, std::int64_t animate) {
    platform::NotificationCenter::defaultCenter().post(
        FileBrowserController::kTopViewHiddenNotification, nullptr,
        {{"TopviewHiddenkey", platform::Value(hidden)}, {"TopviewAnimatekey", platform::Value(animate)}});
}

}  // namespace

void FileBrowserController::setTitleState(std::int32_t state) {
    if (state == titleState) return;
    titleState = state;
    changeTitleStateWithAnimate(true);
}

void FileBrowserController::changeTitleStateWithAnimate(bool animated) {
    if (!animated) {
        setOpViewRect(false);
        setTableviewRect();
        reloadData();
        return;
    }
    titleStateChangeAnimationInit();
    const std::weak_ptr<FileBrowserController> weak = self();
    platform::ui::View::animate(
        kTitleStateDuration, 0, platform::ui::AnimationOptions::CurveLinear,
        [weak] {
            if (const auto screen = weak.lock()) {
                screen->setOpViewRect(true);
                screen->setTableviewRect();
                screen->reloadData();
            }
        },
        [weak](bool) {
            if (const auto screen = weak.lock()) screen->titleStateChangeAnimationStop();
        });
}

void FileBrowserController::titleStateChangeAnimationInit() {
    const bool editing = myTableView && myTableView->isEditing();
    const auto navigation = navigationController();
    std::int64_t animate = 0;
    if (titleState == 1) {
        animate = 4;
        if (navigation) {
            platform::Rect frame = navigation->navigationBar()->frame();
            frame.origin.y = 20;
            navigation->navigationBar()->setFrame(frame);
        }
    } else if (titleState == 0) {
        animate = 3;
        if (navigation && !editing) {
            platform::Rect frame = navigation->navigationBar()->frame();
            frame.origin.y = 20 - frame.size.height;
            navigation->navigationBar()->setFrame(frame);
        }
    } else {
        return;
    }
    if (navigation) navigation->setNavigationBarHidden(editing, false);
    if (!editing && currentFolderId == kRootFolderId) browserPostTopView(false, animate);
}

void FileBrowserController::titleStateChangeAnimationStop() {
    if (titleState != 1) return;
    const bool editing = myTableView && myTableView->isEditing();
    if (const auto navigation = navigationController()) {
        platform::Rect frame = navigation->navigationBar()->frame();
        frame.origin.y = 20;
        navigation->navigationBar()->setFrame(frame);
        navigation->setNavigationBarHidden(true, false);
    }
    if (!editing && currentFolderId == kRootFolderId) browserPostTopView(true, 0);
}

std::shared_ptr<platform::ui::View> FileBrowserController::getCurLeftItemView() {
    const auto& items = navigationItem()->leftBarButtonItems();
    if (items.size() > 1) return items[1] ? items[1]->customView() : nullptr;
    const auto item = navigationItem()->leftBarButtonItem();
    return item ? item->customView() : nullptr;
}
