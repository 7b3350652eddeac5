#include "share/screens/ReceiveShareFolderListWorkerViewController.h"

#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "share/screens/ShareScreensCommon.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/FileListManager.h"

CV_REGISTER_CLASS(ReceiveShareFolderListWorkerViewController, "ReceiveShareFolderListWorkerViewController",
                  "FileListWorkerViewController");

// --- Rows

void ReceiveShareFolderListFileItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    if (const auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(data))
        if (model->fileInf && model->fileInf->starLabel != 0) model->fileInf->starLabel = 0;
    CloudFileItemWorker::updateItem(view, data);
}

ItemWorkerMap ReceiveShareFolderListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    const std::shared_ptr<CloudFileItemWorkerDelegate> self = shared_from_this();
    map[BaseAutoTypeItemData::getDataType<CloudFileItemData>()] = std::make_shared<ReceiveShareFolderListFileItemWorker>(self);
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    return map;
}

void ReceiveShareFolderListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    data.addOper(9);
    const CAFileList files{std::make_shared<CARespFile>(file)};
    if (FileSystemManager::canDownload(&files)) data.addOper(2);
}

// --- Screen

ReceiveShareFolderListWorkerViewController::~ReceiveShareFolderListWorkerViewController() = default;

std::shared_ptr<ReceiveShareFolderListWorkerViewController> ReceiveShareFolderListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<ReceiveShareFolderListWorkerViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<ReceiveShareFolderListWorkerViewController> ReceiveShareFolderListWorkerViewController::initLoadFolderInfo(
    std::shared_ptr<CARespFile> folder) {
    auto screen = initLoadFolder(folder, sharescreens::kReceivedListId);
    screen->currentFolderInfo = std::move(folder);
    return screen;
}

void ReceiveShareFolderListWorkerViewController::viewDidLoad() {
    callSuper(typeid(FileListWorkerViewController), "viewDidLoad", [&] { FileListWorkerViewController::viewDidLoad(); });
    if (title().empty() && currentFolderInfo) setTitle(currentFolderInfo->fileName);
    if (!currentFolderInfo && folder) currentFolderInfo = folder;
}

std::int64_t ReceiveShareFolderListWorkerViewController::shareId() const {
    const auto info = currentFolderInfo ? currentFolderInfo : folder;
    if (!info) return 0;
    if (const auto received = std::dynamic_pointer_cast<CARespBeSharedFile>(info)) return received->shareId;
    return info->shareIdUserForDownload;
}

std::shared_ptr<CloudFileListWorker> ReceiveShareFolderListWorkerViewController::createCloudFileListWorker() {
    revListWorker = std::make_shared<ReceiveShareFolderListWorker>(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return revListWorker;
}

void ReceiveShareFolderListWorkerViewController::listSharedFolder(bool force, bool refresh, bool loadMore) {
    const std::weak_ptr<ReceiveShareFolderListWorkerViewController> weak =
        std::static_pointer_cast<ReceiveShareFolderListWorkerViewController>(shared_from_this());
    currentFileListManager->listShareDirFiles(
        currentFolderId, shareId(), currentFolderId, force, refresh, pageSize(), currentPageNum, loadListRecursive(),
        [weak, loadMore](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                         const std::optional<CloudAPIError>& error) {
            platform::RunLoop::main().post([weak, loadMore, rows = list.value_or(CAFileList{}), error] {
                if (const auto self = weak.lock()) self->processLoadFolderResponse(rows, error ? &*error : nullptr, loadMore);
            });
        });
}

void ReceiveShareFolderListWorkerViewController::reloadFolder(bool force) {
    if (shareId() == 0) {
        FileListWorkerViewController::reloadFolder(force);
        return;
    }
    if (const auto spinner = progressInd()) spinner->startAnimating();
    listSharedFolder(force, false, false);
}

void ReceiveShareFolderListWorkerViewController::refreshTableViewDataSource() {
    if (shareId() == 0) {
        FileListWorkerViewController::refreshTableViewDataSource();
        return;
    }
    reloading = true;
    currentPageNum = 1;
    listSharedFolder(true, true, false);
}

void ReceiveShareFolderListWorkerViewController::moreloadTableViewDataSource() {
    if (shareId() == 0) {
        FileListWorkerViewController::moreloadTableViewDataSource();
        return;
    }
    reloading = true;
    listSharedFolder(true, false, true);
}

void ReceiveShareFolderListWorkerViewController::didSelectCloudFileItemData(
    const std::shared_ptr<CloudFileItemWorkerData>& data, const platform::ui::IndexPath& indexPath) {
    if (tickRowInSelection(indexPath)) return;
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    if (file && !file->isFile()) {
        auto screen = initLoadFolderInfo(file);
        screen->setParentFolderId(currentFolderId);
        if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
        return;
    }
    FileListWorkerViewController::didSelectCloudFileItemData(data, indexPath);
}

std::vector<std::shared_ptr<FileOper>> ReceiveShareFolderListWorkerViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    std::vector<std::shared_ptr<FileOper>> list{FileOper::FileOperWithType(9)};
    if (FileSystemManager::canDownload(&files)) list.push_back(FileOper::FileOperWithType(2));
    return list;
}

void ReceiveShareFolderListWorkerViewController::onClickOper(std::uint64_t type) {
    if (type == 9)
        transferBeShareFiles();
    else if (type == 2)
        downloadFiles();
}

std::shared_ptr<BatchSaveFileProcessor> ReceiveShareFolderListWorkerViewController::currentBatchSaveFileProcessor() {
    if (!batchSaveFileProc) batchSaveFileProc = std::make_shared<BatchSaveFileProcessor>();
    return batchSaveFileProc;
}

void ReceiveShareFolderListWorkerViewController::transferBeShareFiles() {
    const auto files = getSelectFiles();
    if (sharescreens::saveOverLimit(files.size())) return;
    const std::weak_ptr<ReceiveShareFolderListWorkerViewController> weak =
        std::static_pointer_cast<ReceiveShareFolderListWorkerViewController>(shared_from_this());
    const bool started = currentBatchSaveFileProcessor()->batchSaveFile(files, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            if (const auto self = weak.lock()) self->handleBatchTransResult(&error);
        });
    });
    if (!started) CloudToast::makeFailToast(view(), "转存失败");
    cancelMutilSelect();
}

void ReceiveShareFolderListWorkerViewController::handleBatchTransResult(const CloudAPIError* error) {
    const auto outcome = sharescreens::saveOutcome(error ? error->code : 0, false);
    if (outcome.ok)
        CloudToast::makeOKToast(view(), outcome.text);
    else
        CloudToast::makeFailToast(view(), outcome.text);
}

void ReceiveShareFolderListWorkerViewController::showRightMaskView() {
    const auto menu = rightMaskView();
    if (menu->isViewLoaded() && menu->view()->superview()) {
        menu->dismissWithAnimate(true);
        return;
    }
    menu->view();
    for (const auto& part : {menu->upTooleView, menu->createFolderView, menu->lineUpToole, menu->lineCreateFolderToole})
        if (part) part->setHidden(true);
    if (menu->selectTooleView && menu->createFolderView) menu->selectTooleView->setFrame(menu->createFolderView->frame());
    if (menu->sortView && menu->upTooleView) {
        menu->sortView->setHidden(false);
        menu->sortView->setFrame(menu->upTooleView->frame());
    }
    if (menu->sortLable && menu->sortBtn) {
        const auto sort = FileSystemManager::instance().getFolderGlobalSortType();
        std::string label, image;
        if (sort == 1 || sort == 4) {
            label = "按名称排序";
            image = "right_name";
        } else if (sort == 2 || sort == 5) {
            label = "按时间排序";
            image = "right_time";
        }
        menu->sortLable->setText(label);
        menu->sortBtn->setImage(image.empty() ? platform::Image() : platform::Image::named(image));
        menu->sortBtn->setImage(image.empty() ? platform::Image() : platform::Image::named(image + "_sel"),
                                platform::ui::ControlState::Highlighted);
    }
    menu->pushMaskWindowWithTransition(3);
}
