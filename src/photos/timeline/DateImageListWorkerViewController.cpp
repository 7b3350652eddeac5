/*
 * Runs a photo grid grouped by day, from loading pages of records to selecting, saving, deleting
 * and viewing them. A load passes through requestData, processLoadFolderResponse and
 * sortFileListResult, which fills dataListSource; reloadData then has the day worker regroup those
 * rows and hands the new list data to the selection object. Selection, batch operations and url
 * pre-loading turn grid positions back into records through that same worker, so the worker has to
 * be rebuilt from dataListSource before the selection is given its data. Results that may arrive
 * on another thread are moved to the main thread and hold the screen weakly.
 * AlbumStateViewController adds an empty-list view and a load-failure view on top of this.
 */
#include "photos/timeline/DateImageListWorkerViewController.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "files/oper/CloudFileOperControl.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/FavoritedFileCache.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

CV_REGISTER_CLASS(DateImageListWorkerViewController, "DateImageListWorkerViewController",
                  "MainSearchListWorkerViewController");
CV_REGISTER_CLASS(AlbumStateViewController, "AlbumStateViewController", "DateImageListWorkerViewController");

using platform::ui::IndexPath;
using platform::ui::View;

namespace {

// The bound is inclusive: 200 records can be deleted in one go, 201 are refused. The toast in
// deleteFiles spells the number out, so the two must change together.
constexpr std::size_t kGridBatchLimit = 200;

// The screen's view; the list framework puts its table in it.
platform::ui::Nib::Objects buildDateImageListScreen(const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<View>(platform::Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(platform::Color::rgb(244, 245, 247));
    return {root};
}

CV_REGISTER_NIB("DateImageListWorkerViewController", buildDateImageListScreen);

// A function-local static is built on the first call, so a factory can be set even while other
// globals are still being initialized. The reference lets setBackupHomeFactory write into it;
// until then it is empty, and calling an empty std::function throws, which is why makeBackupHome
// tests it first.
std::function<std::shared_ptr<platform::ui::ViewController>()>& gridBackupHomeFactory() {
    static std::function<std::shared_ptr<platform::ui::ViewController>()> factory;
    return factory;
}

// Hiding and showing must stay paired: rightMaskSelectType posts true when selection starts and
// cancelMutilSelect posts false when it ends, both under the same test for kAllImagesFolderId.
void gridPostTabbarHidden(bool hidden) {
    platform::NotificationCenter::defaultCenter().post(kSetTabbarHiddenNotification, nullptr,
                                                      platform::Dictionary{{kTabbarHiddenKey, hidden}});
}

// Runs `work` on the main thread: at once there, else posted without waiting.
void gridOnMain(std::function<void()> work) {
    // On the main thread the work has finished when this returns; from any other thread it runs
    // later. Closures passed in must therefore capture by value or weakly, since the caller's
    // locals may be gone by then.
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

}  // namespace

// --- Construction

DateImageListWorkerViewController::DateImageListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId)
    : MainSearchListWorkerViewController(
          [folderId] {
              // The base takes a folder record while callers here have just an id, so a record
              // with nothing but fileId set is built in place, before the base is constructed.
              auto folder = std::make_shared<CARespFile>();
              folder->fileId = folderId;
              return folder;
          }(),
          systemFolderId) {
    currentMediaType = 1;
}

// The pre-load manager is keyed by this object's address. Clearing it here covers a screen
// destroyed without having been taken out of a parent, and keeps the key from outliving the
// object.
DateImageListWorkerViewController::~DateImageListWorkerViewController() {
    ImageUrlPreLoadCenter::instance().clearUrlPreLoadManagerForKeyObject(this);
}

// The screen has to be owned by a shared_ptr: loading, selection and the button callbacks call
// shared_from_this, which throws std::bad_weak_ptr for an object that no shared_ptr owns.
std::shared_ptr<DateImageListWorkerViewController> DateImageListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<DateImageListWorkerViewController>(folderId, systemFolderId);
}

void DateImageListWorkerViewController::setBackupHomeFactory(
    std::function<std::shared_ptr<platform::ui::ViewController>()> factory) {
    gridBackupHomeFactory() = std::move(factory);
}

// Gives null when no factory was set, and also when the factory itself returns null, so callers
// have to check the result before pushing it.
std::shared_ptr<platform::ui::ViewController> DateImageListWorkerViewController::makeBackupHome() {
    return gridBackupHomeFactory() ? gridBackupHomeFactory()() : nullptr;
}

// The first View among the loaded objects becomes the screen's view and the rest are ignored. If
// there is none, the base builds the view instead, so the screen is not left without one.
void DateImageListWorkerViewController::loadView() {
    const auto objects = platform::ui::Nib::load(nibFileName(), shared_from_this());
    for (const auto& object : objects)
        if (auto root = std::dynamic_pointer_cast<View>(object)) {
            setView(std::move(root));
            return;
        }
    MainSearchListWorkerViewController::loadView();
}

void DateImageListWorkerViewController::viewDidLoad() {
    callSuper(typeid(MainSearchListWorkerViewController), "viewDidLoad", [&] { MainSearchListWorkerViewController::viewDidLoad(); });
    setTitle("图片");
    // Pages count from 1: moreloadTableViewDataSource reads this number as the count of pages
    // already loaded.
    currentPageNum = 1;
    // The manager is held weakly and looked up again with lock() for each use, so pre-loading
    // simply stops once the manager has been released.
    currentUrlLoadManager = ImageUrlPreLoadCenter::instance().urlPreLoadManagerForKeyObject(this, true);
}

void DateImageListWorkerViewController::viewWillAppear(bool animated) {
    ImageUrlPreLoadCenter::instance().makeActive(true, this);
    // The file list's own page bookkeeping on appearance does not apply to the grid's paging.
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
}

void DateImageListWorkerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    MainSearchListWorkerViewController::didMoveToParentViewController(parent);
    // A null parent means the screen was taken out of its container. The weak handle is dropped
    // along with the manager, so a late scroll callback finds no loader in updateImageUrlPreload
    // and returns.
    if (parent) return;
    currentUrlLoadManager.reset();
    ImageUrlPreLoadCenter::instance().clearUrlPreLoadManagerForKeyObject(this);
}

// Also true before CreateListWorker has made the selection object, so callers may ask at any point
// of the screen's life.
bool DateImageListWorkerViewController::isNormalState() {
    return !imageListSelectabel || !imageListSelectabel->isSelectedState();
}

// The type numbers given here are the ones didSelecteOper tests: 12 saves the selected photos, 3
// deletes them. A type added here needs a branch there as well, or tapping it does nothing.
std::vector<std::shared_ptr<FileOper>> DateImageListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(12), FileOper::FileOperWithType(3)};
}

std::shared_ptr<View> DateImageListWorkerViewController::getRightTopView() {
    // Built once and then reused. The button starts at x 30 and is 44 wide, so it ends at 74,
    // flush with the right edge of its box.
    if (!topToolView) {
        topToolView = std::make_shared<View>(platform::Rect(0, 0, 74, 44));
        topToolView->setBackgroundColor(platform::Color::clear());
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(30, 0, 44, 44));
        button->setImage(UIUtil::imageWithName("ipad_multi-select_normal@2x.png"), platform::ui::ControlState::Normal);
        button->setImage(UIUtil::imageWithName("ipad_multi-select_click@2x.png"), platform::ui::ControlState::Highlighted);
        button->setTag(kToolMenuTag);
        button->setAccessibilityLabel("toolItemsAction");
        button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // The button's action is stored in a view that this screen owns, so a strong pointer in it
        // would form a cycle and keep the screen alive for good.
        const std::weak_ptr<DateImageListWorkerViewController> weak =
            std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
        button->addAction("toolItemsAction:withEvent:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](auto&, const auto*) {
                              if (const auto self = weak.lock()) self->showRightMaskView();
                          });
        topToolView->addSubview(button);
    }
    return topToolView;
}

// --- Loading

void DateImageListWorkerViewController::reloadFolder(bool force) {
    reloading = true;
    currentPageNum = 1;
    requestData(force, false);
}

// Unlike reloadFolder, which passes on its caller's choice, this always forces the request. Both
// go back to page 1 and mark the load as not being a load-more, which sortFileListResult later
// uses to decide on resetting the pre-load source.
void DateImageListWorkerViewController::refreshTableViewDataSource() {
    reloading = true;
    currentPageNum = 1;
    requestData(true, false);
}

void DateImageListWorkerViewController::moreloadTableViewDataSource() {
    reloading = true;
    if (hasNoMore) {
        ++currentPageNum;
        requestData(true, true);
        return;
    }
    // The post-increment keeps the old page count for the test below. With a page size of 100 and
    // currentPageNum 2, loadedPages is 2 and the new page is 3: with 200 rows held, page 3 is
    // requested with size 100; with 198 rows the pages no longer line up, so page 1 is requested
    // with size 300.
    const std::int64_t loadedPages = currentPageNum++;
    if (static_cast<std::int64_t>(dataListSource.size()) == loadedPages * pageSize()) {
        requestData(true, true, currentPageNum, pageSize());
        return;
    }
    // Records were added or removed since: everything up to the new page in one request.
    requestData(true, true, 1, pageSize() * currentPageNum);
}

void DateImageListWorkerViewController::requestData(bool force, bool loadMore) {
    requestData(force, loadMore, currentPageNum, pageSize());
}

void DateImageListWorkerViewController::requestData(bool force, bool loadMore, std::int64_t pageNum,
                                                    std::int64_t size) {
    mediaType = getMediaType();
    const std::weak_ptr<DateImageListWorkerViewController> weak =
        std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
    currentFileListManager->listMediaFiles(
        currentFolderId, mediaType, currentSFolderId, force, size, pageNum, loadListRecursive(),
        [weak, loadMore](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                         const std::optional<CloudAPIError>& error) {
            // Rows and error are copied into the posted closure because the callback's references
            // may not outlive the callback. The error pointer passed on points into that copy, so
            // it is valid only during the call to processLoadFolderResponse and must not be
            // stored.
            platform::RunLoop::main().post([weak, loadMore, rows = list.value_or(CAFileList{}), error] {
                if (const auto self = weak.lock()) self->processLoadFolderResponse(rows, error ? &*error : nullptr, loadMore);
            });
        });
}

void DateImageListWorkerViewController::processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                                                  const CloudAPIError* error, bool loadMore) {
    // A list that comes with an error is shown as a success.
    const std::int64_t code = list.empty() && error ? error->code : 0;
    // An empty list without an error gives code 0 and goes on to be sorted and shown, which is how
    // the grid becomes empty. A nonzero code implies an empty list, so the count passed on below
    // is 0, and dataListSource is left as it was.
    if (code != 0) {
        showListLoadFailToast(code);
        doneLoadingFileList(static_cast<std::int64_t>(list.size()));
        return;
    }
    // Kept in a member because the sorted list comes back through sortFileListResult, which has no
    // loadMore parameter. It has to be set before sorting starts, in case the answer comes at
    // once.
    lastLoadMore = loadMore;
    FileSystemManager::instance().sortFileListWithFolder(
        list, currentFolderId, currentSFolderId, 1, getMediaType(),
        std::dynamic_pointer_cast<SortFileListDelegate>(shared_from_this()));
}

void DateImageListWorkerViewController::sortFileListResult(const CAFileList& list) {
    const std::weak_ptr<DateImageListWorkerViewController> weak =
        std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
    gridOnMain([weak, list] {
        const auto self = weak.lock();
        if (!self) return;
        // The sorted list replaces the rows held rather than being appended, so it must be the
        // full list to show. The order that follows matters: reloadData groups these rows, and
        // updateImageUrlPreload needs both the new groups and the table's visible rows to find its
        // range.
        self->dataListSource.assign(list.begin(), list.end());
        self->allFileList = self->dataListSource;
        self->reloadData();
        self->doneLoadingFileList(static_cast<std::int64_t>(list.size()));
        self->updateImageUrlPreload(!self->lastLoadMore, true);
    });
}

// --- List building

std::shared_ptr<DateImageListWorker> DateImageListWorkerViewController::createDateImageListWorker() {
    auto worker = std::make_shared<DateImageListWorker>();
    // lwDelegate is a weak pointer, so the worker, which this screen owns, does not keep the
    // screen alive. Through it a tapped photo reaches didSelectedImageFile below.
    worker->lwDelegate = std::dynamic_pointer_cast<DateImageListWorkerDelegate>(shared_from_this());
    return worker;
}

// The list framework gets the multi-select wrapper, while the day worker inside it is also kept
// directly, because it is the one that maps positions to records. The selection object is shared
// with the wrapper, so a state set on it by this screen is the state the wrapper sees.
std::shared_ptr<ListWorker> DateImageListWorkerViewController::CreateListWorker() {
    dateImageListWorker = createDateImageListWorker();
    imageListSelectabel = std::make_shared<DateImageListSelectabel>();
    imageListSelectabel->setSelectUi(currentSelectUIController());
    iconListWorker_ = std::make_shared<MultiSelectBaseIconListWorker>(dateImageListWorker, imageListSelectabel);
    iconListWorker_->setIconSelectDelegate(std::dynamic_pointer_cast<MultiSelectIconListWorkerDelegate>(shared_from_this()));
    currentOperController()->setOperDelegate(std::dynamic_pointer_cast<OperDelegate>(shared_from_this()));
    return iconListWorker_;
}

void DateImageListWorkerViewController::reloadData() {
    // The search row goes in before the rows are built, so that the selection's sections match.
    const auto user = APIUtil::getUserInfo();
    // The search bar is set only for a user with a non-empty login name; without one the worker is
    // left as it is.
    if (user && !user->loginName.empty()) updateSearchBar(getSearchBar());
    userCurrListWorker();
    FileListWorkerViewController::reloadData();
}

void DateImageListWorkerViewController::userCurrListWorker() {
    if (!dateImageListWorker) return;
    dateImageListWorker->updateSourceList(dataListSource);
    // The flag passed here is false in one case: photos are being selected and the last response
    // was for a load-more. Normal state, or a fresh load during selection, gives true. The list
    // data must be read after updateSourceList, and the lock behind it yields null if nothing
    // holds the list any more.
    if (imageListSelectabel)
        imageListSelectabel->setListWorkerData(dateImageListWorker->currentListWokerData(),
                                               isNormalState() || !lastLoadMore);
}

void DateImageListWorkerViewController::updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    if (dateImageListWorker) dateImageListWorker->setSearchBar(searchBar);
}

// --- Selection

void DateImageListWorkerViewController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::dynamic_pointer_cast<RightMaskViewDelegate>(shared_from_this()));
    }
    // The same button opens and closes the menu: a menu already on a window is dismissed.
    // isViewLoaded is tested first so that merely asking does not load the view.
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->window()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->view();   // loads the outlets
    const auto& menu = *rightMaskView;
    if (menu.createFolderView) menu.createFolderView->setHidden(true);
    if (menu.sortView) menu.sortView->setHidden(true);
    // With the create-folder and sort entries hidden, the select entry moves into the
    // create-folder entry's place, so no gap is left above it. The outlets are tested one by one
    // because any of them may be null.
    if (menu.selectTooleView && menu.createFolderView) menu.selectTooleView->setFrame(menu.createFolderView->frame());
    if (menu.lineSelectToole) menu.lineSelectToole->setHidden(true);
    rightMaskView->pushMaskWindowWithTransition(3);
}

void DateImageListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    if (type != 4) {
        // The upload menu is not offered by the grid's base yet: the menu only closes.
        if (rightMaskView) rightMaskView->dismissWithAnimate(false);
        return;
    }
    if (dataListSource.empty() || !imageListSelectabel) return;
    if (currentFolderId == kAllImagesFolderId) gridPostTabbarHidden(true);
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
    // The selecting state has to be on before the reload at the end, so that the rows are rebuilt
    // with the selection already active.
    imageListSelectabel->setSelectedState(true);
    if (const auto parent = getSelectViewParent()) parent->addSubview(currentSelectUIController()->getSelectView());
    setRefreshHeaderviewHidden(true);
    // This calls the list base's reload directly instead of this class's own reloadData, which
    // would regroup the records and hand the selection new list data. Only the display has changed
    // here, not the rows; the other selection handlers do the same.
    CloudListWorkerViewController::reloadData();
}

// Called after every tap on a photo or a day header. The bar is attached only when it has no
// superview, so repeated taps do not add it again; the operation tools follow the count, and
// deselecting the last photo removes them.
void DateImageListWorkerViewController::showSelectionBars() {
    const auto bar = currentSelectUIController()->getSelectView();
    if (!bar->superview())
        if (const auto parent = getSelectViewParent()) parent->addSubview(bar);
    if (!imageListSelectabel->getSelectedIndexs().empty())
        addOperToolView();
    else
        removeOperToolView();
    CloudListWorkerViewController::reloadData();
}

// The bool is ignored because selecting and deselecting need the same refresh: showSelectionBars
// reads the current selection itself.
void DateImageListWorkerViewController::onSelectIconItem(const SelectIndex& icon, bool) {
    showSelectionBars();
    scrollToRowAtIndexPath(icon.indexPath(), platform::ui::TableView::ScrollPosition::None, true);
}

void DateImageListWorkerViewController::onSelectSection(std::int64_t section, bool) {
    showSelectionBars();
    const auto first = firstVisibleIndexPath();
    // Scrolls only when the top visible row belongs to an earlier day. With section 2 at the top,
    // a tap on section 3 brings row 0 of section 3 into view, while a tap on section 2 leaves the
    // grid where it is.
    if (first && first->section < section)
        scrollToRowAtIndexPath(IndexPath::forRow(0, section), platform::ui::TableView::ScrollPosition::None, true);
}

void DateImageListWorkerViewController::onSelectUIEvent(std::int64_t event) {
    switch (event) {
    case 1:
        imageListSelectabel->selectAllItem(true);
        // Selecting all in a grid without photos leaves the selection empty; then neither the
        // tools nor a reload are needed.
        if (!imageListSelectabel->getSelectedIndexs().empty()) {
            addOperToolView();
            CloudListWorkerViewController::reloadData();
        }
        break;
    case 2:
        // Clears the photos but stays in selection mode, since the selecting state is not touched;
        // leaving the mode is the job of cancelMutilSelect.
        imageListSelectabel->selectAllItem(false);
        removeOperToolView();
        CloudListWorkerViewController::reloadData();
        break;
    default:
        MainSearchListWorkerViewController::onSelectUIEvent(event);
        break;
    }
}

// Once the state is off, getSelectPaths and getSelectFiles return nothing, so a caller that still
// needs the selected positions or records must fetch them before calling this.
void DateImageListWorkerViewController::cancelMutilSelect() {
    if (currentFolderId == kAllImagesFolderId) gridPostTabbarHidden(false);
    if (imageListSelectabel) imageListSelectabel->setSelectedState(false);
    MainSearchListWorkerViewController::cancelMutilSelect();
}

std::vector<SelectIndex> DateImageListWorkerViewController::getSelectPaths() const {
    if (!imageListSelectabel || !imageListSelectabel->isSelectedState()) return {};
    return imageListSelectabel->getSelectedIndexs();
}

// Positions that no longer lead to a record are dropped by the worker, so the result can be
// shorter than getSelectPaths and the two must not be paired by index.
std::vector<std::shared_ptr<CARespFile>> DateImageListWorkerViewController::getSelectFiles() {
    if (isNormalState() || !dateImageListWorker) return {};
    return dateImageListWorker->getFilesFromIndexes(getSelectPaths());
}

void DateImageListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (oper->operType() == 12)
        savePhotos();
    else if (oper->operType() == 3)
        deleteFiles();
}

void DateImageListWorkerViewController::savePhotos() { downloadFilesAndSavePhoto(true); }

void DateImageListWorkerViewController::downloadFilesAndSavePhoto(bool savePhoto) {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    const std::weak_ptr<DateImageListWorkerViewController> weak =
        std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::optional<std::string>(savePhoto ? "是否存本地?" : "是否下载?"), {}, "确定",
        [weak, files, savePhoto](std::int64_t) {
            // The records were collected before the sheet opened, so a reload while it is showing
            // does not change what gets downloaded. The downloads start even if the screen has
            // gone; only the animation needs it.
            for (const auto& file : files) FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(file, savePhoto);
            if (const auto self = weak.lock()) self->processDownloadAnimation();
        });
}

void DateImageListWorkerViewController::deleteFiles() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    if (files.size() > kGridBatchLimit) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "单次最多只能删除200个文件哦~", 1.5, "bottom");
        return;
    }
    const std::weak_ptr<DateImageListWorkerViewController> weak =
        std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::optional<std::string>("是否确定删除所选文件"), {}, "删除",
                                                   [weak, files](std::int64_t) {
                                                       const auto self = weak.lock();
                                                       if (!self) return;
                                                       FileSystemManager::instance().deleteFiles(files, self->currentFolderId);
                                                       // The rows are noted before cancelMutilSelect, after
                                                       // which getSelectPaths would be empty. The progress
                                                       // shown last is taken down by
                                                       // batchDeleteFileDidFinishNotification when the
                                                       // result for this folder arrives.
                                                       self->indexPaths_copy.clear();
                                                       for (const auto& index : self->getSelectPaths())
                                                           self->indexPaths_copy.push_back(index.indexPath());
                                                       self->cancelMutilSelect();
                                                       self->showWaitProgress("");
                                                   });
}

void DateImageListWorkerViewController::processDownloadAnimation() {
    // Two members share the name downloadSelects: this class keeps exact positions, the base keeps
    // rows. Photos at section 1, row 0, positions 0 and 2, and at row 1, position 3, give three
    // positions here but two rows for the base. The positions must be read before the selection is
    // cancelled.
    downloadSelects = getSelectPaths();
    // The file list base flies the rows it records; the positions within them are kept here.
    auto& rows = FileListWorkerViewController::downloadSelects;
    rows.clear();
    for (const auto& index : downloadSelects)
        if (std::find(rows.begin(), rows.end(), index.indexPath()) == rows.end()) rows.push_back(index.indexPath());
    cancelMutilSelect();
    addDownloadAnimation();
    // Cleared only after the animation has been set up, because the row-based overload below looks
    // the positions up in this list.
    downloadSelects.clear();
}

std::vector<std::shared_ptr<View>> DateImageListWorkerViewController::getDownloadAnimationItemsForIndexPaths(
    const std::vector<platform::ui::IndexPath>& rows) {
    std::vector<SelectIndex> positions;
    // Turns rows back into photos: a row from which positions 0 and 2 were chosen yields both, in
    // the order they were selected. Rows without a recorded position add nothing.
    for (const auto& index : downloadSelects)
        if (std::find(rows.begin(), rows.end(), index.indexPath()) != rows.end()) positions.push_back(index);
    return getDownloadAnimationItemsForIndexPaths(positions);
}

std::vector<std::shared_ptr<View>> DateImageListWorkerViewController::getDownloadAnimationItemsForIndexPaths(
    const std::vector<SelectIndex>& indexes) {
    std::vector<std::shared_ptr<View>> items;
    const auto table = dataTableView();
    if (!table) return items;
    for (const auto& index : indexes) {
        // Rows out of view have no cell.
        const auto cell = table->cellForRowAtIndexPath(index.indexPath());
        if (!cell) continue;
        // In multi-select the row's own cell sits in a container.
        std::shared_ptr<platform::ui::TableViewCell> row = cell;
        if (const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell))
            row = container->currentDisplayItemView();
        // A strip holds several photos, so the view is picked by position; a single-photo cell is
        // returned whole, provided it has an image view. Entries without a view are skipped, so
        // the result does not line up with the indexes passed in.
        if (const auto strip = std::dynamic_pointer_cast<PhotoStripCell>(row)) {
            if (auto view = strip->getImageViewAtPositon(index.position)) items.push_back(std::move(view));
        } else if (const auto single = std::dynamic_pointer_cast<DateImageListSingleImgaeCell>(row)) {
            if (single->asynImageView) items.push_back(single);
        }
    }
    return items;
}

// --- Viewing

void DateImageListWorkerViewController::didSelectedImageFile(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    std::uint64_t initial = 0;
    for (const auto& row : dataListSource) {
        const auto record = std::dynamic_pointer_cast<CARespFile>(row);
        if (!record || !record->isFile()) continue;
        // The page index counts the photos kept so far, not the source rows, because entries that
        // are not files are skipped. For a list of photo A, a folder and photo B, tapping B gives
        // 1, not 2. Records are matched by pointer, and a photo that is not found opens the
        // browser at page 0.
        if (record == file) initial = photos.size();
        photos.push_back(BrowserPhoto::photoWithFile(record));
    }
    auto browser = std::make_shared<CloudPhotoBrowser>(photos);
    browser->setInitialPageIndex(initial);
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

// --- Pre-loading

void DateImageListWorkerViewController::updateScrollPos() { updateImageUrlPreload(false, false); }

void DateImageListWorkerViewController::updateImageUrlPreload(bool resetSource, bool updateSource) {
    const auto table = dataTableView();
    if (!table || !dateImageListWorker) return;
    auto rows = table->indexPathsForVisibleRows();
    // The range below is taken from the front and back of this list, so the rows are put in grid
    // order first instead of relying on the order the table returns.
    std::sort(rows.begin(), rows.end(), [](const IndexPath& a, const IndexPath& b) {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    });
    if (dateImageListWorker->curSearchItemData()) {
        if (rows.size() < 2) return;
        rows.erase(rows.begin());
    }
    if (rows.empty()) return;
    const IndexPath first = rows.front();
    const IndexPath last = rows.back();
    if (topIndex && bottomIndex && topIndex->section == first.section && topIndex->row == first.row &&
        bottomIndex->section == last.section && bottomIndex->row == last.row)
        return;
    topIndex = first;
    bottomIndex = last;
    // Turns the visible rows into a range of records. If a first day has records 0 to 4 and a
    // second has 5 to 11, the strips are 0-3, 4, 5-8 and 9-11; with all four visible, the range
    // runs from 0 to 11, both ends included.
    const auto firstFile = dateImageListWorker->getFirstFileAtIndexPath(first);
    const auto lastFile = dateImageListWorker->getLastFileAtIndexPath(last);
    if (!firstFile || !lastFile) return;
    PreLoadFileList source;
    source.reserve(dataListSource.size());
    std::int64_t begin = -1;
    std::int64_t end = -1;
    for (const auto& row : dataListSource) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(row);
        if (file == firstFile) begin = static_cast<std::int64_t>(source.size());
        if (file == lastFile) end = static_cast<std::int64_t>(source.size());
        // A row that is not a CARespFile is still added, as null, so that positions in source
        // equal those in dataListSource. Such a null cannot be taken for an end of the range,
        // since firstFile and lastFile are known to be set.
        source.push_back(file);
    }
    const auto loader = currentUrlLoadManager.lock();
    if (begin < 0 || end < 0 || !loader) return;
    if (resetSource)
        loader->resetImageSource(std::move(source), begin, end, pageSize());
    else if (updateSource)
        loader->updateBeginPos(begin, end, pageSize());
    else
        loader->updateImageSource(std::move(source), begin, end, pageSize());
}

void DateImageListWorkerViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
    MainSearchListWorkerViewController::scrollViewDidEndDecelerating(scrollView);
    updateScrollPos();
}

void DateImageListWorkerViewController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView,
                                                                 bool willDecelerate) {
    MainSearchListWorkerViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the grid goes on gliding, scrollViewDidEndDecelerating does the update once it has
    // stopped; updating now would use rows that are about to leave the screen.
    if (!willDecelerate) updateScrollPos();
}

void DateImageListWorkerViewController::scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) {
    MainSearchListWorkerViewController::scrollViewDidEndScrollingAnimation(scrollView);
    // Covers scrolling started by code, such as the scroll to a selected photo, which ends without
    // a drag or a glide.
    updateScrollPos();
}

// --- Notifications

void DateImageListWorkerViewController::addNotification() {
    MainSearchListWorkerViewController::addNotification();
    const std::weak_ptr<DateImageListWorkerViewController> weak =
        std::static_pointer_cast<DateImageListWorkerViewController>(shared_from_this());
    // No sender is named, so deletions in other folders are reported here too and the handler
    // filters by folder id. A second call without removeNotification in between would add a second
    // handler, and each deletion would then be handled twice.
    gridObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        FSMBatchDeleteFileDidFinishNotification, nullptr, [weak](const platform::Notification& note) {
            gridOnMain([weak, note] {
                if (const auto self = weak.lock()) self->batchDeleteFileDidFinishNotification(note);
            });
        }));
}

void DateImageListWorkerViewController::removeNotification() {
    MainSearchListWorkerViewController::removeNotification();
    gridObservers_.clear();
}

void DateImageListWorkerViewController::batchDeleteFileDidFinishNotification(const platform::Notification& note) {
    // Tested before the progress is hidden, so that a deletion finishing in another folder does
    // not end the wait for this one.
    if (note.userInfo.at(FSMParentFolderIdKey).toInt() != currentFolderId) return;
    hideWaitProgress();
    std::int64_t code = 0;
    if (const auto object = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>()) code = object->error.code;
    // The code stays 0 when the notification carries no error object, which counts as success. On
    // failure the grid keeps its rows; only a success removes the reported ids.
    if (code != 0) {
        showFailToast("操作失败");
        return;
    }
    std::vector<std::int64_t> ids;
    if (const auto* array = note.userInfo.at(FSMFileIdListKey).asArray())
        for (const auto& id : *array) ids.push_back(id.toInt());
    deleteFilesByIdList(ids);
}

// --- AlbumStateViewController

void AlbumStateViewController::frameStateView(View& stateView) {
    // Leaves the top margin free and fills the rest of the table: bounds of 320 by 568 with a
    // margin of 100 give a frame at y 100 that is 468 high.
    const auto table = dataTableView();
    if (!table) return;
    const auto bounds = table->bounds();
    stateView.setFrame(platform::Rect(0, marginTop, bounds.width(), bounds.height() - marginTop));
}

std::shared_ptr<View> AlbumStateViewController::emptyStateTipView() {
    if (!emptyStateView) {
        const auto table = dataTableView();
        const std::weak_ptr<AlbumStateViewController> weak =
            std::static_pointer_cast<AlbumStateViewController>(shared_from_this());
        emptyStateView = StateView::initWithFrame(table ? table->bounds() : platform::Rect(),
                                                  UIUtil::imageWithName("state_backup_tip.png"), stateEmptyTip(),
                                                  stateEmptyBtnTitle(), [weak] {
                                                      if (const auto self = weak.lock()) self->stateEmtpyBtnCallback();
                                                  });
        // Starts hidden because reloadData decides whether it shows, depending on whether
        // dataListSource is empty.
        emptyStateView->setHidden(true);
        emptyStateView->setStateBtnHidden(hideEmptyActionButton());
        if (table) table->addSubview(emptyStateView);
        // The view was created with the table's full bounds, so it is framed again here to take in
        // a margin that was set before the view existed.
        frameStateView(*emptyStateView);
    }
    return emptyStateView;
}

// Builds the view but does not put it on screen; loadFailure does that. Its button starts a forced
// load of page 1 through the virtual refreshTableViewDataSource, which also hides the empty-list
// view.
std::shared_ptr<View> AlbumStateViewController::currentLoadErrorView() {
    if (!loadErrorView) {
        const auto table = dataTableView();
        const std::weak_ptr<AlbumStateViewController> weak =
            std::static_pointer_cast<AlbumStateViewController>(shared_from_this());
        loadErrorView = StateView::initWithFrame(table ? table->bounds() : platform::Rect(),
                                                 UIUtil::imageWithName("state_load_failure.png"), "抱歉，加载失败，请重新尝试",
                                                 "重新加载", [weak] {
                                                     const auto self = weak.lock();
                                                     if (!self) return;
                                                     self->showWaitProgress("");
                                                     self->refreshTableViewDataSource();
                                                 });
        if (table) loadErrorView->setFrame(table->bounds());
    }
    return loadErrorView;
}

void AlbumStateViewController::reloadData() {
    DateImageListWorkerViewController::reloadData();
    // The state view stands in for the base's empty tip.
    emptyTipView()->setHidden(true);
    emptyStateTipView()->setHidden(!dataListSource.empty());
}

void AlbumStateViewController::refreshTableViewDataSource() {
    // Uses the member rather than emptyStateTipView(), so that a refresh does not build the view
    // just to hide it. If the list is still empty after loading, reloadData shows it again.
    if (emptyStateView) emptyStateView->setHidden(true);
    DateImageListWorkerViewController::refreshTableViewDataSource();
}

void AlbumStateViewController::stateEmtpyBtnCallback() {
    const auto screen = makeBackupHome();
    if (!screen) return;
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void AlbumStateViewController::loadFailure(bool failed) {
    const std::weak_ptr<AlbumStateViewController> weak =
        std::static_pointer_cast<AlbumStateViewController>(shared_from_this());
    gridOnMain([weak, failed] {
        const auto self = weak.lock();
        if (!self) return;
        const auto table = self->dataTableView();
        if (failed) {
            const auto errorView = self->currentLoadErrorView();
            // A repeated failure leaves the view already on screen alone. The view becomes a
            // sibling of the table with the table's frame, so it covers the table without
            // scrolling along with it, and nothing is done while the table has no superview.
            if (errorView->superview() || !table || !table->superview()) return;
            errorView->setFrame(table->frame());
            table->superview()->addSubview(errorView);
            return;
        }
        // Works on the member directly, so clearing a failure that was never shown does not create
        // the view.
        if (self->loadErrorView && self->loadErrorView->superview()) self->loadErrorView->removeFromSuperview();
    });
}

// A null error or code 0 changes nothing: a failure view already on screen stays until
// loadFailure(false) is called.
void AlbumStateViewController::loadFailureWithError(const CloudAPIError* error) {
    if (error && error->code != 0) loadFailure(true);
}

void AlbumStateViewController::setStateViewTopMargin(double margin) {
    const std::weak_ptr<AlbumStateViewController> weak =
        std::static_pointer_cast<AlbumStateViewController>(shared_from_this());
    gridOnMain([weak, margin] {
        const auto self = weak.lock();
        if (!self) return;
        // Stored before the views are framed because frameStateView reads it. Either view may not
        // exist yet, in which case the stored margin waits for the next call that frames it.
        self->marginTop = margin;
        for (const auto& view : {self->emptyStateView, self->loadErrorView})
            if (view) self->frameStateView(*view);
    });
}
