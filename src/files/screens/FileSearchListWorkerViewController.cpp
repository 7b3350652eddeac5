/*
 * Runs a paged file search and shows its answer as rows. searchText stores the text and starts at
 * page 1, while moreloadTableViewDataSource works out the next page from the rows held; both go
 * through searchFiles to SearchFileManager. The answer is posted to the main run loop, checked
 * against searchGeneration_, and put into dataListSource, from which reloadData feeds the worker
 * that builds the rows. A tap travels back from the worker through a weak delegate to the screen,
 * which previews a file or pushes a folder.
 */
#include "files/screens/FileSearchListWorkerViewController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "files/FileSystemManager.h"
#include "files/SearchFileManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(FileSearchListWorkerViewController, "FileSearchListWorkerViewController", "CloudListWorkerViewController");
// The same string is passed to Interceptors::run in searchFiles, so the two have to change
// together.
CV_DECLARE_METHODS("FileSearchListWorkerViewController::searchFiles");
CV_REGISTER_CLASS(FileSearchListWorker, "FileSearchListWorker", "BaseListWorker");

// --- Rows

ItemWorkerMap FileSearchListWorker::constructItemWorkerMap() {
    return {{BaseAutoTypeItemData::getDataType<CloudFileItemData>(), std::make_shared<CloudFileItemWorker>()}};
}

// Turns the source records into one section of rows. Entries that aren't a CARespFile are skipped,
// so a row number can differ from the position in the source: with three entries of which the
// second is skipped, row 1 shows the third. An empty source still gives one section, with no rows.
std::shared_ptr<ListWorkerData> FileSearchListWorker::constructItemDataList() {
    auto section = std::make_shared<SectionWorkerData>();
    std::shared_ptr<CloudFileItemWorkerData> last;
    for (const auto& entry : sourceList()) {
        auto file = std::dynamic_pointer_cast<CARespFile>(entry);
        if (!file) continue;
        auto data = std::make_shared<CloudFileItemWorkerData>();
        data->fileInf = std::move(file);
        data->disableSingleSelect = true;
        section->itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(data));
        last = std::move(data);
    }
    // Marked after the loop because the final source entry may have been skipped; what counts is
    // the last row really built.
    if (last) last->isLastCell = true;
    auto list = std::make_shared<ListWorkerData>();
    list->sectionDataList.push_back(section);
    return list;
}

// The base class handles the tap first, then the delegate gets the row's item. If the screen is
// already gone, the lock fails and nothing more happens.
void FileSearchListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    if (const auto delegate = fileSearchDelegate.lock()) delegate->didSelectSearchItemData(getItem(indexPath), indexPath);
}

// --- The screen

FileSearchListWorkerViewController::FileSearchListWorkerViewController()
    : CloudListWorkerViewController("FileSearchListWorkerViewController") {}

FileSearchListWorkerViewController::~FileSearchListWorkerViewController() = default;

std::shared_ptr<FileSearchListWorkerViewController> FileSearchListWorkerViewController::initWithSearchFolderId(
    std::int64_t folderId, std::int64_t systemFolderId, const std::shared_ptr<platform::ui::ViewController>& parent) {
    auto screen = std::make_shared<FileSearchListWorkerViewController>();
    screen->searchFolderId = folderId;
    screen->searchSystemFolderId = systemFolderId;
    // Held weakly, so the parent may own this screen without a reference cycle.
    screen->curParentCtrl = parent;
    return screen;
}

void FileSearchListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    // No pull-to-refresh, and no first load of its own: the owner of the search bar starts searches.
    setRefreshHeaderviewHidden(true);
    isDataLoaded = true;
    // Covers both a screen created without a parent and a parent released before the view loaded.
    // Taps need one, since its navigation controller shows the result.
    if (!curParentCtrl.lock()) curParentCtrl = Util::rootViewBaseController();
    searchFileManager = std::make_shared<SearchFileManager>();
}

// The screen owns the worker and the worker points back weakly, which avoids a cycle.
// shared_from_this needs a screen already held by a shared_ptr, so this can't run from the
// constructor.
std::shared_ptr<ListWorker> FileSearchListWorkerViewController::CreateListWorker() {
    fileSearchListWorker = std::make_shared<FileSearchListWorker>();
    fileSearchListWorker->fileSearchDelegate =
        std::static_pointer_cast<FileSearchListWorkerViewController>(shared_from_this());
    return fileSearchListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> FileSearchListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

// The text is kept in curSearchText because later pages send it again.
void FileSearchListWorkerViewController::searchText(const std::string& text) {
    showWaitProgress({});
    curSearchText = text;
    refreshTableViewDataSource();
}

void FileSearchListWorkerViewController::refreshTableViewDataSource() {
    currentPageNum = 1;
    searchFiles();
}

void FileSearchListWorkerViewController::moreloadTableViewDataSource() {
    resetCurrentPage();
    currentPageNum += 1;
    searchFiles();
}

// Sets currentPageNum to the number of pages the held rows fill, rounded up. With 30 rows a page,
// 60 rows give 2 and 45 also give 2, so moreloadTableViewDataSource then asks for page 3; no rows
// give 0 and it asks for page 1. Counting from the rows means a page that failed to arrive isn't
// stepped over.
void FileSearchListWorkerViewController::resetCurrentPage() {
    const auto held = static_cast<std::int64_t>(dataListSource.size());
    currentPageNum = held / kPageSize + (held % kPageSize != 0 ? 1 : 0);
}

// First and further pages both pass through here, so an interceptor registered under this name
// sees either kind; the actual work is in searchFilesBody.
void FileSearchListWorkerViewController::searchFiles() {
    platform::Interceptors::run<void(FileSearchListWorkerViewController&)>(
        className(), "FileSearchListWorkerViewController::searchFiles",
        [](FileSearchListWorkerViewController& self) { self.searchFilesBody(); }, *this);
}

void FileSearchListWorkerViewController::searchFilesBody() {
    if (!searchFileManager) return;
    reloading = true;
    // Numbers this search. If search 1 is still under way when search 2 starts, the counter stands
    // at 2 and the answer carrying 1 is dropped.
    const auto generation = ++searchGeneration_;
    std::weak_ptr<FileSearchListWorkerViewController> weak =
        std::static_pointer_cast<FileSearchListWorkerViewController>(shared_from_this());
    searchFileManager->searchFile(
        searchFolderId, curSearchText, searchSystemFolderId, kPageSize, currentPageNum, isSearchRecursive(),
        [weak, generation](const std::optional<CAFileList>& page, const CAFileList& joined, const CloudAPIError& error) {
            // The results are copied into the posted task because the references end with the
            // callback. The weak pointer lets the screen go away while a search is under way.
            platform::RunLoop::main().post([weak, generation, page, joined, error] {
                const auto self = weak.lock();
                // A search replaced by a newer one, or ended, is neither shown nor kept.
                if (!self || generation != self->searchGeneration_ || error.code == CloudAPIError::kUserCancelled)
                    return;
                self->processSearchResult(page, joined, error);
            });
        });
}

// allSearchList replaces the held rows instead of being appended, so it has to contain the earlier
// pages too. The page itself serves just for its size: a second page of 12 after a full first one
// gives 42 rows and reports 12. No page reports 0.
void FileSearchListWorkerViewController::processSearchResult(const std::optional<CAFileList>& page,
                                                             const CAFileList& allSearchList, const CloudAPIError& error) {
    dataListSource.assign(allSearchList.begin(), allSearchList.end());
    if (error.code != 0) {
        showFailToast(error.code == 2000 ? "没有搜索到相关内容" : "网络异常");
    } else {
        reloadData();
        if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    }
    doneLoadingTableViewData(page ? static_cast<std::int64_t>(page->size()) : 0);
}

// The worker builds rows from its own source list, so it must receive dataListSource before the
// base class reloads.
void FileSearchListWorkerViewController::reloadData() {
    if (fileSearchListWorker) fileSearchListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

// Empties the rows but leaves searchGeneration_ alone, so a search under way can still fill them;
// dismissSearch is the call that ends it.
void FileSearchListWorkerViewController::clearSearch() {
    dataListSource.clear();
    reloadData();
}

void FileSearchListWorkerViewController::dismissSearch() {
    ++searchGeneration_;   // an answer on its way is dropped
    if (searchFileManager) searchFileManager->cancelSearchFile();
    clearSearch();
    if (const auto tip = emptyTipView()) tip->setHidden(true);
    // A dropped answer never reaches processSearchResult, so the wait progress and the loading
    // flag have to be reset here.
    hideWaitProgress();
    reloading = false;
    if (const auto table = dataTableView()) table->setTableFooterView(nullptr);
}

// Hands over the tapped file together with the other records of the result list, in list order. A
// null file is ignored, which didSelectSearchItemData relies on for rows without a record.
void FileSearchListWorkerViewController::openPreviewWithFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    const auto parent = curParentCtrl.lock();
    CAFileList files;
    for (const auto& entry : dataListSource)
        if (auto record = std::dynamic_pointer_cast<CARespFile>(entry)) files.push_back(std::move(record));
    MediaOpenManager::openPreviewWithIndexPath(file, files, parent ? parent->navigationController() : nullptr,
                                               searchFolderId, -1, -1,
                                               FileSystemManager::instance().getIconWithFile(*file, searchSystemFolderId));
}

void FileSearchListWorkerViewController::didSelectSearchItemData(const ObjectPtr& itemData, const IndexPath& indexPath) {
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    // The row's model (what getItem answers), or its item data.
    auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(itemData);
    if (const auto cloudItem = std::dynamic_pointer_cast<CloudFileItemData>(itemData)) model = cloudItem->itemWorkerData;
    const auto file = model ? model->fileInf : nullptr;
    if (!file || file->isFile()) {
        openPreviewWithFile(file);
        return;
    }
    // A folder needs the parent's navigation controller; without a parent or a controller the tap
    // just clears the row's selection.
    const auto parent = curParentCtrl.lock();
    const auto navigation = parent ? parent->navigationController() : nullptr;
    if (!navigation) return;
    auto folderScreen = FileListWorkerViewController::initLoadFolder(file, 0);
    folderScreen->setParentFolderId(searchFolderId);
    navigation->pushViewController(folderScreen, true);
}
