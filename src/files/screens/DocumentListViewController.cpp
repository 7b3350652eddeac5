#include "files/screens/DocumentListViewController.h"

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/tabs/TabBaseController.h"

namespace {
constexpr std::uint64_t kDocumentOperDownload = 2;
constexpr std::uint64_t kDocumentOperDelete = 3;
constexpr std::uint64_t kDocumentOperEncrypt = 4;
constexpr std::uint64_t kDocumentOperMove = 8;
constexpr std::int64_t kDocumentMenuSelect = 4;

DocumentListViewController::WorkerMaker& documentListWorkerMaker() {
    static DocumentListViewController::WorkerMaker maker;
    return maker;
}

void documentListTabBarHidden(bool hidden) {
    platform::NotificationCenter::defaultCenter().post(SETTABBARHIDDENNOTIFICATION, nullptr,
                                                       {{"TabbarHiddenKey", hidden}});
}
}  // namespace

std::shared_ptr<DocumentListViewController> DocumentListViewController::initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                      std::int64_t systemFolderId) {
    return std::make_shared<DocumentListViewController>(std::move(folder), systemFolderId);
}

void DocumentListViewController::setWorkerMaker(WorkerMaker maker) { documentListWorkerMaker() = std::move(maker); }

std::shared_ptr<CloudFileListWorker> DocumentListViewController::createCloudFileListWorker() {
    const auto delegate = std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this());
    const auto& maker = documentListWorkerMaker();
    mediaFileListWorker = maker ? maker(delegate, currentFolderId, currentSFolderId) : nullptr;
    if (!mediaFileListWorker)
        mediaFileListWorker = std::make_shared<CloudFileListWorker>(delegate, currentFolderId, currentSFolderId);
    return mediaFileListWorker;
}

void DocumentListViewController::updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    if (mediaFileListWorker) mediaFileListWorker->setSearchBar(searchBar);
}

void DocumentListViewController::moreloadTableViewDataSource() {
    const std::int64_t size = pageSize();
    if (hasNoMore) {
        ++currentPageNum;
        requestData(true, true, currentPageNum, size);
        return;
    }
    const auto rows = static_cast<std::int64_t>(dataListSource.size());
    const std::int64_t asked = currentPageNum * size;
    ++currentPageNum;
    if (rows == asked)
        requestData(true, true, currentPageNum, size);
    else
        requestData(true, true, 1, size * currentPageNum);
}

std::vector<std::shared_ptr<FileOper>> DocumentListViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    std::vector<std::shared_ptr<FileOper>> list;
    if (FileSystemManager::canDownload(&files)) list.push_back(FileOper::FileOperWithType(kDocumentOperDownload));
    if (files.size() == 1) {
        list.push_back(FileOper::FileOperWithType(kDocumentOperEncrypt));
        list.push_back(FileOper::FileOperWithType(kDocumentOperMove));
    }
    list.push_back(FileOper::FileOperWithType(kDocumentOperDelete));
    return list;
}

void DocumentListViewController::rightMaskSelectType(std::int64_t type) {
    if (type == kDocumentMenuSelect) documentListTabBarHidden(true);
    // The list's own handling: the menu closes at once; multiple selection starts on a list with rows.
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
    if (type == kDocumentMenuSelect) startMutilSelect();
}

void DocumentListViewController::cancelMutilSelect() {
    documentListTabBarHidden(false);
    MainSearchListWorkerViewController::cancelMutilSelect();
}

void DocumentListViewController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<DocumentListViewController>(shared_from_this()));
    }
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->superview()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->view();   // loads the outlets
    const auto& menu = *rightMaskView;
    if (menu.createFolderView) menu.createFolderView->setHidden(true);
    if (menu.sortView) menu.sortView->setHidden(true);
    if (menu.selectTooleView && menu.createFolderView) menu.selectTooleView->setFrame(menu.createFolderView->frame());
    rightMaskView->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeRight);
}
