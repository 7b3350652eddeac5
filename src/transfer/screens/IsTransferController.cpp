/*
 * Shows the hub's transfers as rows, uploads and downloads mixed, and derives two pages for the
 * finished ones. The tasks come from currentQueueList into taskIdList, which index paths are
 * looked up against and which must change together with the table's rows. Hub notifications carry
 * the tasks concerned; the handlers take them out, go over to the main thread and there insert,
 * repaint or delete rows. User actions run the other way: they call the hub with the selected
 * tasks. The finished pages replace the source list, the removal call and the observed
 * notifications, and keep the rest.
 */
#include "transfer/screens/IsTransferController.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/UploadListCell.h"

CV_REGISTER_CLASS(IsTransferController, "IsTransferController", "DonwLoadListController");
CV_REGISTER_CLASS(FinishedUploadListController, "FinishedUploadListController", "IsTransferController");
CV_REGISTER_CLASS(FinishedDownloadListController, "FinishedDownloadListController", "IsTransferController");

using platform::Color;
using platform::ui::TableView;

IsTransferController::~IsTransferController() { rightButton.reset(); }

// --- Texts and colours

std::optional<std::string> IsTransferController::combinedTextForUploadState(int state) {
    // Indexed by the state number: 2 gives "正在上传...", and 5 has no text. The upload and download
    // tables differ in the last two entries, so a state must be looked up in the table of its own
    // kind.
    static constexpr StateTable kTexts{"未知状态", "上传完成", "正在上传...", "等待上传...", "暂停中...", nullptr, "找不到原文件", "出错!"};
    return stateTableEntry(kTexts, state);
}

std::optional<std::string> IsTransferController::combinedTextForDownloadState(int state,
                                                                            const std::optional<std::int64_t>& code) {
    // The error code goes before the state: a refused download in state 6 shows this text and not
    // the general "出错!".
    if (isRefusedContent(code)) return "内容违规，无法下载";
    static constexpr StateTable kTexts{"未知状态", "下载完成", "正在下载...", "等待下载...", "暂停中...", nullptr, "出错!", "空间不足"};
    return stateTableEntry(kTexts, state);
}

// One mapping serves both kinds of task, although 6 and 7 have different texts for uploads and
// downloads: both are failures either way and turn red. State 4 is the paused one.
Color IsTransferController::textColorForState(int state) {
    if (state == 4) return Color::rgb(255, 115, 46);
    if (state == 6 || state == 7) return Color::rgb(254, 48, 46);
    return Color::rgb(136, 136, 136);
}

// Differs from the text colour in states 0 to 3: a running transfer in state 2 has grey text and a
// blue bar. State 5 and numbers outside the table end in grey.
Color IsTransferController::progressColorForState(int state) {
    if (state >= 0 && state <= 3) return Color::rgb(8, 172, 254);
    if (state == 4) return Color::rgb(255, 115, 46);
    if (state == 6 || state == 7) return Color::rgb(254, 48, 46);
    return Color::rgb(136, 136, 136);
}

// --- Loading and rows

void IsTransferController::viewDidLoad() {
    callSuper(typeid(DonwLoadListController), "viewDidLoad", [&] { DonwLoadListController::viewDidLoad(); });
    // Taken off after the base has loaded, when a header built there exists. The rows come from
    // the hub in memory, so there is nothing to pull for.
    if (refreshHeaderView) {
        refreshHeaderView->removeFromSuperview();
        refreshHeaderView.reset();
    }
    // False makes the right button offer "全部暂停".
    bTaskState = false;
}

TransferTaskList IsTransferController::currentQueueList() const { return TransferListManager::instance().transferList(); }

// Names UploadListController and not the direct base, so a reload of DonwLoadListController's own
// would not run.
void IsTransferController::reloadDataSource() { UploadListController::reloadDataSource(); }

// A null task or one of neither kind gives an empty name.
std::string IsTransferController::GetFileName(const TaskPtr& task) const {
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) return download->fileName;
    if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) return upload->fileName();
    return {};
}

void IsTransferController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) {
    if (!std::dynamic_pointer_cast<UploadListCell>(cell)) return;
    if (cell->selectButton) cell->selectButton->setHidden(false);
    updateCellWithTaskId(*cell, taskIDAtIndexPath(indexPath));
    // Written for unselected rows as well, so that a cell shown earlier for a selected row does
    // not keep its mark.
    if (cell->selectButton) cell->selectButton->setSelected(isRowSelected(indexPath));
    cell->setCustomSelected(isRowSelected(indexPath));
}

// Kept as a separate step so that the finished uploads can show another picture while sharing the
// rest of the filling.
void IsTransferController::updateImageForCellWithUploadObject(ShareFileCell& cell,
                                                              const std::shared_ptr<UploadObject>& task) {
    if (cell.iconView) cell.iconView->setImage(task->getThumbnail());
}

// Fills a row from its task, both when the row is first shown and on each change reported for it.
// A null task leaves the cell as it was.
void IsTransferController::updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task) {
    if (!task) return;
    // Null for a cell of another type. Name, icon and size are still filled then, while the state
    // parts are skipped.
    const auto row = dynamic_cast<UploadListCell*>(&cell);
    // Size and state stay at -1 when the task is neither a download nor an upload, and the blocks
    // below then leave their views alone. A size of 0 is a real value and is shown.
    std::int64_t size = -1;
    int state = -1;
    float progress = 0;
    std::optional<std::string> text;
    std::optional<std::string> image;
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) {
        state = static_cast<int>(download->state());
        // Read once, so that the text and the state image are chosen from the same error.
        const auto code = downloadErrorCode(*download);
        if (cell.iconView)
            cell.iconView->setImage(
                platform::Image::named(FileSystemManager::instance().getIconWithFile(*download, currentSFolderId)));
        if (cell.nameLabel) cell.nameLabel->setText(download->fileName);
        text = combinedTextForDownloadState(state, code);
        image = stateImageForDownloadState(state, code);
        // A finished task is drawn with an empty bar, not a full one.
        progress = state == 1 ? 0 : DownloadManager::getDownloadProgress(download);
        size = download->fileSize;
    } else if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) {
        state = upload->state();
        if (cell.selectButton) cell.selectButton->setHidden(false);
        updateImageForCellWithUploadObject(cell, upload);
        if (cell.nameLabel) cell.nameLabel->setText(upload->fileName());
        text = combinedTextForUploadState(state);
        image = stateImageForUploadState(state);
        progress = state == 1 ? 0 : upload->getUploadProgress();
        size = upload->fileSize();
    }
    if (state >= 0 && row) {
        // A missing text or image is written as an empty one, so the previous state's does not
        // stay: going from 2 to 5 clears "正在下载...".
        row->stateLabel->setText(text.value_or(""));
        row->stateLabel->setTextColor(textColorForState(state));
        row->stateImg->setImage(image ? platform::Image::named(*image) : platform::Image{});
        row->transProgressView->color = progressColorForState(state);
        row->transProgressView->setProgress(progress);
    }
    if (size >= 0 && cell.fileSizeLabel) cell.fileSizeLabel->setText(BaseFileController::formatFileSize(size).value_or(""));
    wireSelectButton(cell);
}

// Tasks that are not listed give no path, so the result can be shorter than the input and must not
// be matched to it by position.
std::vector<platform::ui::IndexPath> IsTransferController::indexPathsOfTasks(const TransferTaskList& tasks) const {
    std::vector<IndexPath> paths;
    for (const auto& task : tasks)
        if (const auto path = indexPathForTaskID(task.get())) paths.push_back(*path);
    return paths;
}

// --- Option bar

IsTransferController::Operations IsTransferController::getOperationsWithTask(const TransferTaskList& selected) const {
    // Works out which toolbar buttons fit the selection. Deleting is offered in every case. With
    // 10 rows, 3 selected tasks offer select all and 10 offer cancel instead.
    Operations ops;
    const auto count = static_cast<std::int64_t>(selected.size());
    const std::int64_t listed = getDataArrayCount();
    ops.remove = true;
    if (count > 0 && count < listed) ops.selectAll = true;
    else if (count == listed) ops.cancel = true;
    for (const auto& task : selected) {
        // Both flags can only be switched on, so once both are set the remaining tasks can't
        // change the result.
        if (ops.start && ops.pause) break;
        if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) {
            const int state = upload->state();
            // Start and pause can both come up for a mixed selection, such as one paused and one
            // running upload. The failure that can be started again is 7 for uploads but 6 for
            // downloads; upload state 6 is the one whose text says the source file was not found.
            if (state == 4 || state == 7) ops.start = true;
            if (state == 2 || state == 3) ops.pause = true;
        } else if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) {
            const auto state = download->state();
            if (state == 4 || state == 6) ops.start = true;
            if (state == 2 || state == 3) ops.pause = true;
        }
    }
    return ops;
}

// Turns the flags into tags in a fixed order, so the buttons keep their sequence whichever of them
// appear. It has to run again after each change of the selection.
void IsTransferController::setBarItemEnable() {
    const auto ops = getOperationsWithTask(getSelectFiles());
    std::vector<std::int64_t> tags;
    if (ops.start) tags.push_back(kTagStart);
    if (ops.pause) tags.push_back(kTagPause);
    if (ops.selectAll) tags.push_back(kTagSelectAll);
    if (ops.cancel) tags.push_back(kTagCancel);
    if (ops.remove) tags.push_back(kTagDeleteTasks);
    addOptionItems(tags);
}

void IsTransferController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    auto& hub = TransferListManager::instance();
    switch (tag) {
    case kTagStart:
        // The selected tasks are collected before setFbState(0) changes the screen's state; the
        // pause case keeps the same order.
        hub.resumeList(getSelectFiles());
        setFbState(0);
        break;
    case kTagPause:
        hub.pauseList(getSelectFiles());
        setFbState(0);
        break;
    case kTagSelectAll:
        selectAll();
        break;
    case kTagDeleteTasks:
        // Nothing is removed at this point, unlike start and pause, which act at once.
        showCancelAlert();
        break;
    default:
        // Cancel lands here too, since setBarItemEnable offers it but no case above takes it.
        TransferListBaseController::toolbarItemClicked(tag, event);
        break;
    }
}

// Takes the selected tasks out of the running queue; the finished pages override it with the hub
// call for their own list. The rows are not touched here but in the handler of the removal
// notification.
void IsTransferController::cancelLoad() {
    TransferListManager::instance().removeTransferList(getSelectFiles());
    setFbState(0);
}

// --- Notifications

IsTransferController::TaskPtr IsTransferController::noteTask(const Note& note) {
    // One handler serves upload and download notifications, so both keys are tried and the first
    // that holds a task wins. The result is null when neither does.
    for (const char* key : {TMUploadTaskKey, TMDownloadTaskKey})
        if (auto task = note.userInfo.at(key).template asObject<TransferBaseTask>()) return task;
    return nullptr;
}

TransferTaskList IsTransferController::noteTasks(const Note& note, const char* uploadKey, const char* downloadKey) {
    // Collects from both keys for the same reason. A key without an array adds nothing, and
    // entries that are not a task are skipped, so the list may be empty.
    TransferTaskList tasks;
    for (const char* key : {uploadKey, downloadKey})
        if (const auto* array = note.userInfo.at(key).asArray())
            for (const auto& value : *array)
                if (auto task = value.template asObject<TransferBaseTask>()) tasks.push_back(std::move(task));
    return tasks;
}

void IsTransferController::removeListedTasks(const TransferTaskList& tasks, TableView::RowAnimation animation) {
    // The paths are looked up while the tasks are still listed; after the erase they could no
    // longer be found. Removing B and D from A, B, C, D gives rows 1 and 3, the positions before
    // the deletion, which the table is then told to delete.
    const auto paths = indexPathsOfTasks(tasks);
    std::erase_if(taskIdList, [&](const TaskPtr& task) {
        return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
    });
    // Follows the erase, so that the list and the table agree on the number of rows. Tasks this
    // page does not show lead to no table call.
    if (!paths.empty()) myTableView->deleteRows(paths, animation);
}

// Groups the notifications by what they do to the rows: insertions reload, removals and finishes
// delete, and state, progress and error changes repaint one row. The finished pages override this
// with a set of their own.
void IsTransferController::addDefaultCenter() {
    for (const char* name : {TMUploadListInsertedNotification, TMDownloadListInsertedNotification})
        observeAs<IsTransferController>(name, &IsTransferController::transferListInserted);
    for (const char* name : {TMUploadListRemovedNotification, TMDownloadListRemovedNotification})
        observeAs<IsTransferController>(name, &IsTransferController::transferListRemoved);
    for (const char* name : {TMUploadStateChangeNotification, TMUploadProgressNotification, TMUploadErrorNotification,
                             TMDownloadStateChangeNotification, TMDownloadProgressNotification,
                             TMDownloadErrorNotification})
        observeAs<IsTransferController>(name, &IsTransferController::transferTaskChanged);
    for (const char* name : {TMUploadFinishNotification, TMDownloadFinishNotification})
        observeAs<IsTransferController>(name, &IsTransferController::transferTaskFinished);
}

void IsTransferController::transferListInserted(const Note&) {
    // Re-reads the list instead of inserting single rows, so the note's tasks are not needed and
    // the order is that of the hub.
    runOnMain([](TransferListBaseController& screen) { screen.reloadTableViewDataSource(false); });
}

void IsTransferController::transferListRemoved(const Note& note) {
    // The tasks are taken out before the switch to the main thread, because the note is just a
    // reference here. The lambda then holds its own copy of the list, which keeps the tasks alive
    // until the rows are gone.
    const auto tasks = noteTasks(note, TMUploadindTasksRemoveKey, TMDownloadindTasksRemoveKey);
    runOnMain([tasks](TransferListBaseController& screen) {
        auto& self = static_cast<IsTransferController&>(screen);
        self.removeListedTasks(tasks, TableView::RowAnimation::Left);
        // Runs after the rows have been deleted, so what is set up on appearing is based on the
        // shortened list.
        self.viewWillAppear(false);
    });
}

void IsTransferController::transferTaskChanged(const Note& note) {
    runOnMain([task = noteTask(note)](TransferListBaseController& screen) {
        auto& self = static_cast<IsTransferController&>(screen);
        // The row is looked up on the main thread at the moment of painting, since it may have
        // moved or gone after the notification was sent.
        const auto path = task ? self.indexPathForTaskID(task.get()) : std::nullopt;
        if (!path) return;
        // Repaints the cell in place without a table reload, which matters for frequent progress
        // notes. A row that is not visible has no cell here; updateCell fills it when it is shown.
        if (const auto cell = self.visibleRowCell(*path)) self.updateCellWithTaskId(*cell, task);
    });
}

void IsTransferController::transferTaskFinished(const Note& note) {
    runOnMain([task = noteTask(note)](TransferListBaseController& screen) {
        // The task leaves this list because it now belongs to a finished one. The row goes without
        // animation, while a removal slides out to the left.
        if (task) static_cast<IsTransferController&>(screen).removeListedTasks({task}, TableView::RowAnimation::None);
    });
}

void IsTransferController::finishedListRemoved(const Note& note) {
    // Reads the keys for finished tasks, while transferListRemoved reads those for the running
    // queue from the same notifications. The finished pages register this one.
    const auto tasks = noteTasks(note, TMUploadDoneTasksRemoveKey, TMDownloadDoneTasksRemoveKey);
    runOnMain([tasks](TransferListBaseController& screen) {
        static_cast<IsTransferController&>(screen).removeListedTasks(tasks, TableView::RowAnimation::Left);
    });
}

void IsTransferController::finishedListFinished(const Note&) {
    // A finished page gains a row by reading the hub's list again.
    runOnMain([](TransferListBaseController& screen) { screen.reloadTableViewDataSource(false); });
}

// --- Pause all / start all

BaseFileController::BarItemPtr IsTransferController::createDoubleRightItem() {
    // An empty queue has nothing to pause or start, so there is no button.
    if (TransferListManager::instance().transferList().empty()) return nullptr;
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 60, 30));
    // The title names what a press will do, not the present state.
    rightButton->setTitle(bTaskState ? "全部开始" : "全部暂停");
    rightButton->titleLabel()->setFont(platform::Font::system(14));
    rightButton->setTintColor(Color::white());
    // The page owns the button and the button owns this action, so a shared pointer in the capture
    // would keep both alive for good.
    const std::weak_ptr<IsTransferController> weak = std::static_pointer_cast<IsTransferController>(shared_from_this());
    rightButton->addAction("clickAction", platform::ui::ControlEvents::TouchUpInside,
                           [weak](platform::ui::Control&, const platform::ui::Event*) {
                               if (const auto self = weak.lock()) self->clickAction();
                           });
    return std::make_shared<platform::ui::BarButtonItem>(rightButton);
}

void IsTransferController::clickAction() {
    auto& hub = TransferListManager::instance();
    // The flag records the last press and is not derived from the tasks. It is switched before
    // viewWillAppear, so that a button created from there already carries the opposite title.
    if (bTaskState) {
        hub.resumeAll();
        bTaskState = false;
    } else {
        hub.pauseAll();
        bTaskState = true;
    }
    viewWillAppear(false);
}

// --- Opening finished rows

void IsTransferController::openFinishedRow(const IndexPath& indexPath) {
    // Opens the row's task together with the listed tasks of the same kind, in list order. A row
    // without a task does nothing, and uploads and downloads take different preview calls because
    // their records differ.
    const auto task = taskIDAtIndexPath(indexPath);
    if (!task) return;
    auto& facade = FileSystemManager::instance();
    if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) {
        std::vector<std::shared_ptr<UploadObject>> uploads;
        for (const auto& listed : taskIdList)
            if (auto item = std::dynamic_pointer_cast<UploadObject>(listed)) uploads.push_back(std::move(item));
        MediaOpenManager::openPreviewWithUpload(upload, uploads, navigationController(), currentFolderId,
                                                currentSFolderId, currentSFolderId,
                                                facade.getIconByName(upload->fileName()));
        return;
    }
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) {
        std::vector<std::shared_ptr<CARespFile>> files;
        for (const auto& listed : taskIdList)
            if (auto item = std::dynamic_pointer_cast<DownloadObject>(listed)) files.push_back(std::move(item));
        MediaOpenManager::openPreviewWithIndexPath(download, files, navigationController(), currentFolderId,
                                                   currentSFolderId, currentSFolderId,
                                                   facade.getIconWithFile(*download, currentSFolderId));
    }
}

// --- Finished uploads

TransferTaskList FinishedUploadListController::currentQueueList() const {
    // Copied one by one, because the hub's list holds upload pointers and the page works with base
    // task pointers.
    TransferTaskList list;
    for (const auto& task : TransferListManager::instance().finishedUploadList()) list.push_back(task);
    return list;
}

void FinishedUploadListController::viewWillAppear(bool animated) {
    callSuper(typeid(IsTransferController), "viewWillAppear", [&](bool a) { IsTransferController::viewWillAppear(a); }, animated);
    // Done on each appearance as well as on loading, after the base has run, so a header that was
    // put back in the meantime goes too.
    if (refreshHeaderView) {
        refreshHeaderView->removeFromSuperview();
        refreshHeaderView.reset();
    }
}

void FinishedUploadListController::updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task) {
    IsTransferController::updateCellWithTaskId(cell, task);
    // The shared filling comes first and also writes the bar; a finished task has no progress to
    // show, so it is hidden afterwards.
    if (const auto row = dynamic_cast<UploadListCell*>(&cell)) row->transProgressView->setHidden(true);
}

void FinishedUploadListController::updateImageForCellWithUploadObject(ShareFileCell& cell,
                                                                      const std::shared_ptr<UploadObject>& task) {
    const auto url = task->fileURL();
    // The colon is part of the comparison, so a longer scheme that merely begins with the same
    // letters does not match. Uploads without a URL or from another source, and cells without an
    // icon view, leave before any picture is set.
    if (!url || !url->starts_with(std::string(RemoteImageView::kAssetsLibraryScheme) + ":") || !cell.iconView) return;
    // The asset's picture, the task's thumbnail until it is loaded.
    cell.iconView->setImage(task->getThumbnail());
    cell.iconView->loadImageFromURLShowLoading(*url, false);
}

void FinishedUploadListController::cancelLoad() {
    // Same flow as for the running queue but on the finished list, and again the selection is read
    // before the state changes.
    TransferListManager::instance().removeFinishedUploadList(getSelectFiles());
    setFbState(0);
}

// Does not call the base version, so notes about progress, state and insertions do not reach this
// page. A finish, which takes a row off the running list, adds one here.
void FinishedUploadListController::addDefaultCenter() {
    observeAs<IsTransferController>(TMUploadListRemovedNotification, &IsTransferController::finishedListRemoved);
    observeAs<IsTransferController>(TMUploadFinishNotification, &IsTransferController::finishedListFinished);
}

// --- Finished downloads

std::shared_ptr<FinishedDownloadListController> FinishedDownloadListController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<FinishedDownloadListController>(folderId, systemFolderId);
}

TransferTaskList FinishedDownloadListController::currentQueueList() const {
    TransferTaskList list;
    for (const auto& task : TransferListManager::instance().finishedDownloadList()) list.push_back(task);
    return list;
}

void FinishedDownloadListController::updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task) {
    IsTransferController::updateCellWithTaskId(cell, task);
    // As with the finished uploads, hidden after the shared filling.
    if (const auto row = dynamic_cast<UploadListCell*>(&cell)) row->transProgressView->setHidden(true);
}

void FinishedDownloadListController::cancelLoad() {
    TransferListManager::instance().removeFinishedDownloadList(getSelectFiles());
    setFbState(0);
}

// The download counterpart: the handlers are shared with the upload page, and the notification
// names decide which list each page follows.
void FinishedDownloadListController::addDefaultCenter() {
    observeAs<IsTransferController>(TMDownloadListRemovedNotification, &IsTransferController::finishedListRemoved);
    observeAs<IsTransferController>(TMDownloadFinishNotification, &IsTransferController::finishedListFinished);
}
