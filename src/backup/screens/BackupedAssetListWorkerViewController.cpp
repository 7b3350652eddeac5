/*
 * Shows backed-up photos in day groups and lets the user delete the selected ones; the derived
 * screen shows the photos waiting for deletion and can also put them back. preparePhotos fetches
 * the photos, a grouping step turns them into DateImages, and the result becomes dataListSource on
 * the main thread. Operations go through the small wrappers at the top, which prefer a function
 * set in BackedUpListServices and otherwise call the backup services. Service answers may come on
 * other threads, so callbacks carry a weak pointer and lock it only after moving to the main
 * thread.
 */
#include "backup/screens/BackupedAssetListWorkerViewController.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "backup/PhotoAutoBackupService.h"
#include "files/FileOper.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/GroupSpaceDate.h"

CV_REGISTER_CLASS(BackupedAssetListWorkerViewController, "BackupedAssetListWorkerViewController",
                  "MutilSelectAssetListWorkerViewController");
CV_REGISTER_CLASS(DeleteBackupedAssetListWorkerViewController, "DeleteBackupedAssetListWorkerViewController",
                  "BackupedAssetListWorkerViewController");

namespace {

// These codes tie the offered operations to their handling: getMutilSelectOperList creates them
// and didSelecteOper compares against them, so both must use the same constants.
constexpr std::uint64_t kBackedUpDeleteOper = 3;
constexpr std::uint64_t kBackedUpPutBackOper = 25;

// Runs `work` on the main thread: at once there, else posted.
void backedUpOnMain(std::function<void()> work) {
    // A caller already on the main thread finds the work done when this returns; any other caller
    // must not count on that.
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Wraps each day group in the record type the list shows, keeping the order.
std::vector<ObjectPtr> backedUpDayRecords(const std::vector<std::shared_ptr<DateImages>>& groups) {
    std::vector<ObjectPtr> records;
    records.reserve(groups.size());
    for (const auto& group : groups) records.push_back(std::make_shared<AssetDayGroup>(group));
    return records;
}

// The one set of replaceable functions. An empty entry means the real service is used; the
// wrappers look at it on each call, so a change takes effect from the next request on.
BackedUpListServices& backedUpServices() {
    static BackedUpListServices services;
    return services;
}

void backedUpQueryUrls(BackedUpListServices::UrlsBlock block) {
    if (const auto& scripted = backedUpServices().queryBackupALAssets) return scripted(std::move(block));
    PhotoAutoBackupService::instance().queryBackupALAssets(std::move(block));
}

void backedUpDeleteUrls(const std::vector<std::string>& urls, std::function<void(std::int32_t)> block) {
    if (const auto& scripted = backedUpServices().deleteAssetUrls) return scripted(urls, std::move(block));
    PhotoAutoBackupService::instance().deleteAssetUrls(urls, std::move(block));
}

void backedUpQueryLists(PhotoManualBackupService::ListsBlock block) {
    // The final argument is fixed to true on both paths, so a replacement function sees the same
    // request as the service.
    if (const auto& scripted = backedUpServices().queryPhotoBackupList) return scripted(std::move(block), true);
    PhotoManualBackupService::instance().queryPhotoBackupList(std::move(block), true);
}

void backedUpDeleteAssets(std::vector<AssetPtr> assets, PhotoManualBackupService::DeleteBlock block) {
    if (const auto& scripted = backedUpServices().deleteAssets) return scripted(std::move(assets), std::move(block));
    PhotoManualBackupService::instance().deleteAssets(std::move(assets), std::move(block));
}

void backedUpInformations(std::vector<AssetPtr> assets,
                          std::function<void(PhotoManualBackupService::InformationList)> block) {
    if (const auto& scripted = backedUpServices().getInformationsForAssets)
        return scripted(std::move(assets), std::move(block));
    PhotoManualBackupService::instance().getInformationsForAssets(std::move(assets), std::move(block));
}

void backedUpToProcess(PhotoManualBackupService::InformationList records, PhotoManualBackupService::ListsBlock block) {
    if (const auto& scripted = backedUpServices().toProcessAsset) return scripted(std::move(records), std::move(block));
    PhotoManualBackupService::instance().toProcessAsset(std::move(records), std::move(block));
}

}  // namespace

BackedUpListServices& BackedUpListServices::current() { return backedUpServices(); }

// --- BackupedAssetListWorkerViewController

std::shared_ptr<BackupedAssetListWorkerViewController> BackupedAssetListWorkerViewController::initAssetList() {
    return std::make_shared<BackupedAssetListWorkerViewController>();
}

void BackupedAssetListWorkerViewController::viewDidLoad() {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewDidLoad", [&] { MutilSelectAssetListWorkerViewController::viewDidLoad(); });
    setTitle("删除已备份照片");
}

void BackupedAssetListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewWillAppear", [&](bool a) { MutilSelectAssetListWorkerViewController::viewWillAppear(a); }, animated);
    // The bar is touched only while this screen is on top of the stack, so appearing inside or
    // beneath another screen does not alter that screen's bar.
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(false, animated);
}

void BackupedAssetListWorkerViewController::viewDidAppear(bool animated) {
    // The progress goes up before the base call, so that a load finishing within that call can
    // still take it down again.
    if (!bInitAsset && loadPending_) showWaitProgress(loadingText());
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewDidAppear", [&](bool a) { MutilSelectAssetListWorkerViewController::viewDidAppear(a); }, animated);
}

// Asks for the backed-up URLs, looks each one up in the library and passes the photos found to
// updateAssets.
void BackupedAssetListWorkerViewController::preparePhotos() {
    const std::weak_ptr<BackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<BackupedAssetListWorkerViewController>(shared_from_this());
    const auto library = currentAssetsLibrary();
    // The answers come on other threads: the screen is only locked on the main thread, so that a
    // screen closed meanwhile is never released (and its views taken down) elsewhere.
    backedUpQueryUrls([weak, library](std::optional<std::vector<std::string>> urls, std::optional<platform::Error>) {
        // Testing for expiry takes no ownership, so it can be done on this thread; it only saves
        // the lookups for a closed screen.
        if (weak.expired()) return;
        // A failed query and an empty one are treated alike: the empty update still has to run,
        // because it ends the progress display.
        if (!urls || urls->empty()) {
            backedUpOnMain([weak] {
                if (const auto self = weak.lock()) self->updateAssets({});
            });
            return;
        }
        // Every answer counts, found or not; the last one shows the list.
        struct Collect {
            std::mutex mutex;
            std::size_t answers = 0;
            std::size_t expected = 0;
            std::vector<AssetPtr> found;
        };
        // Shared by the lookup callbacks, which may outlast this function. The expected count is
        // set before the first lookup, since an answer could come immediately.
        const auto collect = std::make_shared<Collect>();
        collect->expected = urls->size();
        const auto answered = [weak, collect](AssetPtr asset) {
            std::vector<AssetPtr> complete;
            {
                // Answers can arrive at the same time, so the list and the counter change under
                // one lock. With three URLs of which one fails, the first two answers return early
                // and the third passes on the two photos found.
                std::lock_guard lock(collect->mutex);
                if (asset) collect->found.push_back(std::move(asset));
                if (++collect->answers != collect->expected) return;
                complete = collect->found;
            }
            // Posted after the lock is released, so that updateAssets, which may run right here,
            // does not hold up or re-enter it.
            backedUpOnMain([weak, complete = std::move(complete)] {
                if (const auto screen = weak.lock()) screen->updateAssets(complete);
            });
        };
        for (const auto& url : *urls)
            library->assetForURL(url, answered, [answered](const platform::Error&) { answered(nullptr); });
    });
}

// Finds the group of the same day, or null when that day has none yet. Null entries are skipped.
std::shared_ptr<DateImages> BackupedAssetListWorkerViewController::dateImagesFor(
    const GroupSpaceDate& date, const std::vector<std::shared_ptr<DateImages>>& groups) {
    for (const auto& group : groups)
        if (group && group->isSameDate(date)) return group;
    return nullptr;
}

// Keeps the groups newest first by inserting before the first one that is older. Adding day 4 to
// days 5 and 3 gives 5, 4, 3; a day older than the others goes to the end. A group without a date
// cannot be placed and is dropped.
void BackupedAssetListWorkerViewController::insertDateImages(const std::shared_ptr<DateImages>& group,
                                                            std::vector<std::shared_ptr<DateImages>>& groups) {
    if (!group || !group->date) return;
    const auto later = std::find_if(groups.begin(), groups.end(), [&](const std::shared_ptr<DateImages>& other) {
        return other && other->date && group->isAfterDate(*other->date);
    });
    groups.insert(later, group);
}

// Groups photos arriving in any order: the days end up sorted, while photos of one day keep the
// order in which they came.
void BackupedAssetListWorkerViewController::updateAssets(const std::vector<AssetPtr>& assets) {
    std::vector<std::shared_ptr<DateImages>> groups;
    for (const auto& asset : assets) {
        if (!asset) continue;
        auto date = std::make_shared<GroupSpaceDate>(asset->date);
        auto file = platform::Value(std::make_shared<AssetObject>(asset));
        // The date is read here before it is moved into a new group below; the two steps cannot be
        // swapped.
        if (const auto group = dateImagesFor(*date, groups)) {
            group->addImageFile(std::move(file));
            continue;
        }
        auto group = std::make_shared<DateImages>(std::move(date));
        group->addImageFile(std::move(file));
        insertDateImages(group, groups);
    }
    const std::weak_ptr<BackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<BackupedAssetListWorkerViewController>(shared_from_this());
    backedUpOnMain([weak, records = backedUpDayRecords(groups)]() mutable {
        const auto self = weak.lock();
        if (!self) return;
        // The records must be in place before reloadData reads them. The pending flag falls with
        // the same update, so a later viewDidAppear does not bring the progress back for a
        // finished load.
        self->dataListSource = std::move(records);
        self->reloadData();
        self->loadPending_ = false;
        self->hideWaitProgress();
    });
}

std::vector<std::shared_ptr<FileOper>> BackupedAssetListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(kBackedUpDeleteOper)};
}

void BackupedAssetListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (oper && oper->operType() == kBackedUpDeleteOper) deleteSelectAssets();
}

// Deletes by URL: the first representation of each selected photo identifies it, and a photo
// without any is left out of the request.
void BackupedAssetListWorkerViewController::deleteSelectAssets() {
    const auto assets = selectedAssets();
    showWaitProgress("正在处理本地照片删除");
    std::vector<std::string> urls;
    for (const auto& asset : assets) {
        const auto representations = asset->representationURLs();
        if (!representations.empty()) urls.push_back(representations.front());
    }
    const std::weak_ptr<BackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<BackupedAssetListWorkerViewController>(shared_from_this());
    backedUpDeleteUrls(urls, [weak](std::int32_t code) {
        backedUpOnMain([weak, code] {
            const auto self = weak.lock();
            if (!self) return;
            switch (code) {
                // Success leaves selection mode and starts preparation over, since the groups on
                // screen still contain the deleted photos.
                case 0:
                    self->hideWaitProgress();
                    self->onSelectUICancel();
                    self->startPreparePhotos();
                    CloudToast::makeOKToastSubMessage(self->view(), "删除成功", "请到相薄－最近删除中永久删除");
                    break;
                // Another deletion is running. The selection is kept, so the user can try again
                // without choosing the photos anew.
                case 1:
                    self->hideWaitProgress();
                    CloudToast::makeFailToast(self->view(), "正在进行其他照片删除处理\n请稍后再试");
                    break;
                // After an error the selection is dropped and the existing groups are redrawn,
                // without a new query.
                case 2:
                    self->hideWaitProgress();
                    CloudToast::makeFailToast(self->view(), "本地照片删除出错");
                    self->onSelectUICancel();
                    // The qualified call runs the base class version directly, past any override.
                    self->BaseListWorkerViewController::reloadData();
                    break;
                default:
                    break;
            }
        });
    });
}

// --- DeleteBackupedAssetListWorkerViewController

std::shared_ptr<DeleteBackupedAssetListWorkerViewController> DeleteBackupedAssetListWorkerViewController::initAssetList() {
    return std::make_shared<DeleteBackupedAssetListWorkerViewController>();
}

void DeleteBackupedAssetListWorkerViewController::viewDidLoad() {
    callSuper(typeid(BackupedAssetListWorkerViewController), "viewDidLoad", [&] { BackupedAssetListWorkerViewController::viewDidLoad(); });
    setTitle("待删除");
    // Holds for the first list delivered; updataDeleteBackupedData clears it, so later refreshes
    // do not select everything again.
    shouldSelectAll = true;
}

void DeleteBackupedAssetListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(BackupedAssetListWorkerViewController), "viewWillDisappear", [&](bool a) { BackupedAssetListWorkerViewController::viewWillDisappear(a); }, animated);
    // Leaving ends selection mode, so the screen does not come back with an old selection.
    onSelectUICancel();
}

void DeleteBackupedAssetListWorkerViewController::preparePhotos() {
    const std::weak_ptr<DeleteBackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<DeleteBackupedAssetListWorkerViewController>(shared_from_this());
    // The answer carries five lists, of which this screen uses the last, the photos to be deleted.
    backedUpQueryLists([weak](const auto&, const auto&, const auto&, const auto&,
                              const PhotoManualBackupService::InformationList& shouldDelete) {
        backedUpOnMain([weak, shouldDelete] {
            if (const auto self = weak.lock()) self->updataDeleteBackupedData(shouldDelete);
        });
    });
}

// Rebuilds the screen from the service's list. Loading, deleting and putting back all end here. It
// touches views directly and must run on the main thread.
void DeleteBackupedAssetListWorkerViewController::updataDeleteBackupedData(
    const PhotoManualBackupService::InformationList& records) {
    std::vector<std::shared_ptr<DateImages>> groups;
    for (const auto& record : records) {
        if (!record || !record->asset) continue;
        // A screen that has been left changes nothing.
        if (!isViewLoaded() || !view()->window()) return;
        auto date = std::make_shared<GroupSpaceDate>(record->asset->date);
        auto file = platform::Value(std::make_shared<AssetObject>(record->asset));
        // Compares with the last group only, so records of one day must be adjacent. Days 5, 5, 3
        // give two groups, whereas 5, 3, 5 would give three. The service's order is kept and not
        // sorted.
        if (groups.empty() || !groups.back()->isSameDate(*date)) groups.push_back(std::make_shared<DateImages>(std::move(date)));
        groups.back()->addImageFile(std::move(file));
    }
    dataListSource = backedUpDayRecords(groups);
    reloadData();
    loadPending_ = false;
    hideWaitProgress();
    // Selecting needs the reloaded list, so it comes after reloadData. The flag is cleared first,
    // which makes this a one-time step; on later updates the old selection is cancelled, as it
    // referred to the previous list.
    if (shouldSelectAll) {
        shouldSelectAll = false;
        selectAll();
    } else {
        onSelectUICancel();
    }
    // The tip is visible exactly when no day group was built.
    emptyTipView()->setHidden(!groups.empty());
}

std::vector<std::shared_ptr<FileOper>> DeleteBackupedAssetListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(kBackedUpDeleteOper), FileOper::FileOperWithType(kBackedUpPutBackOper)};
}

void DeleteBackupedAssetListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    // The two codes differ, so at most one of the actions runs.
    if (oper->operType() == kBackedUpDeleteOper) deleteSelectAssets();
    if (oper->operType() == kBackedUpPutBackOper) reductionSelectAssets();
}

// Hands over the photos themselves instead of URLs. The result code is not used; the list that
// comes with the answer is what the screen shows next.
void DeleteBackupedAssetListWorkerViewController::deleteSelectAssets() {
    const std::weak_ptr<DeleteBackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<DeleteBackupedAssetListWorkerViewController>(shared_from_this());
    backedUpDeleteAssets(selectedAssets(), [weak](std::int32_t, const PhotoManualBackupService::InformationList& shouldDelete) {
        backedUpOnMain([weak, shouldDelete] {
            if (const auto self = weak.lock()) self->updataDeleteBackupedData(shouldDelete);
        });
    });
}

// Puts the selected photos back in two steps: their records are fetched first, then handed on for
// processing, and the resulting list refreshes the screen.
void DeleteBackupedAssetListWorkerViewController::reductionSelectAssets() {
    const std::weak_ptr<DeleteBackupedAssetListWorkerViewController> weak =
        std::static_pointer_cast<DeleteBackupedAssetListWorkerViewController>(shared_from_this());
    backedUpInformations(selectedAssets(), [weak](PhotoManualBackupService::InformationList records) {
        // This second step does not depend on the screen, so the photos are still put back if it
        // has been closed; only the refresh is then skipped.
        backedUpToProcess(std::move(records), [weak](const auto&, const auto&, const auto&, const auto&,
                                                     const PhotoManualBackupService::InformationList& shouldDelete) {
            backedUpOnMain([weak, shouldDelete] {
                if (const auto self = weak.lock()) self->updataDeleteBackupedData(shouldDelete);
            });
        });
    });
}

// Selection mode is entered before the items are marked. The tool bar and the redraw follow only
// if something was selected, so an empty list gets no operations.
void DeleteBackupedAssetListWorkerViewController::selectAll() {
    showSelectUI(true);
    iconListSelectabel->selectAllItem(true);
    if (!iconListSelectabel->getSelectedIndexs().empty()) {
        addOperToolView();
        BaseListWorkerViewController::reloadData();
    }
}
