// The file browser screen: creation, life cycle, loading, the table and scrolling.
#include "files/browser/FileBrowserController.h"

#include "files/browser/FileListWorkerViewController.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/toolbar.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(FileBrowserController, "FileBrowserController", "BaseFileController");

using platform::Color;
using platform::Rect;
using platform::ui::TableView;

namespace {

// These flag values are combined with | into one autoresizing mask. Width and margins are kept
// apart so that a view can follow its parent's width or keep a fixed size between moving margins.
constexpr unsigned kBrowserFlexibleWidth = 2;
constexpr unsigned kBrowserFlexibleMargins = 1 | 4 | 8 | 32;

}  // namespace

// Passes on the nib name and nothing else: the folder ids keep their initial values and
// isDeleteItem stays false, whereas the constructors that take a folder set it to true.
FileBrowserController::FileBrowserController() : BaseFileController("BaseFileController") {}

FileBrowserController::FileBrowserController(std::int64_t folderId, std::int64_t systemFolderId)
    : FileBrowserController("BaseFileController", folderId, systemFolderId) {}

FileBrowserController::FileBrowserController(std::string nibName, std::int64_t folderId, std::int64_t systemFolderId)
    : BaseFileController(std::move(nibName)) {
    currentFolderId = folderId;
    currentSFolderId = systemFolderId;
    // The system folder stands in as parent until the opener knows better:
    // tableViewDidSelectRowAtIndexPath overwrites parentFolderId with its own folder id after the
    // factory returns and before the push.
    parentFolderId = systemFolderId;
    currentMediaType = 0;
    isDeleteItem = true;
}

FileBrowserController::~FileBrowserController() = default;

std::shared_ptr<FileBrowserController> FileBrowserController::initLoadFolderId(std::int64_t folderId,
                                                                               std::int64_t systemFolderId) {
    // The screen has to be owned by a shared_ptr from the start, because self() relies on
    // shared_from_this when viewDidLoad hands the screen out as data source and delegate.
    return std::make_shared<FileBrowserController>(folderId, systemFolderId);
}

std::shared_ptr<FileBrowserController> FileBrowserController::getFileBrowserController(const CARespFile& folder) {
    // Takes just the id from the record; the system folder is inherited, so a whole chain of
    // opened sub-folders stays in the same one. The virtual call lets a subclass open its own kind
    // of screen.
    return makeFolderScreen(folder.fileId, currentSFolderId);
}

// Needs a shared_ptr that already owns the screen, so it cannot be used from a constructor or the
// destructor.
std::shared_ptr<FileBrowserController> FileBrowserController::self() {
    return std::static_pointer_cast<FileBrowserController>(shared_from_this());
}

std::int64_t FileBrowserController::getMediaType() {
    // An answer of 0 sends requestList down the ordinary folder path; any other value makes it ask
    // for the media list of that type.
    return FileSystemManager::getMediaTypeWithSystemFolder(currentSFolderId);
}

std::shared_ptr<platform::ui::ScrollView> FileBrowserController::refreshableScrollView() { return myTableView; }

std::shared_ptr<LocalThumbnailManager> FileBrowserController::localThumbnailmgr() {
    if (!localThumbnailmgr_) localThumbnailmgr_ = std::make_shared<LocalThumbnailManager>();
    return localThumbnailmgr_;
}

// --- Life cycle

void FileBrowserController::viewDidLoad() {
    callSuper(typeid(BaseFileController), "viewDidLoad", [&] { BaseFileController::viewDidLoad(); });
    viewLoaded_ = true;
    _noHasMore = false;
    bLockingFiles = false;
    // Emptied before the table gets its data source below, so the first layout finds no entries,
    // just the rows that stand before them.
    fileLists.clear();
    indexPaths_copy.clear();
    actionSheetTitles.clear();
    if (platform::Device::isTablet()) view()->setBackgroundColor(Color::clear());
    myTableView->setDataSource(self());
    myTableView->setDelegate(self());
    refreshHeaderView->setDelegate(self());
    getCARespFile();
    // The first call to progressInd() also builds and starts the spinner, so it is already turning
    // before viewWillAppear asks for the list.
    view()->addSubview(progressInd());
    if (!renameviewCtrl) renameviewCtrl = RenameViewController::createController();
    AddTapGestureRecognizer();
    reqPageNum = 1;
    currentPageNum = 1;
    if (const auto header = getHeaderView_iPhone()) getHeaderViewParent()->addSubview(header);
    addGestureForFileList();
}

void FileBrowserController::viewWillAppear(bool animated) {
    callSuper(typeid(BaseFileController), "viewWillAppear", [&](bool a) { BaseFileController::viewWillAppear(a); }, animated);
    if (!platform::Device::isTablet()) resetViewsState();
    myTableView->addSubview(foldTipLabel());
    myTableView->addSubview(foldTipView());
    isDisplaySelectBtn = showSelectButton();
    // A single combined item wins over the list of items; createRightItems is called when there is
    // none.
    if (auto item = createDoubleRightItem())
        navigationItem()->setRightBarButtonItem(std::move(item));
    else
        navigationItem()->setRightBarButtonItems(createRightItems());
    if (const auto leftItem = navigationItem()->leftBarButtonItem()) leftItem->setEnabled(true);
    // Pasting (2) is kept out of the normal reload because reloadTableViewDataSource calls
    // cancelAllSelect, which goes back to state 0 and would end the paste.
    if (fbState_ != 2) {
        if (!fileLists.empty()) {
            resetCurrentPage();
        } else {
            reqPageNum = 1;
            currentPageNum = 1;
        }
        // Not forced, and ignored when no user is logged in or a load is already running.
        reloadTableViewDataSource(false);
    } else if (fileLists.empty() && !reloading && APIUtil::getUserInfo()) {
        // A folder opened while pasting still lists its entries; the paste goes on.
        reqPageNum = 1;
        currentPageNum = 1;
        // reloadFolder does not set this flag itself. Setting it here blocks a second load and
        // lets doneLoadingTableViewData close this one, as reloadTableViewDataSource would have
        // arranged.
        reloading = true;
        reloadFolder(false);
    }
    // A browser that is not the top of the stack itself, for example one hosted inside another
    // screen, leaves the navigation bar as its host set it.
    if (const auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(Color::rgb(244, 245, 247));
    myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    if (bgHeaderView) view()->bringSubviewToFront(bgHeaderView.get());
    setTableviewRect();
    delAnimateView(false);
    if (transEntranceView) transEntranceView->setHidden(false);
}

void FileBrowserController::viewDidAppear(bool animated) {
    callSuper(typeid(BaseFileController), "viewDidAppear", [&](bool a) { BaseFileController::viewDidAppear(a); }, animated);
    if (const auto navigation = navigationController()) {
        // Cast to the delegate interface so that it can be compared with and stored as the
        // navigation controller's delegate. The former one is remembered only when it is another
        // object; otherwise a second appearance would record this screen as its own predecessor
        // and lose the real one.
        const auto mine = std::static_pointer_cast<platform::ui::NavigationControllerDelegate>(self());
        if (const auto former = navigation->delegate(); former != mine) formerNavDelegate_ = former;
        navigation->setDelegate(mine);
    }
}

void FileBrowserController::viewWillDisappear(bool animated) {
    // Leaving the screen ends multiple selection (1), but a paste (2) survives, since its target
    // may be a folder on another screen.
    if (fbState_ == 1) setFbState(0);
    // Closes a load that is still running as if it had ended with the entries at hand. Were the
    // flag left set, the reload on the next appearance would be refused and the pull header would
    // stay open.
    if (reloading) {
        resetCurrentPage();
        doneLoadingTableViewData(fileLists.size());
    }
    if (bgHeaderView) bgHeaderView->setHidden(true);
    callSuper(typeid(BaseFileController), "viewWillDisappear", [&](bool a) { BaseFileController::viewWillDisappear(a); }, animated);
}

void FileBrowserController::viewDidDisappear(bool animated) {
    callSuper(typeid(BaseFileController), "viewDidDisappear", [&](bool a) { BaseFileController::viewDidDisappear(a); }, animated);
    if (!platform::Device::isTablet()) resetViewsState();
    if (renameviewCtrl) renameviewCtrl->dismissViewController();
}

void FileBrowserController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    BaseFileController::didMoveToParentViewController(parent);
    // A null parent means the screen was taken out of its container; multiple selection ends here
    // too.
    if (!parent && fbState_ == 1) setFbState(0);
}

void FileBrowserController::getCARespFile() {
    // The record is looked up under parentFolderId, so that must be right before the view loads.
    // When there is no record or its name is empty, the present title stays.
    const auto folder = FileSystemManager::instance().getFileByIdFolder(currentFolderId, parentFolderId);
    if (folder && !folder->fileName.empty()) setTitle(folder->fileName);
}

void FileBrowserController::addGestureForFileList() {
    // The root folder gets no swipe back.
    if (currentFolderId == kRootFolderId) return;
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    // The table view holds the gesture and the screen holds the table view, so a strong capture
    // would form a cycle and keep the screen alive after it is popped.
    const std::weak_ptr<FileBrowserController> weak = self();
    swipe->addAction([weak](platform::ui::GestureRecognizer& gesture) {
        const auto screen = weak.lock();
        if (!screen || gesture.state() != platform::ui::GestureState::Recognized) return;
        if (const auto nav = screen->navigationController()) nav->popViewController(true);
    });
    myTableView->addGestureRecognizer(swipe);
    swipeBack_ = swipe;
}

void FileBrowserController::setTableviewRect() {
    Rect frame = view()->bounds();
    // The operation bar counts only when it exists, is visible and is in a view tree. Its height
    // is then taken off the bottom: bounds 600 high with a bar of 50 give a table of 550 starting
    // at 0.
    if (fileOperMaskView && !fileOperMaskView->isHidden() && fileOperMaskView->superview()) {
        view()->bringSubviewToFront(fileOperMaskView.get());
        frame.origin.y = 0;
        frame.size.height -= fileOperMaskView->frame().size.height;
    }
    myTableView->setFrame(frame);
}

// --- Views built on first use

const std::shared_ptr<platform::ui::ActivityIndicatorView>& FileBrowserController::progressInd() {
    if (!progressInd_) {
        progressInd_ = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        const Rect bounds = view()->bounds();
        // Centres a 20-point square: in a view 320 wide, x is (320 - 20) / 2 = 150. The mask on
        // the next line has no width flag, so the spinner is moved and not stretched when the view
        // is resized.
        progressInd_->setFrame({(bounds.size.width - 20) / 2, (bounds.size.height - 20) / 2, 20, 20});
        progressInd_->setAutoresizingMask(kBrowserFlexibleMargins);
        progressInd_->setHidesWhenStopped(true);
        progressInd_->startAnimating();
    }
    return progressInd_;
}

const std::shared_ptr<platform::ui::Label>& FileBrowserController::foldTipLabel() {
    if (!foldTipLabel_) {
        const Rect table = myTableView->frame();
        // A table without a fixed row height gives no usable value, so 55 is used. For a table 400
        // high the label then starts at 200 - 27.5 = 172.5 and is vertically centred.
        const double height = myTableView->rowHeight() > 0 ? myTableView->rowHeight() : 55;
        foldTipLabel_ = std::make_shared<platform::ui::Label>(
            Rect(0, table.size.height / 2 - height / 2, table.size.width, height));
        foldTipLabel_->setText(kEmptyFolderTip);
        foldTipLabel_->setFont(platform::Font::boldSystem(20));
        foldTipLabel_->setTextColor(Color::rgb(85, 85, 85));
        foldTipLabel_->setTextAlignment(platform::TextAlignment::Center);
        foldTipLabel_->setBackgroundColor(Color::clear());
        foldTipLabel_->setHidden(true);
        foldTipLabel_->setAutoresizingMask(kBrowserFlexibleWidth | 8 | 32);
    }
    return foldTipLabel_;
}

const std::shared_ptr<platform::ui::View>& FileBrowserController::foldTipView() {
    if (!foldTipView_) {
        const Rect table = myTableView->bounds();
        foldTipView_ = std::make_shared<platform::ui::View>(Rect(0, 0, table.size.width, table.size.height));
        foldTipView_->setBackgroundColor(Color::rgb(244, 245, 247));
        auto image = std::make_shared<platform::ui::ImageView>(platform::Image::named("fileMg_unDownFile.png"));
        // Without the image a 100 by 100 space is kept, so the text below it still has a sensible
        // position.
        const platform::Size size = image->image() ? image->image().size() : platform::Size{100, 100};
        // Tablets centre the picture and lift it by the height of the spacer row: a table 600
        // high, a picture 100 high and a spacer of 64 give 250 - 64 = 186. Phones use a fixed 100.
        const double top = platform::Device::isTablet() ? (table.size.height - size.height) / 2 - getFirstCellHeight() : 100;
        image->setFrame({(table.size.width - size.width) / 2, top, size.width, size.height});
        foldTipView_->addSubview(image);
        auto label = std::make_shared<platform::ui::Label>(
            Rect(0, top + size.height, foldTipLabel()->frame().size.width, 30));
        label->setText("您还没有已下载文件");
        label->setTextColor(Color::rgb(128, 128, 128));
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(platform::TextAlignment::Center);
        foldTipView_->addSubview(label);
        foldTipView_->setHidden(true);
    }
    return foldTipView_;
}

void FileBrowserController::setFooterControlView() {
    // Spinner and text are placed around the middle of the table: at a width of 320 the spinner
    // starts at 80 and the label at 120. The footer is built anew on each call, so it takes the
    // table's width at that time.
    const double half = myTableView->frame().size.width / 2;
    loadViewControl = std::make_shared<platform::ui::View>(Rect(0, 0, myTableView->frame().size.width, 20));
    loadViewControl->setBackgroundColor(Color::clear());
    auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({half - 80, 10, 20, 20});
    spinner->startAnimating();
    loadViewControl->addSubview(spinner);
    auto label = std::make_shared<platform::ui::Label>(Rect(half - 40, 10, 100, 20));
    label->setText("正在加载...");
    label->setFont(platform::Font::named("Helvetica", 15));
    label->setTextColor(Color{0.6, 0.6, 0.6, 1});
    label->setBackgroundColor(Color::clear());
    loadViewControl->addSubview(label);
    myTableView->setTableFooterView(loadViewControl);
}

// --- Loading

void FileBrowserController::reloadTableViewDataSource(bool force) {
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    // The selection is stored as row positions, not file ids, so after the list is replaced the
    // same rows could stand for other files. It is dropped before the request goes out.
    cancelAllSelect();
    reloadFolder(force);
}

void FileBrowserController::requestList(bool force, bool isReflesh, std::int64_t pageNum,
                                        std::optional<std::int64_t> fileTypeFilter) {
    _mediaType = getMediaType();
    // doneLoadingTableViewData measures the list against this page. With at least 1 here, an empty
    // list is never taken for a full one, as 0 >= 0 * 30 would have it.
    askedPageNum = std::max<std::int64_t>(1, pageNum);
    auto& facade = FileSystemManager::instance();
    // The media list has its own request, which takes the media type but neither the refresh flag
    // nor a file-type filter.
    if (_mediaType != 0) {
        curListTask = facade.listMediaFiles(currentFolderId, _mediaType, currentSFolderId, force, reqPageSize(), pageNum,
                                            loadListRecursive());
        return;
    }
    // A refresh returns to the unfiltered folder, so later pages, which pass currentMediaType as
    // their filter, match the list they extend.
    if (isReflesh) currentMediaType = 0;
    curListTask = facade.loadFolder(currentFolderId, currentSFolderId, force, isReflesh, reqPageSize(), pageNum,
                                    loadListRecursive(), fileTypeFilter.value_or(0));
}

void FileBrowserController::reloadFolder(bool force) {
    progressInd()->startAnimating();
    // std::exchange returns the old value, so first is true on the first call of this screen and
    // false from then on. The test below must follow requestList, because that call sets
    // curListTask, and a null task is how a list answered without a request is recognised.
    const bool first = !std::exchange(firstLoadDone_, true);
    requestList(force, false, reqPageNum, std::nullopt);
    // No request went out: the cached list is announced, and the refresh follows it.
    refreshAfterCache_ = first && !curListTask && _mediaType == 0 && CmnFunc::checkCanUseNetwork();
}

void FileBrowserController::refreshTableViewDataSource() {
    // Set without being tested: pullRefreshHeaderDidTriggerRefresh checks the flag before it
    // calls.
    reloading = true;
    // Multiple selection is dropped, but a paste in progress must outlive the refresh, and
    // cancelAllSelect would return the screen to state 0.
    if (fbState_ != 2) cancelAllSelect();
    currentPageNum = 1;
    requestList(true, true, reqPageNum, std::nullopt);
}

void FileBrowserController::moreloadTableViewDataSource() {
    reloading = true;
    if (fbState_ != 2) cancelAllSelect();
    // currentPageNum is sent as it stands, so it must already name the page wanted. The current
    // filter goes along to keep the new page consistent with those already loaded.
    requestList(true, false, currentPageNum, currentMediaType);
}

void FileBrowserController::doneLoadingTableViewData(std::uint64_t count) {
    // The pull header is closed only for a load that was marked as running. The steps below run in
    // either case, so the method may also be called just to bring the tips and the footer up to
    // date.
    if (reloading) {
        if (const auto scroll = refreshableScrollView())
            refreshHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
        refreshHeaderView->refreshLastUpdatedDate();
        reloading = false;
    }
    progressInd()->stopAnimating();
    // Online without the extended user information, the tips stay as they are; offline, or once
    // that information is there, an empty list may be announced.
    if (!(CmnFunc::checkCanUseNetwork() && !APIUtil::getUserInfoExt())) {
        updateFoldTip();
        // In a filtered folder the picture for an empty result takes the place of the text tip, so
        // the two are not shown together.
        if (FileSystemManager::instance().getCurMediaType(currentFolderId) != 0) {
            foldTipLabel()->setHidden(true);
            if (filterResultImg) filterResultImg->setHidden(!fileLists.empty());
        } else if (filterResultImg) {
            filterResultImg->setHidden(true);
        }
    }
    std::fprintf(stderr,
                 "FileBrowserController doneLoadingTableViewData reloadFinish:%d, current page:%ld, current "
                 "pageSize:%ld, count:%ld\n",
                 isReloadFinish() ? 1 : 0, static_cast<long>(currentPageNum), static_cast<long>(reqPageSize()),
                 static_cast<long>(count));
    // More entries may follow while the list fills every page asked so far; a page that came back
    // short (also an empty one after a full page) ends the folder until the next refresh.
    const std::int64_t pages = std::max(currentPageNum, askedPageNum);
    // count is the whole list, not the last page. With 30 per page and page 2 asked, 60 entries
    // leave more to load and 45 end the folder. The larger page number matters when page 3 came
    // back empty while currentPageNum is still 2: 60 < 90 ends the folder, whereas 60 >= 60 would
    // keep asking.
    if (static_cast<std::int64_t>(count) >= pages * reqPageSize()) {
        _noHasMore = false;
        setFooterControlView();
    } else {
        _noHasMore = true;
        if (isReloadFinish()) myTableView->setTableFooterView(nullptr);
    }
}

void FileBrowserController::updateFoldTip() { foldTipLabel()->setHidden(!fileLists.empty()); }

// --- Row model and look-ups

FileBrowserController::FilePtr FileBrowserController::virtualListsAt(std::int64_t row) const {
    // Signed on purpose: the spacer, row 0, becomes -1 and is refused below instead of wrapping
    // round to a huge index. With an advertisement the first entry is row 2, so row 1 also gives
    // -1.
    const std::int64_t index = row - firstEntryRow();
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size())) return nullptr;
    return fileLists[static_cast<std::size_t>(index)];
}

FileBrowserController::FilePtr FileBrowserController::getLegalFileWithIndex(std::int64_t row) const {
    return virtualListsAt(row);
}

std::int64_t FileBrowserController::indexByFileId(std::int64_t fileId) const {
    for (std::size_t i = 0; i < fileLists.size(); ++i)
        if (fileLists[i]->fileId == fileId) return static_cast<std::int64_t>(i);
    return -1;
}

std::int64_t FileBrowserController::getIndexFromFileById(std::int64_t fileId) const {
    const std::int64_t index = indexByFileId(fileId);
    // The -1 for "not found" is passed on before the offset is added; otherwise it would turn into
    // row 0 or 1, which holds no entry.
    return index < 0 ? -1 : index + firstEntryRow();
}

FileBrowserController::FileList FileBrowserController::getSelectFiles() const {
    FileList files;
    // Rows without a record are skipped, so the result can be shorter than the selection. The
    // order is that in which the rows were selected.
    for (const auto& path : selectedIndexPaths)
        if (auto file = virtualListsAt(path.row)) files.push_back(std::move(file));
    return files;
}

// --- Table

std::shared_ptr<platform::ui::TableViewCell> FileBrowserController::tableViewCellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    // Must agree with the row tests in tableViewHeightForRowAtIndexPath and with firstEntryRow, or
    // the advertisement would get the height or the record of another row.
    if (indexPath.row == 1 && shouldDisplayAdvertisement()) {
        const std::string identifier = advertisementCellIdentifierAndNibName();
        auto cell = tableView.dequeueReusableCell(identifier);
        if (!cell) cell = platform::ui::Nib::instantiate<platform::ui::TableViewCell>(identifier, self());
        updateAdvertisementCell(cell);
        return cell;
    }
    const std::string identifier = cellIdentifierAndNibName();
    auto cell = tableView.dequeueReusableCell(identifier);
    if (!cell) {
        cell = platform::ui::Nib::instantiate<platform::ui::TableViewCell>(identifier, self());
        // Done once when the cell is built, since a reused cell keeps its colour.
        if (const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell))
            row->dlProgressView->color = Color{255 / 255.0, 114 / 255.0, 0, 0.8};
    }
    // The spacer shares its reuse identifier with the entry rows. It is made clear and hidden, and
    // the header views lie over the room it keeps.
    if (indexPath.row == 0) {
        cell->contentView()->setBackgroundColor(Color::clear());
        if (cell->backgroundView()) cell->backgroundView()->setBackgroundColor(Color::clear());
        cell->setBackgroundColor(Color::clear());
        cell->setHidden(true);
    } else {
        // A reused cell may have served as the spacer and still be hidden, so it has to be shown
        // again explicitly.
        cell->setHidden(false);
        if (const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell)) {
            updateCellHigh(*row, indexPath);
            updateCell(row, indexPath);
        }
    }
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::Gray);
    return cell;
}

double FileBrowserController::getCurrentChangeHigh(const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    const bool tablet = platform::Device::isTablet();
    static const auto phoneFont = platform::Font::named("Helvetica", 15);
    static const auto tabletFont = platform::Font::named("Helvetica", 16);
    const auto& font = tablet ? tabletFont : phoneFont;
    const double width = tablet ? 134 : 160;
    static const std::string kNoName;
    // Measured for a fixed width and at most three lines. A row without a record is measured as an
    // empty name. The result is kept by rowNameHeights_, because the table asks for heights far
    // more often than names change.
    const double height = rowNameHeights_.height(file ? file->fileName : kNoName, font, {width, font.lineHeight() * 3});
    const double limit = tablet ? 20 : 21;
    // The part of the name that exceeds one line is added to the row. On a phone a height of 36
    // gives 36 - 21 = 15 and so a row of 75; a height of 18 gives 0 and the plain 60.
    return height > limit ? std::floor(height - limit) : 0;
}

std::optional<double> FileBrowserController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row == 0) return getFirstCellHeight();
    if (indexPath.row == 1 && shouldDisplayAdvertisement()) return kAdvertisementRowHeight;
    return 60 + getCurrentChangeHigh(indexPath);
}

void FileBrowserController::updateCellHigh(ShareFileCell& cell, const IndexPath& indexPath) {
    const auto file = getLegalFileWithIndex(indexPath.row);
    if (!file || !cell.nameLabel) return;
    const auto font = cell.nameLabel->font();
    const double width = cell.nameLabel->frame().size.width;
    // Uses the label's real font and width, unlike the fixed values for the row height, and
    // therefore a separate store of heights.
    const double height = labelNameHeights_.height(file->fileName, font, {width, font.lineHeight() * 3});
    cell.nameLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    cell.nameLabel->setNumberOfLines(3);
    Rect frame = cell.nameLabel->frame();
    // The top goes back to the stored original position, so a reused cell does not keep the place
    // given to it for an earlier name.
    frame.origin.y = cell.oriNameLabelTop;
    frame.size.height = height;
    cell.nameLabel->setFrame(frame);
}

void FileBrowserController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    if (indexPath.row == 0) return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Swallows exactly one tap: the flag is cleared and the row is not opened.
    if (_bTapToNormal) {
        _bTapToNormal = false;
        return;
    }
    if (fbState_ == 1) {
        selectedIndexPaths.push_back(indexPath);
        setBarItemEnable();
        return;
    }
    const auto file = getLegalFileWithIndex(indexPath.row);
    if (!file) return;
    const auto nav = navigationController();
    // The private space is recognised by its id before the folder test, as it is opened by a
    // different maker. Nothing happens when there is no navigation controller, no maker installed
    // or no screen returned.
    if (file->fileId == kSecurityFileId) {
        // The private-space lists live above this library; the security screens install their maker.
        const auto& make = FileListHandOffs::installed().securityList;
        if (!nav || !make) return;
        if (auto space = make(kSecurityFileId, platform::Device::isTablet() ? kSecurityFileId : 0))
            nav->pushViewController(space, true);
    } else if (!file->isFile()) {
        auto next = getFileBrowserController(*file);
        // Has to be set before the push, because the new screen looks up its title with this
        // parent when its view loads.
        next->parentFolderId = currentFolderId;
        if (nav) nav->pushViewController(next, true);
    } else if (fbState_ == 0) {
        openPreviewWithIndexPath(indexPath);
    }
}

void FileBrowserController::tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    if (!tableView.isEditing()) return;
    std::erase(selectedIndexPaths, indexPath);
    setBarItemEnable();
}

// --- Scrolling

void FileBrowserController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    const double bottom = scrollView.contentOffset().y + scrollView.frame().size.height;
    // A list shorter than the table ends at the table's own height. With content 200 and a frame
    // of 600, the bottom at rest is 600, which is not past 600, so the next page is not requested
    // until the user pulls further.
    const double end = std::max(scrollView.contentSize().height, scrollView.frame().size.height);
    if (bottom > end && !reloading && !_noHasMore) {
        moreloadTableViewDataSource();
        // Tested again because a subclass may override the load and not start one. The inset of 20
        // makes room for the loading footer.
        if (reloading) scrollView.setContentInset({0, 0, 20, 0});
    } else if (!reloading) {
        refreshHeaderView->pullRefreshScrollViewDidScroll(scrollView);
        refreshHeaderView->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
    }
}

void FileBrowserController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool) {
    refreshHeaderView->pullRefreshScrollViewDidEndDragging(scrollView);
}

void FileBrowserController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    if (!reloading) refreshTableViewDataSource();
}

std::optional<platform::Date> FileBrowserController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    // Answers the present time, so the header shows the moment at which it asked, not a stored
    // time of the last load.
    return platform::currentDate();
}

void FileBrowserController::pullRefreshFooterDidTriggerRefresh(PullRefreshHeaderView&) {
    if (!reloading) moreloadTableViewDataSource();
}

// --- Rows

void FileBrowserController::favoriteButtonTapped(platform::ui::Control& sender) {
    for (const auto& cell : myTableView->visibleCells()) {
        // The button does not know its row, so the visible cell that contains it is searched for
        // and turned into an index path. The tap then takes the same route as the row's accessory
        // button.
        if (!sender.isDescendantOfView(cell.get())) continue;
        if (const auto path = myTableView->indexPathForCell(*cell))
            tableViewAccessoryButtonTappedForRowWithIndexPath(*myTableView, *path);
        return;
    }
}

void FileBrowserController::showBottomToast(const std::string& text, double seconds) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, seconds, "bottom");
}
