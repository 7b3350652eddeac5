/*
 * Runs the screen of one album: it loads the photos, feeds them to the grid and keeps the rows
 * about uploads up to date. A reload first asks for the photos without shoot time, and only a
 * successful answer starts the request for the first page with shoot time. Loaded lists meet in
 * handleHaveTimePhotoList(), while lists that come back from a removal, a move or a reappearance
 * replace the shown ones directly. The upload rows follow a path of their own, from the upload
 * records through the list worker to the top margin and the table. Answers hop to the main thread
 * before they touch the screen's state.
 */
#include "photos/albums/AlbumDetailViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "files/oper/CloudFileOperControl.h"
#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/AlbumDetailMultiSelect.h"
#include "photos/service/AddPhotosToAlbumManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "transfer/hub/TransferListManager.h"
#include "viewers/BrowserPhoto.h"

CV_REGISTER_CLASS(AlbumDetailViewController, "AlbumDetailViewController", "AlbumStateViewController");

// Set from outside this class. An empty hook is allowed, and each use tests for it first.
AlbumDetailHooks::ScreenHook AlbumDetailHooks::showAddPhotoMenu;
AlbumDetailHooks::ScreenHook AlbumDetailHooks::openSettings;
AlbumDetailHooks::MoveScreenMaker AlbumDetailHooks::makeMoveScreen;

namespace {

// Not a folder of the user's cloud space: the grid base's folder notices never concern the album.
constexpr std::int64_t kAlbumDetailNoFolder = -1;

using AlbumPhotos = std::vector<std::shared_ptr<CARespPhotoFile>>;

// Runs at once when already on the main thread, otherwise queues the work, which therefore has to
// capture its data by value.
void albumDetailOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Photos without shoot time come first, and null entries are dropped. The order matters for
// justRelaodWithNoTimePhotoList(), which takes the result as the grid's source unchanged.
std::vector<std::shared_ptr<CARespFile>> albumDetailCombined(const AlbumPhotos& noTime, const AlbumPhotos& haveTime) {
    std::vector<std::shared_ptr<CARespFile>> list;
    list.reserve(noTime.size() + haveTime.size());
    for (const auto& photo : noTime)
        if (photo) list.push_back(photo);
    for (const auto& photo : haveTime)
        if (photo) list.push_back(photo);
    return list;
}

// Null when there is no manager or it is of another type; the callers then skip their request.
AddPhotosToAlbumManager* albumDetailUploadRecords() {
    return dynamic_cast<AddPhotosToAlbumManager*>(TransferListManager::instance().addPhotosToAlbumManager().get());
}

// An absent list becomes an empty one, so the worker need not tell the two apart.
AlbumDetailListWorker::UploadInfoList albumDetailInfos(const std::optional<AddPhotosToAlbumManager::InfoList>& list) {
    return list ? AlbumDetailListWorker::UploadInfoList(list->begin(), list->end()) : AlbumDetailListWorker::UploadInfoList{};
}

}  // namespace

AlbumDetailViewController::AlbumDetailViewController()
    : AlbumStateViewController(kAlbumDetailNoFolder, kImageSystemFolderId) {}

AlbumDetailViewController::~AlbumDetailViewController() = default;

std::shared_ptr<AlbumDetailViewController> AlbumDetailViewController::initWithAlbumInfo(std::shared_ptr<CARespAlbumInfo> album) {
    // The screen must be owned by a shared pointer from the start, because self() relies on
    // shared_from_this().
    auto screen = std::make_shared<AlbumDetailViewController>();
    screen->albumInfo = std::move(album);
    return screen;
}

// Not usable in the constructor, where no shared pointer owns the object yet.
std::shared_ptr<AlbumDetailViewController> AlbumDetailViewController::self() {
    return std::static_pointer_cast<AlbumDetailViewController>(shared_from_this());
}

// 0 stands for a screen without an album record.
std::int64_t AlbumDetailViewController::albumId() const { return albumInfo ? albumInfo->albumId : 0; }

// --- Appearance

void AlbumDetailViewController::viewDidLoad() {
    callSuper(typeid(AlbumStateViewController), "viewDidLoad", [&] { AlbumStateViewController::viewDidLoad(); });
    // Makes the first reloadFolder() a forced one, whatever its caller asks for.
    isFirstReload = true;
    noTimePhotoPageNum = 1;
    currentAlbumPage = 1;
}

void AlbumDetailViewController::viewWillAppear(bool animated) {
    reloadDataWhenViewAppear();
    callSuper(typeid(AlbumStateViewController), "viewWillAppear", [&](bool a) { AlbumStateViewController::viewWillAppear(a); }, animated);
    updateWherViewAppear();
    view()->setBackgroundColor(platform::Color::white());
}

void AlbumDetailViewController::reloadDataWhenViewAppear() {
    // Before the first load there is nothing to bring up to date.
    if (!isDataLoaded) return;
    // The flag asks for a full reload and is dropped afterwards, so it works once. Otherwise the
    // manager's current lists are enough, and the paging state stays as it is.
    if (reloadWhenAppear) {
        showWaitProgress("");
        refreshTableViewDataSource();
        reloadWhenAppear = false;
        return;
    }
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->getCurrentAlbumPhotoList(albumId(), [weak](auto haveTime, auto noTime, auto, auto) {
        if (const auto screen = weak.lock())
            screen->justRelaodWithNoTimePhotoList(noTime.value_or(AlbumPhotos{}), haveTime.value_or(AlbumPhotos{}));
    });
}

// Runs on each appearance, so a changed album name and uploads that ended in the meantime show up
// when the user comes back.
void AlbumDetailViewController::updateWherViewAppear() {
    if (albumInfo) setTitle(albumInfo->name);
    queryAddToPhotosFailInfo();
    queryAddToPhotosSuccessInfo();
}

void AlbumDetailViewController::addNotification() {
    AlbumStateViewController::addNotification();
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    // The observers are kept so that removeNotification() can drop them together. The notice may
    // come on another thread, hence the hop before the screen is locked and asked to query again.
    albumObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        PSAddPhotosToAlbumNotification, nullptr, [weak](const platform::Notification&) {
            albumDetailOnMain([weak] {
                const auto screen = weak.lock();
                if (!screen) return;
                screen->queryAddToPhotosFailInfo();
                screen->queryAddToPhotosSuccessInfo();
            });
        }));
}

void AlbumDetailViewController::removeNotification() {
    AlbumStateViewController::removeNotification();
    albumObservers_.clear();
}

// --- List set-up

std::shared_ptr<DateImageListWorker> AlbumDetailViewController::createDateImageListWorker() {
    // The worker is kept under its own type besides the base pointer, because the more flag and
    // the upload rows exist only on AlbumDetailListWorker.
    albumDetailListWorker = std::make_shared<AlbumDetailListWorker>();
    // The worker's delegate pointer is weak; the screen owns the worker, so a strong one would
    // keep both alive for good.
    albumDetailListWorker->albumDetailDelegate = std::static_pointer_cast<AlbumDetailListWorkerProtocol>(self());
    return albumDetailListWorker;
}

std::shared_ptr<ListWorker> AlbumDetailViewController::CreateListWorker() {
    // Has to come first: the wrapper below is built around this worker. userCurrListWorker() later
    // feeds the photos to the inner worker, not to the wrapper.
    dateImageListWorker = createDateImageListWorker();
    auto selectable = std::make_shared<AlbumDetailListSelectabel>();
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    // The screen keeps the selectable, so the callback must not hold the screen strongly.
    selectable->selectCallback = [weak](std::int64_t count) {
        if (const auto screen = weak.lock()) screen->onSelectCallback(count);
    };
    imageListSelectabel = selectable;
    auto wrapper = std::make_shared<AlbumDetailMultiSelectBaseIconListWorker>(dateImageListWorker, selectable);
    selectable->setSelectUi(currentSelectUIController());
    wrapper->setIconSelectDelegate(std::static_pointer_cast<MultiSelectIconListWorkerDelegate>(self()));
    currentOperController()->setOperDelegate(std::static_pointer_cast<OperDelegate>(self()));
    return wrapper;
}

void AlbumDetailViewController::userCurrListWorker() {
    if (!dateImageListWorker) return;
    dateImageListWorker->updateSourceList(dataListSource);
    // The update above gives the worker a new source, so the selectable must receive the current
    // list data again; its positions would otherwise refer to the previous list.
    if (imageListSelectabel) imageListSelectabel->setListWorkerData(dateImageListWorker->currentListWokerData(), false);
}

// --- Loading

std::shared_ptr<PhotoAlbumManager> AlbumDetailViewController::currentPhotoAlbumManager() {
    return PhotoServiceCenter::instance().photoAlbumManager();
}

std::shared_ptr<CloudPhotosManager> AlbumDetailViewController::currentCloudPhotoManager() {
    return PhotoServiceCenter::instance().cloudPhotosManager();
}

// Chains the two photo requests: the page with shoot time is asked for only from the callback of
// the one without. If that first request fails or is not sent, the second does not start from
// here.
void AlbumDetailViewController::reloadFolder(bool force) {
    if (isFirstReload) {
        isFirstReload = false;
        force = true;
    }
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    getUnknownTimeAlbumPhotoList(force, [weak, force] {
        if (const auto screen = weak.lock()) screen->getAlbumPhotoList(force);
    });
    // Does not wait for the photos; the upload rows are filled by an answer of their own.
    queryAddToPhotosFailInfo();
}

void AlbumDetailViewController::refreshTableViewDataSource() {
    // The hint for an empty album must not stand over a list that is being loaded again.
    if (emptyStateView) emptyStateView->setHidden(true);
    reloadFolder(true);
}

void AlbumDetailViewController::moreloadTableViewDataSource() { getMoreAlbumPhotoList(); }

// Asks for the first page of photos without shoot time and runs the callback on the main thread,
// only after success. The loading flag is shared with getMoreUnknownTimeAlbumPhotoList(), so only
// one of the two requests runs at a time.
void AlbumDetailViewController::getUnknownTimeAlbumPhotoList(bool force, std::function<void()> callback) {
    // A request already running answers for this one too.
    if (noTimePhotoLoading) return;
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    noTimePhotoLoading = true;
    noTimePhotoPageNum = 1;
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    // The last number before the answer selects the kind: 1 here for photos without shoot time, 0
    // in getAlbumPhotoList() for those with it.
    manager->queryPhotoFileList(
        albumId(), kNoTimePageSize, force, 1,
        [weak, callback = std::move(callback)](auto haveTime, auto noTime, auto received, auto error) {
            albumDetailOnMain([weak, callback, haveTime, noTime, received, error] {
                const auto screen = weak.lock();
                if (!screen) return;
                screen->loadFailureWithError(error ? &*error : nullptr);
                // A full page means that there may be more. With a page size of 20, for example,
                // 20 received records set the flag and 19 clear it.
                screen->albumDetailListWorker->isShowMore = received && received->size() > kNoTimePageSize - 1;
                // Cleared before the error is looked at, so a failed request does not block the
                // next one.
                screen->noTimePhotoLoading = false;
                if (error && error->code != 0) {
                    // After a failure no second request follows that would hide the progress
                    // display, so it has to happen here.
                    screen->hideWaitProgress();
                    screen->handleHaveTimePhotoList(haveTime.value_or(AlbumPhotos{}), noTime.value_or(AlbumPhotos{}),
                                                    error, false);
                    return;
                }
                if (callback) callback();
            });
        });
}

void AlbumDetailViewController::getAlbumPhotoList(bool force) {
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    reloading = true;
    // A reload starts over at page one, so the next request for more asks for page two.
    currentAlbumPage = 1;
    // The answer keeps the screen until it has run.
    const auto screen = self();
    manager->queryPhotoFileList(albumId(), pageSize(), force, 0, [screen, force](auto haveTime, auto noTime, auto, auto error) {
        albumDetailOnMain([screen, force, haveTime, noTime, error] {
            // Ends the progress display that a refresh put up; a successful first request leaves
            // it showing until this point.
            screen->hideWaitProgress();
            screen->loadFailureWithError(error ? &*error : nullptr);
            screen->handleHaveTimePhotoList(haveTime.value_or(AlbumPhotos{}), noTime.value_or(AlbumPhotos{}), error, false);
            // The arrived uploads are in the grid now.
            if (force && (!error || error->code == 0)) screen->didClickCloseUploadSuccess(nullptr);
        });
    });
}

void AlbumDetailViewController::getMoreAlbumPhotoList() {
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    reloading = true;
    // The counter moves on before the request, so the check below compares the loaded photos with
    // the pages before this one.
    const std::int64_t page = ++currentAlbumPage;
    std::int64_t pageNum = page;
    std::int64_t size = pageSize();
    // Photos removed or added since: everything up to this page in one request.
    if (!hasNoMore && static_cast<std::int64_t>(haveTimePhotoList.size()) != (page - 1) * pageSize()) {
        // With a page size of 100, page 3 expects 200 loaded photos. If only 198 are there, asking
        // for page 3 would skip some, so page 1 is requested with a size of 300.
        pageNum = 1;
        size = pageSize() * page;
    }
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->queryMoreAlbumPhotoList(albumId(), pageNum, size, 0, [weak](auto haveTime, auto noTime, auto, auto error) {
        albumDetailOnMain([weak, haveTime, noTime, error] {
            if (const auto screen = weak.lock())
                screen->handleHaveTimePhotoList(haveTime.value_or(AlbumPhotos{}), noTime.value_or(AlbumPhotos{}), error,
                                                false);
        });
    });
}

// The counterpart of getMoreAlbumPhotoList() for photos without shoot time, with its own page
// counter, page size and loading flag. Page and size are corrected in the same way when the loaded
// count does not match.
void AlbumDetailViewController::getMoreUnknownTimeAlbumPhotoList() {
    if (noTimePhotoLoading) return;
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    noTimePhotoLoading = true;
    const std::int64_t page = ++noTimePhotoPageNum;
    std::int64_t pageNum = page;
    std::int64_t size = kNoTimePageSize;
    if (!hasNoMore && static_cast<std::int64_t>(noTimePhotoList.size()) != (page - 1) * kNoTimePageSize) {
        pageNum = 1;
        size = kNoTimePageSize * page;
    }
    showWaitProgress("");
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->queryMoreAlbumPhotoList(albumId(), pageNum, size, 1, [weak, size](auto haveTime, auto noTime, auto received, auto error) {
        albumDetailOnMain([weak, size, haveTime, noTime, received, error] {
            const auto screen = weak.lock();
            if (!screen) return;
            // Compared with the size actually requested, which may span several pages: a request
            // for three pages of 20 must bring 60 records before more are expected.
            screen->albumDetailListWorker->isShowMore = received && static_cast<std::int64_t>(received->size()) >= size;
            screen->noTimePhotoLoading = false;
            screen->handleHaveTimePhotoList(haveTime.value_or(AlbumPhotos{}), noTime.value_or(AlbumPhotos{}), error, false);
        });
    });
}

// The answers of all four photo queries of this screen come together here. The given lists replace
// the stored ones and are not appended, so the answer for a later page has to contain the earlier
// photos too.
void AlbumDetailViewController::handleHaveTimePhotoList(const AlbumPhotos& haveTime, const AlbumPhotos& noTime,
                                                        const std::optional<CloudAPIError>& error, bool loadMore) {
    haveTimePhotoList = haveTime;
    noTimePhotoList = noTime;
    processLoadAlbumPhotoResponse(albumDetailCombined(noTimePhotoList, haveTimePhotoList), error, loadMore);
}

void AlbumDetailViewController::processLoadAlbumPhotoResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                              const std::optional<CloudAPIError>& error, bool loadMore) {
    const std::int64_t code = error ? error->code : 0;
    // On failure the grid keeps its entries: the code is shown as a toast, and loading ends with
    // the count already there. Only a success goes on to sorting. An error record with code 0 is a
    // success.
    if (code != 0) {
        showListLoadFailToast(code);
        doneLoadingFileList(getDataListCount());
        return;
    }
    lastLoadMore = loadMore;
    sortFileListResult(list);
}

// The passed count is ignored; the base gets the current one. The page number must be set before
// the base runs, since it counts against the pages requested.
void AlbumDetailViewController::doneLoadingFileList(std::int64_t) {
    // No more pages once the photos with shoot time fall short of the pages asked for.
    currentPageNum = currentAlbumPage;
    AlbumStateViewController::doneLoadingFileList(getDataListCount());
}

// Takes finished lists without a request, so the page counters stay as they are. If removals leave
// 97 of 100 photos on page one, the next request for more notices the difference and loads both
// pages in one go, unless the list is already complete. The lists are taken by value because the
// work may run later.
void AlbumDetailViewController::justRelaodWithNoTimePhotoList(AlbumPhotos noTime, AlbumPhotos haveTime) {
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    albumDetailOnMain([weak, noTime = std::move(noTime), haveTime = std::move(haveTime)] {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->hideWaitProgress();
        screen->noTimePhotoList = noTime;
        screen->haveTimePhotoList = haveTime;
        const auto list = albumDetailCombined(noTime, haveTime);
        // Both stored lists and the grid's source are replaced before the rebuild, so that paging
        // counts and the grid describe the same photos.
        screen->dataListSource.assign(list.begin(), list.end());
        screen->reloadData();
    });
}

void AlbumDetailViewController::updateAlbumInfo() {
    const auto manager = currentPhotoAlbumManager();
    if (!manager) return;
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->queryAlbumInfo(albumId(), [weak](std::shared_ptr<CARespAlbumInfo> record, std::optional<CloudAPIError> error) {
        // A failed query leaves the known album record and title in place.
        if (error && error->code != 0) return;
        albumDetailOnMain([weak, record] {
            const auto screen = weak.lock();
            if (!screen || !record) return;
            screen->albumInfo = record;
            screen->setTitle(record->name);
        });
    });
}

// --- Taps

void AlbumDetailViewController::didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file) {
    // The browser gets every photo of the list, not just the tapped day, so the user can page
    // through the whole album.
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    std::uint64_t initial = 0;
    for (const auto& entry : dataListSource) {
        const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(entry);
        if (!photo) continue;
        // The start index counts the collected photos, not the list entries: a photo at list
        // position 5 with one skipped entry before it starts at 4. Records are compared by
        // identity, and without a match the browser starts at 0.
        if (file && photo.get() == file.get()) initial = photos.size();
        photos.push_back(BrowserPhoto::photoWithFile(photo));
    }
    if (!photos.empty()) browsePhotos(std::move(photos), initial);
}

void AlbumDetailViewController::browsePhotos(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t initialIndex) {
    auto browser = std::make_shared<AlbumPhotoBrowser>(photos);
    browser->albumInfo = albumInfo;
    browser->shouldReloadDelegate = std::static_pointer_cast<AlbumDetailSholdReloadProtocol>(self());
    browser->setInitialPageIndex(initialIndex);
    // Without a navigation controller the browser is dropped and nothing opens.
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

// --- Upload rows

AddPhotosToAlbumManager::AlbumFailsBlock AlbumDetailViewController::failRowsAnswer() {
    // One answer serves the query, the retry and the clearing of failed uploads, so all three end
    // by setting the rows from the lists just received.
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    return [weak](std::optional<AddPhotosToAlbumManager::InfoList> fails,
                  std::optional<AddPhotosToAlbumManager::InfoList> retrying) {
        albumDetailOnMain([weak, fails = std::move(fails), retrying = std::move(retrying)] {
            const auto screen = weak.lock();
            if (!screen || !screen->albumDetailListWorker) return;
            screen->albumDetailListWorker->setUploadTasksFailList(albumDetailInfos(fails), albumDetailInfos(retrying));
            screen->redrawUploadRows();
        });
    };
}

// The same path for arrived uploads: an empty or absent list goes to the worker as an empty one.
// It serves both the query and the clearing.
AddPhotosToAlbumManager::SuccessBlock AlbumDetailViewController::arrivedRowAnswer() {
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    return [weak](std::optional<AddPhotosToAlbumManager::InfoList> arrived) {
        albumDetailOnMain([weak, arrived = std::move(arrived)] {
            const auto screen = weak.lock();
            if (!screen || !screen->albumDetailListWorker) return;
            screen->albumDetailListWorker->setUploadSuccessList(albumDetailInfos(arrived));
            screen->redrawUploadRows();
        });
    };
}

// Call it only after the worker has its new upload lists, because the margin of 0, 60 or 120 is
// computed from them. The rows are already in the worker's current list, so reloading the table is
// enough and the photos are not grouped again.
void AlbumDetailViewController::redrawUploadRows() {
    setStateViewTopMargin(albumDetailListWorker->stateViewMargin());
    if (const auto table = dataTableView()) table->reloadData();
}

void AlbumDetailViewController::queryAddToPhotosFailInfo() {
    if (auto* records = albumDetailUploadRecords()) records->getFailInfos(albumId(), failRowsAnswer());
}

void AlbumDetailViewController::queryAddToPhotosSuccessInfo() {
    if (auto* records = albumDetailUploadRecords()) records->getSuccessInfos(albumId(), arrivedRowAnswer());
}

// The retry answers with the new lists of failed and retrying uploads, so no separate query is
// needed to redraw the rows.
void AlbumDetailViewController::didClickRetryUpload(platform::ui::Control*) {
    if (auto* records = albumDetailUploadRecords()) records->retryFails(albumId(), failRowsAnswer());
}

void AlbumDetailViewController::didClickCloseUpload(platform::ui::Control*) {
    if (auto* records = albumDetailUploadRecords()) records->clearFailsInfos(albumId(), failRowsAnswer());
}

void AlbumDetailViewController::didClickRefreshUpload(platform::ui::Control*) {
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    // Progress display and refresh touch the interface, so a call from another thread is moved to
    // the main one first.
    albumDetailOnMain([weak] {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->showWaitProgress("");
        screen->refreshTableViewDataSource();
    });
}

// Also called with null by getAlbumPhotoList() after a successful forced load, so the control must
// not be relied on.
void AlbumDetailViewController::didClickCloseUploadSuccess(platform::ui::Control*) {
    if (auto* records = albumDetailUploadRecords()) records->clearSuccessInfos(albumId(), arrivedRowAnswer());
}

// --- Menus

void AlbumDetailViewController::showRightMaskView() {
    // The menu is created once and reused for later openings.
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<RightMaskViewDelegate>(self()));
    }
    // A second call while the menu is on screen closes it. isViewLoaded() is asked first because
    // view() would load the view just for this check.
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->superview()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    // The outlets used below are filled only by loading, so this must come before the menu is
    // changed.
    rightMaskView->view();   // loads the outlets
    auto& menu = *rightMaskView;
    // The album menu shows three entries, so the parts it does not use are hidden.
    if (menu.selectTooleView) menu.selectTooleView->setHidden(true);
    if (menu.lineSelectToole) menu.lineSelectToole->setHidden(true);
    const auto relabel = [](const std::shared_ptr<platform::ui::Button>& button,
                            const std::shared_ptr<platform::ui::Label>& label, const char* image,
                            const char* pressedImage, const char* text) {
        if (button) {
            button->setImage(UIUtil::imageWithName(image), platform::ui::ControlState::Normal);
            button->setImage(UIUtil::imageWithName(pressedImage), platform::ui::ControlState::Highlighted);
        }
        if (label) label->setText(text);
    };
    // The pictures' whole names, as the image-name check reads them.
    relabel(menu.upBtn, menu.upLable, "right_add_photo.png", "right_add_photo_sel.png", "添加照片");
    // The base menu's folder and sort entries are reused with other pictures and texts; what a
    // choice does is decided in rightMaskSelectType().
    relabel(menu.createFolderBtn, menu.createFolderLable, "right_select.png", "right_select_sel.png", "选择");
    relabel(menu.sortBtn, menu.sortLable, "right_setting.png", "right_setting_sel.png", "设置");
    for (const auto& row : {menu.upTooleView, menu.createFolderView, menu.sortView})
        if (row) row->setHidden(false);
    rightMaskView->pushMaskWindowWithTransition(3);
}

void AlbumDetailViewController::rightMaskSelectType(std::int64_t type) {
    switch (type) {
        // Types 1 and 3 close the menu without animation before the next screen or menu opens.
        // Type 2 goes to the base as 4, and types not listed here are passed on unchanged.
        case 1:
            if (rightMaskView) rightMaskView->dismissWithAnimate(false);
            showAddAlbumPhotoRightMaskView();
            return;
        case 2:
            AlbumStateViewController::rightMaskSelectType(4);
            return;
        case 3:
            if (rightMaskView) rightMaskView->dismissWithAnimate(false);
            if (AlbumDetailHooks::openSettings) AlbumDetailHooks::openSettings(self());
            return;
        default:
            AlbumStateViewController::rightMaskSelectType(type);
    }
}

void AlbumDetailViewController::showAddAlbumPhotoRightMaskView() {
    // Without a hook the call does nothing.
    if (AlbumDetailHooks::showAddPhotoMenu) AlbumDetailHooks::showAddPhotoMenu(self());
}
