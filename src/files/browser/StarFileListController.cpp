/*
 * Shows the starred files as a table, keeps that table in step with the session and with removals,
 * and loads it page by page. Requests go to FileSystemManager and are answered by notifications,
 * whose handlers replace or trim starFileLists and then update the table. Row 0 is a spacer, so
 * the file at index i stands in row i + 1. The flag reloading holds back further loads while one
 * is under way, noHasMore ends paging, and currentPageNum is the page that requestPage asks for.
 * viewDidLoad must have built the table, the tip and the refresh header before a handler or
 * viewWillAppear uses them.
 */
#include "files/browser/StarFileListController.h"

#include <cmath>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAStarTasks.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/CloudListParts.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManagerNotifications.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/FileRowIcons.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(StarFileListController, "StarFileListController", "KvoBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::TableView;
using platform::ui::View;

namespace {

// The height of a row whose name fits one line; tableViewHeightForRowAtIndexPath adds the room for
// longer names to it.
constexpr double kStarListRowHeight = 60;
constexpr std::int32_t kStarListIconOnAppear = 15;
constexpr std::int32_t kStarListIconOnLoad = 13;
constexpr std::int64_t kStarListRootFolder = -11;

// Gives the code of the FSMErrorObject under the key, or nullopt when there is none. The callers
// read nullopt differently: the list result compares with 0, so a missing error object counts as a
// failure there, while the cancel and delete results use value_or(0) and take it as success.
std::optional<std::int64_t> starListErrorCode(const platform::Notification& note, const char* key) {
    if (const auto error = note.userInfo.at(key).asObject<FSMErrorObject>()) return error->error.code;
    return std::nullopt;
}

// The height of a name in up to three lines of the font within the width.
double starListNameHeight(const std::string& name, const platform::Font& font, double width) {
    // The bound of three lines matches the setNumberOfLines(3) of updateCell; if one changes, the
    // other has to follow, or the row's height no longer fits its name.
    const double lines = 3 * font.lineHeight();
    return sizeForIOS7WithFont(name, font, {width, lines}).height;
}

// The starred list's row: the parts of the older starred row layout in a cell of the list's own
// identifier.
platform::ui::Nib::Objects starListCellNib(const std::shared_ptr<platform::Object>& owner) {
    const auto parts = platform::ui::Nib::instantiate<ShareFileCell_StarFile>("ShareFileCell_StarFile", owner);
    // A second cell is made because the reuse identifier is given at construction: the parts come
    // from the layout, and this cell carries the identifier under which the list's row is
    // registered.
    auto cell = std::make_shared<ShareFileCell_StarFile>("FileListCell_StarFile");
    cell->setFrame(parts->frame());
    cell->contentView()->setFrame(cell->bounds());   // the parts' coordinates are the row's
    // The list of views is copied first, since addSubview takes a view away from its old parent
    // and would change that parent's list during the loop.
    const std::vector<std::shared_ptr<platform::ui::View>> views = parts->contentView()->subviews();
    for (const auto& view : views) cell->contentView()->addSubview(view);
    // The views have moved, but the named pointers still belong to the parts cell, which goes away
    // at the end of this function; a part added to the layout needs its own line here, or the new
    // cell's pointer stays null.
    cell->iconView = parts->iconView;
    cell->nameLabel = parts->nameLabel;
    cell->prepTimeLabel = parts->prepTimeLabel;
    cell->fileSizeLabel = parts->fileSizeLabel;
    cell->progressView = parts->progressView;
    cell->shareLabel = parts->shareLabel;
    cell->startFavorite = parts->startFavorite;
    cell->dlProgressView = parts->dlProgressView;
    cell->playingImgView = parts->playingImgView;
    cell->lineImgView = parts->lineImgView;
    cell->downButton = parts->downButton;
    cell->selectButton = parts->selectButton;
    cell->customBackground = parts->customBackground;
    cell->separatorLine = parts->separatorLine;
    // In a row made taller by a long name the time and the line stay at the bottom, the heart in
    // the middle.
    const std::shared_ptr<View> bottoms[] = {cell->prepTimeLabel, cell->separatorLine, cell->lineImgView};
    // The flag is added to the layout's own mask, so the other resizing rules of the part remain
    // in force.
    for (const auto& bottom : bottoms)
        if (bottom) bottom->setAutoresizingMask(bottom->autoresizingMask() | View::FlexibleTopMargin);
    if (cell->downButton)
        cell->downButton->setAutoresizingMask(cell->downButton->autoresizingMask() | View::FlexibleTopMargin |
                                              View::FlexibleBottomMargin);
    // Called last, when the cell already holds its parts, with their frames and masks settled.
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
}

}  // namespace

CV_REGISTER_NIB("FileListCell_StarFile", starListCellNib);

StarFileListController::StarFileListController() = default;

// The table is null if the view was not loaded. Otherwise it is detached here, so that it makes no
// more calls to this screen even if something else still holds it.
StarFileListController::~StarFileListController() {
    if (starFiletableView) {
        starFiletableView->setDelegate(nullptr);
        starFiletableView->setDataSource(nullptr);
    }
    observers_.clear();
}

// Needs a shared_ptr that already owns the screen, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<StarFileListController> StarFileListController::self() {
    return std::static_pointer_cast<StarFileListController>(shared_from_this());
}

// The height of the spacer row 0. createRefreshView places the refresh header by the same value,
// so both move together when it changes.
double StarFileListController::getFirstCellHeight() {
    return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44;
}

std::shared_ptr<platform::ui::View> StarFileListController::getTitleView() {
    if (platform::Device::isTablet()) return nullptr;
    return KvoBaseController::getTitleView();
}

std::shared_ptr<platform::ui::ScrollView> StarFileListController::getObserveScrollView() { return starFiletableView; }

unsigned StarFileListController::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(nullptr);
}

// Gives the position in starFileLists of the first file with this id, or -1. It is not a table
// row: callers add 1 for the spacer.
std::int64_t StarFileListController::indexByFileId(std::int64_t fileId) const {
    for (std::size_t i = 0; i < starFileLists.size(); ++i)
        if (starFileLists[i]->fileId == fileId) return static_cast<std::int64_t>(i);
    return -1;
}

// --- Life cycle

void StarFileListController::addNotifications() {
    // Guards against a second registration, which would make a handler run twice for one
    // notification.
    if (bAddNty()) return;
    // The observers hold the screen weakly. A strong pointer, kept in observers_ by way of the
    // center, could keep the screen alive, and its destructor is what clears them.
    const std::weak_ptr<StarFileListController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto add = [&](const char* name, void (StarFileListController::*handler)(const Note&)) {
        observers_.push_back(center.observe(name, nullptr, [weak, handler](const Note& note) {
            if (const auto screen = weak.lock()) ((*screen).*handler)(note);
        }));
    };
    add(GETSTARFILELISTNOTIFICATION, &StarFileListController::getStarFileListResult);
    add(CANCELSTARFILENOTIFICATION, &StarFileListController::cancelStarFileResult);
    add(FSMDeleteFileDidFinishNotification, &StarFileListController::deleteFileDidFinishNotification);
    add(UMUserLogoutDidFinishedNotification, &StarFileListController::logoutFinishedNotification);
    add(UMUserLoginDidFinishedNotification, &StarFileListController::loginFinishedNotification);
}

// Builds the views and sets the paging to its start, but requests nothing; the first page is asked
// for by viewWillAppear. The spinner is added after the table and so lies above it.
void StarFileListController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    addNotifications();
    starFiletableView = std::make_shared<TableView>(view()->bounds(), TableView::Style::Plain);
    starFiletableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    starFiletableView->setRowHeight(kStarListRowHeight);
    starFiletableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    starFiletableView->setBackgroundColor(Color::clear());
    starFiletableView->setDataSource(self());
    starFiletableView->setDelegate(self());
    view()->addSubview(starFiletableView);
    setTitle(kTitle);
    starFileLists.clear();
    navigationItem()->setRightBarButtonItems({}, false);

    progressInd = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    const Rect bounds = view()->bounds();
    progressInd->setFrame({(bounds.width() - 20) / 2, (bounds.height() - 20) / 2, 20, 20});
    progressInd->setHidesWhenStopped(true);
    // With all four margins flexible the spinner stays in the middle when the view is resized. In
    // a view 320 wide it starts at (320 - 20) / 2 = 150.
    progressInd->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    view()->addSubview(progressInd);

    const Rect table = starFiletableView->frame();
    // The label is 80 high and starts 40 above the table's middle, so it is centred: for a table
    // at top 0 and 480 high it reaches from 200 to 280. As a subview of the table it scrolls along
    // with it.
    foldTipLabel = std::make_shared<platform::ui::Label>(
        Rect(0, table.y() + table.height() / 2 - 40, table.width(), 80));
    foldTipLabel->setText(kEmptyTip);
    foldTipLabel->setFont(platform::Font::boldSystem(20));
    foldTipLabel->setTextColor(Color::white(1.0 / 3.0));
    foldTipLabel->setTextAlignment(platform::TextAlignment::Center);
    foldTipLabel->setBackgroundColor(Color::clear());
    foldTipLabel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    foldTipLabel->setHidden(true);
    starFiletableView->addSubview(foldTipLabel);

    createRefreshView();
    reqPageSize = kPageSize;
    reqPageNum = 1;
    currentPageNum = 1;
    noHasMore = false;
}

void StarFileListController::createRefreshView() {
    // Does nothing when a header exists, so calling it again can't add a second one, and needs the
    // table, against which the header is placed.
    if (refreshHeaderView || !starFiletableView) return;
    refreshHeaderView = CloudListParts::makeRefreshHeader(*view(), *starFiletableView,
                                                          getFirstCellHeight() - starFiletableView->frame().y(), self());
}

// Loads at each appearance, since stars may have changed on other screens. The empty tip is hidden
// while the answer is awaited; getStarFileListResult stops the spinner and decides about the tip
// anew, on success and on failure.
void StarFileListController::viewWillAppear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillAppear", [&](bool a) { KvoBaseController::viewWillAppear(a); }, animated);
    progressInd->startAnimating();
    foldTipLabel->setHidden(true);
    requestPage(kStarListIconOnAppear);
    view()->setBackgroundColor(Color::rgb(245, 245, 245));
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(self(), true, platform::Image(),
                                                                   Util::defaultNavigationBarImage());
    // Until the answer comes, this keeps scrolling, pulling and a login from sending another
    // request.
    reloading = true;
}

void StarFileListController::viewWillDisappear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillDisappear", [&](bool a) { KvoBaseController::viewWillDisappear(a); }, animated);
    // An answer that arrives after this still fills the list, but skips the step that closes the
    // refresh header.
    reloading = false;
    if (starFileLists.empty()) {
        reqPageNum = 1;
        currentPageNum = 1;
    } else {
        const auto count = static_cast<std::int64_t>(starFileLists.size());
        // Rounds up to the last page that holds rows, which the next viewWillAppear will request.
        // Were kPageSize 20, 45 rows would give (45 + 19) / 20 = 3, and 40 rows (40 + 19) / 20 =
        // 2.
        currentPageNum = (count + kPageSize - 1) / kPageSize;
    }
}

// --- Loading

void StarFileListController::requestPage(std::int32_t iconOption) {
    FileSystemManager::instance().getStarFileList(currentPageNum, kPageSize, 0, iconOption);
}

// Starts again from page 1. The old rows stay on screen until the answer replaces them.
void StarFileListController::refreshTableViewDataSource() {
    currentPageNum = 1;
    requestPage(kStarListIconOnLoad);
    reloading = true;
}

// Takes the answer to any page request. On success the notification's list replaces the rows as a
// whole, nothing is appended here, and a missing list empties the table. On failure the old rows
// stay, but the spinner and the refresh header are still brought to rest.
void StarFileListController::getStarFileListResult(const Note& note) {
    const bool succeeded = starListErrorCode(note, STARFILEERROR) == 0;
    if (succeeded) {
        const auto list = note.userInfo.at(STARFILEVALUE).asObject<CARespGetStarFileList>();
        starFileLists = list ? list->fileList : std::vector<FilePtr>{};
    }
    progressInd->stopAnimating();
    updateEmptyTip();
    starFiletableView->reloadData();
    if (reloading) {
        reloading = false;
        refreshHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*starFiletableView);
        refreshHeaderView->refreshLastUpdatedDate();
    }
    // A failed page changes nothing of the paging: the same page is asked for again.
    if (!succeeded) return;
    const auto count = static_cast<std::int64_t>(starFileLists.size());
    noHasMore = false;
    // Must come before the increment below, because it compares the count with the page just
    // loaded, not with the next one.
    doneLoadingTableViewData(count);
    // Moves on to the page that scrolling past the end will request; a list shorter than one page
    // stays at page 1.
    if (count >= kPageSize) ++currentPageNum;
}

// Takes count as the total over all pages up to currentPageNum. Were kPageSize 20 and the page 2,
// 35 rows are fewer than 40, so the list has ended and the footer goes. Exactly 40 rows leave the
// footer, as more may follow; if page 3 then brings none, 40 is less than 60 and paging ends.
void StarFileListController::doneLoadingTableViewData(std::int64_t count) {
    if (count < currentPageNum * kPageSize) {
        noHasMore = true;
        starFiletableView->setTableFooterView(nullptr);
        loadViewControl.reset();
    } else {
        noHasMore = false;
        setFooterControlView();
    }
}

void StarFileListController::setFooterControlView() {
    loadViewControl = CloudListParts::makeLoadFooterView(starFiletableView->frame().width());
    starFiletableView->setTableFooterView(loadViewControl);
}

void StarFileListController::updateEmptyTip() { foldTipLabel->setHidden(!starFileLists.empty()); }

// Steps back when the rows before the current page are no longer all there. Were kPageSize 20, 40
// loaded rows make page 3 the next; after one removal 39 are left, (3 - 1) * 20 >= 39 holds, and
// page 2 is asked for again, so the row that moved up into it isn't missed. One step is enough for
// one removal.
void StarFileListController::correctPageAfterRemoval() {
    const auto count = static_cast<std::int64_t>(starFileLists.size());
    if (currentPageNum > 1 && (currentPageNum - 1) * kPageSize >= count) --currentPageNum;
}

// --- Stars, deletions, session

void StarFileListController::cancelStarFileResult(const Note& note) {
    const platform::Value& value = note.userInfo.at(STARFILEVALUE);
    const auto code = starListErrorCode(note, STARFILEERROR).value_or(0);
    if (value.isNull() || code != 0) {
        showFailToast("取消心标文件失败");
    } else if (const std::int64_t index = indexByFileId(value.toInt()); index >= 0) {
        // The file object is shared by pointer, so other holders of the same object see the star
        // go as well.
        starFileLists[static_cast<std::size_t>(index)]->starLabel = 0;
        const auto path = IndexPath::forRow(index + 1, 0);
        // The cell is looked up while the old row numbers still hold. There may be none if the row
        // is scrolled out of view, and the heart then needs no change.
        if (const auto cell = std::dynamic_pointer_cast<ShareFileCell_StarFile>(starFiletableView->cellForRowAtIndexPath(path));
            cell && cell->downButton)
            cell->downButton->setImage(platform::Image::named("heart_normal"));
        showOKToast("取消心标文件成功");
        // The file has to leave the list before deleteRows: the table checks its new row count
        // against tableViewNumberOfRowsInSection, which is computed from this list.
        starFileLists.erase(starFileLists.begin() + index);
        starFiletableView->deleteRows({path}, TableView::RowAnimation::Left);
    }
    updateEmptyTip();
    correctPageAfterRemoval();
}

// A file deleted anywhere in the program leaves this list too, if it is in it. The table is
// reloaded without an animation, and an id not found changes no row.
void StarFileListController::deleteFileDidFinishNotification(const Note& note) {
    const auto code = starListErrorCode(note, FSMFileOperatorResultKey).value_or(0);
    if (code != 0) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "删除失败", 2.0, "bottom");
    } else if (const platform::Value& id = note.userInfo.at(FSMObjectKey); !id.isNull()) {
        if (const std::int64_t index = indexByFileId(id.toInt()); index >= 0) {
            starFileLists.erase(starFileLists.begin() + index);
            starFiletableView->reloadData();
        }
    }
    updateEmptyTip();
    correctPageAfterRemoval();
}

// Runs the work at once on the main thread, and otherwise posts it there, since the list and the
// table belong to that thread. Posted work holds the screen weakly and is dropped if the screen
// has gone by then.
void StarFileListController::onMain(std::function<void(StarFileListController&)> work) {
    if (platform::RunLoop::isMainThread()) {
        work(*this);
        return;
    }
    const std::weak_ptr<StarFileListController> weak = self();
    platform::RunLoop::main().post([weak, work = std::move(work)] {
        if (const auto screen = weak.lock()) work(*screen);
    });
}

void StarFileListController::logoutFinishedNotification(const Note&) {
    onMain([](StarFileListController& screen) {
        screen.starFileLists.clear();
        if (screen.starFiletableView) screen.starFiletableView->reloadData();
    });
}

void StarFileListController::loginFinishedNotification(const Note& note) {
    // Read here rather than in the work, which may run after this handler has returned and the
    // note is gone.
    const bool signedIn = note.object != nullptr;
    onMain([signedIn](StarFileListController& screen) {
        // Loads only into an empty list with no load under way, so a login while viewWillAppear
        // waits for its answer sends no second request.
        if (signedIn && screen.starFileLists.empty() && !screen.reloading) screen.refreshTableViewDataSource();
    });
}

// Finds the row from the button at the moment of the tap: cells are reused and rows move up after
// removals, so a row number stored with the button would go stale. The tap then takes the same way
// as an accessory tap.
void StarFileListController::favoriteButtonTapped(platform::ui::Control& sender, const platform::ui::Event*) {
    for (const auto& cell : starFiletableView->visibleCells()) {
        if (!sender.isDescendantOfView(cell.get())) continue;
        if (const auto path = starFiletableView->indexPathForCell(*cell))
            tableViewAccessoryButtonTappedForRowWithIndexPath(*starFiletableView, *path);
        return;
    }
}

void StarFileListController::FavoritedListOldAction() {
    const auto nav = navigationController();
    if (!nav) return;
    // A hook that gives no list leaves the navigation as it is.
    if (auto list = BrowserTransferHooks::newDownloadedFilesList()) nav->pushViewController(std::move(list), true);
}

// --- Table

std::int64_t StarFileListController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    return static_cast<std::int64_t>(starFileLists.size()) + 1;
}

std::shared_ptr<platform::ui::TableViewCell> StarFileListController::tableViewCellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    // Row 0, and any row beyond the list, gets the clear spacer. It has its own identifier, so it
    // can't be handed out again as a file row.
    if (indexPath.row < 1 || indexPath.row > static_cast<std::int64_t>(starFileLists.size())) {
        // The spacer under the title bar.
        auto spacer = tableView.dequeueReusableCell(kSpacerIdentifier);
        if (!spacer)
            spacer = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default,
                                                                   kSpacerIdentifier);
        spacer->setBackgroundColor(Color::clear());
        spacer->contentView()->setHidden(true);
        spacer->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        return spacer;
    }
    // One identifier serves both the reuse queue and the nib lookup, so a cell can come back from
    // the queue only if it carries the name it is registered under, as starListCellNib provides.
    const std::string identifier = getCellTableViewIdentifier();
    auto cell = std::dynamic_pointer_cast<ShareFileCell_StarFile>(tableView.dequeueReusableCell(identifier));
    if (!cell) cell = platform::ui::Nib::instantiate<ShareFileCell_StarFile>(identifier);
    if (cell->selectButton) cell->selectButton->setHidden(true);
    updateCell(*cell, starFileLists[static_cast<std::size_t>(indexPath.row - 1)]);
    return cell;
}

// Fills a new or a reused cell, so whatever differs between files has to be set on each call, or
// the previous file's content would show through.
void StarFileListController::updateCell(ShareFileCell_StarFile& cell, const FilePtr& file) {
    const bool tablet = platform::Device::isTablet();
    if (cell.separatorLine) cell.separatorLine->setHidden(false);
    // Being in this list is what counts as starred, so the file is marked to match, whatever it
    // held before.
    file->starLabel = 1;
    if (const auto& name = cell.nameLabel) {
        name->setText(file->fileName);
        name->setNumberOfLines(3);
        name->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
        Rect frame = name->frame();
        const platform::Font font = name->font();
        // Starts from the layout's top rather than the current one, as a reused cell may have been
        // moved; the height is then measured for this name in the label's own font and width.
        frame.origin.y = cell.oriNameLabelTop;
        frame.size.height = starListNameHeight(file->fileName, font, frame.width());
        name->setFrame(frame);
    }
    if (cell.prepTimeLabel) {
        const auto date = tablet ? APIUtil::stringFromDateShort(file->lastOpTime()) : APIUtil::stringFromDate(file->lastOpTime());
        cell.prepTimeLabel->setText(date.value_or(""));
    }
    cell.setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
    if (cell.iconView) {
        if (file->isFile())
            loadIconImg(cell, file);
        else
            cell.iconView->setImage(platform::Image::named("icon_folder.png"));
    }
    if (const auto& heart = cell.downButton) {
        heart->setHidden(false);
        heart->setImage(platform::Image::named("heart_press.png"));
        const auto owner = self();
        // A reused cell already has this action. Adding it again would send several cancel
        // requests for one tap.
        if (heart->actionsForTarget(owner.get(), platform::ui::ControlEvents::TouchUpInside).empty()) {
            const std::weak_ptr<StarFileListController> weak = owner;
            heart->addTarget(owner, "favoriteButtonTapped:event:", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control& sender, const platform::ui::Event* event) {
                                 if (const auto screen = weak.lock()) screen->favoriteButtonTapped(sender, event);
                             });
        }
    }
}

// For the media types 1 and 3 a thumbnail is preferred; if it has no address, or for other types,
// the icon of the file's kind is shown. The cleared mask keeps the icon view's size and place
// fixed when a long name makes the row taller.
void StarFileListController::loadIconImg(ShareFileCell_StarFile& cell, const FilePtr& file) {
    const std::int64_t mediaType = FileSystemManager::instance().getFileMediaType(*file);
    if (mediaType == 1 || mediaType == 3) {
        cell.iconView->setAutoresizingMask(0);
        if (const auto thumbnail = FileRowIcons::thumbnailOf(*file); !thumbnail.url.empty()) {
            FileRowIcons::loadThumbnail(*cell.iconView, thumbnail, file->mediaAttr);
            return;
        }
    }
    FileRowIcons::showFacadeIcon(*cell.iconView, *file, kStarListRootFolder);
}

std::optional<double> StarFileListController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 1 || indexPath.row > static_cast<std::int64_t>(starFileLists.size())) return getFirstCellHeight();
    const bool tablet = platform::Device::isTablet();
    const auto& file = starFileLists[static_cast<std::size_t>(indexPath.row - 1)];
    // No cell is at hand here, so a fixed font and width stand in for the name label's. They have
    // to be kept in step with the row layout, by which updateCell measures.
    const double h = starListNameHeight(file->fileName, platform::Font::named("Helvetica", 15), tablet ? 210 : 180);
    const double c = tablet ? 20 : 21;
    // The base height already has room for c points of name, and only the excess is added. On a
    // phone, a name 54 high gives 60 + (54 - 21) = 93, while one 18 high leaves 60.
    return kStarListRowHeight + (h > c ? std::floor(h - c) : 0);
}

// The spacer ignores taps. A file is opened together with the whole list it stands in, a folder on
// a screen of its own.
void StarFileListController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 1 || indexPath.row > static_cast<std::int64_t>(starFileLists.size())) return;
    const auto& file = starFileLists[static_cast<std::size_t>(indexPath.row - 1)];
    if (file->isFile()) {
        BrowserTransferHooks::openFileOfList(file, starFileLists, navigationController(), -1, -1, 0,
                                             FileSystemManager::instance().getIconWithFile(*file, 0));
    } else {
        openFolder(file);
    }
}

namespace {

// Held in a function's static, so it exists from its first use on and is shared by all screens of
// this class.
StarFileListController::FolderScreenFactory& starListFolderScreenFactory() {
    static StarFileListController::FolderScreenFactory factory;
    return factory;
}

}  // namespace

// Replaces the factory for folders opened from now on; an empty one brings back
// FileBrowserController.
void StarFileListController::setFolderScreenFactory(FolderScreenFactory factory) {
    starListFolderScreenFactory() = std::move(factory);
}

void StarFileListController::openFolder(const FilePtr& folder) {
    const auto nav = navigationController();
    if (!nav) return;
    const auto& factory = starListFolderScreenFactory();
    nav->pushViewController(factory ? factory(folder->fileId) : FileBrowserController::initLoadFolderId(folder->fileId, 0),
                            true);
}

// Just sends the request. The row stays until cancelStarFileResult reports success, so a failed
// request leaves the list as it was.
void StarFileListController::tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 1 || indexPath.row > static_cast<std::int64_t>(starFileLists.size())) return;
    FileSystemManager::instance().cancelStarFile(starFileLists[static_cast<std::size_t>(indexPath.row - 1)]->fileId);
}

// --- Scrolling and pull-to-refresh

void StarFileListController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    const double bottom = scrollView.contentOffset().y + scrollView.frame().height();
    // The end is at least the frame's height. With 200 points of content in a frame 480 high, the
    // bottom at rest is 480, and comparing it with 200 would load a page without any scrolling.
    const double end = std::max(scrollView.contentSize().height, scrollView.frame().height());
    // Needs a pull beyond the end: for 1000 points of content in a frame 480 high, an offset of
    // 520 just reaches it and 521 loads. Since reloading is set next, the many scroll calls of one
    // drag make one request.
    if (bottom > end && !reloading && !noHasMore) {
        requestPage(kStarListIconOnLoad);
        reloading = true;
    } else if (!reloading && refreshHeaderView) {
        refreshHeaderView->pullRefreshScrollViewDidScroll(scrollView);
        refreshHeaderView->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
    }
}

void StarFileListController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool) {
    if (refreshHeaderView) refreshHeaderView->pullRefreshScrollViewDidEndDragging(scrollView);
}

void StarFileListController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    // A pull during a load is ignored, so currentPageNum isn't set back to 1 while another page's
    // answer is awaited.
    if (!reloading) refreshTableViewDataSource();
}

// No load time is stored; the header gets the moment at which it asks.
std::optional<platform::Date> StarFileListController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    return platform::currentDate();
}
