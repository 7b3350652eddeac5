/*
 * Fetches the user's groups, shows them as rows and reacts to taps, inside a tab page that lends
 * the list part of its title bar. Requests go to GroupSpaceListManager and the rows come back by
 * notification: the handler refills dataListSource, reloadData passes that to the list worker, and
 * the worker reports taps to the screen as its delegate. The reloading flag keeps a refresh and a
 * load-more from overlapping. The tab page creates the list, places its view and then asks it for
 * its tools, so curController has to be set before the tools are fetched.
 */
#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "account/UserManagerNotifications.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceTips.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "storage/NetWorkManager.h"

CV_REGISTER_CLASS(GroupSpaceListWorkerViewController, "GroupSpaceListWorkerViewController",
                  "CloudListWorkerViewController");
CV_REGISTER_CLASS(GroupSpacesRootViewController, "GroupSpacesRootViewController", "TabBaseController");
CV_DECLARE_METHODS("GroupSpaceListWorkerViewController::groupSpaceMenuKey");

using platform::Rect;
using platform::ui::View;

namespace {

// Runs the handler on the main thread: at once there, else posted, holding the screen weakly.
template <class Screen, class Handler>
void groupListOnMain(const std::weak_ptr<Screen>& weak, Handler handler) {
    // On the main thread the work is finished before the notification call returns. From another
    // thread the handler is copied into the posted task, so what it captures must be held by
    // value, as the notification is in addNotification.
    if (platform::RunLoop::isMainThread()) {
        if (const auto self = weak.lock()) handler(*self);
        return;
    }
    platform::RunLoop::main().post([weak, handler] {
        // The lock is taken when the task runs, not when it is posted, so a screen released in
        // between is skipped.
        if (const auto self = weak.lock()) handler(*self);
    });
}

// Tries the screen itself and then parent after parent, and takes the nearest navigation
// controller found. The list is a child of the tab page, so the controller may be known only to a
// parent. The result is null when the chain ends without one, and callers have to allow for that.
std::shared_ptr<platform::ui::NavigationController> groupListNavigation(platform::ui::ViewController& screen) {
    for (auto* at = &screen; at; at = at->parentViewController().get())
        if (const auto nav = at->navigationController()) return nav;
    return nullptr;
}

}  // namespace

// --- GroupSpaceListWorkerViewController

GroupSpaceListWorkerViewController::GroupSpaceListWorkerViewController()
    : CloudListWorkerViewController("GroupSpaceListWorkerViewController") {}

GroupSpaceListWorkerViewController::~GroupSpaceListWorkerViewController() { networkObserver_.reset(); }

const std::shared_ptr<GroupSpaceListWorker>& GroupSpaceListWorkerViewController::listWorker() {
    // The worker is made on first use because the delegate line needs shared_from_this, which
    // works only once a shared_ptr owns the screen. Calling this from the constructor would
    // therefore fail.
    if (!listWorker_) {
        listWorker_ = std::make_shared<GroupSpaceListWorker>();
        listWorker_->workerDelegate = std::dynamic_pointer_cast<GroupSpaceListWorkerDelegate>(shared_from_this());
    }
    return listWorker_;
}

std::shared_ptr<BaseListWorkerAdapter> GroupSpaceListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void GroupSpaceListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    reloadData();
    // The reloadData call above shows the empty tip, as no group has been loaded yet. It is hidden
    // again here so the user is not told there are no groups before an answer has come.
    if (const auto tip = emptyTipView()) tip->setHidden(true);
    initGroupSpaceTips();
    const std::weak_ptr<GroupSpaceListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceListWorkerViewController>(shared_from_this());
    networkObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kNetworkStatusChangeNotification, nullptr, [weak](const platform::Notification&) {
            groupListOnMain(weak, [](GroupSpaceListWorkerViewController& self) { self.processNetworkDisableTips(); });
        });
    // The observer hears only later changes, so the present network state is applied once by hand.
    processNetworkDisableTips();
}

void GroupSpaceListWorkerViewController::initGroupSpaceTips() {
    groupSpaceTips = GroupSpaceTips::instance().getGroupSpaceTips(nullptr);
}

void GroupSpaceListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    // Each appearance asks for the list again, so changes made on pages opened from here show up
    // on return. A request already running makes this a no-op.
    refreshTableViewDataSource();
}

void GroupSpaceListWorkerViewController::addNotification() {
    const std::weak_ptr<GroupSpaceListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceListWorkerViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(NEWLISTGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        // The notification is captured by value, since the handler may run after the observer call
        // has returned.
        groupListOnMain(weak, [note](GroupSpaceListWorkerViewController& self) { self.listGroupSpaceRecode(note); });
    }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
        // Always a turn later, as the sign-out's other observers run first.
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->logoutFinishedNotification();
        });
    }));
}

void GroupSpaceListWorkerViewController::removeNotification() { observers_.clear(); }

// The worker must get the new source list before the base class reloads, or the table would be
// built from the former rows. The empty tip follows the same list: hidden with one group or more,
// shown with none.
void GroupSpaceListWorkerViewController::reloadData() {
    listWorker()->updateSourceList(dataListSource);
    if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    CloudListWorkerViewController::reloadData();
}

void GroupSpaceListWorkerViewController::refreshTableViewDataSource() {
    // The flag is shared with moreloadTableViewDataSource, so whichever request starts first makes
    // the other return at once. It is set before the manager is called, so an answer cannot arrive
    // ahead of it.
    if (reloading) return;
    reloading = true;
    // While the request runs an empty list proves nothing, so the tip stays away until reloadData
    // decides again.
    if (const auto tip = emptyTipView()) tip->setHidden(true);
    GroupSpaceListManager::instance().getListGroupSpacePageSize(false, kPageSize, false);
}

void GroupSpaceListWorkerViewController::moreloadTableViewDataSource() {
    if (reloading) return;
    reloading = true;
    // Only the last argument differs from the refresh: true here, false there. The empty tip is
    // left alone, unlike in a refresh.
    GroupSpaceListManager::instance().getListGroupSpacePageSize(false, kPageSize, true);
}

// Handles the answers of both refresh and load-more. A successful answer rebuilds the rows and the
// red-dot tips; a failed one leaves the rows as they were. Both paths end in
// doneLoadingTableViewData.
void GroupSpaceListWorkerViewController::listGroupSpaceRecode(const platform::Notification& note) {
    const auto& info = note.userInfo;
    const auto error = groupspace::errorOf(info);
    // An answer without an error object counts as code 0, which means success.
    const std::int64_t code = error ? error->code : 0;
    const auto page = info.at(GROUPSPACEVALUE).asObject<CARespListGroupSpace>();
    if (code == 0) {
        GroupSpaceTips::GroupList groups;
        // The list in the notification replaces the rows and is not appended, for a load-more
        // answer too. A success without a list therefore empties the screen.
        dataListSource.clear();
        if (const auto* list = info.at(GROUPSPACELISTKEY).asArray())
            for (const auto& entry : *list)
                if (auto group = entry.asObject<CARespGetNewGroupSpaceInfo>()) {
                    // The source list takes a copy of the pointer first and the tips list then
                    // takes the pointer by move. In the other order the source list would receive
                    // a null group.
                    dataListSource.push_back(group);
                    groups.push_back(std::move(group));
                }
        reloadData();
        if (groupSpaceTips) groupSpaceTips->updateGroupSpaceList(groups);
    } else if (code != 3003 && code != 3001 && code != 4001) {
        // Codes 3003, 3001 and 4001 pass without a toast; any other non-zero code ends up here.
        showFailToast("加载群空间列表失败");
    }
    // This counts the groups in the page object, not the rows on screen. A page with 30 groups
    // gives 30; a missing page or a page without a list gives 0.
    const std::int64_t n = page && page->groupSpaces ? static_cast<std::int64_t>(page->groupSpaces->size()) : 0;
    doneLoadingTableViewData(n);
}

void GroupSpaceListWorkerViewController::logoutFinishedNotification() {
    // Only the rows in memory are dropped and the table redrawn; no request is sent, as there is
    // no signed-in user to ask for.
    dataListSource.clear();
    reloadData();
}

void GroupSpaceListWorkerViewController::processNetworkDisableTips() {
    const std::weak_ptr<GroupSpaceListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceListWorkerViewController>(shared_from_this());
    // The worker adds or removes the network section and reports through the completion whether
    // anything changed. The screen also passes itself as the cell's delegate, so a tap on that row
    // arrives in netWorkCellOnClick.
    listWorker()->processNetworkDisableTipsCompletion(
        [weak](bool changed) {
            const auto self = weak.lock();
            if (!self || !changed) return;
            if (const auto table = self->dataTableView()) table->reloadData();
            // With no groups loaded, the change is taken as the moment to try the request again.
            // With groups on screen, only the wait progress is taken away.
            if (self->dataListSource.empty())
                self->refreshTableViewDataSource();
            else
                self->hideWaitProgress();
        },
        std::dynamic_pointer_cast<NetWorkCellDeleagate>(shared_from_this()));
}

void GroupSpaceListWorkerViewController::netWorkCellOnClick(const ObjectPtr&) {
    const auto nav = groupListNavigation(*this);
    const auto page = NetWorkManager::instance().getNetWorkErrorViewController();
    if (!nav || !page) return;
    nav->pushViewController(page, true);
}

std::shared_ptr<platform::ui::View> GroupSpaceListWorkerViewController::getRightTopView() {
    const std::weak_ptr<GroupSpaceListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceListWorkerViewController>(shared_from_this());
    // The tools are built anew on each call, while transEntranceView is passed by reference so the
    // one entrance is kept and moved into the new bar. The button holds the screen weakly, as the
    // screen owns the button.
    auto tools = groupSpaceMakeTopTools(transEntranceView, [weak] {
        if (const auto self = weak.lock()) self->showRightMaskView();
    });
    topRightTools = tools.toolbar;
    menuButton = tools.menuButton;
    return topRightTools;
}

void GroupSpaceListWorkerViewController::showRightMaskView() {
    // The panel is kept in groupSpaceMenuCtrl, so the next tap finds the same one and can close
    // it. Its choice comes back through groupSpaceMenuKey.
    groupSpaceToggleRightPanel(groupSpaceMenuCtrl,
                               std::dynamic_pointer_cast<GroupSpaceMaskLayerInfoDelegate>(shared_from_this()));
}

void GroupSpaceListWorkerViewController::groupSpaceMenuKey(std::int64_t key) {
    // The call goes through the interceptors under the name declared at the top of the file, and
    // the real work sits in groupSpaceMenuKeyBody. Both spellings of the name have to stay the
    // same.
    platform::Interceptors::run<void(GroupSpaceListWorkerViewController&, std::int64_t)>(
        className(), "GroupSpaceListWorkerViewController::groupSpaceMenuKey",
        [](GroupSpaceListWorkerViewController& self, std::int64_t k) { self.groupSpaceMenuKeyBody(k); }, *this, key);
}

void GroupSpaceListWorkerViewController::groupSpaceMenuKeyBody(std::int64_t key) {
    const auto nav = groupListNavigation(*this);
    // Without a navigation controller there is nowhere to push, so the choice is dropped. Keys
    // other than 1 and 2 do nothing either.
    if (!nav) return;
    if (key == 1)
        nav->pushViewController(GroupSpacesSearchListWorkerViewController::initSearch(), true);
    else if (key == 2)
        nav->pushViewController(CreateGroupController::initCreateGroupController(), true);
}

void GroupSpaceListWorkerViewController::didSelectGroupSpaceListItemData(const ObjectPtr& data, const IndexPath&) {
    const auto nav = groupListNavigation(*this);
    // The dynamic type of the worker data tells which row was tapped: a group row carries its
    // record, the entrance carries nothing. Other types are ignored.
    if (const auto row = std::dynamic_pointer_cast<GroupSpaceListItemWorkerData>(data)) {
        if (!row->groupSpace) return;
        if (nav) nav->pushViewController(GroupSpaceFileManageController::initWithListSpaceInfo(row->groupSpace), true);
        // The group is marked as checked even when no navigation controller was found, because
        // this line does not depend on the push.
        if (groupSpaceTips) groupSpaceTips->checkedGroupSpace(row->groupSpace);
    } else if (std::dynamic_pointer_cast<GroupSpaceListHotGroupsEntranceItemWorkerData>(data)) {
        if (nav)
            nav->pushViewController(std::make_shared<HotGroupSpacesListWorkerViewController>(), true);
    }
}

// --- GroupSpacesRootViewController

GroupSpacesRootViewController::GroupSpacesRootViewController() { setTitle("群空间"); }

GroupSpacesRootViewController::~GroupSpacesRootViewController() { removeNotify(); }

void GroupSpacesRootViewController::viewDidLoad() {
    callSuper(typeid(TabBaseController), "viewDidLoad", [&] { TabBaseController::viewDidLoad(); });
    const auto& root = view();
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const auto top = topInfoView.lock();
    // Without a top bar the content starts at 0 and fills the whole root view.
    const double barBottom = top ? top->frame().maxY() : 0;
    if (!contentView) {
        contentView = std::make_shared<View>(Rect(0, barBottom, root->bounds().width(), root->bounds().height() - barBottom));
        contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // Index 0 puts the content behind the bar, which matters because the next step slides it
        // up beneath the bar.
        root->insertSubviewAtIndex(contentView, 0);
    }
    // The top edge moves up by the bar height and the height grows by the same amount, so the
    // bottom edge stays put. With a content view at y 64 and 504 high and a bar height of 44, the
    // result is y 20 and 548 high; the bottom is 568 both times.
    Rect frame = contentView->frame();
    frame.origin.y -= getTopBarHeight();
    frame.size.height += getTopBarHeight();
    contentView->setFrame(frame);
    if (top && !rightTopViewContainer) {
        constexpr double kWidth = 130;
        // The container sits in the lower right corner of the bar. In a bar 320 wide and 64 high
        // its frame is x 190, y 20, 130 by 44. The flexible left margin keeps it at the right edge
        // when the bar widens.
        rightTopViewContainer =
            std::make_shared<View>(Rect(top->bounds().width() - kWidth, top->bounds().height() - 44, kWidth, 44));
        rightTopViewContainer->setAutoresizingMask(View::FlexibleLeftMargin);
        top->addSubview(rightTopViewContainer);
    }
    if (top) {
        auto title = std::make_shared<platform::ui::Label>(Rect(0, top->bounds().height() - 44, top->bounds().width(), 44));
        title->setText("群空间");
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setTextColor(platform::Color::rgb(51, 51, 51));
        title->setFont(platform::Font::boldSystem(18));
        title->setAutoresizingMask(View::FlexibleWidth);
        // The title spans the full width of the bar, so it goes in at the bottom of the stack,
        // where it cannot cover the tools.
        top->insertSubviewAtIndex(title, 0);
    }
    auto list = std::make_shared<GroupSpaceListWorkerViewController>();
    // updateComponetViews reads curController, so this assignment has to come before that call.
    curController = list;
    addSegmentChildController(list);
    updateComponetViews();
}

void GroupSpacesRootViewController::addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) {
    if (!child) return;
    addChildViewController(child);
    // A child already on screen is only unhidden and told that it will appear; its frame stays
    // untouched. The loaded check comes first, so view() is not asked of a child that has no view
    // yet.
    if (child->isViewLoaded() && child->view()->superview()) {
        child->view()->setHidden(false);
        child->viewWillAppear(false);
        return;
    }
    // This needs contentView, so a child can be added only after viewDidLoad has made it.
    child->view()->setFrame(contentView->bounds());
    child->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    contentView->addSubview(child->view());
}

void GroupSpacesRootViewController::updateComponetViews() {
    // The former tools leave the bar before the new controller is asked. A controller that is no
    // ComponentViewCreater, or that returns null, thus leaves the bar without tools rather than
    // with those of its predecessor.
    if (curRightTop) curRightTop->removeFromSuperview();
    curRightTop.reset();
    const auto creator = std::dynamic_pointer_cast<ComponentViewCreater>(curController);
    if (!creator || !rightTopViewContainer) return;
    curRightTop = creator->getRightTopView();
    if (!curRightTop) return;
    curRightTop->setFrame(rightTopViewContainer->bounds());
    rightTopViewContainer->addSubview(curRightTop);
}

void GroupSpacesRootViewController::loadCurrentView() {}
