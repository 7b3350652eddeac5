// The file browser screen: the right-hand tool menu, the photo upload menu, the title states and
// the sort and filter menus.
#include "files/browser/FileBrowserController.h"

#include "files/FileSystemManager.h"
#include "storage/FileSystemHelper.h"
#include "files/browser/StarFileListController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/foundation/value.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace {

// The loaded test comes first, so view() is not called on a menu whose view does not exist yet. A
// loaded menu that has been taken out of its superview counts as closed.
bool browserMenuOnScreen(platform::ui::ViewController& menu) {
    return menu.isViewLoaded() && menu.view()->superview();
}

}  // namespace

// Works as a toggle: a call while the menu is on screen dismisses it, otherwise the menu is pushed
// in. The menu controller is built on first use and kept, so its delegate is set once.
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

// The same toggle as showRightMaskView, with the slide set up by hand here because the photo menu
// takes its window and its rectangles from the caller.
void FileBrowserController::showRightPhotoUpMaskView() {
    if (!rightPhotoUpMaskView) {
        rightPhotoUpMaskView = RightPhotoUpMaskViewController::initRightMaskView();
        rightPhotoUpMaskView->setPhotoUpDelegate(std::static_pointer_cast<RightPhotoUpMaskViewDelegate>(self()));
    }
    // Closing is handled before the window is looked up, so an open menu can still be dismissed
    // when there is no main window.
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
    // The info panel's target is flush with the right edge at its own original size: in a window
    // 375 wide, a panel 120 wide gets x = 375 - 120 = 255.
    rightPhotoUpMaskView->pushInViewTransition(window, frame, {frame.size.width - info.width, 0, info.width, info.height},
                                               3);
}

// --- Title states

namespace {

// Tells observers whether the top view is hidden and passes an animate code with it. The title
// state methods below send 4 for state 1, 3 for state 0, and 0 once the bar has been hidden.
void browserPostTopView(bool hidden, std::int64_t animate) {
    platform::NotificationCenter::defaultCenter().post(
        FileBrowserController::kTopViewHiddenNotification, nullptr,
        {{"TopviewHiddenkey", platform::Value(hidden)}, {"TopviewAnimatekey", platform::Value(animate)}});
}

}  // namespace

// The new state is stored before the change starts, because titleStateChangeAnimationInit and
// titleStateChangeAnimationStop read titleState to choose their branch. Setting the current state
// again does no layout.
void FileBrowserController::setTitleState(std::int32_t state) {
    if (state == titleState) return;
    titleState = state;
    changeTitleStateWithAnimate(true);
}

// Without animation only the layout and the rows are renewed; the navigation bar is not moved and
// nothing is posted. With animation the order is: prepare the bar, lay out inside the animation
// block, then settle the bar on completion.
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
            // The finished flag is ignored, so the bar is settled after an interrupted animation
            // too. The weak pointer makes this a no-op once the screen is gone.
            if (const auto screen = weak.lock()) screen->titleStateChangeAnimationStop();
        });
}

// Puts the navigation bar where the transition needs it before the animation begins. States other
// than 0 and 1 return without touching the bar or posting.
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
            // The bar is placed just above its resting position: with a bar 44 high, y = 20 - 44 =
            // -24.
            frame.origin.y = 20 - frame.size.height;
            navigation->navigationBar()->setFrame(frame);
        }
    } else {
        return;
    }
    // The bar is made visible for the transition unless rows are being edited, when the selection
    // header takes its place. For state 1 titleStateChangeAnimationStop hides it again afterwards.
    if (navigation) navigation->setNavigationBarHidden(editing, false);
    if (!editing && currentFolderId == kRootFolderId) browserPostTopView(false, animate);
}

// Reads titleState when the animation ends, not when it began. If the state has gone back to 0 in
// the meantime, the bar is left showing.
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

// With two or more left items the second one decides, and a null second item gives null and not
// the first item's view. With one or none, the single-item accessor is used.
std::shared_ptr<platform::ui::View> FileBrowserController::getCurLeftItemView() {
    const auto& items = navigationItem()->leftBarButtonItems();
    if (items.size() > 1) return items[1] ? items[1]->customView() : nullptr;
    const auto item = navigationItem()->leftBarButtonItem();
    return item ? item->customView() : nullptr;
}

// --- Sort and filter menus

// Hands the store's sorted list to the screen, which other sort delegates of subclasses do not see.
class FileBrowserController::SortForwarder : public SortFileListDelegate {
public:
    // The screen is held weakly, so a sort still under way does not keep a closed screen alive;
    // its result is then dropped.
    explicit SortForwarder(std::weak_ptr<FileBrowserController> screen) : screen_(std::move(screen)) {}
    void sortFileListResult(const CAFileList& list) override {
        if (const auto screen = screen_.lock()) screen->sortFileListResult(list);
    }

private:
    std::weak_ptr<FileBrowserController> screen_;
};

// Maps the segment index to a sort type through the table: index 0 gives 1, index 1 gives 3, index
// 2 gives 7. An empty list or an index outside 0 to 2 starts no sort.
void FileBrowserController::segmentItemSelected(std::int64_t index) {
    if (fileLists.empty()) return;
    static const std::int64_t kSegmentSorts[] = {1, 3, 7};
    if (index < 0 || index > 2) return;
    if (!sortForwarder_) sortForwarder_ = std::make_shared<SortForwarder>(self());
    FileSystemManager::instance().sortFileListWithFolder(fileLists, currentFolderId, currentSFolderId,
                                                         kSegmentSorts[index], 0, sortForwarder_);
}

// May be called on a thread other than the main one. The list is copied into the closure, so a
// posted update does not depend on the caller's list, and fileLists is replaced on the main thread
// only.
void FileBrowserController::sortFileListResult(const FileList& list) {
    const std::weak_ptr<FileBrowserController> weak = self();
    auto show = [weak, list] {
        if (const auto screen = weak.lock()) {
            screen->fileLists = list;
            screen->upDateCells(screen->fileLists);
        }
    };
    if (platform::RunLoop::isMainThread())
        show();
    else
        platform::RunLoop::main().post(std::move(show));
}

// Choosing the sort already in force flips it to its counterpart, three higher. With tag 0 and
// current type 2 the choice is 5; the same tap again finds 5, which is not 2, and goes back to 2.
// A folder with no saved type counts as 0 and gets the lower value.
void FileBrowserController::SortMaskType(std::int64_t senderTag) {
    if (fileSortMaskView) fileSortMaskView->setHidden(true);
    const std::int64_t current = getSoryTypeDelegate().value_or(0);
    std::int64_t choice = 0;
    if (senderTag == 0) choice = current == 2 ? 5 : 2;
    else if (senderTag == 1) choice = current == 1 ? 4 : 1;
    else if (senderTag == 2) choice = current == 3 ? 6 : 3;
    else return;
    sortActionDelegate(choice);
}

std::optional<std::int64_t> FileBrowserController::getSoryTypeDelegate() {
    return FileSystemManager::instance().getSortTypeWithFolder(currentFolderId, currentSFolderId);
}

// The type is saved for the folder so that the next SortMaskType finds it and can flip it. The
// list starts again at page 1, and currentPageNum is reset to match the requested page.
void FileBrowserController::sortActionDelegate(std::int64_t sortType) {
    currentPageNum = 1;
    progressInd()->startAnimating();
    auto& facade = FileSystemManager::instance();
    facade.saveSortType(sortType, currentFolderId, currentSFolderId);
    facade.sortFileListInSystemFolder(currentFolderId, currentSFolderId, reqPageSize(), 1, loadListRecursive(), sortType);
}

// Both menus are closed before the tag is looked at, so an unknown tag still closes them. Tag 1
// opens the starred list; the others go through kFilters, where tag 3, for example, gives media
// type 2.
void FileBrowserController::selectFunctionType(std::int64_t senderTag) {
    if (fileFilterMaskView) fileFilterMaskView->setHidden(true);
    dismissPopoverWithAnimate(true);
    if (senderTag == 1) {
        if (const auto navigation = navigationController()) {
            navigation->pushViewController(std::make_shared<StarFileListController>(), true);
            // Selecting rows or the title states may have hidden the bar, so it is shown again for
            // the pushed screen.
            navigation->setNavigationBarHidden(false, true);
        }
        return;
    }
    static const std::pair<std::int64_t, std::int64_t> kFilters[] = {{0, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}};
    for (const auto& [tag, mediaType] : kFilters) {
        if (tag != senderTag) continue;
        currentMediaType = mediaType;
        filterActionDelegate(mediaType);
        return;
    }
}

void FileBrowserController::filterTotalAction(platform::ui::Control& sender) { selectFunctionType(sender.tag()); }

// Like sortActionDelegate this restarts at page 1, but it saves no sort type: the folder's stored
// choice stays as it was, and the request itself passes type 2.
void FileBrowserController::filterActionDelegate(std::int64_t mediaType) {
    currentPageNum = 1;
    progressInd()->startAnimating();
    FileSystemManager::instance().sortFileListInSystemFolder(currentFolderId, currentSFolderId, reqPageSize(), 1,
                                                             loadListRecursive(), 2, mediaType);
}
