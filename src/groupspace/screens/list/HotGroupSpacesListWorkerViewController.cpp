/*
 * Shows recommended groups page by page and opens the tapped one. The controller holds the data
 * and passes it to a list worker, which it creates itself and which reports taps back to it as its
 * delegate. The first appearance starts a load; each successful answer updates the data, then the
 * worker, then the table. One load runs at a time, guarded by the reloading flag.
 */
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "groupspace/HotGroupSpacesManager.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "platform/ui/navigation_controller.h"

CV_REGISTER_CLASS(HotGroupSpacesListWorkerViewController, "HotGroupSpacesListWorkerViewController",
                  "CloudListWorkerViewController");
CV_REGISTER_CLASS(HotGroupSpacesListWorker, "HotGroupSpacesListWorker", "GroupSpacesSearchListWorker");

HotGroupSpacesListWorkerViewController::HotGroupSpacesListWorkerViewController() = default;

// The controller keeps its own typed pointer to the worker because reloadData must hand it each
// new list.
std::shared_ptr<ListWorker> HotGroupSpacesListWorkerViewController::CreateListWorker() {
    hotGroupsListWorker = std::make_shared<HotGroupSpacesListWorker>();
    hotGroupsListWorker->spaceSearchDelegate =
        std::dynamic_pointer_cast<GroupSpacesSearchListWorkerDelegate>(shared_from_this());
    return hotGroupsListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> HotGroupSpacesListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void HotGroupSpacesListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    setTitle("热门推荐");
    if (const auto tip = emptyTipView()) tip->setHidden(true);
}

// The first load starts here, not in viewDidLoad, so a visit that ended with an empty list tries
// again on return.
void HotGroupSpacesListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear",
              [&](bool a) { callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, a); }, animated);
    hideWaitProgress();
    // A list that already shows groups is kept (coming back from a group's page).
    if (dataListSource.empty()) {
        showWaitProgress("");
        refreshTableViewDataSource();
    }
}

// Asks for the first page (false) or the next one (true). Without user info, or while a load runs,
// the call has no effect.
void HotGroupSpacesListWorkerViewController::listHotGroupSpacesLoadMore(bool loadMore) {
    if (!APIUtil::getUserInfo() || reloading) return;
    // Hidden while the answer is open; only reloadData, after a success, can show it again.
    if (const auto tip = emptyTipView()) tip->setHidden(true);
    reloading = true;
    const std::weak_ptr<HotGroupSpacesListWorkerViewController> weak =
        std::static_pointer_cast<HotGroupSpacesListWorkerViewController>(shared_from_this());
    HotGroupSpacesManager::instance().listHotGroupSpacesWithLoadMore(
        loadMore, [weak, loadMore](const HotGroupSpacesManager::GroupList& page, const CloudAPIError& error) {
            const auto self = weak.lock();
            if (!self) return;
            if (error.code == 0) {
                // A first page replaces the list and a further page is appended: 30 shown plus 30
                // received gives 60. On an error the list stays as it was.
                if (!loadMore) self->dataListSource.clear();
                self->dataListSource.insert(self->dataListSource.end(), page.begin(), page.end());
                self->reloadData();
            }
            // Runs after errors too, so that the load is closed in either case.
            self->doneLoadingTableViewData(static_cast<std::int64_t>(page.size()));
        });
}

// The worker gets the new list before the base class reloads, since the rows would otherwise be
// built from the old one.
void HotGroupSpacesListWorkerViewController::reloadData() {
    if (hotGroupsListWorker) hotGroupsListWorker->updateSourceList(dataListSource);
    if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    CloudListWorkerViewController::reloadData();
}

void HotGroupSpacesListWorkerViewController::didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) {
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto row = std::dynamic_pointer_cast<GroupSpaceSearchItemWorkerData>(data);
    // A row without a group is deselected but opens nothing.
    if (!row || !row->spaceInf) return;
    if (const auto navigation = navigationController())
        navigation->pushViewController(GroupSpaceSearchInfoController::initWithListSpaceInfo(row->spaceInf), true);
}
