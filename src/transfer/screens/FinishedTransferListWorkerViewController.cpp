/*
 * Shows the hub's finished downloads and uploads as two list pages, with one row open at a time
 * and an operation row beneath it. Each page reads its tasks from TransferListManager, and its
 * worker turns them into a single section of rows. Taps go from the worker through a weak delegate
 * back to the page, which opens the preview. Removals go to the hub, and the page drops the rows
 * when the hub's notification comes back. The download page also keeps a separate list of the
 * selected photos, which every selection callback has to update before it calls the base.
 */
#include "transfer/screens/FinishedTransferListWorkerViewController.h"

#include <algorithm>
#include <utility>

#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/ui/navigation_controller.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/TransferBaseTask.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(FinishedDownloadListWorkerViewController, "FinishedDownloadListWorkerViewController",
                  "TransferListWorkerViewController");
CV_REGISTER_CLASS(FinishedUploadListWorkerViewController, "FinishedUploadListWorkerViewController",
                  "TransferListWorkerViewController");

using platform::Notification;

namespace {

// These types are used for the operation row under an open task and for the multi-select
// operations alike. The download page's onClickOper handles 12 itself and passes the rest, 101
// included, to the base.
constexpr std::uint64_t kFinishedOperSavePhotos = 12;
constexpr std::uint64_t kFinishedOperRemove = 101;

// Copies a hub list of downloads or uploads into a list of base task pointers. The tasks stay
// shared with the hub, but the list is the page's own, so adding or removing entries in one does
// not change the other.
template <class List>
TransferTaskList finishedTasksOf(const List& list) {
    return TransferTaskList(list.begin(), list.end());
}

}  // namespace

// --- Workers

ItemWorkerMap FinishedDownloadListWorker::constructItemWorkerMap() {
    // Two kinds of rows share the section, and the data type of a row is the key that picks its
    // worker. The task worker gets this object as its delegate through shared_from_this, so the
    // list worker must already be owned by a shared_ptr, and this can't run from a constructor.
    ItemWorkerMap map;
    map[BaseAutoTypeItemData::getDataType<TransferListItemData>()] = std::make_shared<TransferListItemWorker>(
        std::static_pointer_cast<TransferListItemWorkerDelegate>(shared_from_this()));
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    return map;
}

// Builds all row models anew and keeps the open row open across the rebuild. With tasks A, B, C
// and B open, the rows become A, B, operation row, C.
std::shared_ptr<ListWorkerData> FinishedDownloadListWorker::constructItemDataList() {
    auto data = std::make_shared<ListWorkerData>();
    curListData = data;
    secListSec = std::make_shared<SectionWorkerData>();
    sigSelItemData.reset();
    // Read before the loop, which replaces lastSelIwData. The models are new on each rebuild, so
    // the open row is recognised by its task pointer and not by its model.
    const auto openTask = lastSelIwData ? lastSelIwData->transferTask : nullptr;
    for (const auto& task : sourceList()) {
        auto model = std::make_shared<TransferListItemWorkerData>();
        model->currentSFolderId = curSystemFolderId;
        model->transferTask = task;
        secListSec->itemDataList.push_back(TransferListItemData::initWithItemWorkerData(model));
        if (openTask && task == openTask) {
            model->isSingleSelect = true;
            // Moves the record of the open row to the new model; the next close then clears
            // isSingleSelect on the model that is really in the list.
            lastSelIwData = model;
            sigSelItemData = makeOperRow(task);
            secListSec->itemDataList.push_back(sigSelItemData);
        }
    }
    if (!secListSec->itemDataList.empty()) {
        // When the last task is open the section ends with its operation row, the cast gives null,
        // and no task row is flagged as the last cell.
        if (const auto last = std::dynamic_pointer_cast<TransferListItemData>(secListSec->itemDataList.back()))
            last->itemWorkerData->isLastCell = true;
    }
    data->sectionDataList.push_back(secListSec);
    // The lookups by task read the task section.
    normalListSec = secListSec;
    failListSec = secListSec;
    setListWorkerData(data);
    return data;
}

// A null task or one that is not a DownloadObject fails the cast and counts as no photo, so
// callers may pass what a lookup returned without checking it.
bool FinishedDownloadListWorker::isPhotoTask(const ObjectPtr& task) {
    const auto download = std::dynamic_pointer_cast<DownloadObject>(task);
    return download && FileSystemManager::instance().getFileMediaType(*download) == 1;
}

// The order of the calls is the order in which the operations are added: a photo gets 12 and then
// 101, any other task just 101.
void FinishedDownloadListWorker::addOperForData(SingleSelectItemWorkerData& data, const ObjectPtr& task) {
    if (isPhotoTask(task)) data.addOper(kFinishedOperSavePhotos);
    data.addOper(kFinishedOperRemove);
}

// Closes the open row, then opens the one for the given model. The old operation row has to go
// first, because the row index is taken from the position in sourceList and the two agree only
// while the section holds nothing but task rows. With A open the rows are A, operation row, B, C;
// after the erase C is at 2 in both lists, and its operation row goes in at 3.
void FinishedDownloadListWorker::onSingleSelectData(const std::shared_ptr<TransferListItemWorkerData>& data) {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    if (sigSelItemData && secListSec) std::erase(secListSec->itemDataList, ItemDataPtr(sigSelItemData));
    sigSelItemData.reset();
    lastSelIwData = data;
    const auto task = data ? data->transferTask : nullptr;
    const auto& source = sourceList();
    const auto at = std::find(source.begin(), source.end(), task);
    // Equals the list size when the task was not found; the check against end() below keeps that
    // value from being used.
    const auto index = static_cast<std::size_t>(at - source.begin());
    // Stays empty when the task is null, no longer listed or without a section. The delegate is
    // still called then, with the task but no row to act on.
    std::optional<IndexPath> indexPath;
    const auto section = sectionIndexOf(secListSec);
    if (task && at != source.end() && section && index < secListSec->itemDataList.size()) {
        sigSelItemData = makeOperRow(task);
        secListSec->itemDataList.insert(secListSec->itemDataList.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                        sigSelItemData);
        // Names the task's own row; the operation row is the one after it.
        indexPath = IndexPath::forRow(static_cast<std::int64_t>(index), *section);
    }
    // Comes last, so that a delegate that reads the rows finds the old operation row gone and the
    // new one in place.
    if (const auto delegate = lwDelegate.lock()) delegate->didSingleSelectFile(task, indexPath);
}

// The closing half of onSingleSelectData. The worker has forgotten the open row by the time the
// delegate is called, so the page has to take the task from its own singleSelectTask.
void FinishedDownloadListWorker::onCancelSingleSelect() {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    if (sigSelItemData && secListSec) std::erase(secListSec->itemDataList, ItemDataPtr(sigSelItemData));
    lastSelIwData.reset();
    sigSelItemData.reset();
    if (const auto delegate = lwDelegate.lock()) delegate->didCancelSingleSelect();
}

void FinishedDownloadListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    // The operation row has another data type, so a tap on it gives null here and does not open a
    // preview.
    const auto row = std::dynamic_pointer_cast<TransferListItemData>(itemDataForIndex(indexPath));
    if (row && row->itemWorkerData) selectedRow(row->itemWorkerData, indexPath);
}

void FinishedDownloadListWorker::selectedRow(const std::shared_ptr<TransferListItemWorkerData>& data,
                                             const IndexPath& indexPath) {
    // The tap callback is in an interface of its own, beside the delegate type the worker stores,
    // so it is reached by a cast across the two. A screen that has gone or does not implement it
    // makes the tap do nothing.
    const auto delegate = std::dynamic_pointer_cast<FinishedDownloadListWorkerDelegate>(lwDelegate.lock());
    if (delegate) delegate->didSelectDownloadedData(data, indexPath);
}

// The one step in which uploads differ from downloads in the worker: the same tap is reported
// through the upload interface. Rows, opening and closing are inherited.
void FinishedUploadListWorker::selectedRow(const std::shared_ptr<TransferListItemWorkerData>& data,
                                           const IndexPath& indexPath) {
    const auto delegate = std::dynamic_pointer_cast<FinishedUploadListWorkerDelegate>(lwDelegate.lock());
    if (delegate) delegate->didSelectUploadedData(data, indexPath);
}

// --- Finished downloads

std::shared_ptr<FinishedDownloadListWorkerViewController> FinishedDownloadListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<FinishedDownloadListWorkerViewController>(folderId, systemFolderId);
}

TransferTaskList FinishedDownloadListWorkerViewController::getTransferList() {
    return finishedTasksOf(TransferListManager::instance().finishedDownloadList());
}

// Passes the page to the worker as its delegate through shared_from_this, so the page must be
// owned by a shared_ptr before this runs. finListWorker and the returned pointer are the same
// worker.
std::shared_ptr<TransferListWorker> FinishedDownloadListWorkerViewController::createTransferListWorker() {
    finListWorker = std::make_shared<FinishedDownloadListWorker>(
        std::dynamic_pointer_cast<TransferListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return finListWorker;
}

std::shared_ptr<TransferRightMaskViewController> FinishedDownloadListWorkerViewController::rightMaskView() {
    // Made on first use and kept, so later calls return the same mask controller with its state.
    if (!rightMaskView_) rightMaskView_ = FinishedTransferRightMaskViewController::initRightMaskView();
    return rightMaskView_;
}

// Assigning the list replaces the earlier observers as a whole. The handlers are named through the
// base class but are virtual, so the overrides of this page run.
void FinishedDownloadListWorkerViewController::addNotification() {
    using Self = TransferListWorkerViewController;
    // A small file can finish before its insertion reaches the hub, which then lists it as finished
    // on the insertion: the page re-reads the list on both.
    observers_ = {observeOnMain(TMDownloadListRemovedNotification, &Self::downloadListRemovedNotification),
                  observeOnMain(TMDownloadFinishNotification, &Self::downloadFinishNotification),
                  observeOnMain(TMDownloadListInsertedNotification, &Self::downloadFinishNotification)};
}

// Saving is offered as soon as one photo is among the selected tasks. With two photos and a
// document selected both operations appear; saving then takes the two photos, while deleting works
// on the whole selection.
std::vector<std::shared_ptr<FileOper>> FinishedDownloadListWorkerViewController::getMutilSelectOperList() {
    std::vector<std::shared_ptr<FileOper>> list;
    if (!selectImageTaskList.empty()) list.push_back(FileOper::FileOperWithType(kFinishedOperSavePhotos));
    list.push_back(FileOper::FileOperWithType(kFinishedOperRemove));
    return list;
}

void FinishedDownloadListWorkerViewController::onClickOper(std::uint64_t type) {
    if (type == kFinishedOperSavePhotos)
        savePhotos();
    else
        TransferListWorkerViewController::onClickOper(type);
}

void FinishedDownloadListWorkerViewController::savePhotos() {
    DownloadObjectList photos;
    // The queue wants DownloadObject pointers while the selection holds base tasks; an entry that
    // fails the cast is left out.
    for (const auto& task : selectImageTaskList)
        if (auto download = std::dynamic_pointer_cast<DownloadObject>(task)) photos.push_back(std::move(download));
    // Must come before cancelMutilSelect, which empties selectImageTaskList. Without a queue
    // nothing is handed over, and the multi-select still ends.
    if (const auto& queue = TransferListManager::instance().favoriteDownloadManager()) queue->savePhotoForDownloadList(photos);
    if (!isNormalState()) cancelMutilSelect();
}

// Asks first and deletes in the callback. The callback holds the page weakly, so an open sheet
// does not keep a closed page alive, and an answer that comes after the page has gone does
// nothing.
void FinishedDownloadListWorkerViewController::removeTask() {
    const std::weak_ptr<FinishedDownloadListWorkerViewController> weak =
        std::static_pointer_cast<FinishedDownloadListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(getRemoveTipsStr(), std::vector<std::string>{}, "删除",
                                                   [weak](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       // The list of further buttons is empty here, so
                                                       // index 0 is taken as the delete button; other
                                                       // indexes change nothing.
                                                       if (self && index == 0) self->confirmToRemoveSelectedDownloadedFiles();
                                                   });
}

void FinishedDownloadListWorkerViewController::confirmToRemoveSelectedDownloadedFiles() {
    // The selection is read when the user confirms, not when the sheet opens, and before
    // cancelMutilSelect ends it. The rows themselves go in downloadListRemovedNotification.
    TransferListManager::instance().removeFinishedDownloadList(getSelectFiles());
    if (!isNormalState()) cancelMutilSelect();
}

void FinishedDownloadListWorkerViewController::clearAllFinishedTask() {
    const std::weak_ptr<FinishedDownloadListWorkerViewController> weak =
        std::static_pointer_cast<FinishedDownloadListWorkerViewController>(shared_from_this());
    // Here the confirming button is the one entry of the button list and the delete title is
    // empty, so index 0 again means yes.
    CloudActionSheet::showActionSheetWithNoteTitle(getClearListTipsStr(), std::vector<std::string>{"确定"}, "",
                                                   [weak](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       if (self && index == 0) self->confirmToClearAllDownloadedFiles();
                                                   });
}

void FinishedDownloadListWorkerViewController::confirmToClearAllDownloadedFiles() {
    TransferListManager::instance().removeAllfinishedDownloadList();
}

void FinishedDownloadListWorkerViewController::downloadListRemovedNotification(const Notification& note) {
    // The same notification also reports removals from the running queue, under
    // TMDownloadindTasksRemoveKey. This page reads the key for finished tasks. The tasks leave the
    // data before the table reloads, and the empty view is decided from what remains.
    removeNotedTasks(note, TMDownloadDoneTasksRemoveKey);
    reloadData();
    changeEmptyView();
}

void FinishedDownloadListWorkerViewController::downloadFinishNotification(const Notification&) {
    // Skipped outside the normal state, so that a finishing download does not rebuild the rows
    // while the user is selecting.
    if (isNormalState()) reloadDataSource();
}

// The photo list is a part of the selection and has to end with it; photos left behind would turn
// up in the next save.
void FinishedDownloadListWorkerViewController::cancelMutilSelect() {
    TransferListWorkerViewController::cancelMutilSelect();
    selectImageTaskList.clear();
}

void FinishedDownloadListWorkerViewController::didSingleSelectFile(const ObjectPtr& task,
                                                                   const std::optional<IndexPath>& indexPath) {
    // A single selection replaces the earlier one, so the list holds one photo or none afterwards.
    // It is filled before the base call, so that code run from there already sees the right
    // photos.
    selectImageTaskList.clear();
    if (FinishedDownloadListWorker::isPhotoTask(task)) selectImageTaskList.push_back(task);
    TransferListWorkerViewController::didSingleSelectFile(task, indexPath);
}

void FinishedDownloadListWorkerViewController::didCancelSingleSelect() {
    // singleSelectTask is read before the base call, because it is the page's record of which task
    // was open. The weak pointer may have expired, and then there is nothing to take out.
    if (const auto task = singleSelectTask.lock(); task && FinishedDownloadListWorker::isPhotoTask(task))
        std::erase(selectImageTaskList, task);
    TransferListWorkerViewController::didCancelSingleSelect();
}

void FinishedDownloadListWorkerViewController::onSelectItem(const IndexPath& indexPath, bool selected) {
    const auto task = getListWorker()->transTaskAtIndex(indexPath);
    if (FinishedDownloadListWorker::isPhotoTask(task)) {
        // Erasing first covers both cases: deselecting ends here, and selecting a photo that is
        // already listed leaves it there once instead of twice.
        std::erase(selectImageTaskList, task);
        if (selected) selectImageTaskList.push_back(task);
    }
    TransferListWorkerViewController::onSelectItem(indexPath, selected);
}

void FinishedDownloadListWorkerViewController::onSelectUIEvent(std::int64_t event) {
    // Event 1 refills the photo list from every listed task, event 2 leaves it empty, and other
    // events do not touch it. Clearing before the refill keeps photos that were picked one by one
    // from being listed twice.
    if (event == 1 || event == 2) selectImageTaskList.clear();
    if (event == 1) {
        for (const auto& task : dataListSource)
            if (FinishedDownloadListWorker::isPhotoTask(task)) selectImageTaskList.push_back(task);
    }
    TransferListWorkerViewController::onSelectUIEvent(event);
}

void FinishedDownloadListWorkerViewController::didSelectDownloadedData(const std::shared_ptr<TransferListItemWorkerData>& data,
                                                                       const IndexPath&) {
    const auto file = data ? std::dynamic_pointer_cast<DownloadObject>(data->transferTask) : nullptr;
    if (!file) return;
    // The preview gets the tapped file together with the page's other files, in list order. Tasks
    // that are not a CARespFile are left out, so positions here need not match the rows.
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& task : dataListSource)
        if (auto record = std::dynamic_pointer_cast<CARespFile>(task)) files.push_back(std::move(record));
    MediaOpenManager::openPreviewWithIndexPath(file, files, navigationController(), currentFolderId, currentFolderId,
                                               currentFolderId,
                                               FileSystemManager::instance().getIconWithFile(*file, -30000));
}

// --- Finished uploads

std::shared_ptr<FinishedUploadListWorkerViewController> FinishedUploadListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<FinishedUploadListWorkerViewController>(folderId, systemFolderId);
}

TransferTaskList FinishedUploadListWorkerViewController::getTransferList() {
    return finishedTasksOf(TransferListManager::instance().finishedUploadList());
}

std::shared_ptr<TransferListWorker> FinishedUploadListWorkerViewController::createTransferListWorker() {
    finListWorker = std::make_shared<FinishedUploadListWorker>(
        std::dynamic_pointer_cast<TransferListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return finListWorker;
}

std::shared_ptr<TransferRightMaskViewController> FinishedUploadListWorkerViewController::rightMaskView() {
    if (!rightMaskView_) rightMaskView_ = FinishedTransferRightMaskViewController::initRightMaskView();
    return rightMaskView_;
}

void FinishedUploadListWorkerViewController::addNotification() {
    using Self = TransferListWorkerViewController;
    // A removal edits the listed rows, a finish re-reads the whole list from the hub.
    observers_ = {observeOnMain(TMUploadListRemovedNotification, &Self::uploadListRemovedNotification),
                  observeOnMain(TMUploadFinishNotification, &Self::uploadFinishNotification)};
}

// Uploads have no save operation, so the list does not depend on what is selected.
std::vector<std::shared_ptr<FileOper>> FinishedUploadListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(kFinishedOperRemove)};
}

void FinishedUploadListWorkerViewController::removeTask() {
    // Removes at once, without the question the download page asks. The selection has to be read
    // before cancelMutilSelect ends it.
    TransferListManager::instance().removeFinishedUploadList(getSelectFiles());
    if (!isNormalState()) cancelMutilSelect();
}

void FinishedUploadListWorkerViewController::clearAllFinishedTask() {
    TransferListManager::instance().removeAllFinishedUploadList();
}

void FinishedUploadListWorkerViewController::uploadListRemovedNotification(const Notification& note) {
    // Reads the finished uploads from the note; running uploads are reported by the same
    // notification under TMUploadindTasksRemoveKey.
    removeNotedTasks(note, TMUploadDoneTasksRemoveKey);
    reloadData();
    changeEmptyView();
}

void FinishedUploadListWorkerViewController::uploadFinishNotification(const Notification&) {
    // As on the download page, a finish does not rebuild the rows during a multi-select.
    if (isNormalState()) reloadDataSource();
}

void FinishedUploadListWorkerViewController::didSelectUploadedData(const std::shared_ptr<TransferListItemWorkerData>& data,
                                                                   const IndexPath&) {
    const auto upload = data ? std::dynamic_pointer_cast<UploadObject>(data->transferTask) : nullptr;
    if (!upload) return;
    // Uploads are previewed from their own records, so this list is typed as UploadObject and the
    // icon is chosen by file name, not from a cloud file.
    std::vector<std::shared_ptr<UploadObject>> uploads;
    for (const auto& task : dataListSource)
        if (auto record = std::dynamic_pointer_cast<UploadObject>(task)) uploads.push_back(std::move(record));
    MediaOpenManager::openPreviewWithUpload(upload, uploads, navigationController(), currentFolderId, currentFolderId,
                                            currentFolderId, FileSystemManager::instance().getIconByName(upload->fileName()));
}
