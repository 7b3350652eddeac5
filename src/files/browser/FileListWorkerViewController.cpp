/*
 * Shows one cloud folder as a paged list with single and multiple selection. A load goes to
 * currentFileListManager, its result is posted to the main thread, and processLoadFolderResponse
 * merges it into dataListSource. From there reloadData carries the records to listWorker_, which
 * builds the table rows, and hands the new rows to selectable. The counts keptRows_, pageKept_ and
 * recordsKept_ pass along how many leading records are known to be unchanged, so an appended page
 * is not paid for with a comparison of the whole list. Several methods call shared_from_this, so
 * the object must be owned by a shared_ptr before they run.
 */
#include "files/browser/FileListWorkerViewController.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/MultiSelectScreenEvents.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "files/FileSystemManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "storage/Util.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/run_loop.h"

CV_REGISTER_CLASS(FileListWorkerViewController, "FileListWorkerViewController", "CloudListWorkerViewController");

namespace {

// Makes `to` hold the records of `from` after its first `offset` entries. The records that already
// follow them in the same order stay; only those after the first difference are copied, so a list
// that grew by a page costs that page. `known` entries after the offset are taken as the same
// without a look at each (a page appended to rows kept since the last), when the last of them is;
// else it is set to 0 and every entry is compared. Returns the index in `to` of the first entry
// that changed.
template <class Records>
std::size_t replaceTail(std::vector<ObjectPtr>& to, std::size_t offset, const Records& from, std::size_t& known) {
    // With to = [s, a, b], offset 1 and from = [a, b, c], common is 2 and both compare equal, so
    // only c is appended and the result is 3. An offset beyond the end is cut to the size, which
    // makes common 0 and turns the call into a plain append.
    offset = std::min(offset, to.size());
    const std::size_t common = std::min(to.size() - offset, from.size());
    // Records are compared by address, not by content: a new object for the same file counts as a
    // change. Only the last known entry is checked here, so a caller may pass a count above 0 only
    // when nothing before that entry can have changed.
    if (known > common || (known > 0 && to[offset + known - 1].get() != from[known - 1].get())) known = 0;
    std::size_t same = known;
    while (same < common && to[offset + same].get() == from[same].get()) ++same;
    to.erase(to.begin() + static_cast<std::ptrdiff_t>(offset + same), to.end());
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(same), from.end());
    return offset + same;
}

template <class Records>
std::size_t replaceTail(std::vector<ObjectPtr>& to, std::size_t offset, const Records& from) {
    std::size_t known = 0;
    return replaceTail(to, offset, from, known);
}

}  // namespace

// A null folder is replaced by a record with id -11, so folder is never null afterwards and
// viewDidLoad can read its name without a check.
FileListWorkerViewController::FileListWorkerViewController(std::shared_ptr<CARespFile> folderRecord,
                                                           std::int64_t systemFolderId)
    : folder(std::move(folderRecord)), currentSFolderId(systemFolderId) {
    if (!folder) {
        folder = std::make_shared<CARespFile>();
        folder->fileId = -11;
        folder->fileName = "云盘";
    }
    currentFolderId = folder->fileId;
}

FileListWorkerViewController::~FileListWorkerViewController() = default;

// Only builds the object under shared ownership; loading starts later, through the view's own
// calls.
std::shared_ptr<FileListWorkerViewController> FileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<FileListWorkerViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<CloudFileListWorker> FileListWorkerViewController::createCloudFileListWorker() {
    return std::make_shared<CloudFileListWorker>(std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()),
                                                 currentFolderId, currentSFolderId);
}

std::shared_ptr<CloudFileListSelectable> FileListWorkerViewController::createSelectable() {
    return std::make_shared<CloudFileListSelectable>();
}

// The returned wrapper shares listWorker_ and selectable with this class, which goes on using both
// directly. They must therefore be created together here; replacing one alone would leave the
// wrapper working on the old one.
std::shared_ptr<ListWorker> FileListWorkerViewController::CreateListWorker() {
    listWorker_ = createCloudFileListWorker();
    selectable = createSelectable();
    selectable->setSelectUi(currentSelectUIController());
    auto worker = std::make_shared<MultiSelectBaseListWorker>(listWorker_, selectable);
    worker->setSelectDelegate(std::dynamic_pointer_cast<MultiSelectListWorkerDelegate>(shared_from_this()));
    return worker;
}

std::shared_ptr<BaseListWorkerAdapter> FileListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<CloudFileListWorkerAdapter>();
}

void FileListWorkerViewController::viewDidLoad() {
    // Set before the base call because reloadFolder uses the manager without a null check and
    // reads currentPageNum for its request.
    currentFileListManager = std::make_shared<FileListManager>();
    currentPageNum = 1;
    bLockingFiles = false;
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    if (!folder->fileName.empty()) setTitle(folder->fileName);
    // A delete this screen started completes even while another screen covers it.
    observeOnMain(FSMBatchDeleteFileDidFinishNotification,
                  &FileListWorkerViewController::batchDeleteFileDidFinishNotification, deleteObservers_);
}

// Recomputes the page to ask for from the rows already held. With a pageSize of 100 and 150 rows,
// resetCurrentPage gives 2 and the increment makes it 3. During a multiple selection the counters
// are left alone.
void FileListWorkerViewController::viewWillAppear(bool animated) {
    if (isNormalState()) {
        if (dataListSource.empty()) {
            pageNum = 1;
            currentPageNum = 1;
        } else {
            resetCurrentPage();
            ++currentPageNum;
        }
    }
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    if (!isNormalState() && selectUiCtrl)
        if (const auto parent = getSelectViewParent()) parent->addSubview(selectUiCtrl->getSelectView());
    // Adds a folder that was noted while the screen was away, after the base class has done its
    // part. The reset keeps the next appearance from inserting it again.
    if (lastAddFolder) {
        processDidAddFile(lastAddFolder);
        lastAddFolder.reset();
    }
}

void FileListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, animated);
    // The selection view hangs in the main window, not in this screen's view, so it would stay
    // visible over the next screen. viewWillAppear puts it back if the selection is still on.
    if (selectUiCtrl) selectUiCtrl->getSelectView()->removeFromSuperview();
}

// Before CreateListWorker has run there is no selectable, and the screen counts as being in its
// normal state.
bool FileListWorkerViewController::isNormalState() { return !selectable || !selectable->isSelectedState(); }

void FileListWorkerViewController::reloadData() {
    // Only a further page's redraw says how many records are kept; any other may follow a change.
    std::size_t known = std::exchange(recordsKept_, 0);
    // Any redraw may follow an insert or a delete, so the count falls to 0 here. processLoadedTail
    // sets it again after the redraw of a page it handed over itself.
    keptRows_ = 0;
    emptyTipView()->setHidden(!dataListSource.empty());
    // Taken before the worker changes its rows, because reloadAppendedRows needs the old row data
    // next to the new.
    const auto shown = listWorker_ ? listWorker_->currentListWokerData() : nullptr;
    bool addedInPlace = false;
    if (listWorker_) {
        // The worker's records take what changed; after an appended page that is only the page.
        auto& records = listWorker_->mutableSourceList();
        const std::size_t had = records.size();
        // True when each record the worker had is still at its place. With 40 records before and
        // 60 now, a result of 40 means a pure append; if record 10 was removed the result is 10
        // and the rows must be rebuilt.
        const bool appended = replaceTail(records, 0, dataListSource, known) == had;
        // A further page after the rows shown goes onto their end; else the rows are built again.
        addedInPlace = appendingPage_ && shown && appended && listWorker_->appendRowsInPlace(had);
        if (!addedInPlace) listWorker_->rebuildDataList();
        if (const auto delegate = listWorker_->dataSourceDelegate()) delegate->dataSourceUpdated();
        // A next page keeps the ticks; every other redraw clears them.
        if (selectable) selectable->setListWorkerData(listWorker_->currentListWokerData(), isNormalState() || !lastLoadMore);
    }
    // A further page adds its rows to the table; the rows shown keep their measured heights.
    if (addedInPlace)
        reloadRowsAddedAtEnds(listWorker_->currentListWokerData().get());
    else if (appendingPage_ && shown && listWorker_)
        reloadAppendedRows(shown.get(), listWorker_->currentListWokerData().get());
    else
        CloudListWorkerViewController::reloadData();
}

// --- Selection

void FileListWorkerViewController::startMutilSelect() {
    if (dataListSource.empty() || !selectable) return;
    if (listWorker_) listWorker_->cancelSingleSelect();
    singleSelectFile.reset();
    singleSelectIndex.reset();
    selectable->setSelectedState(true);
    if (const auto parent = getSelectViewParent()) parent->addSubview(currentSelectUIController()->getSelectView());
    setRefreshHeaderviewHidden(true);
    // Calls the base redraw because the records are unchanged; this class's own reloadData would
    // also refill the worker and reset selection data.
    CloudListWorkerViewController::reloadData();
}

// Returns true whenever a multiple selection is on, even if no container cell is found at the
// path, so the caller does not go on to treat the tap as an ordinary one.
bool FileListWorkerViewController::tickRowInSelection(const platform::ui::IndexPath& indexPath) {
    if (isNormalState()) return false;
    if (const auto table = dataTableView()) {
        table->deselectRowAtIndexPath(indexPath, true);
        if (const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(table->cellForRowAtIndexPath(indexPath)))
            container->clickSelect();
    }
    return true;
}

// Also works when no selection is on or no selectable exists yet, which
// didMoveToParentViewController relies on. The state is switched off before the redraw so that the
// rows are drawn in their normal form.
void FileListWorkerViewController::cancelMutilSelect() {
    if (selectable) selectable->setSelectedState(false);
    setRefreshHeaderviewHidden(false);
    if (selectUiCtrl) selectUiCtrl->getSelectView()->removeFromSuperview();
    removeOperToolView();
    CloudListWorkerViewController::reloadData();
}

std::shared_ptr<BaseSelectUIController> FileListWorkerViewController::currentSelectUIController() {
    if (!selectUiCtrl) {
        selectUiCtrl = std::make_shared<BaseSelectUIController>();
        selectUiCtrl->setSelectUiDelegate(std::dynamic_pointer_cast<SelectUIDelegate>(shared_from_this()));
    }
    return selectUiCtrl;
}

std::shared_ptr<platform::ui::View> FileListWorkerViewController::getSelectViewParent() { return Util::mainWindow(); }

// The control is created once and keeps the listWorker_ of that moment as its delegate, so
// CreateListWorker has to run before the first call.
std::shared_ptr<CloudFileOperControl> FileListWorkerViewController::currentOperController() {
    if (!opCtrl) {
        opCtrl = std::make_shared<CloudFileOperControl>();
        opCtrl->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        opCtrl->setOperDelegate(listWorker_);
    }
    return opCtrl;
}

// Types 8 and 3 are offered for whatever is selected, even nothing. Type 2 depends on canDownload,
// and type 4 needs exactly one file that canEncryptFiles accepts.
std::vector<std::shared_ptr<FileOper>> FileListWorkerViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    std::vector<std::shared_ptr<FileOper>> list;
    if (FileSystemManager::canDownload(&files)) list.push_back(FileOper::FileOperWithType(2));
    if (files.size() == 1 && FileSystemManager::canEncryptFiles(&files, currentSFolderId))
        list.push_back(FileOper::FileOperWithType(4));
    list.push_back(FileOper::FileOperWithType(8));
    list.push_back(FileOper::FileOperWithType(3));
    return list;
}

void FileListWorkerViewController::addOperToolView() {
    const auto control = currentOperController();
    // Done before the early return, so that a bar already on screen follows each change of the
    // selection.
    control->setOperList(getMutilSelectOperList());
    const auto shown = opToolView.lock();
    if (shown && shown->superview()) return;
    const auto bar = control->getToolView();
    const auto bounds = view()->bounds();
    // The bar takes the bottom strip and the table gives up that height. If the view is 800 high,
    // kOperToolHeight is 50 and the table starts at 100, the bar sits at 750 and the table becomes
    // 650 high.
    bar->setFrame({0, bounds.height() - kOperToolHeight, bounds.width(), kOperToolHeight});
    view()->addSubview(bar);
    opToolView = bar;
    if (const auto table = dataTableView()) {
        auto frame = table->frame();
        frame.size.height = bounds.height() - kOperToolHeight - frame.y();
        table->setFrame(frame);
    }
}

void FileListWorkerViewController::removeOperToolView() {
    if (const auto bar = opToolView.lock()) bar->removeFromSuperview();
    opToolView.reset();
    // Gives the table the full height below its top again, 700 in a view 800 high with the table
    // at 100. The isViewLoaded check keeps view() from being asked for bounds before the view
    // exists.
    if (const auto table = dataTableView(); table && isViewLoaded()) {
        auto frame = table->frame();
        frame.size.height = view()->bounds().height() - frame.y();
        table->setFrame(frame);
    }
}

// In a multiple selection the files are looked up by path through the worker. Otherwise the weak
// singleSelectFile decides, so a record that has since been released gives an empty list.
std::vector<std::shared_ptr<CARespFile>> FileListWorkerViewController::getSelectFiles() {
    if (!isNormalState()) {
        const auto paths = getSelectPaths();
        return listWorker_ ? listWorker_->getFilesFromIndexes(paths) : std::vector<std::shared_ptr<CARespFile>>{};
    }
    if (const auto file = singleSelectFile.lock()) return {file};
    return {};
}

std::vector<platform::ui::IndexPath> FileListWorkerViewController::getSelectPaths() {
    std::vector<platform::ui::IndexPath> paths;
    if (!isNormalState()) {
        for (const auto& entry : selectable->getSelectedIndexs()) paths.push_back(entry.indexPath());
    } else if (singleSelectIndex) {
        paths.push_back(*singleSelectIndex);
    }
    return paths;
}

void FileListWorkerViewController::onSelectItem(const platform::ui::IndexPath& indexPath, bool) {
    followMultiSelection(*this, indexPath);
}

void FileListWorkerViewController::onSelectUIEvent(std::int64_t event) { routeMultiSelectEvent(*this, event); }

void FileListWorkerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudListWorkerViewController::didMoveToParentViewController(parent);
    // A null parent means the screen is being removed. The selection then has to end here, as its
    // view belongs to the main window and does not go away with this one.
    if (parent) return;
    cancelMutilSelect();
    lastAddFolder.reset();
}

// A load already running, or no user info, turns the request into a no-op. The flag is set before
// the request so that a second call cannot start another load in between; the refresh and
// next-page calls set it without testing it.
void FileListWorkerViewController::reloadTableViewDataSource(bool force) {
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    reloadFolder(force);
}

std::int64_t FileListWorkerViewController::getMediaType() {
    return FileSystemManager::getMediaTypeWithSystemFolder(currentSFolderId);
}

namespace {

// Moves a list result to the main thread; a destroyed screen drops it.
FileListManager::ResultBlock fileListResultBlock(const std::weak_ptr<FileListWorkerViewController>& weak,
                                                 bool loadMore) {
    return [weak, loadMore](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                            const std::optional<CloudAPIError>& error) {
        // A missing list becomes an empty one. The error is captured by value, so the pointer
        // passed on stays valid for the whole call on the main thread.
        platform::RunLoop::main().post([weak, loadMore, rows = list.value_or(CAFileList{}), error] {
            if (const auto self = weak.lock()) self->processLoadFolderResponse(rows, error ? &*error : nullptr, loadMore);
        });
    };
}

}  // namespace

FileListManager::ResultBlock FileListWorkerViewController::resultBlock(bool loadMore) {
    return fileListResultBlock(std::static_pointer_cast<FileListWorkerViewController>(shared_from_this()), loadMore);
}

FileListManager::TailResultBlock FileListWorkerViewController::pageResultBlock(bool loadMore) {
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    return [weak, loadMore](std::shared_ptr<CARespListFiles>, std::optional<FileListTail> list,
                            const std::optional<CloudAPIError>& error) {
        // The lambda is mutable so that the tail can be moved on into processLoadedTail instead of
        // being copied again.
        platform::RunLoop::main().post([weak, loadMore, list = std::move(list), error]() mutable {
            if (const auto self = weak.lock())
                self->processLoadedTail(std::move(list), error ? &*error : nullptr, loadMore);
        });
    };
}

// Keeps loadedList_ equal to the complete list although a result may bring only its end, then
// passes the whole on. Without a list only the error is reported, and loadedList_ stays as it was.
void FileListWorkerViewController::processLoadedTail(std::optional<FileListTail> list, const CloudAPIError* error,
                                                     bool loadMore) {
    if (!list) {
        processLoadFolderResponse({}, error, loadMore);
        return;
    }
    std::size_t kept = 0;
    // An offset of 0 brings the whole list. With 100 entries held at version 7, a tail at offset
    // 100 and version 7 is appended; one at offset 200, or at version 8, would leave a gap or mix
    // two states, so everything is read again. Version 0 never counts as a match.
    if (list->offset == 0) {
        loadedList_ = std::move(list->entries);
        loadedVersion_ = list->version;
    } else if (list->version != 0 && list->version == loadedVersion_ && list->offset == loadedList_.size()) {
        // A page appended to the list this screen was given: only the page is copied, and the rows
        // taken from its lead are not compared again.
        loadedList_.insert(loadedList_.end(), list->entries.begin(), list->entries.end());
        // Above 0 only if the last redraw showed loadedList_ itself and none has followed, so that
        // its leading rows are still the ones on screen.
        kept = keptRows_;
    } else {
        // The list changed otherwise since, or this screen does not hold its head: take it whole.
        auto whole = FileSystemHelper::shared()->listTail(currentFolderId, currentSFolderId, 0);
        loadedList_ = std::move(whole.entries);
        loadedVersion_ = whole.version;
    }
    keptRows_ = 0;
    // pageKept_ hands the count to processLoadFolderResponse, and pageTaken_ comes back true if
    // that call really put loadedList_ on screen.
    pageKept_ = kept;
    pageTaken_ = false;
    processLoadFolderResponse(loadedList_, error, loadMore);
    // The count is cleared even if it was not used, so that a later result cannot pick it up.
    pageKept_ = 0;
    // Has to follow the redraw, which zeroes keptRows_. If the result was dropped, keptRows_ stays
    // 0 and the next page is compared in full.
    if (std::exchange(pageTaken_, false)) keptRows_ = loadedList_.size();
}

void FileListWorkerViewController::reloadFolder(bool force) {
    if (const auto spinner = progressInd()) spinner->startAnimating();
    mediaType = getMediaType();
    // A media type other than 0 selects the media listing, which answers with complete lists
    // through resultBlock; 0 selects the folder listing, which answers with tails.
    if (mediaType != 0) {
        currentFileListManager->listMediaFiles(currentFolderId, mediaType, currentSFolderId, force, pageSize(),
                                               currentPageNum, loadListRecursive(), resultBlock(false));
        return;
    }
    currentFileListManager->loadFolderPages(currentFolderId, currentSFolderId, force, false, pageSize(), currentPageNum,
                                            loadListRecursive(), 0, pageResultBlock(false));
}

void FileListWorkerViewController::refreshTableViewDataSource() {
    reloading = true;
    mediaType = getMediaType();
    currentPageNum = 1;
    if (mediaType != 0) {
        currentFileListManager->listMediaFiles(currentFolderId, mediaType, currentSFolderId, true, pageSize(), 1,
                                               loadListRecursive(), resultBlock(false));
        return;
    }
    // requestData passes this value for later pages, so they continue with the same 0 that this
    // refresh asks for.
    currentMediaType = 0;
    currentFileListManager->loadFolderPages(currentFolderId, currentSFolderId, true, true, pageSize(), 1,
                                            loadListRecursive(), 0, pageResultBlock(false));
}

// currentPageNum already names the next page, because processLoadFolderResponse moves it on after
// a full one.
void FileListWorkerViewController::moreloadTableViewDataSource() { requestData(true, true, currentPageNum, pageSize()); }

void FileListWorkerViewController::requestData(bool force, bool loadMore, std::int64_t page, std::int64_t size) {
    reloading = true;
    mediaType = getMediaType();
    if (mediaType != 0) {
        currentFileListManager->listMediaFiles(currentFolderId, mediaType, currentSFolderId, true, size, page,
                                               loadListRecursive(), resultBlock(loadMore));
        return;
    }
    currentFileListManager->loadFolderPages(currentFolderId, currentSFolderId, force, false, size, page,
                                            loadListRecursive(), currentMediaType, pageResultBlock(loadMore));
}

void FileListWorkerViewController::processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                             const CloudAPIError* error, bool loadMore) {
    std::int64_t code = error ? error->code : 0;
    // Code 4000 leaves no error text and shows no message. With an empty list it still takes the
    // failure branch below, so the rows on screen stay.
    lastLoadErrorCode = code == 4000 ? 0 : code;
    // A code other than 0 can only come from error, so the pointer is not null when it is used
    // here.
    lastLoadErrorText = lastLoadErrorCode != 0 ? error->localizedDescription() : std::string();
    // The messages are chosen before a non-empty list clears the code, so a cached list is shown
    // together with the notice that the load failed.
    if (code == 3000 || code == 3001 || code == 3002 || code == 3003) {
        showFailToast("网络异常");
    } else if (code == 3004) {
        showFailToast("含有无法识别的文件名，列表打开失败");
    } else if (code == 6114) {
        setSafeQustionBlock("私密空间");
    } else if (code != 0 && code != 4000) {
        showFailToast("加载失败,请重试");
    }
    // A list that comes with an error (the cache without a network) is still shown.
    if (!list.empty()) code = 0;
    // Counts the list as received, without the private space row that setDataArray may put in
    // front; the page arithmetic depends on this.
    const auto count = static_cast<std::int64_t>(list.size());
    if (code != 0) {
        doneLoadingFileList(0);
    } else {
        // reloadData reads this to decide whether ticks survive, so it must be set before the
        // redraw.
        lastLoadMore = loadMore;
        curListTask.reset();
        if (dataListSource.empty()) hasNoMore = false;
        if (isNormalState() || loadMore) {
            // The kept lead is known only for the list this screen keeps, as handed over.
            const bool kept = &list == &loadedList_;
            // The count passes through three lists: dataListSource, allFileList and then the
            // worker's records. With 200 kept entries behind the private space row it becomes 201.
            // Each replaceTail sets it to 0 if its own list does not match at that point, and from
            // there on everything is compared.
            std::size_t shown = setDataArray(list, kept ? std::exchange(pageKept_, 0) : 0);
            replaceTail(allFileList, 0, dataListSource, shown);
            {
                recordsKept_ = shown;
                pageTaken_ = kept;
                appendingPage_ = loadMore;
                // Clears the flag when the block is left, by an exception too; otherwise a later
                // redraw would be taken for an appended page.
                const struct Reset {
                    bool& appending;
                    ~Reset() { appending = false; }
                } reset{appendingPage_};
                reloadData();
            }
            doneLoadingFileList(count);
        } else {
            // A refreshed first page while the user is selecting is dropped.
            if (const auto spinner = progressInd()) spinner->stopAnimating();
            hideWaitProgress();
            reloading = false;
        }
    }
    // Must come after doneLoadingFileList, which still needs the number of the page just loaded.
    // With a pageSize of 100 and pageNum 1, 100 entries move on to the next page and 99 do not.
    if (count >= pageSize() * std::max<std::int64_t>(pageNum, 1)) ++currentPageNum;
}

// Passes on how many rows the current page holds: 200 entries at page 2 with a pageSize of 100
// give 100, while 150 give 50.
void FileListWorkerViewController::doneLoadingFileList(std::int64_t count) {
    // The footer shows while the rows fill every page asked for so far.
    doneLoadingTableViewData(count - (currentPageNum - 1) * pageSize());
}

// Returns how many leading rows of dataListSource are known to be unchanged, or 0 if that is not
// known. An empty list removes all rows, including the private space row.
std::size_t FileListWorkerViewController::setDataArray(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                      std::size_t kept) {
    std::size_t offset = 0;
    if (currentFolderId == kRootFolderId && currentSFolderId == 0 && !list.empty()) {
        // The entry shown already stays the same record, so that the rows after it are kept too.
        const auto shown = dataListSource.empty() ? nullptr : std::dynamic_pointer_cast<CARespFile>(dataListSource.front());
        // When the first row is anything else, the whole list is dropped, so that offset 1
        // protects this one entry and no old row.
        if (!shown || shown->fileId != kPrivateSpaceId || shown->fileName != "私密空间") {
            dataListSource.clear();
            dataListSource.push_back(getSecurityFile());
        }
        offset = 1;
    }
    replaceTail(dataListSource, offset, list, kept);
    // replaceTail may have set kept to 0, and then the offset must not be reported as known
    // either.
    return kept > 0 ? offset + kept : 0;
}

void FileListWorkerViewController::resetCurrentPage() {
    auto rows = static_cast<std::int64_t>(dataListSource.size());
    // The private space row belongs to no page. With a pageSize of 100, 201 rows are counted as
    // 200 and give 2 pages; without the subtraction they would give 3.
    if (currentFolderId == kRootFolderId && rows > 1) --rows;
    currentPageNum = (rows + pageSize() - 1) / pageSize();
}

// Makes a new record on each call. As rows are compared by address, setDataArray reuses the one
// already shown.
std::shared_ptr<CARespFile> FileListWorkerViewController::getSecurityFile() {
    auto entry = std::make_shared<CARespFile>();
    entry->fileId = kPrivateSpaceId;
    entry->fileName = "私密空间";
    return entry;
}

// A file goes before the first file, a folder before the first row with a positive id, and either
// goes to the end if there is no such row. With a folder of id -5, a folder of id 5 and a file of
// id 9, a new folder gets index 1 and a new file index 2.
std::int64_t FileListWorkerViewController::getInsertPostForFile(const CARespFile& file) const {
    for (std::size_t i = 0; i < dataListSource.size(); ++i) {
        const auto row = std::dynamic_pointer_cast<CARespFile>(dataListSource[i]);
        if (!row) continue;
        if (file.isFile() ? row->isFile() : row->fileId > 0) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(dataListSource.size());
}

void FileListWorkerViewController::addCellForFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    // Off the main thread the insert is only queued and has not happened when the call returns.
    // The weak pointer drops it if the screen is gone by then.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<FileListWorkerViewController> weak =
            std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, file] {
            if (const auto self = weak.lock()) self->addCellForFile(file);
        });
        return;
    }
    dataListSource.insert(dataListSource.begin() + getInsertPostForFile(*file), file);
    allFileList = dataListSource;
    reloadData();
}

// Has to run on the main thread, where the insert is complete before the rows are counted.
void FileListWorkerViewController::processDidAddFile(const std::shared_ptr<CARespFile>& file) {
    addCellForFile(file);
    const auto rows = static_cast<std::int64_t>(dataListSource.size());
    const std::int64_t full = rows / pageSize();
    // With a pageSize of 100, 100 rows at page 2 give 1, 150 rows give 2, and 200 rows at page 3
    // give 3.
    currentPageNum = currentPageNum == 2 && rows % pageSize() == 0 ? full : full + 1;
}

// Removes each row whose id is listed, duplicates included, in one pass and with a single redraw.
// Unknown ids are ignored, and without a match nothing is redrawn.
void FileListWorkerViewController::deleteFilesByIdList(const std::vector<std::int64_t>& ids) {
    const auto removed = std::erase_if(dataListSource, [&](const ObjectPtr& row) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(row);
        return file && std::find(ids.begin(), ids.end(), file->fileId) != ids.end();
    });
    if (removed > 0) reloadData();
}

std::shared_ptr<CARespFile> FileListWorkerViewController::getLegalFileWithId(std::int64_t fileId) const {
    const std::int64_t index = indexByFileId(fileId);
    return index == kNotFound ? nullptr : std::dynamic_pointer_cast<CARespFile>(dataListSource[static_cast<std::size_t>(index)]);
}

void FileListWorkerViewController::didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                                                       const std::optional<platform::ui::IndexPath>& indexPath) {
    singleSelectFile = file;
    singleSelectIndex = indexPath;
    // The records are unchanged, so the base redraw is enough. It comes before the scroll, which
    // aims one row below the selected one: selecting row 4 asks for row 5.
    CloudListWorkerViewController::reloadData();
    if (indexPath)
        scrollToRowAtIndexPath(platform::ui::IndexPath{indexPath->section, indexPath->row + 1},
                               platform::ui::TableView::ScrollPosition::None, true);
}

void FileListWorkerViewController::didCancelSingleSelect() {
    singleSelectFile.reset();
    singleSelectIndex.reset();
    CloudListWorkerViewController::reloadData();
}

// Gives a position in dataListSource, with the private space row counted, and stops at the first
// match. Rows of another type are passed over.
std::int64_t FileListWorkerViewController::indexByFileId(std::int64_t fileId) const {
    for (std::size_t i = 0; i < dataListSource.size(); ++i) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(dataListSource[i]);
        if (file && file->fileId == fileId) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

void FileListWorkerViewController::deleteFilesByFileId(std::int64_t fileId) {
    const std::int64_t index = indexByFileId(fileId);
    if (index == kNotFound) return;
    dataListSource.erase(dataListSource.begin() + index);
    // Clears the single selection if it pointed to the deleted file, since its index path would
    // now name the row that moved up into that place.
    if (const auto open = singleSelectFile.lock(); open && open->fileId == fileId) {
        singleSelectFile.reset();
        singleSelectIndex.reset();
    }
    reloadData();
}
