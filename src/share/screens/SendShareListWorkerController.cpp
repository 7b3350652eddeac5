/*
 * Builds the list of sent shares and carries out the operations offered on each one.
 * SendShareListWorker turns the loaded shares into dated sections, and
 * SendShareListWorkerController loads them, tracks which share is being operated on and sends the
 * cancel, activate and details requests. An operation number goes out through addOperForData or
 * getMutilSelectOperList and comes back to onClickOper. Both sides read singleSelectShare first
 * and the multi-select choice second. Answers reach the list by changing the shared share objects
 * or dataListSource and then calling reloadData, so rows follow the data and are not edited in
 * place.
 */
#include "share/screens/SendShareListWorkerController.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/alerts/BlockingAlert.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "share/screens/SendShareInfoViewController.h"
#include "share/screens/ShareScreensCommon.h"
#include "shell/base/AnimatedNavigationController.h"
#include "storage/FileListManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(SendShareListWorkerController, "SendShareListWorkerController", "FileListWorkerViewController");
CV_REGISTER_CLASS(SendListHeaderItemData, "SendListHeaderItemData", "BaseAutoTypeItemData");

namespace {

// These numbers leave through addOper and FileOperWithType and return as the argument of
// onClickOper, so all three places must agree on them.
constexpr std::uint64_t kOperDetails = 20;
constexpr std::uint64_t kOperActivate = 21;
constexpr std::uint64_t kOperCancel = 22;

// Shared by the operations row and the multi-select bar so that both offer activation under the
// same condition. An activeState of 2 with reviewStatus 1 qualifies, while activeState 2 with
// reviewStatus 2 does not. activeShare sets activeState to 1 on success, which makes this false
// from then on. An entry that is not a CAResSendedFile gives false.
bool offersActivation(const CARespFile& file) {
    const auto* sent = dynamic_cast<const CAResSendedFile*>(&file);
    return sent && sent->activeState == 2 && sent->reviewStatus != 2;
}

}  // namespace

// --- Headers

std::shared_ptr<SendListHeaderItemData> SendListHeaderItemData::initWithHeaderItemWorkerData(
    std::shared_ptr<SendListHeaderItemWorkerData> data) {
    auto item = std::make_shared<SendListHeaderItemData>();
    item->headerWorkerData = std::move(data);
    return item;
}

// A view or model of another type, or a header without its label, leaves the view as it was.
void SendListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<SendListHeaderItemWorkerData>(data);
    if (header && model && header->firstDateLabel) header->firstDateLabel->setText(model->timeDescribe);
}

// --- Worker

SendShareListWorker::~SendShareListWorker() = default;

// Adds the header worker to the map built by the base, keyed by the header's data type. Without
// this entry the section headers made in constructItemDataList would have no worker registered
// here.
ItemWorkerMap SendShareListWorker::constructItemWorkerMap() {
    auto map = CloudFileListWorker::constructItemWorkerMap();
    map[BaseAutoTypeItemData::getDataType<SendListHeaderItemData>()] = std::make_shared<SendListHeaderItemWorker>();
    return map;
}

// Makes one pass over the source and opens a new section whenever the date text differs from the
// previous share's. Only neighbours are compared, so texts A, A, B, A give three sections holding
// two, one and one shares. The source order is kept, and the same text may head more than one
// section.
std::shared_ptr<ListWorkerData> SendShareListWorker::constructItemDataList() {
    listWorkerData = std::make_shared<ListWorkerData>();
    std::shared_ptr<SectionWorkerData> section;
    std::string sectionText;
    for (const auto& object : sourceList()) {
        const auto share = std::dynamic_pointer_cast<CAResSendedFile>(object);
        if (!share) continue;
        // A date that yields no text becomes the empty string, so neighbouring shares of that kind
        // still fall under one header.
        const std::string text = Util::textForDate(share->shareDate).value_or("");
        // The test for a missing section is needed because sectionText starts empty: a first share
        // with an empty date text would otherwise match it and be added to a null section.
        if (!section || text != sectionText) {
            section = std::make_shared<SectionWorkerData>();
            auto header = std::make_shared<SendListHeaderItemWorkerData>();
            header->timeDescribe = text;
            section->headerData = SendListHeaderItemData::initWithHeaderItemWorkerData(std::move(header));
            sectionText = text;
            listWorkerData->sectionDataList.push_back(section);
        }
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = share;
        section->itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(model));
        // The section was pushed before this point, so size minus one is its index: with one
        // section so far the call gets 0, with three it gets 2.
        addOperRowIfOpen(section, model, static_cast<std::int64_t>(listWorkerData->sectionDataList.size()) - 1);
    }
    curListData = listWorkerData;
    return listWorkerData;
}

// canShareFiles takes a list, so the file is wrapped in one. The copy is a plain CARespFile
// without the sent-share fields, which is why offersActivation is given the original reference.
void SendShareListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    const CAFileList one{std::make_shared<CARespFile>(file)};
    if (FileSystemManager::canShareFiles(&one)) data.addOper(kOperCancel);
    if (offersActivation(file)) data.addOper(kOperActivate);
    data.addOper(kOperDetails);
}

// --- Screen

SendShareListWorkerController::~SendShareListWorkerController() { singleSelectShare.reset(); }

std::shared_ptr<SendShareListWorkerController> SendShareListWorkerController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<SendShareListWorkerController>(std::move(folder), systemFolderId);
}

void SendShareListWorkerController::viewDidLoad() {
    callSuper(typeid(FileListWorkerViewController), "viewDidLoad", [&] { FileListWorkerViewController::viewDidLoad(); });
    selectsCopy.clear();
}

// The worker is stored in its own type as well as returned, because the operations-row calls in
// this class go through sendShareListWorker. shared_from_this requires the controller to be owned
// by a shared_ptr already, as initLoadFolder arranges.
std::shared_ptr<CloudFileListWorker> SendShareListWorkerController::createCloudFileListWorker() {
    sendShareListWorker = std::make_shared<SendShareListWorker>(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return sendShareListWorker;
}

void SendShareListWorkerController::requestShareList(bool force, bool refresh, FileListManager::ResultBlock done) {
    currentFileListManager->listShareFiles(true, force, refresh, loadListRecursive(), std::move(done));
}

// dataListSource takes the same share objects that arrive here. deleteFilesList later finds rows
// by that identity, and activeShare relies on it when it changes a share in place.
void SendShareListWorkerController::showLoadedShares(const std::vector<std::shared_ptr<CARespFile>>& list) {
    dataListSource.assign(list.begin(), list.end());
    allFileList = dataListSource;
    reloadData();
    doneLoadingFileList(static_cast<std::int64_t>(list.size()));
}

// --- Menu and multi-select

void SendShareListWorkerController::willBeginMultiSelect() { singleSelectShare.reset(); }

// The share of the operations row wins over ticked files; without one, the first selected file is
// used. The result is null when neither exists, so callers check it.
std::shared_ptr<CARespFile> SendShareListWorkerController::operatedShare() {
    if (singleSelectShare) return singleSelectShare;
    const auto selected = getSelectFiles();
    return selected.empty() ? nullptr : selected.front();
}

// Cancel is offered for any number of shares, the other two only when a single share is meant.
// Three ticked shares give just 22; one share waiting for activation gives 22, 21, 20.
std::vector<std::shared_ptr<FileOper>> SendShareListWorkerController::getMutilSelectOperList() {
    std::vector<std::shared_ptr<FileOper>> list{FileOper::FileOperWithType(kOperCancel)};
    const auto selected = getSelectFiles();
    if (selected.size() == 1 || singleSelectShare) {
        const auto share = operatedShare();
        if (share && offersActivation(*share)) list.push_back(FileOper::FileOperWithType(kOperActivate));
        list.push_back(FileOper::FileOperWithType(kOperDetails));
    }
    return list;
}

void SendShareListWorkerController::didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                                                        const std::optional<platform::ui::IndexPath>& indexPath) {
    singleSelectShare = file;
    openOperRow(*sendShareListWorker, file, indexPath);
}

// Closes the row and forgets its index but leaves singleSelectShare set, so an operation handled
// after the row has closed still finds its share.
void SendShareListWorkerController::didCancelSingleSelect() {
    singleSelectIndex.reset();
    closeOperRow(*sendShareListWorker);
}

// The share is resolved once, before any branch changes the selection. cancelShare works out its
// own set because it may cover several shares.
void SendShareListWorkerController::onClickOper(std::uint64_t type) {
    const auto share = operatedShare();
    switch (type) {
    case kOperCancel: cancelShare(); break;
    case kOperActivate:
        if (share) activeShare(share);
        break;
    case kOperDetails:
        // The cast also yields null for a null share, so with nothing selected this step is
        // skipped and only the multi-select mode ends.
        if (const auto* sent = dynamic_cast<const CAResSendedFile*>(share.get())) showShareInfoView(sent->shareId);
        cancelMutilSelect();
        break;
    default: break;
    }
}

void SendShareListWorkerController::cancelShare() {
    if (BlockingAlert::ask("是否需要取消分享该文件")) return;
    showWaitProgress("正在取消文件分享");
    std::vector<std::shared_ptr<CARespFile>> shares;
    // An operations row narrows the cancel to its one share, even if getSelectFiles would return
    // others.
    if (singleSelectShare)
        shares.push_back(singleSelectShare);
    else
        shares = getSelectFiles();
    selectsCopy = shares;
    // The callback holds the screen weakly, so a pending cancel does not keep it alive; if it has
    // gone by then, the result is dropped.
    const std::weak_ptr<SendShareListWorkerController> weak =
        std::static_pointer_cast<SendShareListWorkerController>(shared_from_this());
    sharescreens::ShareCanceller::cancel(shares, [weak](const auto& cancelled, std::size_t failed) {
        if (const auto self = weak.lock()) self->cancelShareFinished(cancelled, failed);
    });
}

// Handles partial success: if two of three shares are cancelled, those two leave the list, the
// multi-select mode ends, and the toast still reports failure because failed is 1. When none
// succeeds, the list and the selection stay as they are, so the user can try again.
void SendShareListWorkerController::cancelShareFinished(const std::vector<std::shared_ptr<CARespFile>>& cancelled,
                                                        std::size_t failed) {
    hideWaitProgress();
    if (!cancelled.empty()) {
        for (const auto& share : cancelled)
            if (share == singleSelectShare) {
                // The operations row belongs to a share that is about to leave, so the reference
                // and the row are dropped before deleteFilesList rebuilds the list.
                singleSelectShare.reset();
                sendShareListWorker->RemoveOperator();
            }
        deleteFilesList(cancelled);
        cancelMutilSelect();
    }
    if (failed == 0)
        showOKToast("取消分享成功");
    else
        showFailToast("取消分享失败");
    selectsCopy.clear();
}

void SendShareListWorkerController::deleteFilesList(const std::vector<std::shared_ptr<CARespFile>>& shares) {
    // Rows are matched by object identity, not by shareId, so another object describing the same
    // share is not removed. The list is rebuilt only if something was erased.
    const auto removed = std::erase_if(dataListSource, [&](const ObjectPtr& row) {
        return std::any_of(shares.begin(), shares.end(), [&](const auto& share) { return row == ObjectPtr(share); });
    });
    if (removed > 0) reloadData();
}

void SendShareListWorkerController::activeShare(const std::shared_ptr<CARespFile>& share) {
    const auto sent = std::dynamic_pointer_cast<CAResSendedFile>(share);
    // Checked before the progress display appears, because no request would follow to hide it
    // again.
    if (!sent) return;
    showWaitProgress("正在激活分享文件");
    ActiveShareRequest request;
    request.shareId = sent->shareId;
    const auto self = std::static_pointer_cast<SendShareListWorkerController>(shared_from_this());
    CAActiveShareBlock().activeShareApi(request, [self, sent](const CloudAPIError& error) {
        // The result is handed to the main run loop because it touches the interface. Only the
        // code is copied out, since the error reference need not outlive the callback.
        platform::RunLoop::main().post([self, sent, code = error.code] {
            self->hideWaitProgress();
            if (code != 0) {
                self->showFailToast("激活失败");
                return;
            }
            self->showOKToast("激活成功");
            // The share object is updated locally, without fetching the list again. Setting it
            // before reloadData lets the rebuilt rows see the new state.
            sent->activeState = 1;
            self->reloadData();
        });
    });
}

void SendShareListWorkerController::showShareInfoView(std::int64_t shareId) {
    // At most one details request is tracked: a pending one is cancelled before its handle is
    // replaced.
    if (shareFileDetailsTask) {
        CloudAPI::cancelTask(shareFileDetailsTask);
        shareFileDetailsTask.reset();
    }
    GetShareFileDetailsRequest request;
    request.shareId = shareId;
    const std::weak_ptr<SendShareListWorkerController> weak =
        std::static_pointer_cast<SendShareListWorkerController>(shared_from_this());
    shareFileDetailsTask = CAGetShareFileDetailsBlock().getShareFileDetailsApi(
        request, [weak](std::shared_ptr<ShareFileDetails> details) {
            platform::RunLoop::main().post([weak, details] {
                const auto self = weak.lock();
                if (!self || !details) return;
                self->shareFileDetailsTask.reset();
                const auto& receiver = details->receiver;
                // A person needs both a nickname and an account. A receiver with only one of them
                // gets the link screen, as does a share with no receiver.
                const bool person = receiver && !Util::isEmptyStr(receiver->nickname) && !Util::isEmptyStr(receiver->userAccount);
                std::shared_ptr<platform::ui::ViewController> screen;
                if (person)
                    screen = SendShareFileInfoViewController::initSendShareFileInfo(details);
                else
                    screen = SendShareInfoViewController::initSendShareFileInfo(details);
                const auto navigation = self->navigationController();
                if (!navigation) return;
                if (const auto animated = std::dynamic_pointer_cast<AnimatedNavigationController>(navigation))
                    animated->pushViewControllerAnimatedWithTransition(screen, 3);
                else
                    navigation->pushViewController(screen, true);
            });
        });
}
