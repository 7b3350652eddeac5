/*
 * Shows a transfer queue as a table and passes the user's start, pause and delete commands to that
 * queue. UploadListController does this for uploads; DonwLoadListController swaps in its own
 * queue, row filling and notifications and inherits the rest. The rows come from taskIdList, a
 * copy of the queue's list that reloadDataSource takes. Row 0 is a hidden spacer, so the task at
 * index i sits in row i + 1. Commands go out through calMethod, and their results come back as
 * notifications that end in processStateChange or processProgress. A reload drops the selection,
 * because the selection is kept as row positions.
 */
#include "transfer/screens/UploadListController.h"

#include <algorithm>
#include <cmath>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/UploadListCell.h"

CV_REGISTER_CLASS(UploadListController, "UploadListController", "TransferListBaseController");
CV_REGISTER_CLASS(DonwLoadListController, "DonwLoadListController", "UploadListController");

using platform::Color;
using platform::Rect;
using platform::ui::TableView;

namespace {

constexpr unsigned kUploadListFlexibleLeftRight = 1 | 4;

// Gives null both for a null task and for a task of another kind, so callers test the result
// instead of asking for the kind first.
std::shared_ptr<UploadObject> uploadListAsUpload(const std::shared_ptr<TransferBaseTask>& task) {
    return std::dynamic_pointer_cast<UploadObject>(task);
}

std::shared_ptr<DownloadObject> uploadListAsDownload(const std::shared_ptr<TransferBaseTask>& task) {
    return std::dynamic_pointer_cast<DownloadObject>(task);
}

// Brings both task kinds to one plain number for the selection rules. A null task or another kind
// gives -1, which matches none of the states those rules test for and has no entry in the state
// tables.
int uploadListTaskState(const std::shared_ptr<TransferBaseTask>& task) {
    if (const auto upload = uploadListAsUpload(task)) return upload->state();
    if (const auto download = uploadListAsDownload(task)) return static_cast<int>(download->state());
    return -1;
}

}  // namespace

// An empty result means the task has no error, and then the state alone decides the row's text and
// icon. Zero is not used for that, so a code of 0 would still count as a code.
std::optional<std::int64_t> UploadListController::downloadErrorCode(const DownloadObject& task) {
    if (const auto error = task.curError()) return error->code;
    return std::nullopt;
}

UploadListController::UploadListController() = default;

UploadListController::UploadListController(std::int64_t folderId, std::int64_t systemFolderId)
    : TransferListBaseController(folderId, systemFolderId) {}

UploadListController::~UploadListController() = default;

// --- State texts and icons

std::optional<std::string> UploadListController::stateTableEntry(const StateTable& table, int state) {
    // The range is tested before the cast to size_t, since -1 would otherwise turn into a huge
    // index. A null entry counts as missing as well, so callers get an empty optional instead of a
    // string built from a null pointer.
    if (state < 0 || state >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(state)])
        return std::nullopt;
    return table[static_cast<std::size_t>(state)];
}

// These two codes outrank the task's state in the download texts and icons. A task without a code
// is never refused.
bool UploadListController::isRefusedContent(const std::optional<std::int64_t>& code) {
    return code && (*code == 6113 || *code == 6109);
}

std::optional<std::string> UploadListController::stateTextForUploadState(int state) {
    // The position in the table is the state number, so entries can't be reordered or left out.
    // Entry 5 is null because processStateChange treats state 5 as a removal and never redraws the
    // row for it.
    static constexpr StateTable kTexts{"未知状态", "上传完成", "正在上传", "等待", "暂停", nullptr, "找不到原文件", "上传出错"};
    return stateTableEntry(kTexts, state);
}

std::optional<std::string> UploadListController::stateImageForUploadState(int state) {
    static constexpr StateTable kIcons{"transportM_error", "transportM_done", "transportM_upload", "transportM_wait",
                                       "transportM_pause", nullptr,          "transportM_error",  "transportM_error"};
    return stateTableEntry(kIcons, state);
}

std::optional<std::string> UploadListController::stateTextForDownloadState(int state,
                                                                           const std::optional<std::int64_t>& code) {
    // The error code is looked at before the state: a task in state 6 with code 6113 shows the
    // refusal text, not the entry at index 6. stateImageForDownloadState makes the same test
    // first, which keeps text and icon in step.
    if (isRefusedContent(code)) return "内容违规，无法下载";
    static constexpr StateTable kTexts{"未知状态", "下载完成", "正在下载", "等待", "暂停", "被移除", "下载出错", "空间不足"};
    return stateTableEntry(kTexts, state);
}

std::optional<std::string> UploadListController::stateImageForDownloadState(int state,
                                                                            const std::optional<std::int64_t>& code) {
    if (isRefusedContent(code)) return "transportM_error";
    static constexpr StateTable kIcons{"transportM_error", "transportM_done", "transportM_download", "transportM_wait",
                                       "transportM_pause", "transportM_error", "transportM_error",  "transportM_error"};
    return stateTableEntry(kIcons, state);
}

// --- Life cycle

void UploadListController::viewDidLoad() {
    // Both lists are emptied before the base class sets itself up, so nothing that set-up may put
    // into them is lost.
    taskIdList.clear();
    removeTaskIDs.clear();
    callSuper(typeid(TransferListBaseController), "viewDidLoad", [&] { TransferListBaseController::viewDidLoad(); });
    isDeleteItem = false;
    // shared_from_this needs the controller to be owned by a shared_ptr already when its view
    // loads.
    const auto self = std::static_pointer_cast<UploadListController>(shared_from_this());
    myTableView->setDataSource(self);
    myTableView->setDelegate(self);
    myToolbar->setItems({});
    myToolbar->setHidden(true);
    const auto& tip = foldTipLabel();
    tip->setText("无任务");
    tip->setTextColor(Color::rgb(158, 158, 158));
    tip->setFont(platform::Font::system(18));
    tip->setAutoresizingMask(kUploadListFlexibleLeftRight);
}

void UploadListController::viewWillAppear(bool animated) {
    callSuper(typeid(TransferListBaseController), "viewWillAppear", [&](bool a) { TransferListBaseController::viewWillAppear(a); }, animated);
    // The refresh header is both taken out of the view and released, so a later appearance finds
    // an empty pointer and does nothing unless a header has been made again.
    if (refreshHeaderView) {
        refreshHeaderView->removeFromSuperview();
        refreshHeaderView.reset();
    }
}

void UploadListController::viewWillDisappear(bool animated) {
    callSuper(typeid(TransferListBaseController), "viewWillDisappear", [&](bool a) { TransferListBaseController::viewWillDisappear(a); }, animated);
    if (progressInd()->isAnimating()) progressInd()->stopAnimating();
}

// Height of the hidden row 0. Even where it is 0, on tablets before 7.0, the row still exists, so
// the shift of one between rows and tasks holds on every device.
double UploadListController::getFirstCellHeight() {
    const bool seven = platform::Device::systemVersionAtLeast("7.0");
    if (platform::Device::isTablet()) return seven ? 44 : 0;
    return seven ? 88 : 68;
}

// --- Row model

UploadListController::TaskPtr UploadListController::getLegalFileWithIndex(std::int64_t index) const {
    // Takes an index into taskIdList, not a table row. Callers holding a row must take off one
    // first, as taskIDAtIndexPath does.
    if (index < 0 || index >= static_cast<std::int64_t>(taskIdList.size())) return nullptr;
    return taskIdList[static_cast<std::size_t>(index)];
}

// Row 1 gives index 0. Row 0 gives -1 and therefore null, so callers can pass the spacer row
// without a test of their own.
UploadListController::TaskPtr UploadListController::taskIDAtIndexPath(const IndexPath& indexPath) const {
    return getLegalFileWithIndex(indexPath.row - 1);
}

// The reverse of taskIDAtIndexPath: the task at index 2 is found in row 3. The answer holds only
// until taskIdList changes.
std::optional<platform::ui::IndexPath> UploadListController::indexPathForTaskID(const TransferBaseTask* task) const {
    for (std::size_t i = 0; i < taskIdList.size(); ++i)
        if (taskIdList[i].get() == task) return IndexPath::forRow(static_cast<std::int64_t>(i) + 1, 0);
    return std::nullopt;
}

// Finds the task whose address a notification carries. The cast to const void* yields the start of
// the complete object, which can differ from the TransferBaseTask pointer when a task has several
// base classes. The address passed in is compared and never dereferenced, so a task that has left
// the list simply isn't found.
UploadListController::TaskPtr UploadListController::listedTask(const void* task) const {
    for (const auto& listed : taskIdList) {
        const void* address = dynamic_cast<const void*>(listed.get());
        if (address == task) return listed;
    }
    return nullptr;
}

// Paths that no longer lead to a task are skipped, so the result can be shorter than
// selectedIndexPaths.
TransferTaskList UploadListController::getSelectFiles() const {
    TransferTaskList tasks;
    for (const auto& path : selectedIndexPaths)
        if (auto task = taskIDAtIndexPath(path)) tasks.push_back(std::move(task));
    return tasks;
}

// --- Table

std::int64_t UploadListController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    // The extra one is the spacer, so an empty list still has one row.
    return static_cast<std::int64_t>(taskIdList.size()) + 1;
}

std::shared_ptr<platform::ui::TableViewCell> UploadListController::tableViewCellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    // One string serves as reuse identifier and as nib name, so the two have to stay equal.
    const std::string identifier = cellIdentifierAndNibName();
    auto cell = tableView.dequeueReusableCell(identifier);
    if (!cell) cell = platform::ui::Nib::instantiate<platform::ui::TableViewCell>(identifier, shared_from_this());
    // The spacer shares its identifier with the task rows, so a cell hidden here can come back as
    // a task row. That is why the other branch has to show it again.
    if (indexPath.row == 0) {
        cell->contentView()->setBackgroundColor(Color::clear());
        cell->setBackgroundColor(Color::clear());
        cell->setHidden(true);
    } else {
        cell->setHidden(false);
        if (const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell)) {
            updateCellHigh(*row, indexPath);
            updateCell(row, indexPath);
        }
    }
    // While a reload runs, the cells handed out are counted, and once they reach the number of
    // visible rows the reload is closed. With 7 visible rows the seventh cell posts the closing
    // step; an eighth posts nothing, because doneScheduled_ is already set. The step is posted
    // because the table is still collecting cells here, and the weak pointer keeps a waiting post
    // from holding the screen alive.
    if (reloading) {
        ++reloadCount;
        if (!doneScheduled_ && reloadCount >= static_cast<std::int64_t>(tableView.indexPathsForVisibleRows().size())) {
            doneScheduled_ = true;
            const std::weak_ptr<UploadListController> weak =
                std::static_pointer_cast<UploadListController>(shared_from_this());
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) {
                    self->doneScheduled_ = false;
                    self->doneLoadingTableViewData(self->taskIdList.size());
                }
            });
        }
    }
    return cell;
}

std::optional<double> UploadListController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row == 0) return getFirstCellHeight();
    // A name that fits the base height leaves the row at 60, and a taller one adds its surplus.
    return 60 + getCurrentChangeHigh(indexPath);
}

void UploadListController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::string UploadListController::GetFileName(const TaskPtr& task) const {
    if (const auto upload = uploadListAsUpload(task)) return upload->fileName();
    return {};
}

// Gives the extra height a long name needs, measured for at most three lines. On a phone a
// measured height of 31.2 gives floor(31.2 - 15) = 16, so the row becomes 76 high; a measured
// height of 15 or less adds nothing.
double UploadListController::getCurrentChangeHigh(const IndexPath& indexPath) {
    const auto task = taskIDAtIndexPath(indexPath);
    if (!task) return 0;
    const bool tablet = platform::Device::isTablet();
    // The height is asked for by index path, without a cell at hand, so font and width are fixed
    // here, while updateCellHigh reads them from the label. A change to the label's font or width
    // in the layout has to be repeated here, or row height and label height drift apart.
    const auto font = tablet ? platform::Font::system(12) : platform::Font::named("Helvetica", 13);
    const double width = tablet ? 180 : 175;
    const double height = sizeForIOS7WithFont(GetFileName(task), font, {width, font.lineHeight() * 3}).height;
    const double base = tablet ? 16 : 15;
    return height > base ? std::floor(height - base) : 0;
}

// Fits the name label to the same text that getCurrentChangeHigh measures, also for three lines at
// most. Truncating in the middle keeps the end of a long name, and with it the extension, in view.
void UploadListController::updateCellHigh(ShareFileCell& cell, const IndexPath& indexPath) {
    const auto task = taskIDAtIndexPath(indexPath);
    if (!task || !cell.nameLabel) return;
    const auto font = cell.nameLabel->font();
    Rect frame = cell.nameLabel->frame();
    const double height =
        sizeForIOS7WithFont(GetFileName(task), font, {frame.size.width, font.lineHeight() * 3}).height;
    cell.nameLabel->setNumberOfLines(3);
    cell.nameLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    // The top is set back to the stored value each time, so a reused cell doesn't carry over the
    // position from its last row.
    frame.origin.y = cell.oriNameLabelTop;
    frame.size.height = height;
    cell.nameLabel->setFrame(frame);
}

// Uses the row's labels and views without null tests, so the layout must provide all of them.
// updateCell calls it only for cells that really are UploadListCell.
void UploadListController::fillUploadRow(UploadListCell& cell, const UploadObject& task) {
    const int state = task.state();
    cell.selectButton->setHidden(false);
    cell.iconView->setImage(task.getThumbnail());
    cell.nameLabel->setText(task.fileName());
    cell.stateLabel->setText(stateTextForUploadState(state).value_or(""));
    const auto image = stateImageForUploadState(state);
    // A state without an icon sets an empty image; skipping the call would leave the icon of the
    // task this cell showed before.
    cell.stateImg->setImage(image ? platform::Image::named(*image) : platform::Image{});
    // getUploadProgress isn't const, hence the cast on a task that is otherwise only read.
    cell.transProgressView->setProgress(const_cast<UploadObject&>(task).getUploadProgress());
    // A finished task gets a full bar that is then hidden, whatever progress it last reported. The
    // bar comes back in processProgress.
    if (state == UploadObject::Finished) {
        cell.stateLabel->setTextColor(finishedStateColor());
        cell.transProgressView->setProgress(1);
        cell.transProgressView->setHidden(true);
    } else {
        cell.stateLabel->setTextColor(activeStateColor());
    }
    cell.fileSizeLabel->setText(BaseFileController::formatFileSize(task.fileSize()).value_or(""));
}

// Cells of another type are left alone. The selection marks are set even when no upload is found,
// so a reused cell doesn't keep the marks of its former row.
void UploadListController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) {
    const auto row = std::dynamic_pointer_cast<UploadListCell>(cell);
    if (!row) return;
    if (const auto upload = uploadListAsUpload(taskIDAtIndexPath(indexPath))) {
        fillUploadRow(*row, *upload);
        wireSelectButton(*row);
    }
    if (row->selectButton) row->selectButton->setSelected(isRowSelected(indexPath));
    row->setCustomSelected(isRowSelected(indexPath));
}

// --- Loading

TransferTaskList UploadListController::currentQueueList() const {
    // Copying one by one turns the upload pointers into base pointers. The copies share ownership,
    // so a listed task lives on after the queue drops it, until this screen removes its row.
    TransferTaskList list;
    for (const auto& task : TransferListManager::instance().uploadManager()->GetUploadTaskList()) list.push_back(task);
    return list;
}

// The selection has to go together with the old list: row 3 may stand for another task after the
// new copy is taken.
void UploadListController::reloadDataSource() {
    reloadCount = 0;
    taskIdList = currentQueueList();
    foldTipLabel()->setHidden(!taskIdList.empty());
    selectedIndexPaths.clear();
}

void UploadListController::reloadFolder(bool) {
    // The list is renewed before the table is told, since the table reads its row count and cells
    // from taskIdList.
    reloadDataSource();
    myTableView->reloadData();
}

// A call during a running reload is dropped, not queued. The reload is closed right here, without
// waiting for the cells to be counted.
void UploadListController::reloadTableViewDataSource(bool force) {
    if (reloading) return;
    reloading = true;
    if (fbState() != 0) setFbState(0);
    reloadFolder(force);
    doneLoadingTableViewData(taskIdList.size());
}

// Can run twice for one reload, once directly and once from the post made while cells are handed
// out, so what it does must bear repeating. The count passed in is not used.
void UploadListController::doneLoadingTableViewData(std::uint64_t) {
    endReloading();
    showEmptyTip();
    reloadCount = 0;
}

void UploadListController::showEmptyTip() { foldTipLabel()->setHidden(!taskIdList.empty()); }

// Touches visible rows only; the others get their marks from updateCell when they scroll into
// view.
void UploadListController::markSelectedCells() {
    for (const auto& path : myTableView->indexPathsForVisibleRows()) {
        const auto cell = visibleRowCell(path);
        if (!cell) continue;
        cell->setCustomSelected(isRowSelected(path));
        if (cell->selectButton) cell->selectButton->setSelected(isRowSelected(path));
    }
}

// --- Option bar

BaseFileController::BarItems UploadListController::optionToolbarItems() {
    return {optionItem("toolbar_trans_start", kTagStart), optionItem("toolbar_trans_pause", kTagPause),
            optionItem("toolbar_selectall", kTagSelectAll), optionItem("toolbar_cancel", kTagCancel),
            optionItem("toolbar_trans_del", kTagDeleteTasks)};
}

// One finished task in the selection rules out both start and pause. An empty selection passes
// here and is dealt with in canExecuteTaskState.
bool UploadListController::canExecuteTask(const TransferTaskList& tasks) const {
    return std::none_of(tasks.begin(), tasks.end(), [](const TaskPtr& task) { return uploadListTaskState(task) == 1; });
}

// The first selected task decides for the whole selection. State 4 or 7 offers start, state 2
// offers pause, and a waiting task in state 3 offers neither.
UploadListController::StartPause UploadListController::canExecuteTaskState(const TransferTaskList& tasks) const {
    if (tasks.empty()) return {};
    const int state = uploadListTaskState(tasks.front());
    return {state == 4 || state == 7, state == 2};
}

// Collects the tags of the buttons to offer; delete is always among them. With five listed tasks
// and two paused ones selected, the tags are start, select all and delete. With all five selected
// and one of them finished, only cancel and delete remain.
void UploadListController::setBarItemEnable() {
    const auto selected = getSelectFiles();
    std::vector<std::int64_t> tags;
    if (canExecuteTask(selected)) {
        const auto decision = canExecuteTaskState(selected);
        if (decision.start) tags.push_back(kTagStart);
        if (decision.pause) tags.push_back(kTagPause);
    }
    const auto count = static_cast<std::int64_t>(selected.size());
    const std::int64_t listed = getDataArrayCount();
    if (count > 0 && count < listed) tags.push_back(kTagSelectAll);
    if (count == listed) tags.push_back(kTagCancel);
    tags.push_back(kTagDeleteTasks);
    addOptionItems(tags);
}

// For start and pause, the command goes to the queue first and the row is changed afterwards. The
// UploadObject states serve the download list too, because the waiting and paused entries sit at
// the same indexes in both sets of tables.
void UploadListController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    switch (tag) {
    case kTagStart:
        calMethod(Method::Resume);
        changeImageState(UploadObject::Waiting);
        break;
    case kTagPause:
        calMethod(Method::Pause);
        changeImageState(UploadObject::Paused);
        break;
    case kTagDeleteTasks:
        showCancelAlert();
        break;
    default:
        TransferListBaseController::toolbarItemClicked(tag, event);
        break;
    }
}

// Walks the selection from back to front, so selected rows 2 and 4 send the tasks at index 3 and
// then index 1. Paths that lead to no upload are left out, and the list sent may be empty.
void UploadListController::calMethod(Method method) {
    UploadObjectList tasks;
    for (auto it = selectedIndexPaths.rbegin(); it != selectedIndexPaths.rend(); ++it)
        if (auto upload = uploadListAsUpload(taskIDAtIndexPath(*it))) tasks.push_back(std::move(upload));
    const auto& queue = TransferListManager::instance().uploadManager();
    switch (method) {
    case Method::Resume: queue->ResumeUploads(tasks); break;
    case Method::Pause: queue->PauseUploads(tasks); break;
    case Method::Remove: queue->RemoveUploads(tasks); break;
    }
}

void UploadListController::changeImageState(int state) {
    // The row shows the state the command puts the task in, icon and text alike, until the queue
    // reports it.
    if (selectedIndexPaths.size() == 1 && taskIDAtIndexPath(selectedIndexPaths.front())) {
        // Only a single selected row is changed ahead of the queue. Its cell is null when it is
        // off screen, and then updateCell fills the row on its return.
        const auto cell = std::dynamic_pointer_cast<UploadListCell>(visibleRowCell(selectedIndexPaths.front()));
        const auto download = uploadListAsDownload(taskIDAtIndexPath(selectedIndexPaths.front()));
        const auto code = download ? downloadErrorCode(*download) : std::nullopt;
        const auto image = download ? stateImageForDownloadState(state, code) : stateImageForUploadState(state);
        const auto text = download ? stateTextForDownloadState(state, code) : stateTextForUploadState(state);
        if (cell && cell->stateImg && image) cell->stateImg->setImage(platform::Image::named(*image));
        if (cell && cell->stateLabel && text) cell->stateLabel->setText(*text);
    }
    setFbState(0);
}

// --- Deleting

void UploadListController::showCancelAlert() {
    if (selectedIndexPaths.empty()) return;
    auto alert = std::make_shared<platform::ui::AlertView>(
        "提示", "是否删除所选任务？", std::static_pointer_cast<UploadListController>(shared_from_this()), "否",
        std::vector<std::string>{"是"});
    alert->setTag(kCancelAlertTag);
    alert->show();
}

void UploadListController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    if (alert.tag() != kCancelAlertTag || buttonIndex != 1) return;
    // removeSelectedRows compares this list's size with the selection, so leftovers from an
    // earlier deletion would spoil the count.
    removeTaskIDs.clear();
    cancelLoad();
}

void UploadListController::cancelLoad() { calMethod(Method::Remove); }

// Deletes the rows in one go, once the queue has reported every selected task as removed. With
// three selected tasks, calls that find one or two reports only refresh the empty tip. The call
// that finds three deletes the rows, and later calls see an empty selection.
void UploadListController::removeSelectedRows() {
    if (!selectedIndexPaths.empty() && removeTaskIDs.size() == selectedIndexPaths.size()) {
        // The removed tasks leave the listed ones themselves: the queue's list may not have caught
        // up yet, and the table's deletion must match the rows it takes away.
        std::vector<IndexPath> rows;
        // The rows are looked up before the tasks are erased, since the lookup works by position
        // in taskIdList.
        for (const auto& task : removeTaskIDs)
            if (const auto path = indexPathForTaskID(task.get())) rows.push_back(*path);
        std::erase_if(taskIdList, [&](const TaskPtr& task) {
            return std::find(removeTaskIDs.begin(), removeTaskIDs.end(), task) != removeTaskIDs.end();
        });
        // All bookkeeping is settled before deleteRows, because the table asks for the new row
        // count during that call and it must already be smaller by the deleted rows.
        removeTaskIDs.clear();
        reloadCount = 0;
        selectedIndexPaths.clear();
        myTableView->deleteRows(rows, TableView::RowAnimation::Left);
        setFbState(0);
    }
    showEmptyTip();
}

// --- Notifications

void UploadListController::addDefaultCenter() {
    observeAs<UploadListController>(UMUploadStateChangedNotification, &UploadListController::UploadStateChangedNotification);
    observeAs<UploadListController>(UMUploadCountChangedNotification, &UploadListController::UploadCountChangedNotification);
    observeAs<UploadListController>(UMUploadProgressChangedNotification,
                                    &UploadListController::UploadProgressChangedNotification);
    observeAs<UploadListController>(TMUploadListRemovedNotification, &UploadListController::uploadListRemovedNotification);
}

// Handles a state report in three ways: state 5 gathers removals, a count that differs from the
// queue's reloads the list, and otherwise just the one row is redrawn. Removal comes first and
// returns, because a reload would clear the selection that removeSelectedRows still has to compare
// against.
void UploadListController::processStateChange(const void* object, int state) {
    const auto task = listedTask(object);
    if (state == 5) {
        // A repeated report for the same task is not added twice, which would upset the size
        // comparison.
        if (task && std::find(removeTaskIDs.begin(), removeTaskIDs.end(), task) == removeTaskIDs.end())
            removeTaskIDs.push_back(task);
        const std::weak_ptr<UploadListController> weak =
            std::static_pointer_cast<UploadListController>(shared_from_this());
        // Posted, so that reports handled before the main loop gets round to it are gathered first
        // and the rows can leave together.
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->removeSelectedRows();
        });
        return;
    }
    if (getDataArrayCount() != queueCount()) {
        reloadTableViewDataSource(false);
        return;
    }
    if (!task) return;
    const auto path = indexPathForTaskID(task.get());
    // A row off screen has no cell and is skipped; it reads the task's current state when it is
    // next shown.
    if (path && myTableView->cellForRowAtIndexPath(*path)) updateCell(visibleRowCell(*path), *path);
}

// Moves just the bar of a visible row, without refilling the cell, as progress reports come often.
void UploadListController::processProgress(const void* object, double progress) {
    const auto task = listedTask(object);
    if (!task) return;
    const auto path = indexPathForTaskID(task.get());
    if (!path) return;
    const auto cell = std::dynamic_pointer_cast<UploadListCell>(visibleRowCell(*path));
    if (!cell || !cell->transProgressView) return;
    // The bar may still be hidden from a finished task shown in the same cell.
    cell->transProgressView->setHidden(false);
    cell->transProgressView->setProgress(static_cast<float>(progress));
}

namespace {

// Expects the key to be present in userInfo; there is no fallback value.
std::int64_t uploadListInt(const platform::Notification& note, const char* key) {
    return note.userInfo.at(key).toInt();
}

double uploadListReal(const platform::Notification& note, const char* key) {
    return note.userInfo.at(key).toDouble();
}

}  // namespace

void UploadListController::UploadStateChangedNotification(const Note& note) {
    // The state is read before the hand-over, so the main-thread step carries a number and a bare
    // address, not the notification itself.
    const int state = static_cast<int>(uploadListInt(note, UMUploadStateKey));
    runOnMain([object = note.object, state](TransferListBaseController& screen) {
        static_cast<UploadListController&>(screen).processStateChange(object, state);
    });
}

void UploadListController::UploadCountChangedNotification(const Note&) {
    runOnMain([](TransferListBaseController& screen) {
        auto& self = static_cast<UploadListController&>(screen);
        // Reloading only on a difference spares the selection: after removeSelectedRows has taken
        // its rows out, the counts can already agree.
        if (self.getDataArrayCount() != self.queueCount()) self.reloadTableViewDataSource(false);
    });
}

void UploadListController::UploadProgressChangedNotification(const Note& note) {
    const double progress = uploadListReal(note, UMUploadProgressKey);
    runOnMain([object = note.object, progress](TransferListBaseController& screen) {
        static_cast<UploadListController&>(screen).processProgress(object, progress);
    });
}

// Takes out tasks that were removed from the finished and the running group alike. Both sides of
// the comparison are TransferBaseTask pointers, so no cast to the complete object is needed, and
// the addresses serve for comparison only.
void UploadListController::uploadListRemovedNotification(const Note& note) {
    std::vector<const TransferBaseTask*> removed;
    // A key whose value isn't an array adds nothing, but both keys must be present.
    for (const char* key : {TMUploadDoneTasksRemoveKey, TMUploadindTasksRemoveKey})
        if (const auto* array = note.userInfo.at(key).asArray())
            for (const auto& value : *array)
                if (const auto task = value.template asObject<TransferBaseTask>()) removed.push_back(task.get());
    runOnMain([removed](TransferListBaseController& screen) {
        auto& self = static_cast<UploadListController&>(screen);
        std::erase_if(self.taskIdList, [&](const TaskPtr& task) {
            return std::find(removed.begin(), removed.end(), task.get()) != removed.end();
        });
        self.myTableView->reloadData();
        self.setFbState(0);
        self.showEmptyTip();
    });
}

// --- DonwLoadListController

void DonwLoadListController::viewDidLoad() {
    callSuper(typeid(UploadListController), "viewDidLoad", [&] { UploadListController::viewDidLoad(); });
    if (platform::Device::isTablet() && platform::Device::systemVersionAtLeast("7.0"))
        if (const auto nav = navigationController())
            nav->navigationBar()->setBackgroundColor(Color{1, 1, 1, 0.9});
}

TransferTaskList DonwLoadListController::currentQueueList() const {
    // Reads the favourite download queue. calMethod sends its commands to the same one, and the
    // two have to stay paired.
    TransferTaskList list;
    for (const auto& task : TransferListManager::instance().favoriteDownloadManager()->GetDownloadTaskList())
        list.push_back(task);
    return list;
}

std::string DonwLoadListController::GetFileName(const TaskPtr& task) const {
    if (const auto download = uploadListAsDownload(task)) return download->fileName;
    return {};
}

// Works with a plain ShareFileCell as well: the state label, state icon and thin bar are filled
// only when the cell is an UploadListCell. Those views are then used without null tests, unlike
// the ones from the base cell.
void DonwLoadListController::fillDownloadRow(ShareFileCell& cell, const std::shared_ptr<DownloadObject>& pointer) {
    const DownloadObject& task = *pointer;
    const int state = static_cast<int>(task.state());
    const auto code = downloadErrorCode(task);
    const auto row = dynamic_cast<UploadListCell*>(&cell);
    if (cell.selectButton) cell.selectButton->setHidden(false);
    if (cell.iconView)
        cell.iconView->setImage(
            platform::Image::named(FileSystemManager::instance().getIconWithFile(task, currentSFolderId)));
    if (cell.nameLabel) cell.nameLabel->setText(task.fileName);
    if (row) {
        row->stateLabel->setText(stateTextForDownloadState(state, code).value_or(""));
        const auto image = stateImageForDownloadState(state, code);
        row->stateImg->setImage(image ? platform::Image::named(*image) : platform::Image{});
        row->stateLabel->setTextColor(state == 1 ? finishedStateColor() : activeStateColor());
        // Only a finished task sets the thin bar here; for a running one it moves with the
        // progress notifications.
        if (state == 1) {
            row->transProgressView->setProgress(1);
            row->transProgressView->setHidden(true);
        }
    }
    if (cell.progressView) {
        cell.progressView->borderWidth = 2;
        cell.progressView->setProgress(DownloadManager::getDownloadProgress(pointer));
    }
    if (cell.fileSizeLabel) cell.fileSizeLabel->setText(BaseFileController::formatFileSize(task.fileSize).value_or(""));
}

void DonwLoadListController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) {
    if (!cell) return;
    if (const auto download = uploadListAsDownload(taskIDAtIndexPath(indexPath))) {
        fillDownloadRow(*cell, download);
        wireSelectButton(*cell);
    }
    if (cell->selectButton) cell->selectButton->setSelected(isRowSelected(indexPath));
    cell->setCustomSelected(isRowSelected(indexPath));
}

// Differs from the upload rule in state 6: a failed download can be started again, while an upload
// in that state has lost its source file.
UploadListController::StartPause DonwLoadListController::canExecuteTaskState(const TransferTaskList& tasks) const {
    if (tasks.empty()) return {};
    const int state = uploadListTaskState(tasks.front());
    return {state == 4 || state == 6 || state == 7, state == 2};
}

void DonwLoadListController::calMethod(Method method) {
    DownloadObjectList tasks;
    for (auto it = selectedIndexPaths.rbegin(); it != selectedIndexPaths.rend(); ++it)
        if (auto download = uploadListAsDownload(taskIDAtIndexPath(*it))) tasks.push_back(std::move(download));
    const auto& queue = TransferListManager::instance().favoriteDownloadManager();
    switch (method) {
    case Method::Resume: queue->ResumeDownloads(tasks); break;
    case Method::Pause: queue->PauseDownloads(tasks); break;
    case Method::Remove: queue->RemoveDownloads(tasks); break;
    }
}

// Tasks that aren't finished ignore the tap.
void DonwLoadListController::operateSelectIndexPath(const IndexPath& indexPath) {
    const auto download = uploadListAsDownload(taskIDAtIndexPath(indexPath));
    if (download && download->state() == DownloadObject::kStateFinished) openPreviewWithIndexPath(indexPath);
}

void DonwLoadListController::openPreviewWithIndexPath(const IndexPath& indexPath) {
    FileList files;
    for (const auto& task : taskIdList)
        if (auto download = uploadListAsDownload(task)) files.push_back(download);
    // The member is replaced before the tapped row is checked, so it changes even when no file
    // opens. It holds all listed downloads, finished or not.
    fileLists = files;
    const auto task = getLegalFileWithIndex(indexPath.row - 1);
    const auto file = uploadListAsDownload(task);
    if (!file) return;
    auto& facade = FileSystemManager::instance();
    if (facade.getFileMediaType(*file) == 2) {
        // The player gets just the files of media type 2 from the list, so moving between tracks
        // stays within that type. Without a navigation controller or a player nothing opens.
        auto player = MediaOpenManager::makeMusicScreen({MediaOpenManager::MusicScreenKind::Player, currentFolderId,
                                                         currentSFolderId, file, facade.filterFileList(files, 2)});
        if (const auto nav = navigationController(); nav && player) nav->pushViewController(player, true);
        return;
    }
    // Other media open through the viewer dispatcher, as the finished download list does.
    MediaOpenManager::openPreviewWithIndexPath(file, files, navigationController(), currentFolderId, currentSFolderId,
                                               currentSFolderId, facade.getIconWithFile(*file, currentSFolderId));
}

// Registers the download events in place of the upload ones and doesn't call the inherited
// version, so upload reports never reach this screen.
void DonwLoadListController::addDefaultCenter() {
    observeAs<DonwLoadListController>(DMDownloadStateChangedNotification,
                                      &DonwLoadListController::downloadStateChangedNotification);
    observeAs<DonwLoadListController>(DMDownloadCountChangedNotification,
                                      &DonwLoadListController::DownloadCountChangedNotification);
    observeAs<DonwLoadListController>(DMDownloadProgressChangedNotification,
                                      &DonwLoadListController::downloadProgressChangedNotification);
}

void DonwLoadListController::downloadStateChangedNotification(const Note& note) {
    const int state = static_cast<int>(uploadListInt(note, DMDownloadStateKey));
    runOnMain([object = note.object, state](TransferListBaseController& screen) {
        static_cast<DonwLoadListController&>(screen).processStateChange(object, state);
    });
}

void DonwLoadListController::DownloadCountChangedNotification(const Note&) {
    runOnMain([](TransferListBaseController& screen) {
        auto& self = static_cast<DonwLoadListController&>(screen);
        if (self.getDataArrayCount() != self.queueCount()) self.reloadTableViewDataSource(false);
    });
}

void DonwLoadListController::downloadProgressChangedNotification(const Note& note) {
    const double progress = uploadListReal(note, DMDownloadProgressKey);
    runOnMain([object = note.object, progress](TransferListBaseController& screen) {
        static_cast<DonwLoadListController&>(screen).processProgress(object, progress);
    });
}
