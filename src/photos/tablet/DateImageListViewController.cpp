/*
 * Shows a cloud folder's files as a timeline in which a table row stands for one day and holds a
 * grid of that day's images. Notifications about listings and added files update fileLists, which
 * is sent off for sorting; the sorted list comes back through a forwarder, is grouped by day on
 * the main thread and then reloads the table. A hidden first row shifts the days down by one, so
 * row n shows group n - 1. The bReFresh flag holds back grid refreshes until a load is done. The
 * iPad subclass adds a camera button, a close item and a visible navigation bar.
 */
#include "photos/tablet/DateImageListViewController.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "files/FileSystemManager.h"
#include "files/browser/HandOffScreens.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/GroupSpaceDate.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

CV_REGISTER_CLASS(DateImageListViewController, "DateImageListViewController", "VideoPlayController");
CV_REGISTER_CLASS(DateImageListViewController_iPad, "DateImageListViewController_iPad", "DateImageListViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

const Color kTimelineGrey = Color::rgb(244, 245, 247);

std::int64_t timelineInt(const platform::Notification& note, const char* key) { return note.userInfo.at(key).toInt(0); }

// No value means the note carried no error object, which is not the same as an error with code 0:
// folderDidChangeNotification sets bReFresh for the second but not for the first.
std::optional<CloudAPIError> timelineError(const platform::Notification& note) {
    if (const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>()) return error->error;
    return std::nullopt;
}

// Stands between the sorter and the screen so that the shared delegate handed to the sorter holds
// the screen weakly. A running sort then does not keep a closed screen alive, and its result is
// dropped.
class TimelineSortForwarder : public SortFileListDelegate {
public:
    explicit TimelineSortForwarder(std::weak_ptr<DateImageListViewController> screen) : screen_(std::move(screen)) {}
    void sortFileListResult(const CAFileList& list) override {
        if (const auto screen = screen_.lock()) screen->sortFileListResult(list);
    }

private:
    std::weak_ptr<DateImageListViewController> screen_;
};

}  // namespace

DateImageListViewController::DateImageListViewController(std::int64_t folderId, std::int64_t systemFolderId)
    : VideoPlayController(folderId, systemFolderId) {}

DateImageListViewController::~DateImageListViewController() = default;

// shared_from_this needs an object already owned by a shared_ptr, so this must not be called from
// the constructor.
std::shared_ptr<DateImageListViewController> DateImageListViewController::timelineSelf() {
    return std::static_pointer_cast<DateImageListViewController>(shared_from_this());
}

// --- Set-up

void DateImageListViewController::viewDidLoad() {
    bReFresh = false;
    curVisibleCells.clear();
    callSuper(typeid(VideoPlayController), "viewDidLoad", [&] { VideoPlayController::viewDidLoad(); });
    setTitle("云相册");
    navigationItem()->setRightBarButtonItem(createDoubleRightItem());
    dateImagesList.clear();
    const auto navigation = navigationController();
    emptyView = std::make_shared<View>(navigation ? navigation->view()->bounds() : view()->bounds());
    emptyView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const auto tip = platform::Image::named("cloudPhotoTip.png");
    // The fallback size keeps the button usable when the image cannot be loaded.
    const platform::Size size = tip ? tip.size() : platform::Size{300, 200};
    // The button is centred: in a 1024 by 768 view, a 300 by 200 tip starts at (362, 284). The
    // four flexible margins set below keep it centred when the view is resized.
    emptyButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                         Rect((emptyView->bounds().width() - size.width) / 2,
                                                              (emptyView->bounds().height() - size.height) / 2,
                                                              size.width, size.height));
    emptyButton->setBackgroundImage(tip, platform::ui::ControlState::Normal);
    emptyButton->setAccessibilityLabel("cloudPhotoTip.png");
    emptyButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    // The screen owns the button and the button owns its action, so a strong capture would form a
    // cycle that is never freed.
    const std::weak_ptr<DateImageListViewController> weak = timelineSelf();
    emptyButton->addAction("pressed_Upload", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto screen = weak.lock()) screen->pressed_Upload();
    });
    emptyView->addSubview(emptyButton);
    // The view stays hidden until a listing proves to be empty, so it does not flash up during the
    // first load.
    emptyView->setHidden(true);
    view()->addSubview(emptyView);
}

void DateImageListViewController::viewWillAppear(bool animated) {
    callSuper(typeid(VideoPlayController), "viewWillAppear", [&](bool a) { VideoPlayController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(timelineSelf(), true, platform::Image(),
                                                                 Util::defaultNavigationBarImage());
    // The iPad subclass shows the bar again after calling this method.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // While the screen is shown, the grids inside the day cells use its view as their visible
    // range; viewDidDisappear takes it away again.
    setGridsRangeView(view());
}

void DateImageListViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(VideoPlayController), "viewDidDisappear", [&](bool a) { VideoPlayController::viewDidDisappear(a); }, animated);
    setGridsRangeView(nullptr);
}

void DateImageListViewController::setGridsRangeView(const std::shared_ptr<platform::ui::View>& rangeView) {
    // Cells are held weakly, so those the table has let go are pruned before the rest are updated.
    std::erase_if(dayCells_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : dayCells_)
        if (const auto day = weak.lock(); day && day->dataTabelView) day->dataTabelView->setVisibleRangeView(rangeView);
}

void DateImageListViewController::showEmptyState(bool shown) {
    if (!emptyView) return;
    emptyView->setHidden(!shown);
    // Subviews added after the empty view lie above it, so it has to be raised each time it is
    // shown.
    if (shown) view()->bringSubviewToFront(emptyView.get());
}

// --- Loading

void DateImageListViewController::reloadTableViewDataSource(bool force) {
    // A call without user info or during a running load is dropped, not queued.
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    cancelAllSelect();
    if (force || fileLists.empty()) reloadFolder(force);
}

void DateImageListViewController::folderDidChangeNotification(const Note& note) {
    const std::int64_t folderId = timelineInt(note, FSMObjectKey);
    const std::int64_t systemFolderId = timelineInt(note, FSMSystemFolderIdKey);
    // Just listings of the folder shown here get through: both ids must match, and the system
    // folder id must be below -10000.
    if (systemFolderId >= -10000 || folderId != currentFolderId || systemFolderId != currentSFolderId) return;
    curListTask.reset();
    FileList list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    const auto error = timelineError(note);
    // An empty list with no error, or with code 0, means the folder really holds no files. This
    // path returns before the sort and the table update, so it has to stop the indicator, empty
    // both lists, reload the table and clear reloading itself.
    if (list.empty() && (!error || error->code == 0)) {
        showEmptyState(true);
        progressInd()->stopAnimating();
        fileLists.clear();
        dateImagesList.clear();
        setHideRefreshHeader();
        if (myTableView) myTableView->reloadData();
        reloading = false;
        return;
    }
    showEmptyState(false);
    setDisplayRefreshHeader();
    // An empty list that gets here came with a failure. On page 1 it replaces the held files; on a
    // later page they stay. A list with files replaces the held ones as a whole and is not
    // appended.
    if (!list.empty() || reqPageNum == 1) {
        fileLists = list;
        allFileList = fileLists;
    }
    if (error) {
        // An error object of whatever code sets this flag, and doneLoadingTableViewData clears it.
        // Until then, scrolling does not refresh the grids.
        bReFresh = true;
        if (error->code != 0 && currentPageNum >= 1) {
            const auto n = static_cast<std::int64_t>(fileLists.size());
            // Rounds up to the number of pages the held files fill: at 50 per page, 120 files give
            // 169 / 50 = 3 and 100 files give 149 / 50 = 2. The value holds until the sorted list
            // arrives, when updateDateImagesCells computes it anew.
            currentPageNum = (n + reqPageSize() - 1) / reqPageSize();
        }
    }
    // This runs after a failure too, because the sort result is what leads to
    // doneLoadingTableViewData and so ends the load.
    upDateCells(fileLists);
    foldTipLabel()->setText("");
    // The tip is meant for a screen with nothing to show. Codes 0 and 4000 leave it blank, 2004
    // says that loading is under way, and other codes ask the user to pull to refresh.
    if (error && allFileList.empty()) {
        if (error->code == 0 || error->code == 4000) return;
        foldTipLabel()->setText(error->code == 2004 ? "正在加载..." : "网络错误，请下拉刷新");
    }
}

void DateImageListViewController::addFileNotification(const Note& note) {
    const std::int64_t fileId = timelineInt(note, FSMObjectKey);
    const std::int64_t parentId = timelineInt(note, FSMParentFolderIdKey);
    const std::int64_t systemFolderId = timelineInt(note, FSMSystemFolderIdKey);
    const std::weak_ptr<DateImageListViewController> weak = timelineSelf();
    // The ids are copied out of the note, so the work can run after the note has gone. The weak
    // reference drops the work if the screen closes before the main loop gets to it.
    auto work = [weak, fileId, parentId, systemFolderId] {
        if (const auto screen = weak.lock()) screen->onMainThreadAddImageFile(fileId, parentId, systemFolderId);
    };
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

void DateImageListViewController::onMainThreadAddImageFile(std::int64_t fileId, std::int64_t parentId,
                                                           std::int64_t systemFolderId) {
    auto& facade = FileSystemManager::instance();
    auto file = facade.getMediaFileById(fileId, parentId, systemFolderId);
    // The second lookup covers files that the media lookup does not find. If both fail, the
    // notification is ignored.
    if (!file) file = facade.getFileByIdInFolder(fileId, parentId);
    if (!file) return;
    // A file from another folder is let in just when this screen shows kAllImagesFolderId and the
    // file's media type is 1.
    if (parentId != currentFolderId &&
        !(currentFolderId == kAllImagesFolderId && facade.getFileMediaType(*file) == 1))
        return;
    // Say this screen's system folder id is -10002: a note with -10002 passes, -10003 fails, and
    // -5 passes whatever the screen's id. The value -10000 lies in neither range and never passes.
    const bool accepted = (systemFolderId == currentSFolderId && systemFolderId <= -10001) || systemFolderId >= -9999;
    if (!accepted) return;
    // The front is a provisional place: upDateCells sends the list for sorting, and the sorted
    // result then replaces fileLists.
    fileLists.insert(fileLists.begin(), file);
    allFileList = fileLists;
    showEmptyState(false);
    setDisplayRefreshHeader();
    upDateCells(fileLists);
}

void DateImageListViewController::upDateCells(const FileList& list) {
    // The groups and the table are not yet up to date when this returns, since the result passes
    // through the forwarder and is posted to the main loop.
    FileSystemManager::instance().sortFileListWithFolder(list, currentFolderId, currentSFolderId, 1, 1,
                                                         std::make_shared<TimelineSortForwarder>(timelineSelf()));
}

void DateImageListViewController::sortFileListResult(const FileList& list) {
    const std::weak_ptr<DateImageListViewController> weak = timelineSelf();
    // Posting to the main loop keeps the lists and the table on one thread, whichever thread the
    // sorter answers on. Grouping must come before the cell update, because the table takes its
    // row count from dateImagesList.
    platform::RunLoop::main().post([weak, list] {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->fileLists = list;
        screen->rankImageFiles(list);
        screen->updateDateImagesCells();
    });
}

// Groups keep the order in which their days first appear, so the order of the sorted list decides
// the order of the rows. Files of the 5th, 5th and 3rd make two groups, the 5th with two files and
// then the 3rd with one.
void DateImageListViewController::rankImageFiles(const FileList& list) {
    dateImagesList.clear();
    for (const auto& file : list) {
        if (!file) continue;
        const auto time = file->lastOpTime();
        // Files without an operation time all fall into the group of Date{0} instead of being left
        // out.
        auto date = std::make_shared<GroupSpaceDate>(time.value_or(platform::Date{0}));
        if (const auto group = FindDateImagesByRankDate(*date)) {
            group->addImageFile(platform::Value(file));
            continue;
        }
        // The date is moved into the new group, so this has to follow the lookup that reads it.
        auto group = std::make_shared<DateImages>(std::move(date));
        group->addImageFile(platform::Value(file));
        dateImagesList.push_back(std::move(group));
    }
}

std::shared_ptr<DateImages> DateImageListViewController::FindDateImagesByRankDate(const GroupSpaceDate& date) const {
    for (const auto& group : dateImagesList)
        if (group && group->isSameDate(date)) return group;
    return nullptr;
}

void DateImageListViewController::updateDateImagesCells() {
    // With no groups left, paging starts again from the first page.
    if (dateImagesList.empty()) {
        currentPageNum = 1;
        reqPageNum = 1;
    }
    if (myTableView) myTableView->reloadData();
    const auto count = static_cast<std::int64_t>(fileLists.size());
    doneLoadingTableViewData(static_cast<std::uint64_t>(count));
    // This is the page on which the next file would fall: at 50 per page, 0 files give 1, 100 give
    // 3 and 120 also give 3.
    currentPageNum = count / reqPageSize() + 1;
}

double DateImageListViewController::CalCellHeightWithNum(std::int64_t count) {
    if (count <= 0) return 0;
    // At least one column is assumed, so the division below cannot be by zero.
    const std::int64_t columns = std::max<std::int64_t>(1, numberOfCellImageCols());
    // Rows are rounded up: 10 images in 4 columns give 13 / 4 = 3 rows, whose height is added to
    // the fixed part.
    return getCellFixedPartHeight() + cellImageRowHeight() * static_cast<double>((count + columns - 1) / columns);
}

void DateImageListViewController::deleteFilesByFileId(std::int64_t fileId) {
    if (!indexPaths_copy.empty()) {
        cancelAllSelect();
        return;
    }
    // Just fileLists changes here; the groups and the table keep the file until they are next
    // rebuilt.
    std::erase_if(fileLists, [fileId](const FilePtr& file) { return file && file->fileId == fileId; });
}

void DateImageListViewController::doneLoadingTableViewData(std::uint64_t count) {
    VideoPlayController::doneLoadingTableViewData(count);
    // Grids may refresh again while scrolling, now that the load is done.
    bReFresh = false;
    // Without files, the tip label and the table footer would only show beneath an empty table.
    if (count == 0) {
        foldTipLabel()->setHidden(true);
        if (myTableView) myTableView->setTableFooterView(nullptr);
    }
}

void DateImageListViewController::BrowsePhotosWithInitialIndex(std::vector<std::shared_ptr<BrowserPhoto>> photos,
                                                               std::uint64_t index) {
    auto browser = std::make_shared<CloudPhotoBrowser>(photos);
    browser->setInitialPageIndex(index);
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

// --- Table

std::int64_t DateImageListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    // The extra row is the hidden one at the top, which is there even when no day is.
    return static_cast<std::int64_t>(dateImagesList.size()) + 1;
}

std::optional<double> DateImageListViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                    const IndexPath& indexPath) {
    if (indexPath.row == 0) return getFirstCellHeight();
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    // A row beyond the groups gets height 0 instead of reading past the end of the list.
    if (index >= dateImagesList.size()) return 0;
    const auto& group = dateImagesList[index];
    return CalCellHeightWithNum(group && group->imageFiles ? static_cast<std::int64_t>(group->imageFiles->size()) : 0);
}

std::shared_ptr<platform::ui::TableViewCell> DateImageListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const IndexPath& indexPath) {
    // One string serves as both the reuse identifier and the nib name, so the nib's cell must
    // carry the same identifier for reuse to work.
    const std::string identifier = cellIdentifierAndNibNameForDay();
    auto cell = std::dynamic_pointer_cast<ImageListDateCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        const auto objects = platform::ui::Nib::load(identifier, timelineSelf());
        if (!objects.empty()) cell = std::dynamic_pointer_cast<ImageListDateCell>(objects.front());
    }
    // The table must be given a cell, so a plain one stands in when the nib yields nothing
    // suitable.
    if (!cell) return std::make_shared<platform::ui::TableViewCell>();
    cell->cellDelegate = std::static_pointer_cast<CAImageTableViewDelegate>(timelineSelf());
    // This runs for reused cells as well as new ones, so initSubView has to bear being called
    // repeatedly.
    cell->initSubView();
    if (cell->dataTabelView) cell->dataTabelView->setVisibleRangeView(view());
    // Each cell is registered once, even when it is reused for many rows. setGridsRangeView
    // reaches the cells through this list.
    if (std::none_of(dayCells_.begin(), dayCells_.end(), [&](const auto& weak) { return weak.lock() == cell; }))
        dayCells_.push_back(cell);
    if (indexPath.row == 0) {
        cell->setBackgroundColor(Color::clear());
        cell->contentView()->setBackgroundColor(Color::clear());
        cell->setHidden(true);
        return cell;
    }
    // A reused cell may have served as the hidden first row, so it must be made visible again.
    cell->setHidden(false);
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    if (index < dateImagesList.size()) updateCell(*cell, dateImagesList[index]);
    return cell;
}

void DateImageListViewController::updateCell(ImageListDateCell& cell, const std::shared_ptr<DateImages>& day) {
    if (day && day->date) {
        const auto& date = *day->date;
        const std::string year = date.year.value_or(""), month = date.month.value_or(""), dd = date.day.value_or("");
        // With year 2024, month 03 and day 05, a described date shows its description over
        // 2024-03-05, and one without a description shows 05日 over 2024-03.
        if (date.dateDescribe && !date.dateDescribe->empty()) {
            if (cell.firstDateLabel) cell.firstDateLabel->setText(*date.dateDescribe);
            if (cell.secondDateLabel) cell.secondDateLabel->setText(year + "-" + month + "-" + dd);
        } else {
            if (cell.firstDateLabel) cell.firstDateLabel->setText(dd + "日");
            if (cell.secondDateLabel) cell.secondDateLabel->setText(year + "-" + month);
        }
    }
    cell.setDateImages(day, dateImagesList, true);
    cell.setBackgroundColor(kTimelineGrey);
}

void DateImageListViewController::tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                           const IndexPath&) {
    auto* day = dynamic_cast<ImageListDateCell*>(&cell);
    if (!day) return;
    const auto shared = std::static_pointer_cast<ImageListDateCell>(day->shared_from_this());
    // A cell can be displayed many times as it scrolls in and out, and this check keeps it from
    // being listed twice.
    const bool known = std::any_of(curVisibleCells.begin(), curVisibleCells.end(),
                                   [&](const auto& weak) { return weak.lock() == shared; });
    if (!known) curVisibleCells.push_back(shared);
    // During a load the grids are left alone, as their data is about to be replaced.
    if (!bReFresh && !reloading && day->dataTabelView) day->dataTabelView->refreshVisibleCells();
}

void DateImageListViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    VideoPlayController::scrollViewDidScroll(scrollView);
    if (!bReFresh) refreshVisibleGrids();
}

void DateImageListViewController::refreshVisibleGrids() {
    std::vector<std::shared_ptr<platform::ui::TableViewCell>> onScreen;
    if (myTableView) onScreen = myTableView->visibleCells();
    // Cells are added when displayed and removed just here, once they have been freed or have left
    // the screen. The refresh below thus reaches only grids on screen; without a table, the list
    // becomes empty.
    std::erase_if(curVisibleCells, [&](const auto& weak) {
        const auto cell = weak.lock();
        return !cell || std::find(onScreen.begin(), onScreen.end(), cell) == onScreen.end();
    });
    for (const auto& weak : curVisibleCells)
        if (const auto cell = weak.lock(); cell && cell->dataTabelView) cell->dataTabelView->refreshVisibleCells();
}

// --- Uploads

void DateImageListViewController::pressed_Upload() {
    auto* picker = UploadStarter::installed();
    if (!picker) return;
    // The target folder must be set before the picker opens, since the picker is what carries it
    // into the upload.
    picker->setParentFolderId(FileSystemManager::instance().longLiveFolderId(true));
    picker->takeMediaFromPhotoLibrary(nullptr);
}

// --- DateImageListViewController_iPad

std::shared_ptr<DateImageListViewController_iPad> DateImageListViewController_iPad::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<DateImageListViewController_iPad>(folderId, systemFolderId);
}

void DateImageListViewController_iPad::viewDidLoad() {
    callSuper(typeid(DateImageListViewController), "viewDidLoad", [&] { DateImageListViewController::viewDidLoad(); });
    if (bgImageView) {
        bgImageView->setImage(platform::Image());
        bgImageView->setBackgroundColor(kTimelineGrey);
    }
    // The check keeps a second button from being stacked on the first if the view is loaded again.
    if (!uploadBtn) {
        const Rect bounds = view()->bounds();
        // In a 1024 by 768 view the button starts at (934, 678), which leaves 20 points to the
        // right and below. The flexible left and top margins keep it in that corner when the view
        // is resized.
        uploadBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                           Rect(bounds.width() - 90, bounds.height() - 90, 70, 70));
        uploadBtn->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
        uploadBtn->setAccessibilityLabel("拍照上传");
        const std::weak_ptr<DateImageListViewController> weak = timelineSelf();
        uploadBtn->addAction("uploadFileAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto screen = weak.lock()) screen->uploadFileAction();
        });
        view()->addSubview(uploadBtn);
    }
}

void DateImageListViewController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(DateImageListViewController), "viewWillAppear", [&](bool a) { DateImageListViewController::viewWillAppear(a); }, animated);
    // This must follow the base call, which hides the bar.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(timelineSelf(), true, Util::defaultNavigationBarImage(),
                                                                 platform::Image());
    navigationItem()->setLeftBarButtonItem(createDoubleLeftItem());
    if (uploadBtn) {
        uploadBtn->setImage(platform::Image::named("ipad_dateImgePhoto"), platform::ui::ControlState::Normal);
        uploadBtn->setImage(platform::Image::named("ipad_dateImgePhoto_click"), platform::ui::ControlState::Highlighted);
        // The empty view may have been raised above the button since it was added, which would
        // cover it.
        view()->bringSubviewToFront(uploadBtn.get());
    }
}

void DateImageListViewController_iPad::uploadFileAction() {
    // The alert below appears both when no picker is installed and when the installed one cannot
    // use the camera.
    if (auto* picker = UploadStarter::installed(); picker && picker->canTakeMediaFromCamera()) {
        picker->setParentFolderId(FileSystemManager::instance().longLiveFolderId(false));
        picker->takeMediaFromCamera(0);
        return;
    }
    auto alert = std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定");
    alert->show();
}

BaseFileController::BarItemPtr DateImageListViewController_iPad::createDoubleLeftItem() {
    // The screen's navigation item keeps this bar item, so a strong capture would tie the screen
    // to itself.
    const std::weak_ptr<DateImageListViewController_iPad> weak =
        std::static_pointer_cast<DateImageListViewController_iPad>(shared_from_this());
    auto item = barButtonItemWithImgNameAction("clickd", 0, [weak](BaseFileController&) {
        if (const auto screen = weak.lock()) screen->dismissSquare();
    });
    if (item && item->customView()) item->customView()->setAccessibilityLabel("关闭");
    return item;
}

void DateImageListViewController_iPad::dismissSquare() {
    const auto navigation = navigationController();
    // When the enclosing navigation controller was presented, it has to be dismissed as a whole;
    // otherwise the screen dismisses itself.
    if (navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
