/*
 * Runs the operations row and the loading cycle that the concrete share pages build on. The worker
 * remembers the open file in operFile, and the row itself exists only as long as the current row
 * data: each rebuild calls addOperRowIfOpen, which puts it back under its file. The screen
 * therefore opens or closes the row by changing operFile and then reloading. Loads go through
 * requestShareList, and their answers return on the main loop to processLoadFolderResponse, which
 * hands the list to showLoadedShares or drops it.
 */
#include "share/screens/ShareListWorkerBase.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/table_view.h"
#include "storage/UtilUI.h"

namespace {

// The flag travels in the notification's user info, so whoever owns the tab bar reacts without
// this code knowing it.
void postShareListTabbarHidden(bool hidden) {
    platform::NotificationCenter::defaultCenter().post("SETTABBARHIDDENNOTIFICATION", nullptr,
                                                       {{"TabbarHiddenKey", platform::Value(hidden)}});
}

}  // namespace

// --- Worker

ShareListWorkerBase::~ShareListWorkerBase() = default;

void ShareListWorkerBase::addOperRowIfOpen(const std::shared_ptr<SectionWorkerData>& section,
                                           const std::shared_ptr<CloudFileItemWorkerData>& model,
                                           std::int64_t sectionIndex) {
    // Compares pointers, not file ids, so the row reopens only if the rebuilt list holds the very
    // same file object.
    if (!operFile || operFile != model->fileInf) return;
    model->isSingleSelect = true;
    // Taken before the operations row is appended, so it points at the file's own row. With the
    // file as third item the size is 3 and the index 2; the operations row then becomes item 3.
    curSingSelIndex = IndexPath{sectionIndex, static_cast<std::int64_t>(section->itemDataList.size()) - 1};
    auto oper = std::make_shared<SingleSelectItemWorkerData>();
    oper->opDelegate = std::static_pointer_cast<OperDelegate>(shared_from_this());
    addOperForData(*oper, *model->fileInf);
    sigSelItemData = std::make_shared<SingleSelectItemData>(std::move(oper));
    section->itemDataList.push_back(sigSelItemData);
    fileListSec = section;
    lastSelIwData = model;
}

// The order matters: the old row is taken out of its section and the old mark cleared before the
// delegate hears of the new file, because the delegate may rebuild the rows at once. The section
// is held weakly, so after a rebuild there may be nothing left to erase from.
void ShareListWorkerBase::onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) {
    curSingSelIndex.reset();
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    if (sigSelItemData)
        if (const auto section = fileListSec.lock()) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    sigSelItemData.reset();
    lastSelIwData = data;
    if (const auto delegate = lwDelegate.lock()) delegate->didSingleSelectFile(data ? data->fileInf : nullptr, std::nullopt);
}

void ShareListWorkerBase::onCancelSingleSelect() {
    curSingSelIndex.reset();
    CloudFileListWorker::onCancelSingleSelect();
}

// --- Screen

ShareListControllerBase::~ShareListControllerBase() = default;

double ShareListControllerBase::transferSpaceWidth() { return isRunningOniPhone6Plus() ? 23 : 20; }

FileListManager::ResultBlock ShareListControllerBase::listBlock(bool loadMore) {
    const std::weak_ptr<ShareListControllerBase> weak = std::static_pointer_cast<ShareListControllerBase>(shared_from_this());
    // The answer may outlive the screen, so only a weak reference is captured. Rows and error are
    // copied into the posted task, since the arguments end with this call; a missing list becomes
    // an empty one.
    return [weak, loadMore](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                            const std::optional<CloudAPIError>& error) {
        platform::RunLoop::main().post([weak, loadMore, rows = list.value_or(CAFileList{}), error] {
            if (const auto self = weak.lock()) self->processLoadFolderResponse(rows, error ? &*error : nullptr, loadMore);
        });
    };
}

void ShareListControllerBase::reloadFolder(bool force) {
    if (const auto spinner = progressInd()) spinner->startAnimating();
    requestShareList(force, false, listBlock(false));
}

void ShareListControllerBase::refreshTableViewDataSource() {
    reloading = true;
    currentPageNum = 1;
    currentMediaType = 0;
    requestShareList(true, true, listBlock(false));
}

void ShareListControllerBase::moreloadTableViewDataSource() {
    reloading = true;
    requestShareList(true, false, listBlock(true));
}

void ShareListControllerBase::processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                        const CloudAPIError* error, bool loadMore) {
    curListTask.reset();
    if (dataListSource.empty()) hasNoMore = false;
    lastLoadMore = loadMore;
    // While the user is selecting, a plain reload is dropped so the rows don't change under the
    // selection. The spinner and the reloading flag must then be cleared here, as showLoadedShares
    // isn't run.
    if (isNormalState() || loadMore) {
        showLoadedShares(list);
    } else {
        if (const auto spinner = progressInd()) spinner->stopAnimating();
        reloading = false;
    }
    const std::int64_t code = error ? error->code : 0;
    // Codes 0, 2004 and 4000 leave the tip text as it is; any other code shows the network
    // message.
    if (code != 0 && code != 2004 && code != 4000) emptyTipView()->setTipsString("网络异常");
}

void ShareListControllerBase::doneLoadingFileList(std::int64_t count) {
    doneLoadingTableViewData(count);
    // Set after the base call, so the list counts as complete whatever that call left in the flag.
    hasNoMore = true;
}

void ShareListControllerBase::showRightMaskView() {
    const auto menu = rightMaskView();
    if (menu->isViewLoaded() && menu->view()->superview()) {
        menu->dismissWithAnimate(true);
        return;
    }
    // Loads the menu's view first; its parts are read from the members right below.
    menu->view();
    for (const auto& part : {menu->upTooleView, menu->createFolderView, menu->sortView, menu->lineUpToole,
                             menu->lineCreateFolderToole})
        if (part) part->setHidden(true);
    if (menu->selectTooleView && menu->createFolderView) menu->selectTooleView->setFrame(menu->createFolderView->frame());
    menu->pushMaskWindowWithTransition(3);
}

void ShareListControllerBase::rightMaskSelectType(std::int64_t type) {
    // With no rows to select, the tab bar must not be hidden, so this check comes before the
    // notification.
    if (dataListSource.empty()) return;
    if (type == 4) {
        postShareListTabbarHidden(true);
        willBeginMultiSelect();
    }
    FileListWorkerViewController::rightMaskSelectType(type);
}

void ShareListControllerBase::cancelMutilSelect() {
    postShareListTabbarHidden(false);
    FileListWorkerViewController::cancelMutilSelect();
}

void ShareListControllerBase::openOperRow(ShareListWorkerBase& worker, const std::shared_ptr<CARespFile>& file,
                                          const std::optional<platform::ui::IndexPath>& indexPath) {
    singleSelectFile = file;
    worker.addOperator(file);
    reloadData();
    const auto position = indexPath ? indexPath : worker.currentSingleSelectIndex();
    singleSelectIndex = position;
    if (!position) return;
    // The operations row sits one below the file: a file at row 2 scrolls to row 3. It exists by
    // now because reloadData has rebuilt the rows.
    scrollToRowAtIndexPath(platform::ui::IndexPath{position->section, position->row + 1},
                           platform::ui::TableView::ScrollPosition::None, true);
}

void ShareListControllerBase::closeOperRow(ShareListWorkerBase& worker) {
    // operFile has to be cleared before the reload, or the rebuild would insert the row again.
    worker.RemoveOperator();
    reloadData();
}
