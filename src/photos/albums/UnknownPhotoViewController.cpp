/*
 * Lists the photos that have no shoot time and lets the user delete them, add them to albums or
 * date them. Page loads pass through processLoadPhotoResponse into the album screen's sorting,
 * while deleting and dating bring back the remaining photos, which justReloadWithNoTimePhotoList
 * puts in place of the list. Selection starts in rightMaskSelectType and ends in
 * cancelMutilSelect; both tell selectionStateBlock and switch the tab bar. Actions read the
 * selected files before ending the selection. Answers hold the screen weakly and touch it on the
 * main thread.
 */
#include "photos/albums/UnknownPhotoViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/browser/HandOffScreens.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "photos/albums/UnkonwnPhotoListWorker.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/ViewerAlbumScreens.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("UnknownPhotoViewController::didSelecteOper");

CV_REGISTER_CLASS(UnknownPhotoViewController, "UnknownPhotoViewController", "AlbumDetailViewController");

namespace {

using UnknownPhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;

// On the main thread the work runs at once, inside the call; from elsewhere it runs later. Callers
// must cope with both orders.
void unknownOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// A missing list gives an empty one, and null entries are dropped, so the loading code gets a list
// without holes.
std::vector<std::shared_ptr<CARespFile>> unknownFiles(const std::optional<CloudPhotoList>& list) {
    std::vector<std::shared_ptr<CARespFile>> files;
    if (list)
        for (const auto& photo : *list)
            if (photo) files.push_back(photo);
    return files;
}

void unknownPostTabbarHidden(bool hidden) {
    platform::NotificationCenter::defaultCenter().post(kSetTabbarHiddenNotification, nullptr,
                                                      platform::Dictionary{{kTabbarHiddenKey, hidden}});
}

}  // namespace

UnknownPhotoViewController::UnknownPhotoViewController() = default;
UnknownPhotoViewController::~UnknownPhotoViewController() = default;

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor.
std::shared_ptr<UnknownPhotoViewController> UnknownPhotoViewController::unknownSelf() {
    return std::static_pointer_cast<UnknownPhotoViewController>(shared_from_this());
}

void UnknownPhotoViewController::unknownToast(const std::string& message) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), message, 1.5, "bottom");
}

// --- Appearance

void UnknownPhotoViewController::viewWillAppear(bool animated) {
    // The album screen's steps without its title and upload rows.
    reloadUnknownWhenViewAppear();
    // Calls AlbumStateViewController directly and so passes over AlbumDetailViewController's
    // override. A step added there does not reach this screen.
    callSuper(typeid(AlbumStateViewController), "viewWillAppear", [&](bool a) { AlbumStateViewController::viewWillAppear(a); }, animated);
    view()->setBackgroundColor(platform::Color::white());
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
}

void UnknownPhotoViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(AlbumDetailViewController), "viewWillDisappear", [&](bool a) { AlbumDetailViewController::viewWillDisappear(a); }, animated);
    // Leaving the screen ends the selection, which also brings the tab bar back for the screen
    // that follows.
    cancelMutilSelect();
}

void UnknownPhotoViewController::addNotification() {
    // Not the album's added-photos notice: no upload rows here.
    AlbumStateViewController::addNotification();
}

std::shared_ptr<DateImageListWorker> UnknownPhotoViewController::createDateImageListWorker() {
    auto worker = std::make_shared<UnkonwnPhotoListWorker>();
    worker->albumDetailDelegate = std::static_pointer_cast<AlbumDetailListWorkerProtocol>(unknownSelf());
    // The remembered worker and the returned one are the same object, so calls made through the
    // member reach the list in use.
    albumDetailListWorker = worker;
    return worker;
}

std::shared_ptr<CloudPhotosManager> UnknownPhotoViewController::currentCloudPhotoManager() {
    return PhotoServiceCenter::instance().cloudPhotosManager();
}

// --- Loading

void UnknownPhotoViewController::reloadUnknownWhenViewAppear() {
    // Before the first load there is nothing to bring up to date.
    if (!isDataLoaded) return;
    const auto manager = currentCloudPhotoManager();
    if (!manager) return;
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    manager->getCurrentUnknownPhotoListResultBlock([weak](auto, auto noTime, auto, auto) {
        if (const auto screen = weak.lock()) screen->justReloadWithNoTimePhotoList(noTime.value_or(UnknownPhotoList{}));
    });
}

void UnknownPhotoViewController::reloadFolder(bool refresh) {
    const auto manager = currentCloudPhotoManager();
    if (!manager) return;
    reloading = true;
    // Set before the request goes out, so the next call for more asks for page 2.
    currentAlbumPage = 1;
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    manager->queryUnknownTimePhotoFileListWithPageSize(pageSize(), refresh, 1, [weak](auto, auto noTime, auto, auto error) {
        unknownOnMain([weak, noTime, error] {
            const auto screen = weak.lock();
            if (!screen) return;
            screen->hideWaitProgress();
            // Runs on success as well, with null in place of an error.
            screen->loadFailureWithError(error ? &*error : nullptr);
            screen->processLoadPhotoResponse(unknownFiles(noTime), error, false);
        });
    });
}

void UnknownPhotoViewController::refreshTableViewDataSource() {
    if (emptyStateView) emptyStateView->setHidden(true);
    reloadFolder(true);
}

// Loads the next page, or reloads from the start when the number of photos held no longer fits
// whole pages.
void UnknownPhotoViewController::moreloadTableViewDataSource() {
    const auto manager = currentCloudPhotoManager();
    if (!manager) return;
    reloading = true;
    const std::int64_t page = ++currentAlbumPage;
    const std::int64_t size = pageSize();
    std::int64_t pageNum = page;
    std::int64_t askedSize = size;
    // Photos removed or added since: everything up to the new page at once.
    if (!hasNoMore && static_cast<std::int64_t>(dataListSource.size()) != (page - 1) * size) {
        pageNum = 1;
        askedSize = page * size;
    }
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    manager->queryMoreUnknownTimePhotoFileListWithPageSize(askedSize, pageNum, 1, [weak](auto, auto noTime, auto, auto error) {
        unknownOnMain([weak, noTime, error] {
            if (const auto screen = weak.lock()) screen->processLoadPhotoResponse(unknownFiles(noTime), error, false);
        });
    });
}

void UnknownPhotoViewController::processLoadPhotoResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                          const std::optional<CloudAPIError>& error, bool loadMore) {
    const std::int64_t code = error ? error->code : 0;
    // On failure the list is merely counted and not passed on for sorting; loading is still
    // brought to its end. An error with code 0 is handled as success.
    if (code != 0) {
        showListLoadFailToast(code);
        doneLoadingFileList(static_cast<std::int64_t>(list.size()));
        return;
    }
    // Set before sorting, so code that runs from there sees the value of this response.
    lastLoadMore = loadMore;
    sortFileListResult(list);
}

// Goes to AlbumStateViewController directly, passing over the album detail screen's version, with
// the count first adjusted by getDataListCount.
void UnknownPhotoViewController::doneLoadingFileList(std::int64_t count) {
    currentPageNum = currentAlbumPage;
    AlbumStateViewController::doneLoadingFileList(getDataListCount(count));
}

// Replaces the whole list and can be called from any thread, since the change itself is posted to
// the main one. The page number is left alone: if the new size no longer fits it,
// moreloadTableViewDataSource notices and asks again from page 1.
void UnknownPhotoViewController::justReloadWithNoTimePhotoList(UnknownPhotoList list) {
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    platform::RunLoop::main().post([weak, list = std::move(list)] {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->dataListSource.clear();
        for (const auto& photo : list)
            if (photo) screen->dataListSource.push_back(photo);
        screen->reloadData();
    });
}

void UnknownPhotoViewController::stateEmtpyBtnCallback() {
    // The photo backup screen, new each time.
    const auto backup = makeBackupHome();
    if (!backup) return;
    if (const auto navigation = navigationController()) navigation->pushViewController(backup, true);
}

// --- Menus

void UnknownPhotoViewController::showRightMaskView() {
    // Upload and select only, the select entry in the create-folder entry's place.
    DateImageListWorkerViewController::showRightMaskView();
}

void UnknownPhotoViewController::rightMaskSelectType(std::int64_t type) {
    switch (type) {
        case 1:
            FileListWorkerViewController::showRightPhotoUpMaskView(true);
            // Closed without animation because the upload mask has just been opened.
            if (rightMaskView) rightMaskView->dismissWithAnimate(false);
            return;
        case 4:
            // Selection does not start on an empty list, so the tab bar is not hidden for nothing.
            if (dataListSource.empty() || !imageListSelectabel) return;
            // The tab bar and selectionStateBlock are switched before the base class enters
            // selection mode. cancelMutilSelect undoes both, so a change to one method needs its
            // counterpart in the other.
            unknownPostTabbarHidden(true);
            if (selectionStateBlock) selectionStateBlock(true);
            DateImageListWorkerViewController::rightMaskSelectType(4);
            return;
        default:
            AlbumDetailViewController::rightMaskSelectType(type);
    }
}

void UnknownPhotoViewController::cameraUploadAction() {
    // No installed picker is treated like a missing camera: both end in the alert.
    if (auto* picker = UploadStarter::installed(); picker && picker->canTakeMediaFromCamera()) {
        picker->takePhoto(true);
        return;
    }
    auto alert = std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定");
    alert->show();
}

void UnknownPhotoViewController::imageUploadAction() {
    // Without an installed picker the tap has no effect, unlike the camera entry, which shows an
    // alert.
    if (auto* picker = UploadStarter::installed()) picker->pickImageToCloudPhotoAlbum(navigationController());
}

// --- Multi-select

void UnknownPhotoViewController::cancelMutilSelect() {
    // Also runs each time the screen disappears, so this may happen with no selection active.
    // Listeners of the block and of the notification must accept a repeated "off".
    if (selectionStateBlock) selectionStateBlock(false);
    unknownPostTabbarHidden(false);
    DateImageListWorkerViewController::cancelMutilSelect();
}

std::vector<std::shared_ptr<FileOper>> UnknownPhotoViewController::getMutilSelectOperList() {
    // These numbers are matched by the switch in runUnknownOper. A type added here without a case
    // there would show an entry that does nothing.
    return {FileOper::FileOperWithType(26), FileOper::FileOperWithType(30), FileOper::FileOperWithType(28),
            FileOper::FileOperWithType(3)};
}

void UnknownPhotoViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    // The interceptors run under this class and method name, the same string as in the declaration
    // near the top. The body works on the arguments it is handed, not on those of the outer call,
    // which is why it tests for null again.
    platform::Interceptors::run<void(UnknownPhotoViewController&, const std::shared_ptr<FileOper>&)>(
        className(), "UnknownPhotoViewController::didSelecteOper",
        [](UnknownPhotoViewController& screen, const std::shared_ptr<FileOper>& chosen) {
            if (chosen) screen.runUnknownOper(*chosen);
        },
        *this, oper);
}

void UnknownPhotoViewController::runUnknownOper(const FileOper& oper) {
    switch (oper.operType()) {
        case 26: savePhotos(); break;
        case 30: addPhotoToAlbum(); break;
        case 28: showSetDateView(); break;
        case 3: deleteFiles(); break;
        default: break;
    }
}

void UnknownPhotoViewController::deleteFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // Exactly kBatchLimit files still pass. The message spells out its number, so change the two
    // together.
    if (files.size() > kBatchLimit) {
        unknownToast("单次最多只能删除200张照片哦~");
        return;
    }
    // Gathered before the sheet opens and captured by value, so confirming deletes the photos the
    // sheet was shown for, even if the selection changes meanwhile. Files that are not photos are
    // left out.
    CloudPhotoList photos;
    for (const auto& file : files)
        if (auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file)) photos.push_back(std::move(photo));
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::optional<std::string>("将同时删除云盘文件"), {}, "删除" + std::to_string(files.size()) + "个文件",
        [weak, photos](std::int64_t index) {
            const auto screen = weak.lock();
            // Index 0 is the delete button; any other answer leaves both the photos and the
            // selection as they are.
            if (index != 0 || !screen) return;
            const auto manager = screen->currentCloudPhotoManager();
            if (!manager) return;
            screen->showWaitProgress("");
            manager->deletePhotos(photos, 1, [weak](auto, auto remaining, const CloudAPIError& error) {
                // The result toast appears even if the screen has gone in the meantime; the
                // progress and the list need the screen and are skipped then.
                unknownOnMain([weak, remaining, failed = error.code != 0] {
                    const auto target = weak.lock();
                    if (target) target->hideWaitProgress();
                    if (failed) {
                        unknownToast("图片删除失败");
                        return;
                    }
                    if (target) target->justReloadWithNoTimePhotoList(remaining.value_or(UnknownPhotoList{}));
                    unknownToast("图片删除成功");
                });
            });
            // Selection ends as soon as the request is sent, without waiting for its answer. The
            // photos were copied beforehand, so this does not affect them.
            screen->cancelMutilSelect();
        });
}

void UnknownPhotoViewController::addPhotoToAlbum() {
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    // The work waits for the next turn of the main loop, and the selection is read then, not at
    // the tap.
    platform::RunLoop::main().post([weak] {
        const auto screen = weak.lock();
        if (!screen) return;
        const auto files = screen->getSelectFiles();
        if (files.size() > kBatchLimit) {
            unknownToast("单次最多只能添加200张照片哦~");
            return;
        }
        // The chooser gets its own list of the files, so ending the selection below does not take
        // them away from it.
        if (auto chooser = makeAddPhotoToAlbumScreen(AlbumChooserFiles(files.begin(), files.end())))
            if (const auto root = Util::rootViewController()) root->presentViewController(chooser, true);
        screen->cancelMutilSelect();
    });
}

void UnknownPhotoViewController::setPhotoDate(platform::Date date) {
    CloudPhotoList undated;
    for (const auto& file : getSelectFiles()) {
        auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file);
        // Photos that already have a shoot time are skipped, so their date is not overwritten. The
        // limit below counts what is left: of 250 selected photos with 180 undated, 180 are
        // checked.
        if (photo && !photo->shootTime) undated.push_back(std::move(photo));
    }
    if (undated.size() > kBatchLimit) {
        unknownToast("单次最多只能设置200张照片哦~");
        // Returns before the date view is closed and the selection ended, so the user can choose
        // fewer photos and try again.
        return;
    }
    const auto manager = currentCloudPhotoManager();
    if (!manager) return;
    showWaitProgress("");
    const std::weak_ptr<UnknownPhotoViewController> weak = unknownSelf();
    manager->setShootTimeForPhotoList(undated, date, [weak](CloudPhotoList remaining, const CloudAPIError& error) {
        // As with deleting, the outcome is announced even without the screen, while the list is
        // replaced only if it still exists.
        unknownOnMain([weak, remaining = std::move(remaining), failed = error.code != 0] {
            const auto screen = weak.lock();
            if (screen) screen->hideWaitProgress();
            if (failed) {
                unknownToast("设置时间失败");
                return;
            }
            if (screen) screen->justReloadWithNoTimePhotoList(remaining);
            unknownToast("设置时间成功");
        });
    });
    // Closes the date view and ends the selection once the request is on its way; `undated` was
    // built earlier and is not touched by this.
    if (photoSetDateView) photoSetDateView->cancel_Click();
    cancelMutilSelect();
}

// --- Viewing

// The photo list is the album screen's; the viewer is the one of photos without shoot time.
void UnknownPhotoViewController::browsePhotos(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t initialIndex) {
    auto browser = std::make_shared<NoTimePhotoBrowser>(photos);
    // Set before the push, so the viewer opens on the chosen photo instead of moving to it
    // afterwards.
    browser->setInitialPageIndex(initialIndex);
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}
