/*
 * Keeps the extra rows of the root file list in step with outside events: network changes,
 * advertisement notifications and the search bar. The rows belong to mainListWorker, which
 * createCloudFileListWorker makes; the handlers here change the worker first and redraw the table
 * after, and do nothing while there is no worker. Network changes take the full reloadData path,
 * while advertisement changes only redraw the table. The tab bar is switched by posting a
 * notification, so this screen needs no reference to the tab bar's owner.
 */
#include "files/screens/MainFileListWorkerViewController.h"

#include <utility>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "platform/ui/view_controller.h"
#include "files/browser/CloudFileListWorker.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "shell/tabs/TabBaseController.h"
#include "storage/NetWorkManager.h"

CV_REGISTER_CLASS(MainFileListWorkerViewController, "MainFileListWorkerViewController",
                  "MainSearchListWorkerViewController");

namespace {

void mainListPostTabBar(bool hidden) {
    platform::NotificationCenter::defaultCenter().post(SETTABBARHIDDENNOTIFICATION, nullptr,
                                                       {{"TabbarHiddenKey", platform::Value(hidden)}});
}

}  // namespace

MainFileListWorkerViewController::MainFileListWorkerViewController(std::shared_ptr<CARespFile> folder,
                                                                   std::int64_t systemFolderId)
    : MainSearchListWorkerViewController(std::move(folder), systemFolderId) {}

MainFileListWorkerViewController::~MainFileListWorkerViewController() = default;

std::shared_ptr<MainFileListWorkerViewController> MainFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<MainFileListWorkerViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<CloudFileListWorker> MainFileListWorkerViewController::createCloudFileListWorker() {
    // shared_from_this needs a shared_ptr that already owns the screen, so this can't run from a
    // constructor; initLoadFolder makes such an owner.
    const auto self = std::static_pointer_cast<MainFileListWorkerViewController>(shared_from_this());
    // The same worker is kept in mainListWorker under its own type, since the base class gets it
    // back only as a CloudFileListWorker and the row calls in this class need the derived one.
    mainListWorker = std::make_shared<MainFileListWorker>(self, currentFolderId, currentSFolderId);
    mainListWorker->adCellDelegate = self;
    mainListWorker->netWorkCellDelegate = self;
    return mainListWorker;
}

void MainFileListWorkerViewController::reloadData() {
    // The network row is set before the base class reloads, so that the redraw already finds it.
    // The base call then comes back through updateSearchBar when a user is signed in, which sets
    // the search row as well.
    if (mainListWorker) mainListWorker->setNotReachableCell();
    MainSearchListWorkerViewController::reloadData();
}

void MainFileListWorkerViewController::updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    // A null bar is passed on too: that is how the base class takes the bar out of the list while
    // a search is active.
    if (mainListWorker) mainListWorker->setSearchBar(searchBar);
}

void MainFileListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MainSearchListWorkerViewController), "viewWillAppear", [&](bool a) { MainSearchListWorkerViewController::viewWillAppear(a); }, animated);
    // A change of network while another screen was shown is caught up here.
    if (preNetWorkStatus != NetWorkManager::instance().networkStatus()) {
        // Until the first disappearance preNetWorkStatus holds its initial 0, so the first
        // appearance also reloads whenever the current status is not 0.
        reloadData();
        emptyTipView()->setHidden(true);
    }
}

void MainFileListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(MainSearchListWorkerViewController), "viewWillDisappear", [&](bool a) { MainSearchListWorkerViewController::viewWillDisappear(a); }, animated);
    // Remembered on the way out, for viewWillAppear to compare with on the way back.
    preNetWorkStatus = NetWorkManager::instance().networkStatus();
}

void MainFileListWorkerViewController::cancelMutilSelect() {
    mainListPostTabBar(false);
    MainSearchListWorkerViewController::cancelMutilSelect();
}

void MainFileListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    if (type == 4) {
        // With no files there is nothing to select, so the request ends before the tab bar is
        // hidden; otherwise the bar would be gone with no selection mode to leave. Other types go
        // straight to the base class.
        if (dataListSource.empty()) return;
        mainListPostTabBar(true);
    }
    MainSearchListWorkerViewController::rightMaskSelectType(type);
}

// Taps on the banner row share the handlers of the matching notifications, so both routes have the
// same effect.
void MainFileListWorkerViewController::onLinkClick() { advertisementDidLinkClickNotification(); }

void MainFileListWorkerViewController::onCloseClick() { adBannerDidClickCloseNoticication(); }

void MainFileListWorkerViewController::netWorkCellOnClick(const ObjectPtr&) {
    const auto navigation = navigationController();
    const auto page = NetWorkManager::instance().getNetWorkErrorViewController();
    // Without a navigation controller or an error page the tap has no effect.
    if (!navigation || !page) return;
    navigation->pushViewController(page, true);
}

void MainFileListWorkerViewController::reachabilityChangedNotification() { reloadData(); }

void MainFileListWorkerViewController::adBannerUpdateNoticication() {
    if (!mainListWorker) return;
    mainListWorker->processAdvertisementListUpdate();
    // The worker has its new rows by now; redrawing the table alone avoids the network and search
    // bar work of reloadData.
    if (const auto table = dataTableView()) table->reloadData();
}

void MainFileListWorkerViewController::adBannerDidClickCloseNoticication() {
    if (!mainListWorker) return;
    mainListWorker->closeAdvertisement();
    if (const auto table = dataTableView()) table->reloadData();
}

void MainFileListWorkerViewController::advertisementDidLinkClickNotification() {
    if (!mainListWorker) return;
    mainListWorker->clickAdvertisementInViewController(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
    if (const auto table = dataTableView()) table->reloadData();
}

void MainFileListWorkerViewController::addNotification() {
    MainSearchListWorkerViewController::addNotification();
    // The callbacks hold the screen weakly because the screen holds their tokens; a strong pointer
    // would let a registered callback keep its own screen alive.
    const std::weak_ptr<MainFileListWorkerViewController> weak =
        std::static_pointer_cast<MainFileListWorkerViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // This handler runs inside the posting call, unlike the banner handlers below, which are
    // queued.
    mainObservers_.push_back(center.observe(kNetworkStatusChangeNotification, nullptr, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->reachabilityChangedNotification();
    }));
    // The advertising glue posts on any thread: the handlers run later on the main queue.
    using Handler = void (MainFileListWorkerViewController::*)();
    const std::pair<const char*, Handler> banners[] = {
        {ADBANNERUPDATENOTIFICATION, &MainFileListWorkerViewController::adBannerUpdateNoticication},
        {ADBANNERDIDCLOSECLICKNOTIFICATION, &MainFileListWorkerViewController::adBannerDidClickCloseNoticication},
        {ADVERTISEMENTDIDLINKCLICKNOTIFICATION, &MainFileListWorkerViewController::advertisementDidLinkClickNotification},
    };
    for (const auto& [name, handler] : banners)
        mainObservers_.push_back(center.observe(name, nullptr, [weak, handler](const platform::Notification&) {
            // The weak pointer is locked inside the queued job, not before it, so a screen closed
            // while the job waits is skipped.
            platform::RunLoop::main().post([weak, handler] {
                if (const auto self = weak.lock()) ((*self).*handler)();
            });
        }));
}

void MainFileListWorkerViewController::removeNotification() {
    MainSearchListWorkerViewController::removeNotification();
    // Only the tokens of this class are dropped here; the base call above deals with its own.
    mainObservers_.clear();
}
