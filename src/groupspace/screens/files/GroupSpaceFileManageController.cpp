/*
 * Hosts a group's activity feed and file list as child screens under one title bar, and turns a
 * navigation stack of such screens into a folder path. The segment control owns the bar and the
 * children; the container hands it the folder, the group and itself, and children come back
 * through addSegmentChildController to be placed. Each appearance refreshes the title, registers
 * the observer for group information and then calls the request hook, so answers return as
 * notifications. The bar's right items come from the child shown, either when it is placed or once
 * the container has appeared.
 */
#include "groupspace/screens/files/GroupSpaceFileManageController.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/activity/GroupSpaceDynamicListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpaceSegmentidControl.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceFileManageController, "GroupSpaceFileManageController", "KvoObseverController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

// An owner of another type still gets the root view back in the object list, but no screen adopts
// it.
CV_REGISTER_NIB(GroupSpaceFileManageController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<GroupSpaceFileManageController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    root->setClipsToBounds(true);
    if (screen) screen->setView(root);
    return platform::ui::Nib::Objects{root};
});

// --- GroupSpaceFileManageController

GroupSpaceFileManageController::GroupSpaceFileManageController(std::int64_t folderId, std::int64_t id, std::string name,
                                                               std::string number)
    : KvoObseverController(kNibName), groupSpaceId(id), groupSpaceName(name), groupNumber(number) {
    // The two strings can be moved here because the initializer list has already copied them into
    // groupSpaceName and groupNumber.
    spaceSegmetCtrl = std::make_shared<GroupSpaceSegmentidControl>(folderId, id, std::move(name), std::move(number));
}

GroupSpaceFileManageController::~GroupSpaceFileManageController() {
    groupSpaceName.clear();
    groupNumber.clear();
    spaceSegmetCtrl.reset();
    removeNotification();
}

std::shared_ptr<GroupSpaceFileManageController> GroupSpaceFileManageController::initWithListSpaceInfo(
    const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
    // No record gives no screen, so callers must check the result. A record without a name or
    // number still gives one, with empty strings.
    if (!record) return nullptr;
    auto container = std::make_shared<GroupSpaceFileManageController>(
        record->folderId, record->groupSpaceId, record->groupName.value_or(""), record->groupNumber.value_or(""));
    // Set only after construction, so the constructor cannot use the record;
    // getSegmentInitSeletedIndex reads it later, when the view loads.
    container->listSpaceInf = record;
    return container;
}

// Having no value differs from an empty list: callers leave the bar as it is for no value, while
// an empty list replaces its items with none. A null screen fails both casts and gives no value,
// so an expired current screen can be passed in.
std::optional<std::vector<std::shared_ptr<platform::ui::BarButtonItem>>> GroupSpaceFileManageController::topRightItemsOf(
    const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (const auto list = std::dynamic_pointer_cast<GroupSpaceFileListWorkerViewController>(screen))
        return list->getTopRightBarItems();
    if (const auto feed = std::dynamic_pointer_cast<GroupSpaceDynamicListWorkerViewController>(screen))
        return feed->getTopRightBarItems();
    return std::nullopt;
}

std::shared_ptr<GroupSpaceFileListWorkerViewController> GroupSpaceFileManageController::groupSpaceFileListWVC() {
    return spaceSegmetCtrl->groupSpaceFileListWVC();
}

std::shared_ptr<GroupSpaceDynamicListWorkerViewController> GroupSpaceFileManageController::getGroupSpaceDynamicListViewController() {
    return spaceSegmetCtrl->getGroupSpaceDynamicListViewController();
}

void GroupSpaceFileManageController::addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) {
    if (!child) return;
    addChildViewController(child);
    // A child counts as placed only when its view already sits directly in this one, so adding it
    // again neither resets its frame nor repeats the appearance calls. Testing isViewLoaded first
    // avoids asking for the view of a child that has not loaded it.
    const bool placed = child->isViewLoaded() && child->view()->superview() == view();
    if (!placed) {
        // Below the title bar, which stands at the top of a view that begins under the navigation bar.
        const double top = spaceSegmetCtrl->getSegmentTitleHeight();
        // The child gets what is left under the title bar: in a view 568 high with a title height
        // of 40, it starts at y 40 and is 528 high. Both changes are needed, or its bottom would
        // hang below the container.
        Rect frame = view()->bounds();
        frame.origin.y += top;
        frame.size.height -= top;
        const bool shown = isShown();
        // The begin and end calls must enclose addSubview, and are made only while the container
        // itself is on screen. The state is read once into shown so that the two calls stay
        // paired.
        if (shown) child->beginAppearanceTransition(true, false);
        child->view()->setFrame(frame);
        child->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        view()->addSubview(child->view());
        // The child was just added above the bar, so the bar is raised again to stay visible and
        // touchable where they overlap.
        if (titleBar) view()->bringSubviewToFront(titleBar.get());
        if (shown) child->endAppearanceTransition();
    }
    child->didMoveToParentViewController(this);
    // While the container is not shown the bar is left alone; viewDidAppear then sets the items of
    // the current segment.
    if (isShown())
        if (const auto rightItems = topRightItemsOf(child)) navigationItem()->setRightBarButtonItems(*rightItems);
}

void GroupSpaceFileManageController::processScrollingUp() {
    if (spaceSegmetCtrl) spaceSegmetCtrl->pullUpSegmentWithAnimate(true);
}

void GroupSpaceFileManageController::processScrollingDown() {
    if (spaceSegmetCtrl) spaceSegmetCtrl->pullDownSegmentWithAnimate(true);
}

void GroupSpaceFileManageController::groupSpaceAction() {
    // The current screen is held weakly, so it may be gone; the action then does nothing.
    // Otherwise it is matched by identity with the control's two typed screens, and a screen that
    // is neither is ignored.
    const auto current = spaceSegmetCtrl->curController.lock();
    if (!current) return;
    if (current == spaceSegmetCtrl->groupSpaceDynamicVct)
        spaceSegmetCtrl->groupSpaceDynamicVct->groupSpaceAction();
    else if (current == spaceSegmetCtrl->groupSpaceFileVct)
        spaceSegmetCtrl->groupSpaceFileVct->groupSpaceAction();
}

std::int64_t GroupSpaceFileManageController::getSegmentInitSeletedIndex() const {
    // A container built without a record opens on index 1, as does a record whose hasNew is
    // anything but 1.
    return listSpaceInf && listSpaceInf->hasNew == 1 ? 0 : 1;
}

void GroupSpaceFileManageController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(groupSpaceName);
    const auto self = std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
    // The title bar must be stored and added before the first segment is selected below, because
    // addSegmentChildController raises it through this field.
    titleBar = spaceSegmetCtrl->getTitleViewWithController(self);
    if (titleBar) {
        Rect frame = titleBar->frame();
        frame.origin.y = 0;
        titleBar->setFrame(frame);
        view()->addSubview(titleBar);
    }
    spaceSegmetCtrl->initSegmentSelect(false, getSegmentInitSeletedIndex());
}

void GroupSpaceFileManageController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    initSegmentControl();
    // The navigation bar is changed only when this screen is the visible one of its navigation
    // controller, so a container covered by another screen does not alter that screen's bar.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false, animated);
    updateTitle();
    // Observing starts before the information is requested, so that even an immediate answer is
    // received.
    addNotification();
    getGroupSpaceInfo();
}

void GroupSpaceFileManageController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    if (const auto rightItems = topRightItemsOf(spaceSegmetCtrl->curController.lock()))
        navigationItem()->setRightBarButtonItems(*rightItems);
}

void GroupSpaceFileManageController::updateTitle() {
    const auto cached = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId);
    // A group that is not cached, a cached record without a name and an empty cached name all end
    // as an empty string, which selects groupSpaceName. That field is never overwritten with the
    // cached name.
    const std::string cachedName = cached ? cached->groupName.value_or("") : std::string();
    setTitle(cachedName.empty() ? groupSpaceName : cachedName);
}

void GroupSpaceFileManageController::addNotification() {
    // Runs on every appearance, so an existing token ends it here; a second one would show the
    // failure toast twice.
    if (infoObserver_) return;
    // The handler holds the screen weakly, so the registration does not keep it alive. Since
    // shared_from_this is used, the screen must already be owned by a shared pointer.
    const std::weak_ptr<GroupSpaceFileManageController> weak =
        std::static_pointer_cast<GroupSpaceFileManageController>(shared_from_this());
    infoObserver_ = platform::NotificationCenter::defaultCenter().observe(
        GETNEWGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
}

void GroupSpaceFileManageController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    // A notification posted on another thread is copied and handled again on the main thread,
    // since the toast is user interface work. If the screen is gone by then, it is dropped.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<GroupSpaceFileManageController> weak =
            std::static_pointer_cast<GroupSpaceFileManageController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
        return;
    }
    // The answer names its group: another group's failure is not this one's.
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "获取群信息失败", 1.0, "center");
}

void GroupSpaceFileManageController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudBaseController::didMoveToParentViewController(parent);
    // Only on leaving: a group's information cached before the container opens is used.
    if (!parent) GroupSpaceListManager::instance().clearInfosWithGroupId(groupSpaceId);
}

// --- GroupSpaceFolderTracker

FolderTrackerRecords GroupSpaceFolderTracker::getFolderStack(const FolderTrackerScreens& screens) {
    // The records keep the stack's order and other screens are skipped, so there may be fewer
    // records than screens: a root, a container for folder 5 and a list of folder 9 give 5, 9.
    FolderTrackerRecords records;
    for (const auto& screen : screens) {
        if (const auto list = std::dynamic_pointer_cast<GroupSpaceFileListWorkerViewController>(screen)) {
            // A new record carrying only the id and the screen's title, not the list's own file
            // object.
            auto record = std::make_shared<CARespFile>();
            record->fileId = list->currentFolderId;
            record->fileName = list->title();
            records.push_back(std::move(record));
        } else if (const auto container = std::dynamic_pointer_cast<GroupSpaceFileManageController>(screen)) {
            auto record = std::make_shared<CARespFile>();
            // A container without a record still adds an entry, with its id and name left at their
            // defaults, so the path keeps its depth.
            if (container->listSpaceInf) {
                record->fileId = container->listSpaceInf->folderId;
                record->fileName = container->listSpaceInf->groupName.value_or("");
            }
            records.push_back(std::move(record));
        }
    }
    return records;
}

void GroupSpaceFileScreens::install() {
    // Registers a factory rather than an instance; the tracker has no fields, so each new one
    // behaves the same.
    FolderTracker::instance().registerTracker("GroupSpacesRootViewController",
                                              [] { return std::make_unique<GroupSpaceFolderTracker>(); });
}
