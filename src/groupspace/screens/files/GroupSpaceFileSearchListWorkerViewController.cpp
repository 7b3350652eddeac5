/*
 * Runs a paged name search inside one group and feeds the hits to the list that the base screens
 * show. Refresh and load-more do no more than choose a page number, then meet in searchGroupFiles;
 * its answer is posted to the main loop, checked against searchGeneration_, and handed to
 * processSearchResult, which replaces dataListSource before the list worker and the empty tip are
 * updated. A row tap comes back through the worker's delegate and ends in a preview or in a pushed
 * sub-folder screen. The search manager is made in viewDidLoad, and a search asked for without it
 * does nothing.
 */
#include "groupspace/screens/files/GroupSpaceFileSearchListWorkerViewController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "files/FileSystemManager.h"
#include "files/SearchFileManager.h"
#include "files/browser/CloudFileItem.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(GroupSpaceFileSearchListWorkerViewController, "GroupSpaceFileSearchListWorkerViewController",
                  "GroupSpacesSearchListWorkerViewController");
CV_REGISTER_CLASS(GroupSpaceFileSearchListWorker, "GroupSpaceFileSearchListWorker", "FileSearchListWorker");

GroupSpaceFileSearchListWorkerViewController::GroupSpaceFileSearchListWorkerViewController()
    : GroupSpacesSearchListWorkerViewController(kNibName) {}

GroupSpaceFileSearchListWorkerViewController::~GroupSpaceFileSearchListWorkerViewController() {
    // The manager is null when the view never loaded, hence the check.
    if (searchFileManager) searchFileManager->cancelSearchGroupFile();
}

std::shared_ptr<GroupSpaceFileSearchListWorkerViewController> GroupSpaceFileSearchListWorkerViewController::initWithGroupSpaceId(
    std::int64_t groupSpaceId, std::int64_t folderId) {
    auto screen = std::make_shared<GroupSpaceFileSearchListWorkerViewController>();
    screen->currentGroupSpaceId = groupSpaceId;
    screen->currentFolderId = folderId;
    return screen;
}

void GroupSpaceFileSearchListWorkerViewController::viewDidLoad() {
    callSuper(typeid(GroupSpacesSearchListWorkerViewController), "viewDidLoad",
              [&] { callSuper(typeid(GroupSpacesSearchListWorkerViewController), "viewDidLoad", [&] { GroupSpacesSearchListWorkerViewController::viewDidLoad(); }); });
    searchFileManager = std::make_shared<SearchFileManager>();
}

void GroupSpaceFileSearchListWorkerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    GroupSpacesSearchListWorkerViewController::didMoveToParentViewController(parent);
    if (parent) return;
    // Cancelling alone can't recall an answer that is already posted to the main loop; raising the
    // counter makes that answer stale, so it is dropped when its turn comes.
    ++searchGeneration_;
    if (searchFileManager) searchFileManager->cancelSearchGroupFile();
}

std::shared_ptr<ListWorker> GroupSpaceFileSearchListWorkerViewController::CreateListWorker() {
    searchListWorker = std::make_shared<GroupSpaceFileSearchListWorker>();
    // The delegate interface is a second base class, so the pointer from shared_from_this has to
    // be cast across with a dynamic cast.
    searchListWorker->fileSearchDelegate = std::dynamic_pointer_cast<FileSearchListWorkerDelegate>(shared_from_this());
    return searchListWorker;
}

void GroupSpaceFileSearchListWorkerViewController::refreshTableViewDataSource() {
    currentPageNum = 1;
    searchGroupFiles();
}

void GroupSpaceFileSearchListWorkerViewController::moreloadTableViewDataSource() {
    // The page is counted afresh from the rows held, not from the last number asked for. With 60
    // rows the count gives 2 and the next request asks for page 3.
    resetCurrentPage();
    currentPageNum += 1;
    searchGroupFiles();
}

void GroupSpaceFileSearchListWorkerViewController::resetCurrentPage() {
    const auto held = static_cast<std::int64_t>(dataListSource.size());
    // Rounds up, so a part-filled page counts as a page: 0 rows give 0, 30 give 1 and 31 give 2.
    currentPageNum = held / kPageSize + (held % kPageSize != 0 ? 1 : 0);
}

void GroupSpaceFileSearchListWorkerViewController::searchGroupFiles() {
    if (!searchFileManager) return;
    reloading = true;
    // The new number travels with the request by value, and at once outdates the answers of all
    // searches sent before it.
    const auto generation = ++searchGeneration_;
    const std::weak_ptr<GroupSpaceFileSearchListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceFileSearchListWorkerViewController>(shared_from_this());
    searchFileManager->searchGroupFile(
        currentGroupSpaceId, searchText, kPageSize, currentPageNum,
        [weak, generation](const std::shared_ptr<CARespListFiles>& reply, const CAFileList& joined, const CloudAPIError& error) {
            // The rows and the table are main-thread state, so the answer is carried there, with
            // copies of what it needs, before the screen is touched.
            platform::RunLoop::main().post([weak, generation, reply, joined, error] {
                const auto self = weak.lock();
                // The generation is compared here, at the last moment, because a newer search may
                // have started while this task waited in the queue.
                if (!self || generation != self->searchGeneration_ || error.code == CloudAPIError::kUserCancelled) return;
                self->processSearchResult(reply, joined, error);
            });
        });
}

void GroupSpaceFileSearchListWorkerViewController::processSearchResult(const std::shared_ptr<CARespListFiles>& page,
                                                                       const CAFileList& allSearchList,
                                                                       const CloudAPIError& error) {
    // The rows are replaced, not appended to, so the joined list has to carry the earlier pages as
    // well as the new one.
    dataListSource.assign(allSearchList.begin(), allSearchList.end());
    if (error.code != 0) {
        showFailToast(error.code == 2000 ? "没有搜索到相关内容" : "网络异常");
    } else {
        reloadData();
    }
    // The count passed on is that of the newest page, not of the joined list: 45 hits with 15 on
    // page two report 15. A missing page or file list reports 0.
    doneLoadingTableViewData(page && page->fileList ? static_cast<std::int64_t>(page->fileList->size()) : 0);
}

void GroupSpaceFileSearchListWorkerViewController::reloadData() {
    // The worker gets the new rows before the base reload, which would otherwise draw the table
    // from the old ones.
    if (searchListWorker) searchListWorker->updateSourceList(dataListSource);
    if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    CloudListWorkerViewController::reloadData();
}

void GroupSpaceFileSearchListWorkerViewController::openPreviewWithFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    CAFileList files;
    // The viewer gets the files of the whole result, not just the tapped one; entries of another
    // type are left out.
    for (const auto& entry : dataListSource)
        if (auto record = std::dynamic_pointer_cast<CARespFile>(entry)) files.push_back(std::move(record));
    MediaOpenManager::openPreviewWithIndexPath(file, files, navigationController(), currentFolderId, -1, -1,
                                               FileSystemManager::instance().getIconWithFile(*file, 0));
}

void GroupSpaceFileSearchListWorkerViewController::didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) {
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    // A row may hand over the worker data itself or an item that wraps it. Both casts are tried,
    // and the wrapper's inner record wins.
    auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(data);
    if (const auto item = std::dynamic_pointer_cast<CloudFileItemData>(data)) model = item->itemWorkerData;
    const auto file = model ? model->fileInf : nullptr;
    // A null file also takes this branch, and openPreviewWithFile returns at once for it, so the
    // code below can rely on a real folder.
    if (!file || file->isFile()) {
        if (file) file->groupSpaceId = currentGroupSpaceId;
        openPreviewWithFile(file);
        return;
    }
    const auto navigation = navigationController();
    if (!navigation) return;
    auto folder = std::make_shared<GroupSpaceSubFileListWorkerViewController>(file, 0);
    folder->groupSpaceId = currentGroupSpaceId;
    folder->setParentFolderId(currentFolderId);
    // The bar is brought back before the push, so the folder screen arrives with it in place.
    navigation->setNavigationBarHidden(false, false);
    navigation->pushViewController(folder, true);
}
