/*
 * Drives the day timeline in two stages. requestData fetches the whole list of days and rebuilds
 * the rows. updateImageUrlPreload then asks for the photo records of just the rows on screen, and
 * processHandleGetPhotoListForDate merges them into assetListWorker. dataListSource holds one
 * entry per day and its index is also the table section, while a date to jump to waits in curDate_
 * until the days are there. The multi-select operations read the selection first and end select
 * mode afterwards, and a successful delete replaces the day list.
 */
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/ViewerAlbumScreens.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("AlbumSortDayListWorkerViewController::didSelecteOper");

CV_REGISTER_CLASS(AlbumSortDayListWorkerViewController, "AlbumSortDayListWorkerViewController",
                  "AlbumStateViewController");

using platform::ui::IndexPath;

namespace {

// Reduces a date to its calendar day, so that two times on one day compare equal: 09:10 and 22:40
// on 3 May 2024 both give "2024-05-03".
std::string dayListText(platform::Date date) { return platform::DateFormatter("yyyy-MM-dd", "en_US").string(date); }

void dayListPostTabbarHidden(bool hidden) {
    platform::NotificationCenter::defaultCenter().post(kSetTabbarHiddenNotification, nullptr,
                                                       platform::Dictionary{{kTabbarHiddenKey, platform::Value(hidden)}});
}

// Gives null when the entry is not a CloudPhotoDateItem or carries no date, so callers have to
// test the result. The index is not checked and must be below days.size().
std::shared_ptr<CloudPhotoDate> dayListDateAt(const std::vector<ObjectPtr>& days, std::size_t index) {
    const auto item = std::dynamic_pointer_cast<CloudPhotoDateItem>(days[index]);
    return item ? item->date : nullptr;
}

}  // namespace

std::shared_ptr<AlbumSortDayListWorkerViewController> AlbumSortDayListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<AlbumSortDayListWorkerViewController>(folderId, systemFolderId);
}

void AlbumSortDayListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(AlbumStateViewController), "viewWillAppear", [&](bool a) { AlbumStateViewController::viewWillAppear(a); }, animated);
    // The delegate is held weakly, so nothing happens here once it is gone.
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
}

void AlbumSortDayListWorkerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(AlbumStateViewController), "viewDidAppear", [&](bool a) { AlbumStateViewController::viewDidAppear(a); }, animated);
    // Serves a date that was set before the screen came up. scrollToDateAndLoad clears it when it
    // is used, so the next appearance does not jump again.
    if (curDate_) scrollToDateAndLoad(true);
}

void AlbumSortDayListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(AlbumStateViewController), "viewWillDisappear", [&](bool a) { AlbumStateViewController::viewWillDisappear(a); }, animated);
    // Select mode does not outlive the screen: cancelling it also posts the notification that
    // brings the tab bar back.
    if (!isNormalState()) cancelMutilSelect();
}

// --- List building

std::shared_ptr<DateImageListWorker> AlbumSortDayListWorkerViewController::createDateImageListWorker() {
    // The worker is built from the days held at this moment; entries without a date are left out.
    std::vector<std::shared_ptr<CloudPhotoDate>> days;
    for (std::size_t i = 0; i < dataListSource.size(); ++i)
        if (auto day = dayListDateAt(dataListSource, i)) days.push_back(std::move(day));
    assetListWorker = AlbumListWorker::initAlbumListWorker(days);
    // Taps on photos and day headers come back through this delegate. shared_from_this needs a
    // screen already owned by a shared_ptr, so this cannot run from the constructor.
    assetListWorker->assetDelegate = std::dynamic_pointer_cast<AlbumListWorkerDelegate>(shared_from_this());
    return assetListWorker;
}

std::shared_ptr<ListWorker> AlbumSortDayListWorkerViewController::CreateListWorker() {
    // The order counts: the day worker and the selectable are both arguments of the multi-select
    // wrapper below. This call also fills assetListWorker, and until then updateImageUrlPreload
    // returns at once.
    dateImageListWorker = createDateImageListWorker();
    imageListSelectabel = std::make_shared<DatePhotosListSelectabel>();
    imageListSelectabel->setSelectUi(currentSelectUIController());
    dayIconListWorker_ = std::make_shared<MultiSelectPhotoBaseIconListWorker>(dateImageListWorker, imageListSelectabel);
    dayIconListWorker_->setIconSelectDelegate(std::dynamic_pointer_cast<MultiSelectIconListWorkerDelegate>(shared_from_this()));
    currentOperController()->setOperDelegate(std::dynamic_pointer_cast<OperDelegate>(shared_from_this()));
    return dayIconListWorker_;
}

void AlbumSortDayListWorkerViewController::reloadData() { AlbumStateViewController::reloadData(); }

// --- Loading

void AlbumSortDayListWorkerViewController::reloadFolder(bool) {
    // Marks a load as running. requestData clears the flag itself on failure and calls
    // doneLoadingTableViewData on success.
    reloading = true;
    requestData(true, false, 1, kPageSize);
}

void AlbumSortDayListWorkerViewController::refreshTableViewDataSource() {
    // The empty view is taken away for the time of the load.
    if (emptyStateView) emptyStateView->setHidden(true);
    reloading = true;
    requestData(true, false, 1, kPageSize);
}

// All four arguments are ignored, because one query returns every day. The callback holds the
// screen strongly, so it lives until the answer has been handled on the main run loop.
void AlbumSortDayListWorkerViewController::requestData(bool, bool, std::int64_t, std::int64_t) {
    const auto self = std::static_pointer_cast<AlbumSortDayListWorkerViewController>(shared_from_this());
    PhotoServiceCenter::instance().cloudPhotosManager()->queryTimeStrutureListType(
        0, [self](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError> error) {
            platform::RunLoop::main().post([self, lists = std::move(lists), error] {
                // An error object with code 0 counts as success.
                if (error && error->code != 0) {
                    self->loadFailure(true);
                    self->hideWaitProgress();
                    self->reloading = false;
                    return;
                }
                self->loadFailure(false);
                // get_if yields null when the answer holds another kind of list, and the screen
                // then shows an empty list instead of throwing as std::get would.
                const auto* days = std::get_if<CloudPhotoDayList>(&lists);
                self->dataListSource = AlbumListWorker::sourceListOf(days ? *days : CloudPhotoDayList{});
                // The new days must be in dataListSource before this call, and the rows must be
                // rebuilt before the scroll or preload below, since both work on table positions.
                self->reloadData();
                self->doneLoadingTableViewData(static_cast<std::int64_t>(self->dataListSource.size()));
                // With a date waiting, loading photos is left to the end of the animated scroll.
                // Otherwise the rows now on screen are loaded at once.
                if (self->curDate_)
                    self->scrollToDateAndLoad(true);
                else
                    self->updateImageUrlPreload(false, true);
            });
        });
}

void AlbumSortDayListWorkerViewController::moreloadTableViewDataSource() {
    // No paging: the day list is whole.
    reloading = true;
    if (const auto table = dataTableView()) table->setTableFooterView(nullptr);
}

// Turns the visible rows into photo positions, one range per run of rows in the same section. A
// row holds four photos, so row r covers 4r to 4r+3, both ends included. Rows 3 to 5 of section 2
// start as 12 to 15 and grow to 12 to 23. The end may pass the last photo: a day with 5 photos
// gives 4 to 7 for row 1. The block is called before this method returns, with an empty list if
// there is no table.
void AlbumSortDayListWorkerViewController::getCurrentDisplaySectionsResultBlock(
    const std::function<void(const std::vector<AlbumUpdateDataInfo>&)>& block) {
    std::vector<AlbumUpdateDataInfo> ranges;
    const auto table = dataTableView();
    if (table) {
        // Rows reloaded just now are placed first.
        table->layoutIfNeeded();
        for (const auto& path : table->indexPathsForVisibleRows()) {
            // Only the last range is compared, so this relies on the rows of a section arriving
            // together and in ascending order.
            if (!ranges.empty() && ranges.back().sectionIndex == path.section) {
                ranges.back().indexEnd = path.row * 4 + 3;
                continue;
            }
            ranges.push_back({path.section, path.row * 4, path.row * 4 + 3});
        }
    }
    block(ranges);
}

// Requests the photos of every day on screen. The outer lambda may capture by reference because it
// runs before this method returns; the answer callback comes later and therefore takes its own
// copies and a weak pointer.
void AlbumSortDayListWorkerViewController::updateImageUrlPreload(bool, bool updateSource) {
    if (!assetListWorker) return;
    const std::weak_ptr<AlbumSortDayListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSortDayListWorkerViewController>(shared_from_this());
    getCurrentDisplaySectionsResultBlock([&](const std::vector<AlbumUpdateDataInfo>& ranges) {
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const auto group = assetListWorker->getCurSectionData(ranges[i].sectionIndex);
            // A section without a group or a date has nothing to ask for and is passed over.
            if (!group || !group->photoDate) continue;
            const auto day = group->photoDate->date;
            // updateSource is handed on for the first range only: with three days on screen and
            // true given, the queries get true, false, false.
            PhotoServiceCenter::instance().cloudPhotosManager()->queryHaveTimePhotoFileListForDate(
                day, group->photoDate->count, ranges[i].indexBegin, ranges[i].indexEnd, updateSource && i == 0,
                [weak, day](std::optional<CloudPhotoList> list, std::optional<CloudPhotoList>, std::optional<CloudPhotoList>,
                            std::optional<CloudAPIError> error) {
                    // A missing list becomes an empty one, and a missing error becomes code 0, so
                    // the handler below gets plain values.
                    std::vector<ObjectPtr> entries;
                    if (list)
                        for (const auto& photo : *list) entries.push_back(photo);
                    const std::int64_t code = error ? error->code : 0;
                    platform::RunLoop::main().post([weak, day, entries = std::move(entries), code] {
                        // An answer that arrives after the screen is gone is dropped.
                        if (const auto self = weak.lock()) self->processHandleGetPhotoListForDate(day, entries, code);
                    });
                });
        }
    });
}

void AlbumSortDayListWorkerViewController::processHandleGetPhotoListForDate(platform::Date date,
                                                                           const std::vector<ObjectPtr>& photoList,
                                                                           std::int64_t errorCode) {
    // This code leaves both the list and the failure state as they are. The year list treats the
    // same number as a cancelled request.
    if (errorCode == 4000) return;
    if (errorCode != 0) {
        loadFailure(true);
        return;
    }
    loadFailure(false);
    // While selecting, pages are dropped so that the selected positions stay valid.
    if (!isNormalState() || !assetListWorker) return;
    // The worker takes the photos first, because the selectable is then given the worker's updated
    // data, and the redraw comes last.
    assetListWorker->updateImageFiles(photoList, date);
    if (imageListSelectabel) imageListSelectabel->setListWorkerData(assetListWorker->currentListWokerData(), true);
    // Calls the base reload directly instead of this class's reloadData: the days are unchanged
    // and only the photos inside one of them are new.
    CloudListWorkerViewController::reloadData();
}

// Scrolls to the day in curDate_, or to a neighbouring day if that one has no photos. While no
// days are loaded curDate_ stays set, because the answer to requestData looks at it and comes back
// here.
void AlbumSortDayListWorkerViewController::scrollToDateAndLoad(bool animated) {
    if (!curDate_) return;
    if (dataListSource.empty()) {
        requestData(true, false, 1, kPageSize);
        return;
    }
    const platform::Date wanted = *curDate_;
    // Cleared before scrolling so that a date is used once and later reloads leave the position
    // alone.
    curDate_.reset();
    const std::string wantedText = dayListText(wanted);
    std::optional<std::size_t> target;
    for (std::size_t i = 0; i < dataListSource.size(); ++i) {
        const auto day = dayListDateAt(dataListSource, i);
        if (day && dayListText(day->date) == wantedText) {
            target = i;
            break;
        }
    }
    if (!target) {
        // No exact match: look for the first day older than the wanted one and take the entry
        // before it, which relies on the newest day coming first. With 10, 7 and 2 May and 5 May
        // wanted, the loop stops at index 2 and picks index 1, 7 May. A date after the newest day
        // gives index 0. A date before the oldest day finds nothing, so only the message is shown.
        for (std::size_t i = 0; i < dataListSource.size(); ++i) {
            const auto day = dayListDateAt(dataListSource, i);
            if (day && day->date < wanted) {
                target = i == 0 ? 0 : i - 1;
                break;
            }
        }
        // Shown also when a neighbouring day was found, since the list then stops at a day other
        // than the one chosen.
        showFailToast("所选日期无照片");
        if (!target) return;
    }
    // The index in dataListSource serves as the section, and row 0 brings the start of that day to
    // the top.
    scrollToRowAtIndexPath(IndexPath::forRow(0, static_cast<std::int64_t>(*target)), platform::ui::TableView::ScrollPosition::Top,
                           animated);
    // A jump without animation does not end in scrollViewDidEndScrollingAnimation, so the photos
    // are requested here.
    if (!animated) updateImageUrlPreload(false, false);
}

void AlbumSortDayListWorkerViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
    MainSearchListWorkerViewController::scrollViewDidEndDecelerating(scrollView);
    updateImageUrlPreload(false, false);
}

void AlbumSortDayListWorkerViewController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView,
                                                                   bool willDecelerate) {
    MainSearchListWorkerViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the list keeps gliding, scrollViewDidEndDecelerating makes the request instead, so photos
    // passing by are not asked for.
    if (!willDecelerate) updateImageUrlPreload(false, false);
}

void AlbumSortDayListWorkerViewController::scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) {
    MainSearchListWorkerViewController::scrollViewDidEndScrollingAnimation(scrollView);
    // Covers scrolls started by code, such as the animated one in scrollToDateAndLoad.
    updateImageUrlPreload(false, false);
}

// --- Multi-select

void AlbumSortDayListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    // Selection is announced only when there are days to select from; the base class gets the type
    // in either case.
    if (type == 4 && !dataListSource.empty() && selectionStateBlock) selectionStateBlock(true);
    AlbumStateViewController::rightMaskSelectType(type);
}

void AlbumSortDayListWorkerViewController::cancelMutilSelect() {
    if (selectionStateBlock) selectionStateBlock(false);
    dayListPostTabbarHidden(false);
    if (imageListSelectabel) imageListSelectabel->setSelectedState(false);
    // Photo pages that arrived during selection were dropped, so the visible rows are requested
    // again. The answers are posted to the main run loop and so are handled after this method has
    // finished.
    updateImageUrlPreload(false, false);
    AlbumStateViewController::cancelMutilSelect();
}

// Each type here needs its case in didSelecteOper, which ignores types it does not know: 26 saves,
// 30 adds to an album and 3 deletes.
std::vector<std::shared_ptr<FileOper>> AlbumSortDayListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(26), FileOper::FileOperWithType(30), FileOper::FileOperWithType(3)};
}

void AlbumSortDayListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    // Usage reporting wraps this operation.
    platform::Interceptors::run<void(AlbumSortDayListWorkerViewController&, const std::shared_ptr<FileOper>&)>(
        className(), "AlbumSortDayListWorkerViewController::didSelecteOper",
        [](AlbumSortDayListWorkerViewController& self, const std::shared_ptr<FileOper>& chosen) {
            // A null operation is ignored here, inside the wrapped body.
            if (!chosen) return;
            switch (chosen->operType()) {
            case 26: self.savePhotos(); break;
            case 30: self.addPhotoToAlbum(); break;
            case 3: self.deleteFiles(); break;
            default: break;
            }
        },
        *this, oper);
}

// The work is posted to the main run loop, so the selection is read when the block runs, not at
// the moment of the call.
void AlbumSortDayListWorkerViewController::addPhotoToAlbum() {
    const std::weak_ptr<AlbumSortDayListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSortDayListWorkerViewController>(shared_from_this());
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        const auto files = self->getSelectFiles();
        // Exactly 200 photos pass. With 201 the message appears and select mode stays on, so the
        // user can take some away.
        if (files.size() > kBatchLimit) {
            platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "单次最多只能添加200张照片哦~", 1.5, "bottom");
            return;
        }
        if (auto chooser = makeAddPhotoToAlbumScreen(files))
            Util::presentViewController(Util::rootViewController(), chooser, true);
        // Comes after the files were collected, as it ends the selection. It runs even if no
        // chooser could be made.
        self->cancelMutilSelect();
    });
}

void AlbumSortDayListWorkerViewController::deleteFiles() {
    // Files and paths are copied before the sheet opens, so the answer applies to the photos
    // counted in its button text, whatever happens to the selection meanwhile.
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // The batch limit covers deleting as well.
    if (files.size() > kBatchLimit) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "单次最多只能删除200张照片哦~", 1.5, "bottom");
        return;
    }
    const auto paths = getSelectPaths();
    const std::weak_ptr<AlbumSortDayListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSortDayListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::optional<std::string>("是否确定删除所选照片"), {}, "删除" + std::to_string(files.size()) + "个文件",
        [weak, files, paths](std::int64_t index) {
            const auto self = weak.lock();
            // Only index 0 deletes; any other choice leaves the selection as it was.
            if (!self || index != 0) return;
            self->confirmToDeletePhotos(files);
            // Emptied first so that it holds just the paths of this deletion.
            self->indexPaths_copy.clear();
            for (const auto& path : paths) self->indexPaths_copy.push_back(path.indexPath());
            self->cancelMutilSelect();
        });
}

void AlbumSortDayListWorkerViewController::confirmToDeletePhotos(const std::vector<std::shared_ptr<CARespFile>>& files) {
    showWaitProgress("");
    CloudPhotoList photos;
    // Null entries and records that are not CARespPhotoFile fail the cast and are left out.
    for (const auto& file : files)
        if (auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file)) photos.push_back(std::move(photo));
    const std::weak_ptr<AlbumSortDayListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSortDayListWorkerViewController>(shared_from_this());
    PhotoServiceCenter::instance().cloudPhotosManager()->deletePhotos(
        photos, 0, [weak](std::optional<std::vector<CloudPhotosManager::DayEntry>>, std::optional<CloudPhotoList>,
                          const CloudAPIError& error) {
            // The error comes by reference, so its code is copied out for the block that runs
            // later.
            const std::int64_t code = error.code;
            platform::RunLoop::main().post([weak, code] {
                const auto self = weak.lock();
                if (!self) return;
                // Comes before the check of the code, so the progress view goes away on failure
                // too.
                self->hideWaitProgress();
                if (code != 0) {
                    self->showFailToast("删除文件失败");
                    return;
                }
                // Rows are not removed by hand: the day list is taken from the manager again and
                // replaces the old one as a whole.
                PhotoServiceCenter::instance().cloudPhotosManager()->getCurrentTimeStrutureListType(
                    0, [weak](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError>) {
                        platform::RunLoop::main().post([weak, lists = std::move(lists)] {
                            const auto screen = weak.lock();
                            if (!screen) return;
                            const auto* days = std::get_if<CloudPhotoDayList>(&lists);
                            screen->dataListSource = AlbumListWorker::sourceListOf(days ? *days : CloudPhotoDayList{});
                            screen->reloadData();
                            // Has to follow reloadData, because the ranges to request come from
                            // the rows the table shows.
                            screen->updateImageUrlPreload(false, false);
                        });
                    });
            });
        });
}

// --- Taps

void AlbumSortDayListWorkerViewController::didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file,
                                                               const std::vector<std::shared_ptr<CARespFile>>& all) {
    // A placeholder (no record, or one the loaded list does not hold) opens nothing.
    if (!file || all.empty()) return;
    // The tapped record may be a different object for the same photo, so an equal fileId also
    // counts as a match.
    const auto at = std::find_if(all.begin(), all.end(), [&](const auto& record) {
        return record == file || (record && record->fileId == file->fileId);
    });
    if (at == all.end()) return;
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    photos.reserve(all.size());
    for (const auto& record : all) photos.push_back(BrowserPhoto::photoWithFile(record));
    auto browser = std::make_shared<CloudAlbumBrowser>(photos);
    // The pages were built one for one from the list, so the position found is also the page
    // index: the third record opens page 2.
    browser->setInitialPageIndex(static_cast<std::uint64_t>(at - all.begin()));
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

void AlbumSortDayListWorkerViewController::didSelectedDateHead(const std::string& text) {
    const auto date = Util::dateFromString(text);
    // Header text that cannot be read as a date makes the tap do nothing.
    if (!date) return;
    if (const auto container = personPhotoDelegate()) container->toAlbumSortMonthListCtrlWith(*date);
}
