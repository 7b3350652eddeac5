/*
 * Keeps a table of groups in step with a cached list, network answers and the connection state.
 * viewDidLoad wires the views built by the registered nib and subscribes to notifications;
 * viewWillAppear then refreshes the groups in memory, or falls back to the cached list, or asks
 * for a first page. Answers come back as notifications, are moved to the main thread and replace
 * the shown list. The reloading flag keeps scrolling and pulling from starting a load while one
 * runs. The table callbacks share one row mapping, which shifts by one while the network row
 * shows.
 */
#include "groupspace/screens/list/GroupSpacesViewController.h"

#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/BaseListController/CloudListParts.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManagerNotifications.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceTips.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"
#include "shell/base/CustomBarNavationController.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/files/GroupSpaceFileController.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpacesViewController, "GroupSpacesViewController", "KvoBaseController");
// The same string is passed to Interceptors::run in groupSpaceMenuKey, so a rename has to change
// both places.
CV_DECLARE_METHODS("GroupSpacesViewController::groupSpaceMenuKey");

using platform::Color;
using platform::Rect;
using platform::ui::Nib;
using platform::ui::View;

namespace {

const Color kOlderListPage = Color::rgb(244, 245, 247);
constexpr double kCreateBarHeight = 60;

// Runs the handler at once on the main thread and otherwise queues it there, so the handlers can
// touch views and fields without locks. The handler is copied into the queued task and may run
// after the notification call has returned, so it must own whatever it captures.
template <class Handler>
void olderListOnMain(const std::weak_ptr<GroupSpacesViewController>& weak, Handler handler) {
    if (platform::RunLoop::isMainThread()) {
        if (const auto self = weak.lock()) handler(*self);
        return;
    }
    // The task carries the weak pointer and locks it only on the main thread. A queued
    // notification therefore neither keeps a closed screen alive nor makes another thread drop the
    // last reference to it.
    platform::RunLoop::main().post([weak, handler] {
        if (const auto self = weak.lock()) handler(*self);
    });
}

}  // namespace

// A full-size list with the create bar at the bottom (shown on tablets only).
CV_REGISTER_NIB("GroupSpacesViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<GroupSpacesViewController>(owner);
    // 320 by 568 is only the layout size in which the frames below are written; the resizing masks
    // stretch them to the real view.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Color::clear());
    root->addSubview(table);
    // Starts at 568 - 60 = 508. The flexible top margin keeps the bar at the bottom edge with its
    // height of 60 when the root grows.
    auto bar = std::make_shared<View>(Rect(0, 568 - kCreateBarHeight, 320, kCreateBarHeight));
    bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    bar->setBackgroundColor(Color::white());
    auto create = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(20, 10, 280, 40));
    create->setAutoresizingMask(View::FlexibleWidth);
    create->setTitle("创建群空间");
    create->setTitleColor(Color::white());
    create->setBackgroundColor(Color::rgb(59, 143, 229));
    create->layer()->setCornerRadius(4);
    bar->addSubview(create);
    // Hidden by default because viewWillAppear reads this state to decide whether the table must
    // give up room for the bar.
    bar->setHidden(true);
    root->addSubview(bar);
    auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame(Rect(150, 200, 20, 20));
    spinner->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    // Visibility follows startAnimating and stopAnimating, so no other code has to show or hide
    // the spinner.
    spinner->setHidesWhenStopped(true);
    root->addSubview(spinner);
    // With an owner of another class the views are still built and returned, but nothing is wired
    // to them.
    if (screen) {
        screen->setView(root);
        screen->tableview_listGroupSpace = table;
        screen->createSpaceMaskView = bar;
        screen->createSpaceBtn = create;
        screen->progressInd = spinner;
        // The screen owns the button through createSpaceBtn, so a strong pointer in the action
        // would form a cycle and keep both alive.
        const std::weak_ptr<GroupSpacesViewController> weak = screen;
        create->addTarget(screen, "createSpace:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->createSpace();
        });
    }
    return Nib::Objects{root};
});

GroupSpacesViewController::GroupSpacesViewController() : KvoBaseController("GroupSpacesViewController") {}

// The table and the refresh header are shared and can outlive the screen, so they are unhooked
// from it here. The null checks cover a screen destroyed before its view was loaded.
GroupSpacesViewController::~GroupSpacesViewController() {
    observers_.clear();
    if (refreshHeaderView) refreshHeaderView->setDelegate(nullptr);
    if (tableview_listGroupSpace) {
        tableview_listGroupSpace->setDataSource(nullptr);
        tableview_listGroupSpace->setDelegate(nullptr);
    }
}

// Climbs from this screen through its parents and returns the first navigation controller found,
// which lets the screen work when it is embedded in a container. The result is null when no
// ancestor has one, so callers check it before pushing.
std::shared_ptr<platform::ui::NavigationController> GroupSpacesViewController::navigation() {
    for (auto* at = static_cast<platform::ui::ViewController*>(this); at; at = at->parentViewController().get())
        if (const auto nav = at->navigationController()) return nav;
    return nullptr;
}

// Expects the nib to have filled the table, bar, button and spinner fields, since they are used
// without null checks. The screen must also be held by a shared_ptr, as shared_from_this is called
// here.
void GroupSpacesViewController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    const auto self = std::static_pointer_cast<GroupSpacesViewController>(shared_from_this());
    tableview_listGroupSpace->setDataSource(self);
    tableview_listGroupSpace->setDelegate(self);
    // Has to happen before viewWillAppear, which sizes the table according to whether the bar is
    // visible.
    if (platform::Device::isTablet()) createSpaceMaskView->setHidden(false);
    foldTipUIView = EmptyTipView::initWithTipStrTipsIcon("您还没有群空间", "fileMg_unGroupSpace.png");
    if (foldTipUIView) {
        foldTipUIView->setHidden(true);
        // As a subview of the table the tip scrolls with the content; its centre is set later,
        // when an answer shows that the list is empty or not.
        tableview_listGroupSpace->addSubview(foldTipUIView);
    }
    const std::weak_ptr<GroupSpacesViewController> weak = self;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification is captured by value because the handler may run on a later turn of the
    // main loop. The same weak pointer serves all four observers, so the subscriptions do not keep
    // the screen alive.
    observers_.push_back(center.observe(NEWLISTGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        olderListOnMain(weak, [note](GroupSpacesViewController& screen) { screen.listGroupSpaceRecode(note); });
    }));
    observers_.push_back(center.observe(GETONEGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        olderListOnMain(weak, [note](GroupSpacesViewController& screen) { screen.oneGroupSpaceDynamicRecode(note); });
    }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
        olderListOnMain(weak, [](GroupSpacesViewController& screen) { screen.logoutFinishedNotification(); });
    }));
    observers_.push_back(center.observe(kNetworkStatusChangeNotification, nullptr, [weak](const platform::Notification&) {
        olderListOnMain(weak, [](GroupSpacesViewController& screen) { screen.reachabilityChangedNotification(); });
    }));
    refreshHeaderView = CloudListParts::makeRefreshHeader(*view(), *tableview_listGroupSpace, 0, self);
    view()->setBackgroundColor(kOlderListPage);
    setTitle("群空间");
    // groupSpaceTips stays null on tablets, which is why its later uses are guarded by null
    // checks.
    if (!platform::Device::isTablet()) {
        groupSpaceTips = GroupSpaceTips::instance().getGroupSpaceTips(nullptr);
        createSpaceBtn->setImage(platform::Image::named("groupspace_normal"));
        createSpaceBtn->setImage(platform::Image::named("groupspace_press"), platform::ui::ControlState::Highlighted);
    }
    // Leaves loading further pages open until an answer with a short page closes it.
    hasNoMore = false;
}

std::shared_ptr<platform::ui::View> GroupSpacesViewController::getTitleView() {
    if (platform::Device::isTablet()) return nullptr;
    return KvoBaseController::getTitleView();
}

// Lays out the table first, because that is needed even without a user, and then picks the data
// source. Groups already in memory are kept on screen and refreshed; an empty list goes through
// showCachedOrRequest.
void GroupSpacesViewController::viewWillAppear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillAppear", [&](bool a) { KvoBaseController::viewWillAppear(a); }, animated);
    Rect frame = view()->bounds();
    // The table fills the whole view in the nib, so its last rows would lie under the bar. With a
    // view 768 high and a bar of 60 the table gets 708.
    if (!createSpaceMaskView->isHidden()) {
        frame.size.height -= createSpaceMaskView->frame().height();
        view()->bringSubviewToFront(createSpaceMaskView.get());
    }
    tableview_listGroupSpace->setFrame(frame);
    // Without user info neither the cache nor the network is asked, and the table keeps what it
    // had.
    if (!APIUtil::getUserInfo()) return;
    const auto cached = GroupSpaceManager::getGroupSpaceInfo(3, 0);
    // A missing or empty record is not stored, so an earlier summary stays visible until the
    // answer replaces it.
    if (cached && cached->files && !cached->files->empty())
        oneGroupSpaceFile = cached;
    else
        requestOneGroupSpace(cached);
    // Nothing is known yet about the current list, so the tip waits for a successful answer.
    if (foldTipUIView) foldTipUIView->setHidden(true);
    if (!groupSpaceListArr.empty()) {
        // Passing true is needed because the view is usually not in a window yet at this point,
        // and the window check would suppress the toast.
        sayNetworkDown(true);
        refreshTableViewDataSource();
        return;
    }
    showCachedOrRequest();
}

// Used only when no groups are in memory. A cached list that has groups is shown without a
// request; it is refreshed by a pull or by the next appearance, which finds the array filled.
void GroupSpacesViewController::showCachedOrRequest() {
    const std::weak_ptr<GroupSpacesViewController> weak =
        std::static_pointer_cast<GroupSpacesViewController>(shared_from_this());
    // The cache answers on a later turn of the main loop: the request waits for it.
    GroupSpaceListManager::instance().getGroupSpaceList([weak](platform::Value value) {
        // The screen may be gone by the time the cache answers, in which case no request is made.
        const auto self = weak.lock();
        if (!self) return;
        // Any other kind of value means no cached list; the array is left alone and the check
        // below decides about the request.
        if (value.asArray()) {
            self->groupSpaceListArr = GroupSpaceListManager::groupsOf(value);
            self->tableview_listGroupSpace->reloadData();
        }
        if (!self->groupSpaceListArr.empty()) return;
        self->requestFirstPage();
        self->progressInd->startAnimating();
        self->showWaitProgress("");
    });
}

// The flag is raised before the call so that scroll events in the meantime cannot start another
// page. The answer comes back through listGroupSpaceRecode, which ends in
// doneLoadingTableViewData, where the flag is lowered.
void GroupSpacesViewController::requestFirstPage() {
    reloading = true;
    GroupSpaceListManager::instance().getListGroupSpacePageSize(false, kPageSize, false);
}

void GroupSpacesViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillDisappear", [&](bool a) { KvoBaseController::viewWillDisappear(a); }, animated);
    progressInd->stopAnimating();
    // Lowering the flag here lets the next visit load again even if the answer never comes. A late
    // answer still updates the list, but doneLoadingTableViewData then leaves the refresh header
    // alone.
    reloading = false;
}

// Only tablets ask, since phones use the same row for the hot-groups entrance. The highest stamp
// already held is sent as text, so 1500 becomes "1500"; a null record or a stamp of 0 sends an
// empty string.
void GroupSpacesViewController::requestOneGroupSpace(const std::shared_ptr<CAResGroupSpaceFiles>& cached) {
    if (!platform::Device::isTablet()) return;
    const std::string stamp = cached && cached->maxTimeStamp != 0 ? std::to_string(cached->maxTimeStamp) : std::string();
    GroupSpaceManager::instance().getOneGroupSpaceDynamic(stamp, 0, 1);
}

// Shared by the pull gesture and by appearances with groups in memory. The current groups are not
// cleared, so the table stays filled while the request runs.
void GroupSpacesViewController::refreshTableViewDataSource() {
    if (foldTipUIView) foldTipUIView->setHidden(true);
    requestOneGroupSpace(GroupSpaceManager::getGroupSpaceInfo(3, 0));
    requestFirstPage();
}

// Differs from requestFirstPage only in the last argument. Both answers reach
// listGroupSpaceRecode, which does not distinguish them.
void GroupSpacesViewController::moreloadTableViewDataSource() {
    reloading = true;
    GroupSpaceListManager::instance().getListGroupSpacePageSize(false, kPageSize, true);
}

// Handles first and further pages alike. The list under GROUPSPACELISTKEY replaces the whole array
// and nothing is appended here, so it has to contain the earlier groups too; the page under
// GROUPSPACEVALUE is used only for its size.
void GroupSpacesViewController::listGroupSpaceRecode(const platform::Notification& note) {
    progressInd->stopAnimating();
    hideWaitProgress();
    const auto& info = note.userInfo;
    const auto error = groupspace::errorOf(info);
    // A missing error counts as success here, whereas oneGroupSpaceDynamicRecode ignores a
    // notification without one.
    const std::int64_t code = error ? error->code : 0;
    const auto page = info.at(GROUPSPACEVALUE).asObject<CARespListGroupSpace>();
    // A failed page carries no list: the groups shown stay.
    if (code == 0) {
        // Entries of another type are skipped. A successful answer without a list leaves the array
        // empty, and that empty list is also passed on for saving.
        groupSpaceListArr.clear();
        if (const auto* list = info.at(GROUPSPACELISTKEY).asArray())
            for (const auto& entry : *list)
                if (auto group = entry.asObject<CARespGetNewGroupSpaceInfo>()) groupSpaceListArr.push_back(std::move(group));
        GroupSpaceListManager::instance().saveGroupSpaceList(groupSpaceListArr);
        tableview_listGroupSpace->reloadData();
        if (groupSpaceTips) groupSpaceTips->updateGroupSpaceList(groupSpaceListArr);
        if (foldTipUIView) {
            // The tip appears only after a successful answer with no groups, so a failed request
            // is not presented as having none.
            foldTipUIView->setHidden(!groupSpaceListArr.empty());
            const Rect b = tableview_listGroupSpace->bounds();
            foldTipUIView->setCenter({b.width() / 2, b.height() / 2});
        }
    } else {
        sayNetworkDown();
    }
    // Passes the size of the last page, not of the whole list: 65 groups whose last page held 5
    // must count as 5 to be recognised as the end. Without a page the count is 0.
    doneLoadingTableViewData(page && page->groupSpaces ? static_cast<std::int64_t>(page->groupSpaces->size()) : 0);
}

// Closes a load, successful or not: it releases the reloading flag, resets the header and inset,
// and decides from the page size whether scrolling may ask for more.
void GroupSpacesViewController::doneLoadingTableViewData(std::int64_t count) {
    hideWaitProgress();
    if (reloading) {
        // Cleared before the header is told, because the header's data source callback reports
        // this flag as the loading state.
        reloading = false;
        if (refreshHeaderView) {
            refreshHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*tableview_listGroupSpace);
            refreshHeaderView->refreshLastUpdatedDate();
        }
    }
    // Takes back the 20 points that scrollViewDidScroll added at the bottom while a further page
    // was loading.
    tableview_listGroupSpace->setContentInset({0, 0, 0, 0});
    // 29 entries end the list, while 30 may have a successor. A total of exactly 60 therefore
    // costs one more request, which returns 0 and closes it. A later full page, for instance after
    // a pull, opens it again.
    if (count < kPageSize) {
        hasNoMore = true;
        tableview_listGroupSpace->setTableFooterView(nullptr);
    } else {
        hasNoMore = false;
        // Built at the first full page and then reused; only its attachment to the table changes.
        if (!loadFooterView) loadFooterView = CloudListParts::makeLoadFooterView(tableview_listGroupSpace->bounds().width());
        tableview_listGroupSpace->setTableFooterView(loadFooterView);
    }
}

void GroupSpacesViewController::oneGroupSpaceDynamicRecode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    // Only an explicit code of 0 is accepted; otherwise the summary already shown stays.
    if (!error || error->code != 0) return;
    // A value of another type gives null here, which the summary row displays as having no news.
    oneGroupSpaceFile = note.userInfo.at(GROUPSPACEVALUE).asObject<CAResGroupSpaceFiles>();
    tableview_listGroupSpace->reloadData();
}

// Emptying the array also makes the next viewWillAppear take the path through the cache instead of
// refreshing the previous user's groups.
void GroupSpacesViewController::logoutFinishedNotification() {
    groupSpaceListArr.clear();
    tableview_listGroupSpace->reloadData();
}

// On phones the network row comes or goes with the status, which moves every other row by one, so
// the whole table is reloaded.
void GroupSpacesViewController::reachabilityChangedNotification() {
    tableview_listGroupSpace->reloadData();
    sayNetworkDown();
}

// The groups shown stay while the network is down; without the phone's network row a toast says so.
void GroupSpacesViewController::sayNetworkDown(bool appearing) {
    // A phone leaves here in both states: offline it has the row, online there is nothing to say.
    // The toast is thus reached only on a tablet whose status is 0.
    if (showsNetworkRow() || NetWorkManager::instance().networkStatus() != 0) return;
    // A status change can arrive while the screen is not visible, and a toast on the main window
    // would then appear over some other page.
    if (!appearing && (!isViewLoaded() || !view()->window())) return;
    if (const auto shown = platform::ui::ToastOverlay::makeToast(Util::mainWindow(), kNoNetworkText, 2, "bottom"))
        shown->setUserInteractionEnabled(false);   // the column stays usable under it
}

// Reads the live status on each call. The row count, heights, cells and taps all depend on it, so
// a status change must be followed by a table reload.
bool GroupSpacesViewController::showsNetworkRow() const {
    return !platform::Device::isTablet() && NetWorkManager::instance().networkStatus() == 0;
}

std::int64_t GroupSpacesViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    // The 2 stands for the spacer and the second row. Ten groups give 12 rows, or 13 on an offline
    // phone.
    return static_cast<std::int64_t>(groupSpaceListArr.size()) + 2 + rowShift();
}

std::optional<double> GroupSpacesViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // Must come before the shift is subtracted, as the network row would otherwise become row -1.
    // On an offline phone index 1 maps to the spacer, index 2 to the entrance and index 3 to the
    // first group.
    if (showsNetworkRow() && indexPath.row == 0) return NetWorkControllerItemWorker::kHeight;
    const std::int64_t row = indexPath.row - rowShift();
    const bool tablet = platform::Device::isTablet();
    if (row == 0) return 0.0;
    if (row == 1) return tablet ? 60.0 : (shouldShowHotGroupsTipCell() ? 65.0 : 0.0);
    return tablet ? 60.0 : 65.0;
}

std::shared_ptr<platform::ui::TableViewCell> GroupSpacesViewController::tableViewCellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    const auto owner = shared_from_this();
    // Reuses a cell or builds one from the nib of the same name. The second value tells whether it
    // is new, so that backgrounds are set once and not on each reuse.
    const auto cellFor = [&](const std::string& identifier) {
        auto cell = tableView.dequeueReusableCell(identifier);
        bool fresh = false;
        if (!cell) {
            cell = Nib::instantiate<platform::ui::TableViewCell>(identifier, owner);
            fresh = true;
        }
        return std::pair{cell, fresh};
    };
    if (showsNetworkRow() && indexPath.row == 0) return cellFor(NetWorkControllerItemWorker::kCellNibName).first;
    const std::int64_t row = indexPath.row - rowShift();
    const bool tablet = platform::Device::isTablet();
    if (row == 0) {
        auto cell = tableView.dequeueReusableCell("Cell");
        if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "Cell");
        cell->setBackgroundColor(Color::clear());
        cell->setHidden(true);
        return cell;
    }
    if (row == 1 && tablet) {
        auto [cell, fresh] = cellFor("GroupSpaceMainViewHeadCell");
        const auto head = std::dynamic_pointer_cast<GroupSpaceMainViewHeadCell>(cell);
        if (fresh) {
            cell->setBackgroundColor(kOlderListPage);
            cell->contentView()->setBackgroundColor(kOlderListPage);
        }
        // Stays null when there are no files or the first one is of another type; both cases end
        // in the text for no news.
        std::shared_ptr<CAResGroupSpaceRecode> record;
        if (oneGroupSpaceFile && oneGroupSpaceFile->files && !oneGroupSpaceFile->files->empty())
            record = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(oneGroupSpaceFile->files->front());
        if (head && record) {
            char amount[32];
            std::snprintf(amount, sizeof amount, "%lld", static_cast<long long>(record->amount));
            // Joins the operation, amount, file type and folder name. An amount of 3 puts "3个"
            // after the operation, followed by the file type, "至" and the folder.
            const std::string text = GroupSpaceUtil::getOpationTypes(static_cast<std::int32_t>(record->dynamicType)) +
                                     amount + "个" + GroupSpaceUtil::getFileTypes(record->mediaType) + "至" +
                                     record->folderName;
            head->titleLabel->setText(text);
            std::fprintf(stderr, "dynamic-------:%s,lastoption=======:%s\n", text.c_str(), record->lastOpTime.c_str());
            const auto when = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").date(record->lastOpTime);
            // Keeps only hours and minutes, so a time of 14:05:09 shows as 14:05. Text that
            // doesn't match the format leaves the label empty.
            head->timeLabel->setText(when ? platform::DateFormatter("HH:mm").string(*when) : std::string());
            // A reused cell may come from the branch below, which hides the label.
            head->timeLabel->setHidden(false);
        } else if (head) {
            head->titleLabel->setText("没有新动态");
            head->timeLabel->setHidden(true);
        }
        return cell;
    }
    if (row == 1) {
        auto cell = cellFor("HotGroupSpaceEntranceCell").first;
        cell->setHidden(!shouldShowHotGroupsTipCell());
        return cell;
    }
    // Row 2 is group 0. The shift has already been removed, so this holds with and without the
    // network row.
    const auto index = static_cast<std::size_t>(row - 2);
    auto [cell, fresh] = cellFor(tablet ? "GroupSpaceMainViewSubCell_iPad" : "GroupSpaceMainViewSubCell");
    if (fresh) {
        cell->setBackgroundColor(kOlderListPage);
        cell->contentView()->setBackgroundColor(kOlderListPage);
    }
    const auto sub = std::dynamic_pointer_cast<GroupSpaceMainViewSubCell>(cell);
    if (sub && index < groupSpaceListArr.size() && groupSpaceListArr[index]) {
        const auto& group = *groupSpaceListArr[index];
        if (sub->spaceImg) {
            sub->spaceImg->layer()->setCornerRadius(tablet ? 25 : 18);
            // Without clipping the image would be drawn over the rounded corners.
            sub->spaceImg->setClipsToBounds(true);
        }
        sub->fillGroup(group);
        // Only the value 1 shows the mark. It is set in both directions because the cell may have
        // been used for another group.
        if (sub->hasNewImgView) sub->hasNewImgView->setHidden(group.hasNew != 1);
        if (const auto cover = sub->spaceImgMaskView.lock()) cover->setHidden(true);
    }
    return cell;
}

// Uses the same mapping as the cell callback. Taps on the spacer do nothing, and a missing
// navigation controller means no page is pushed.
void GroupSpacesViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    const auto nav = navigation();
    if (showsNetworkRow() && indexPath.row == 0) {
        const auto page = NetWorkManager::instance().getNetWorkErrorViewController();
        if (nav && page) nav->pushViewController(page, true);
        return;
    }
    const std::int64_t row = indexPath.row - rowShift();
    const bool tablet = platform::Device::isTablet();
    if (row == 0) return;
    if (row == 1) {
        if (tablet) {
            if (!nav) return;
            // The slide is a layer animation of its own, so the push below is made without
            // animation; otherwise two would run together.
            auto transition = std::make_shared<platform::ui::Transition>();
            transition->type = platform::ui::Transition::Type::MoveIn;
            transition->subtype = platform::ui::Transition::Subtype::FromRight;
            transition->duration = 0.2;
            nav->view()->layer()->addAnimation(transition, "pushAnimation");
            nav->pushViewController(std::make_shared<SpaceFooterViewController>(), false);
        } else {
            tableView.deselectRowAtIndexPath(indexPath, true);
            if (APIUtil::getUserInfo() && nav)
                nav->pushViewController(std::make_shared<HotGroupSpacesListWorkerViewController>(), true);
        }
        return;
    }
    const auto index = static_cast<std::size_t>(row - 2);
    // Ignores a tap whose row no longer matches an entry, for example after the array was emptied
    // or replaced.
    if (index >= groupSpaceListArr.size() || !groupSpaceListArr[index]) return;
    // A copy of the shared pointer keeps the group alive even if an answer replaces the array
    // meanwhile.
    const auto group = groupSpaceListArr[index];
    if (tablet) {
        // On tablets a group with status 3 only gets the message and its files are not opened.
        if (group->groupStatus == 3) {
            if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, "因本群被举报，已被冻结");
        } else if (nav) {
            nav->pushViewController(GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(
                                        group->folderId, 0, group->groupSpaceId),
                                    true);
        }
    } else {
        if (nav) {
            nav->setNavigationBarHidden(false, false);
            nav->pushViewController(GroupSpaceFileManageController::initWithListSpaceInfo(group), true);
        }
        if (groupSpaceTips) groupSpaceTips->checkedGroupSpace(group);
    }
    tableView.deselectRowAtIndexPath(indexPath, false);
}

// Fires many times during one gesture. Past the end it deals only with further pages; elsewhere it
// drives the refresh header, unless a load is running.
void GroupSpacesViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    if (CloudListParts::isScrolledPastEnd(scrollView)) {
        // moreloadTableViewDataSource raises reloading, so the following events of the same
        // gesture stop here.
        if (reloading || hasNoMore) return;
        moreloadTableViewDataSource();
        scrollView.setContentInset({0, 0, 20, 0});
        return;
    }
    if (reloading || !refreshHeaderView) return;
    refreshHeaderView->pullRefreshScrollViewDidScroll(scrollView);
    refreshHeaderView->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
}

void GroupSpacesViewController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool) {
    if (refreshHeaderView) refreshHeaderView->pullRefreshScrollViewDidEndDragging(scrollView);
}

void GroupSpacesViewController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    // A further page being loaded blocks a refresh as well, since both share the flag.
    if (!reloading) refreshTableViewDataSource();
}

std::optional<platform::Date> GroupSpacesViewController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    // No load time is stored; the header gets the moment at which it asks.
    return platform::currentDate();
}

std::shared_ptr<platform::ui::View> GroupSpacesViewController::getRightTopView() {
    const std::weak_ptr<GroupSpacesViewController> weak =
        std::static_pointer_cast<GroupSpacesViewController>(shared_from_this());
    // The callback holds the screen weakly because the screen keeps the toolbar in topRightTools.
    auto tools = groupSpaceMakeTopTools(transEntranceView, [weak] {
        if (const auto self = weak.lock()) self->showRightMaskView();
    });
    topRightTools = tools.toolbar;
    return topRightTools;
}

void GroupSpacesViewController::showRightMaskView() {
    if (platform::Device::isTablet()) return;
    groupSpaceToggleRightPanel(groupSpaceMenuCtrl,
                               std::dynamic_pointer_cast<GroupSpaceMaskLayerInfoDelegate>(shared_from_this()));
}

// Sends the call through the interceptors registered under this name; the actual work sits in
// groupSpaceMenuKeyBody, which is where behaviour should be changed. Calling the body directly
// would bypass them.
void GroupSpacesViewController::groupSpaceMenuKey(std::int64_t key) {
    platform::Interceptors::run<void(GroupSpacesViewController&, std::int64_t)>(
        className(), "GroupSpacesViewController::groupSpaceMenuKey",
        [](GroupSpacesViewController& self, std::int64_t k) { self.groupSpaceMenuKeyBody(k); }, *this, key);
}

// Key 1 opens the search and key 2 starts creating a group; other keys are ignored.
void GroupSpacesViewController::groupSpaceMenuKeyBody(std::int64_t key) {
    if (key == 1) {
        if (const auto nav = navigation())
            nav->pushViewController(GroupSpacesSearchListWorkerViewController::initSearch(), true);
    } else if (key == 2) {
        createSpace();
    }
}

// Reached from the bar's button and from menu key 2. Tablets show the form as a modal inside its
// own navigation controller and need none around the screen; phones push it and do nothing without
// one.
void GroupSpacesViewController::createSpace() {
    if (platform::Device::isTablet()) {
        auto create = std::make_shared<CreateGroupSpaceViewController_iPad>();
        create->txtCanEdit = true;
        const auto holder = CustomBarNavationController::load(shared_from_this());
        holder->setViewControllers({create}, false);
        CustomModal::showCustomModal(holder, true, false);
        return;
    }
    if (const auto nav = navigation())
        nav->pushViewController(CreateGroupController::initCreateGroupController(), true);
}
