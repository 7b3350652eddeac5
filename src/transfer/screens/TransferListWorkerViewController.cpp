/*
 * Keeps the transfer screen in step with the hub: it copies the hub's tasks into dataListSource,
 * has a TransferListWorker build sections from that copy, and redraws the table. Hub notifications
 * hop to the main run loop and end in a reread of the hub, a rebuild from the copy, or a plain
 * redraw of the table or one cell. During multi-select, state, finish and error notifications
 * redraw without rebuilding, so ticked index paths keep naming the same rows; leaving the mode
 * rereads the hub. The photo-backup rows have their own observers, set up in viewDidLoad. The
 * controller must be owned by a shared_ptr, because its delegates and weak captures come from
 * shared_from_this.
 */
#include "transfer/screens/TransferListWorkerViewController.h"

#include <algorithm>
#include <utility>

#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/MultiSelectScreenEvents.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/TransferBaseTask.h"
#include "transfer/engine/TransferPhotoBackupInterface.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferListPhotoBackupRows.h"

CV_REGISTER_CLASS(TransferListWorkerViewController, "TransferListWorkerViewController", "CloudListWorkerViewController");

using platform::Color;
using platform::Notification;

namespace {

// The codes of the multi-select bar's operations. getMutilSelectOperList offers them and
// onClickOper switches on them, so a new operation needs an entry in both.
constexpr std::uint64_t kListOperRemove = 101;
constexpr std::uint64_t kListOperPause = 102;
constexpr std::uint64_t kListOperStart = 103;

// Uploads and downloads have no common state accessor here, so the type is probed first. Null or
// any other object gives -1, which matches none of the states tested in this code.
std::int64_t transferListTaskState(const ObjectPtr& task) {
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) return download->state();
    if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) return upload->state();
    return -1;
}

// Turns list objects back into hub tasks. Objects that are no task are dropped, so the result can
// be shorter than the input, or empty.
TransferTaskList transferListTasksOf(const std::vector<ObjectPtr>& objects) {
    TransferTaskList tasks;
    for (const auto& object : objects)
        if (auto task = transferTaskOf(object)) tasks.push_back(std::move(task));
    return tasks;
}

}  // namespace

TransferListWorkerViewController::TransferListWorkerViewController() = default;

TransferListWorkerViewController::TransferListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId)
    : currentFolderId(folderId), currentSFolderId(systemFolderId) {}

// The backup observers stay registered while the screen is covered by another one, so they end
// with the controller. Their blocks hold it weakly and do nothing once it is gone.
TransferListWorkerViewController::~TransferListWorkerViewController() { removePhotoManualBackupNotifi(); }

// Hands the controller out already owned by a shared_ptr; viewDidLoad and the lazy getters call
// shared_from_this, which throws on an object without such an owner.
std::shared_ptr<TransferListWorkerViewController> TransferListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<TransferListWorkerViewController>(folderId, systemFolderId);
}

// --- Life cycle

void TransferListWorkerViewController::viewDidLoad() {
    // Set before the base viewDidLoad runs, so the base class already finds the data marked as
    // loaded.
    isDataLoaded = true;   // the list is the hub's, copied on every appearance
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    setTitle("传输管理");
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    if (const auto table = dataTableView()) {
        auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
        swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
        // Held weakly because the table owns the recognizer and the recognizer owns this block; a
        // strong reference would form a cycle and keep the controller alive.
        const std::weak_ptr<TransferListWorkerViewController> weak =
            std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
        swipe->addAction([weak](platform::ui::GestureRecognizer& gesture) {
            if (gesture.state() != platform::ui::GestureState::Recognized) return;
            const auto self = weak.lock();
            if (!self) return;
            // The screen can be a child of another controller without a navigation controller of
            // its own, so the parents are searched for the nearest one that has it. If none does,
            // the swipe has no effect.
            auto host = std::static_pointer_cast<platform::ui::ViewController>(self);
            while (host && !host->navigationController()) host = host->parentViewController();
            if (const auto nav = host ? host->navigationController() : nullptr) nav->popViewController(true);
        });
        table->addGestureRecognizer(swipe);
    }
    // Hidden until the first changeEmptyView, which viewWillAppear triggers through
    // reloadDataSource, so the tip is not shown before the tasks have been read.
    emptyTipView()->setHidden(true);
    addPhotoManualBackupNotifi();
}

// Each appearance rereads the hub, so changes made while the screen was away need no replay. The
// backup count is asked for last and arrives later through a callback, with its own redraw.
void TransferListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    hideWaitProgress();
    reloadDataSource();
    loadPhotoManualBackupCount();
}

void TransferListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, animated);
    // The selection view sits in the main window, not in this controller's view, so it would stay
    // on top of the next screen if the mode were not ended here.
    if (!isNormalState()) cancelMutilSelect();
}

// --- Data

TransferTaskList TransferListWorkerViewController::getTransferList() { return TransferListManager::instance().transferList(); }

// The strongest refresh: it discards the local copy and takes the hub's list again, in the hub's
// order. reloadData then builds rows from the copy, and changeEmptyView runs last because it
// counts the copy.
void TransferListWorkerViewController::reloadDataSource() {
    dataListSource.clear();
    for (const auto& task : getTransferList())
        if (auto object = transferObjectOf(task)) dataListSource.push_back(std::move(object));
    reloadData();
    changeEmptyView();
}

// Rebuilds the rows from dataListSource without asking the hub. The order matters: the worker
// makes the new list data first, the selection rule is then pointed at that data, and the table is
// redrawn last so that it reads both in their new form.
void TransferListWorkerViewController::reloadData() {
    if (const auto& worker = getListWorker()) {
        worker->updateSourceList(dataListSource);
        if (selectable) selectable->setListWorkerData(worker->currentListWokerData(), true);
    }
    CloudListWorkerViewController::reloadData();
}

// Ticked rows are remembered by index path. Rebuilding the sections could move other tasks under
// those paths, so while selecting only the table is redrawn from the sections it already has.
void TransferListWorkerViewController::redrawKeepingSelection() {
    if (isNormalState())
        reloadData();
    else
        CloudListWorkerViewController::reloadData();
}

// Backup work counts as content too: with no tasks, no automatic items and 3 manual items the sum
// is 3 and the tip stays hidden. The three counts must be up to date before the call.
void TransferListWorkerViewController::changeEmptyView() {
    auto count = static_cast<std::int64_t>(dataListSource.size()) + currentPhotoAutoBackupTaskCount +
                 currentPhotoManualBackupTaskCount;
    bool notEmpty = count > 0;
    // With a sum of zero the screen still counts as filled when automatic backup is enabled and
    // the last reported user state is 1, since the backup row then has something to say.
    if (!notEmpty && shouldHandlePhotoManualBackupEvent()) {
        const auto services = transfer_backup::photoBackup();
        notEmpty = services && services->enableAutoBackup() && autoBackupUserState == 1;
    }
    if (notEmpty) {
        emptyTipView()->setHidden(true);
        view()->setBackgroundColor(Color::rgb(248, 248, 248));
    } else {
        emptyTipView()->setHidden(false);
        view()->setBackgroundColor(Color::white());
    }
}

// The cheap path for progress notifications, which can come often: one cell is refreshed and no
// section is rebuilt. A task without a row, or a row without a cell at the moment, is skipped, as
// the row reads the task's values when it is next drawn.
void TransferListWorkerViewController::updateItemViewForTask(const ObjectPtr& task) {
    const auto& worker = getListWorker();
    const auto indexPath = worker ? worker->getIndexForTask(task) : std::nullopt;
    const auto table = dataTableView();
    if (!indexPath || !table) return;
    const auto cell = table->cellForRowAtIndexPath(*indexPath);
    if (!cell) return;
    // The wrapper redraws a multi-select container and hands any other cell to the list worker.
    if (multiSelectWorker)
        multiSelectWorker->updateItem(*indexPath, cell);
    else
        worker->updateItem(*indexPath, cell);
}

// --- Framework hooks

std::shared_ptr<ListWorker> TransferListWorkerViewController::CreateListWorker() {
    // The rule and the selection UI must exist before the wrapper, which takes the rule in its
    // constructor. The base class gets the wrapper as its list worker, while getListWorker keeps
    // returning the inner worker that knows about tasks.
    selectable = std::make_shared<TransferListSelectable>();
    selectable->setSelectUi(currentSelectUIController());
    multiSelectWorker = std::make_shared<MultiSelectBaseListWorker>(getListWorker(), selectable);
    multiSelectWorker->setSelectDelegate(std::dynamic_pointer_cast<MultiSelectListWorkerDelegate>(shared_from_this()));
    return multiSelectWorker;
}

std::shared_ptr<BaseListWorkerAdapter> TransferListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

// Made on first use and not in the constructor, because createTransferListWorker needs
// shared_from_this. The same worker then serves the table, the operations bar and the backup rows,
// so its state is shared by all three.
const std::shared_ptr<TransferListWorker>& TransferListWorkerViewController::getListWorker() {
    if (!listWorker_) listWorker_ = createTransferListWorker();
    return listWorker_;
}

std::shared_ptr<TransferListWorker> TransferListWorkerViewController::createTransferListWorker() {
    // The worker keeps its delegate as a weak pointer, so the controller can own the worker
    // without a cycle.
    return std::make_shared<TransferListWorker>(std::dynamic_pointer_cast<TransferListWorkerDelegate>(shared_from_this()),
                                                0, -1);
}

// Before CreateListWorker has run there is no selection rule, and that counts as the normal state.
bool TransferListWorkerViewController::isNormalState() { return !selectable || !selectable->isSelectedState(); }

std::shared_ptr<platform::ui::View> TransferListWorkerViewController::getSelectViewParent() { return Util::mainWindow(); }

// One selection UI is kept for the controller's life. CreateListWorker ties it to the selection
// rule, and starting or ending multi-select adds or removes the view of that same object.
std::shared_ptr<BaseSelectUIController> TransferListWorkerViewController::currentSelectUIController() {
    if (!selectUiCtrl) {
        selectUiCtrl = std::make_shared<BaseSelectUIController>();
        selectUiCtrl->setSelectUiDelegate(std::dynamic_pointer_cast<SelectUIDelegate>(shared_from_this()));
    }
    return selectUiCtrl;
}

// --- Tool button and menu

void TransferListWorkerViewController::createTopRightItems() {
    topToolBtn = BackgroundScaleButton::make({0, 0, 40, 40});
    const auto image = platform::Image::named("disk_switchover.png");
    topToolBtn->setImage(image);
    // The same picture is set for the disabled state, so the button does not change its look when
    // disabled.
    topToolBtn->setImage(image, platform::ui::ControlState::Disabled);
    topToolBtn->setScaleBackgroundImage(platform::Image::named("top_tool_btnbg.png"));
    topToolBtn->setAdjustsImageWhenHighlighted(false);
    topToolBtn->setTag(kToolButtonTag);
    topToolBtn->setAccessibilityLabel("工具");   // the tool menu's button
    // The button is kept by the controller and keeps this block, so the capture is weak to avoid a
    // cycle.
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    topToolBtn->addTarget(shared_from_this(), "toolbarItemClicked:withEvent:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control& sender, auto*) {
                              if (const auto self = weak.lock()) self->toolbarItemClicked(sender.tag());
                          });
    auto container = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 40, 40));
    container->addSubview(topToolBtn);
    auto item = std::make_shared<platform::ui::BarButtonItem>(container);
    item->setStyle(platform::ui::BarButtonItemStyle::Bordered);
    // The negative space moves the button 16 points towards the edge of the bar, against the
    // margin the bar puts there.
    currentTopRightItems = {platform::ui::BarButtonItem::fixedSpace(-16), item};
}

// The items are built once and then reused, so topToolBtn stays the same object between calls.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> TransferListWorkerViewController::getTopRightBarItems() {
    if (currentTopRightItems.empty()) createTopRightItems();
    return currentTopRightItems;
}

void TransferListWorkerViewController::toolbarItemClicked(std::int64_t tag) {
    if (tag == kToolButtonTag) showRightMaskView();
}

std::shared_ptr<TransferRightMaskViewController> TransferListWorkerViewController::rightMaskView() {
    if (!rightMaskView_) rightMaskView_ = TransferRightMaskViewController::initRightMaskView();
    return rightMaskView_;
}

// States 2 and 3 both count as transferring for the menu. A tap on a row is narrower:
// didSelectTransferingData pauses in state 2 and leaves state 3 alone.
bool TransferListWorkerViewController::checkHasTransferingTask() const {
    return std::any_of(dataListSource.begin(), dataListSource.end(), [](const ObjectPtr& task) {
        const auto state = transferListTaskState(task);
        return state == 2 || state == 3;
    });
}

// The tool button works as a toggle: a menu that is already on screen is dismissed and nothing
// else happens.
void TransferListWorkerViewController::showRightMaskView() {
    const auto menu = rightMaskView();
    menu->setDelegate(std::dynamic_pointer_cast<TransferRightMaskViewDelegate>(shared_from_this()));
    if (menu->view()->superview()) {
        menu->dismissWithAnimate(true);
        return;
    }
    // The menu object is reused, so its buttons are set again at each opening. With no tasks the
    // four actions are disabled, even if backup rows are shown, because those rows are not in
    // dataListSource.
    const bool hasTasks = !dataListSource.empty();
    for (const auto& button : {menu->pauseAllBtn, menu->startAllbtn, menu->chooseBtn, menu->clearAllbtn})
        if (button) button->setEnabled(hasTasks);
    menu->setTransfering(checkHasTransferingTask());
    menu->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeRight);
}

// The menu's codes: 1 pauses all tasks, 2 resumes all, 3 asks before clearing and 4 enters
// multi-select. Other values are ignored.
void TransferListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    switch (type) {
    case 1:
        TransferListManager::instance().pauseAll();
        break;
    case 2:
        TransferListManager::instance().resumeAll();
        break;
    case 3:
        showClearConfirm();
        break;
    case 4:
        startMutilSelect();
        break;
    default:
        break;
    }
}

// --- Multi-select

void TransferListWorkerViewController::startMutilSelect() {
    if (rightMaskView_) rightMaskView_->dismissWithAnimate(false);
    // An open operations row is an extra row under its task. It is closed first, so that the index
    // paths ticked later count task rows without it.
    if (const auto& worker = getListWorker(); worker && worker->lastSelIwData) worker->onCancelSingleSelect();
    selectable->setSelectedState(true);
    if (const auto parent = getSelectViewParent()) parent->addSubview(currentSelectUIController()->getSelectView());
    setRefreshViewHidden(true);
    CloudListWorkerViewController::reloadData();
}

// The selected state is cleared first, so that whatever runs afterwards sees the normal state. The
// closing reloadDataSource catches up with finished or moved tasks that were merely redrawn while
// selecting.
void TransferListWorkerViewController::cancelMutilSelect() {
    if (selectable) selectable->setSelectedState(false);
    setRefreshViewHidden(false);
    if (selectUiCtrl) selectUiCtrl->getSelectView()->removeFromSuperview();
    removeOperToolView();
    reloadDataSource();
}

std::shared_ptr<CloudFileOperControl> TransferListWorkerViewController::currentOperController() {
    if (!opCtrl) {
        opCtrl = std::make_shared<CloudFileOperControl>();
        opCtrl->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        // The list worker, not this controller, is the receiver of the bar's operations;
        // onClickOper is how the worker passes an operation code on to this screen.
        opCtrl->setOperDelegate(getListWorker());
    }
    return opCtrl;
}

std::vector<std::shared_ptr<FileOper>> TransferListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(kListOperPause), FileOper::FileOperWithType(kListOperStart),
            FileOper::FileOperWithType(kListOperRemove)};
}

// Can be called again while the bar is up: the operation list is set anew, then the early return
// leaves the frames alone.
void TransferListWorkerViewController::addOperToolView() {
    const auto control = currentOperController();
    control->setOperList(getMutilSelectOperList());
    const auto shown = opToolView.lock();
    if (shown && shown->superview()) return;
    const auto bar = control->getToolView();
    const auto bounds = view()->bounds();
    bar->setFrame({0, bounds.height() - kOperToolHeight, bounds.width(), kOperToolHeight});
    view()->addSubview(bar);
    // Kept as a weak reference and tested together with superview(), so a bar that was destroyed
    // or taken out of its view counts as not shown.
    opToolView = bar;
    if (const auto table = dataTableView()) {
        auto frame = table->frame();
        // The table ends where the bar begins, so the last rows are not covered. In a view 600
        // high, with a bar of 50 and a table starting at 40, the bar sits at 550 and the table
        // becomes 510 high.
        frame.size.height = bounds.height() - kOperToolHeight - frame.y();
        table->setFrame(frame);
    }
}

void TransferListWorkerViewController::removeOperToolView() {
    if (const auto bar = opToolView.lock()) bar->removeFromSuperview();
    opToolView.reset();
    // Gives the table back the space of the bar, down to the bottom of the view. The isViewLoaded
    // test comes before view() is read, so ending the mode does not touch a view that has not been
    // loaded.
    if (const auto table = dataTableView(); table && isViewLoaded()) {
        auto frame = table->frame();
        frame.size.height = view()->bounds().height() - frame.y();
        table->setFrame(frame);
    }
}

// The one place that decides which tasks an operation acts on: the ticked rows in multi-select
// mode, otherwise the task whose operations row is open. That task is held weakly, so the list is
// empty once it has been destroyed.
TransferTaskList TransferListWorkerViewController::getSelectFiles() {
    if (!isNormalState()) {
        std::vector<IndexPath> paths;
        for (const auto& entry : selectable->getSelectedIndexs()) paths.push_back(entry.indexPath());
        return transferListTasksOf(getListWorker()->getTasksFromIndexes(paths));
    }
    if (const auto task = singleSelectTask.lock()) return transferListTasksOf({task});
    return {};
}

// The tasks must be collected before cancelMutilSelect, because getSelectFiles looks at the mode
// and reads the ticked rows. startTask and removeTask keep the same order.
void TransferListWorkerViewController::pauseTask() {
    TransferListManager::instance().pauseList(getSelectFiles());
    if (!isNormalState()) cancelMutilSelect();
}

void TransferListWorkerViewController::startTask() {
    TransferListManager::instance().resumeList(getSelectFiles());
    if (!isNormalState()) cancelMutilSelect();
}

void TransferListWorkerViewController::removeTask() {
    TransferListManager::instance().removeTransferList(getSelectFiles());
    if (!isNormalState()) cancelMutilSelect();
}

// Serves both the multi-select bar and a single task's operations, since getSelectFiles sorts out
// the target. Pause and start act at once; remove asks first.
void TransferListWorkerViewController::onClickOper(std::uint64_t type) {
    switch (type) {
    case kListOperRemove:
        showRemoveConfirm();
        break;
    case kListOperPause:
        pauseTask();
        break;
    case kListOperStart:
        startTask();
        break;
    default:
        break;
    }
}

void TransferListWorkerViewController::showRemoveConfirm() {
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    // The tasks to delete are looked up when the sheet is answered, not when it opens, because
    // removeTask calls getSelectFiles. The weak capture lets the sheet outlive the screen without
    // effect.
    CloudActionSheet::showActionSheetWithNoteTitle("确认删除?", std::vector<std::string>{}, "删除", [weak](std::int64_t index) {
        const auto self = weak.lock();
        if (self && index == 0) self->removeTask();
    });
}

void TransferListWorkerViewController::showClearConfirm() {
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle("确认清空列表?", std::vector<std::string>{"确定"}, "",
                                                   [weak](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       // Index 0 is the confirming button, the first and
                                                       // sole entry of the list passed above; any other
                                                       // index leaves the list as it is.
                                                       if (self && index == 0) self->clearAllFinishedTask();
                                                   });
}

// --- Worker answers

void TransferListWorkerViewController::didSingleSelectFile(const ObjectPtr& task, const std::optional<IndexPath>& indexPath) {
    singleSelectTask = task;
    singleSelectIndex = indexPath;
    CloudListWorkerViewController::reloadData();
    // The operations row lies directly under its task: for a task in row 4 the table scrolls to
    // row 5 of the same section. Without an index path there is no row to scroll to.
    if (indexPath)
        scrollToRowAtIndexPath(IndexPath::forRow(indexPath->row + 1, indexPath->section),
                               platform::ui::TableView::ScrollPosition::None, true);
}

// Forgetting the task matters as much as the redraw: a later operation in the normal state would
// otherwise still act on it.
void TransferListWorkerViewController::didCancelSingleSelect() {
    singleSelectTask.reset();
    singleSelectIndex.reset();
    CloudListWorkerViewController::reloadData();
}

// A tap toggles a task: state 2 is paused and state 4 resumed, while other states ignore the tap.
// The row is not redrawn here; that follows from the hub's state notification.
void TransferListWorkerViewController::didSelectTransferingData(const std::shared_ptr<TransferListItemWorkerData>& data,
                                                                const IndexPath&) {
    const auto task = data ? transferTaskOf(data->transferTask) : nullptr;
    if (!task) return;
    const auto state = transferListTaskState(data->transferTask);
    if (state == 2)
        TransferListManager::instance().pauseList({task});
    else if (state == 4)
        TransferListManager::instance().resumeList({task});
}

void TransferListWorkerViewController::didClickAutoBackupIcon(const std::shared_ptr<platform::ui::Button>&) {
    const auto services = transfer_backup::photoBackup();
    if (!services) return;
    // Flips the user's choice: 1 becomes 0, and any other value becomes 1. The row is left alone
    // here, as photoAutoBackupUserActionStateChangeNotification updates it.
    services->setUserActionBackupState(services->userActionBackupState() != 1 ? 1 : 0);
}

void TransferListWorkerViewController::onSelectItem(const IndexPath& indexPath, bool) {
    followMultiSelection(*this, indexPath);
}

void TransferListWorkerViewController::onSelectUIEvent(std::int64_t event) { routeMultiSelectEvent(*this, event); }

// --- Hub notifications

std::shared_ptr<platform::NotificationCenter::Token> TransferListWorkerViewController::observeOnMain(
    const char* name, void (TransferListWorkerViewController::*handler)(const Notification&)) {
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    // Notifications may be posted on any thread, while the list belongs to the main one, so the
    // handler runs from a block on the main run loop with its own copy of the note. It therefore
    // runs after the post has returned, and handlers should read userInfo and not note.object. The
    // controller is looked up again inside the block, as it may be gone by then.
    return platform::NotificationCenter::defaultCenter().observe(name, nullptr, [weak, handler](const Notification& note) {
        platform::RunLoop::main().post([weak, handler, note] {
            if (const auto self = weak.lock()) ((*self).*handler)(note);
        });
    });
}

void TransferListWorkerViewController::addNotification() {
    using Self = TransferListWorkerViewController;
    const std::pair<const char*, void (Self::*)(const Notification&)> table[] = {
        {TMUploadListInsertedNotification, &Self::uploadListInsertedNotification},
        {TMDownloadListInsertedNotification, &Self::downloadListInsertedNotification},
        {TMUploadListRemovedNotification, &Self::uploadListRemovedNotification},
        {TMDownloadListRemovedNotification, &Self::downloadListRemovedNotification},
        {TMUploadStateChangeNotification, &Self::uploadStateChangeNotification},
        {TMDownloadStateChangeNotification, &Self::downloadStateChangeNotification},
        {TMUploadProgressNotification, &Self::uploadProgressNotification},
        {TMDownloadProgressNotification, &Self::downloadProgressNotification},
        {TMUploadFinishNotification, &Self::uploadFinishNotification},
        {TMDownloadFinishNotification, &Self::downloadFinishNotification},
        {TMUploadErrorNotification, &Self::uploadErrorNotification},
        {TMDownloadErrorNotification, &Self::downloadErrorNotification},
    };
    // Dropping the old tokens first keeps a repeated call from registering the handlers twice,
    // which would show two toasts for one finished task.
    observers_.clear();
    for (const auto& [name, handler] : table) observers_.push_back(observeOnMain(name, handler));
}

void TransferListWorkerViewController::removeNotification() { observers_.clear(); }

ObjectPtr TransferListWorkerViewController::notedTask(const Notification& note, const char* key) {
    return note.userInfo.at(key).asObject<platform::Object>();
}

// Tasks are matched by object identity, so the posted objects must be the very ones taken from the
// hub. Those not in the local copy are ignored, and a value that is no array changes nothing.
void TransferListWorkerViewController::removeNotedTasks(const Notification& note, const char* key) {
    const auto* array = note.userInfo.at(key).asArray();
    if (!array) return;
    for (const auto& value : *array)
        if (const auto task = value.asObject<platform::Object>()) std::erase(dataListSource, task);
}

// An insertion rereads the hub instead of appending, so new tasks land where the hub's order puts
// them.
void TransferListWorkerViewController::uploadListInsertedNotification(const Notification&) { reloadDataSource(); }
void TransferListWorkerViewController::downloadListInsertedNotification(const Notification&) { reloadDataSource(); }

// The note names the tasks that went, so they are struck from the local copy and the hub is not
// asked again. The empty tip is checked last because this may have been the last task.
void TransferListWorkerViewController::uploadListRemovedNotification(const Notification& note) {
    removeNotedTasks(note, TMUploadindTasksRemoveKey);
    reloadData();
    changeEmptyView();
}

void TransferListWorkerViewController::downloadListRemovedNotification(const Notification& note) {
    removeNotedTasks(note, TMDownloadindTasksRemoveKey);
    reloadData();
    changeEmptyView();
}

// A new state can move a task between the normal and the failed section, so one cell's update is
// not enough and the sections are rebuilt. While selecting, the table is only redrawn and the task
// keeps its row until the mode ends.
void TransferListWorkerViewController::uploadStateChangeNotification(const Notification& note) {
    if (!isNormalState()) {
        CloudListWorkerViewController::reloadData();
        return;
    }
    // The same object stays at its index: the rebuild reads its new state.
    reloadData();
}

void TransferListWorkerViewController::downloadStateChangeNotification(const Notification& note) {
    uploadStateChangeNotification(note);
}

void TransferListWorkerViewController::uploadProgressNotification(const Notification& note) {
    updateItemViewForTask(notedTask(note, TMUploadTaskKey));
}

void TransferListWorkerViewController::downloadProgressNotification(const Notification& note) {
    updateItemViewForTask(notedTask(note, TMDownloadTaskKey));
}

// In the normal state the finished task leaves the list at once. While selecting it keeps its row,
// so the ticked paths stay right, and the reread in cancelMutilSelect settles the list. The toast
// appears in both cases.
void TransferListWorkerViewController::taskFinished(const Notification& note, const char* key) {
    if (isNormalState()) {
        std::erase(dataListSource, notedTask(note, key));
        reloadData();
        changeEmptyView();
    } else {
        CloudListWorkerViewController::reloadData();
    }
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), kFinishToast, 2.0, "bottom");
}

void TransferListWorkerViewController::uploadFinishNotification(const Notification& note) {
    taskFinished(note, TMUploadTaskKey);
}

void TransferListWorkerViewController::downloadFinishNotification(const Notification& note) {
    taskFinished(note, TMDownloadTaskKey);
}

void TransferListWorkerViewController::uploadErrorNotification(const Notification&) { redrawKeepingSelection(); }
void TransferListWorkerViewController::downloadErrorNotification(const Notification&) { redrawKeepingSelection(); }

// --- Photo-backup rows

void TransferListWorkerViewController::addPhotoManualBackupNotifi() {
    // Screens that do not handle backup events register nothing, and loadPhotoManualBackupCount
    // makes the same test, so their backup counts are not fed from here.
    if (!shouldHandlePhotoManualBackupEvent()) return;
    using Self = TransferListWorkerViewController;
    backupObservers_ = {
        observeOnMain(transfer_backup::kManualBackupTaskListChanged, &Self::precessPhotoManualBackupTaskListChangedNotification),
        observeOnMain(transfer_backup::kAutoBackupChange, &Self::photoAutoBackupChangeNotification),
    };
    const std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(shared_from_this());
    // This observer does not use observeOnMain, because part of its work must happen during the
    // post itself, before the hop to the main run loop.
    backupObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        transfer_backup::kAutoBackupUserActionStateChange, nullptr, [weak](const Notification& note) {
            // The automatic service posts the set of assets in process as the object (a Value),
            // alive only during the post: it is copied under its key before moving to main.
            Notification copy = note;
            // The pointer would dangle in the delayed block, so the copy carries none; the data it
            // led to travels in userInfo.
            copy.object = nullptr;
            // A list already present under the key wins, and the posted object is read just to
            // fill the gap.
            if (!copy.userInfo.contains(transfer_backup::kAutoProcessingTaskListKey) && note.object) {
                const auto* posted = static_cast<const platform::Value*>(note.object);
                if (const auto* set = posted->asArray()) copy.userInfo.set(transfer_backup::kAutoProcessingTaskListKey, platform::Value(*set));
            }
            platform::RunLoop::main().post([weak, copy] {
                if (const auto self = weak.lock()) self->photoAutoBackupUserActionStateChangeNotification(copy);
            });
        }));
}

void TransferListWorkerViewController::removePhotoManualBackupNotifi() { backupObservers_.clear(); }

// Two questions are chained: the task list gives the count, then the backup state is asked for,
// and both go to the main run loop together so the row never mixes a new count with an old state.
void TransferListWorkerViewController::loadPhotoManualBackupCount() {
    if (!shouldHandlePhotoManualBackupEvent()) return;
    const auto services = transfer_backup::photoBackup();
    if (!services) return;
    services->queryAutoBackupStateInfo();
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    // The service is given this callback, so it is captured weakly and does not keep itself alive;
    // if it is gone when the count arrives, the update is dropped.
    const std::weak_ptr<TransferPhotoBackupInterface> weakServices = services;
    services->queryPhotoBackupTaskList([weak, weakServices](std::int64_t count) {
        const auto backup = weakServices.lock();
        if (!backup) return;
        backup->getBackupState([weak, count](std::int64_t state) {
            platform::RunLoop::main().post([weak, count, state] {
                if (const auto self = weak.lock()) self->handleUpdateListWorkerForPhotoBackupDisplay(count, state);
            });
        });
    });
}

void TransferListWorkerViewController::precessPhotoManualBackupTaskListChangedNotification(const Notification& note) {
    const auto& tasks = note.userInfo.at(transfer_backup::kManualTaskListKey);
    const auto services = transfer_backup::photoBackup();
    // The service's own count is preferred. Without a service the length of the posted list is
    // used, and if there is no list either the count stays 0, which lets the manual row disappear.
    std::int64_t count = 0;
    if (services) {
        count = services->manualTaskCount(tasks);
    } else if (const auto* list = tasks.asArray()) {
        count = static_cast<std::int64_t>(list->size());
    }
    handleUpdateListWorkerForPhotoBackupDisplay(count, note.userInfo.at(transfer_backup::kManualStateKey).toInt());
}

void TransferListWorkerViewController::photoAutoBackupChangeNotification(const Notification&) {
    if (const auto services = transfer_backup::photoBackup()) services->queryAutoBackupStateInfo();
}

// A state given in the note takes priority, then the service's current value, then 0. A missing
// list of assets in process counts as 0 items.
void TransferListWorkerViewController::photoAutoBackupUserActionStateChangeNotification(const Notification& note) {
    const auto services = transfer_backup::photoBackup();
    const auto& stateValue = note.userInfo.at(transfer_backup::kAutoServiceStateKey);
    const auto& userValue = note.userInfo.at(transfer_backup::kAutoUserActionStateKey);
    const std::int64_t state = !stateValue.isNull() ? stateValue.toInt() : (services ? services->autoServiceState() : 0);
    const std::int64_t user = !userValue.isNull() ? userValue.toInt() : (services ? services->userActionBackupState() : 0);
    const auto* processing = note.userInfo.at(transfer_backup::kAutoProcessingTaskListKey).asArray();
    const auto count = processing ? static_cast<std::int64_t>(processing->size()) : 0;
    // The worker's row data is changed first, so the redraw shows it. The count and user state are
    // stored before changeEmptyView, which decides from them whether the screen is empty.
    getListWorker()->updatePhotoAutoBackupProgress(count, state, user);
    currentPhotoAutoBackupTaskCount = count;
    autoBackupUserState = user;
    redrawKeepingSelection();
    changeEmptyView();
}

// Picks the smallest redraw for the manual row. Shown before with 5 items left reloads its
// section; newly shown with 3, or shown before and now at 0, changes the set of sections and needs
// the larger redraw; not shown and 0 does nothing.
void TransferListWorkerViewController::handleUpdateListWorkerForPhotoBackupDisplay(std::int64_t taskCount,
                                                                                   std::int64_t state) {
    const std::weak_ptr<TransferListWorkerViewController> weak =
        std::static_pointer_cast<TransferListWorkerViewController>(shared_from_this());
    // The block runs before this call returns, when currentPhotoManualBackupTaskCount still has
    // its old value, so it works with the captured taskCount.
    getListWorker()->updatePhotoManualBackupProgressTipDisplay(taskCount, state, [weak, taskCount](bool shownBefore) {
        const auto self = weak.lock();
        if (!self) return;
        if (shownBefore && taskCount > 0) {
            const auto index = self->getListWorker()->getIndexForPhotoManualBackUpTips();
            const auto table = self->dataTableView();
            if (index && table) table->reloadSections({index->section}, platform::ui::TableView::RowAnimation::None);
        } else if (shownBefore || taskCount > 0) {
            self->redrawKeepingSelection();
        }
    });
    // Stored before changeEmptyView, which adds it to the number of tasks and automatic items.
    currentPhotoManualBackupTaskCount = taskCount;
    changeEmptyView();
}
