/*
 * Shows the entries of one cloud folder as a grid and keeps the grid in step with fileLists, which
 * gives it both its cell count and its cells. The base class loads the lists; the notice handlers
 * here then redraw the grid or append one cell. A grid position becomes a list index, and back,
 * through the two index functions of the class, four entries to a row. selectedFiles holds
 * entries, not positions, so clearing and deleting look each one up in fileLists again. While
 * editing, a tap changes the selection; otherwise it opens a sub-folder or the photo browser.
 */
#include "photos/tablet/ImageListViewController.h"

#include <algorithm>
#include <set>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/browser/HandOffScreens.h"
#include "photos/tablet/ImageListCells.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

CV_REGISTER_CLASS(ImageListViewController, "ImageListViewController", "VideoPlayController");

using platform::Rect;
using platform::ui::View;

namespace {

std::int64_t imageListInt(const platform::Notification& note, const char* key) { return note.userInfo.at(key).toInt(0); }

}  // namespace

std::shared_ptr<ImageListViewController> ImageListViewController::initLoadFolderId(std::int64_t folderId,
                                                                                   std::int64_t systemFolderId) {
    return std::make_shared<ImageListViewController>(folderId, systemFolderId);
}

// Gives weak captures and delegates a pointer of this class. It needs a shared_ptr that already
// owns the screen, so it cannot be used from the constructor.
std::shared_ptr<ImageListViewController> ImageListViewController::imageListSelf() {
    return std::static_pointer_cast<ImageListViewController>(shared_from_this());
}

std::shared_ptr<UIListView> ImageListViewController::createGridView() {
    if (!listView) {
        // Without a view yet, a 320 by 480 area stands in. The size is provisional in either case,
        // as viewDidLoad sets the frame to the view's full bounds.
        const Rect bounds = view() ? view()->bounds() : Rect(0, 0, 320, 480);
        listView = UIListView::create(Rect(0, 0, bounds.width() - 4, bounds.height() - 44));
        const auto self = imageListSelf();
        listView->setDataSource(self);
        listView->setDelegate(std::dynamic_pointer_cast<platform::ui::ScrollViewDelegate>(self));
        listView->setListViewDelegate(self);
        listView->setAlwaysBounceVertical(true);
        listView->setClipsToBounds(true);   // the refresh header above the first row stays out of the bar
        listView->setAllowsMultiSelection(true);
        listView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    }
    return listView;
}

// Until the grid is made, callers get the base's scroll view, so the base can ask for one before
// viewDidLoad here has finished.
std::shared_ptr<platform::ui::ScrollView> ImageListViewController::refreshableScrollView() {
    return listView ? std::static_pointer_cast<platform::ui::ScrollView>(listView) : VideoPlayController::refreshableScrollView();
}

void ImageListViewController::viewDidLoad() {
    // The base goes first because it sets its own title and background picture and clears the
    // right bar item; the lines below replace all three.
    callSuper(typeid(VideoPlayController), "viewDidLoad", [&] { VideoPlayController::viewDidLoad(); });
    setTitle("云相册");
    navigationItem()->setRightBarButtonItem(createDoubleRightItem());
    if (bgImageView) bgImageView->setImage(platform::Image::named("photo_bg.png"));
    selectedFiles.clear();
    createGridView();
    if (myTableView) {
        myTableView->setHidden(true);
        // The refresh header moves to the grid, because it could not be seen in the hidden table.
        if (refreshHeaderView) listView->addSubview(refreshHeaderView);
    }
    if (listView->superview() == nullptr) view()->addSubview(listView);
    listView->setFrame(view()->bounds());
    // The side insets count in widthForColumn: at a width of 320, (320 - 2 - 2) / 4 gives 79, the
    // same as kRowHeight, so the cells are square.
    listView->setContentInset(platform::EdgeInsets{0, 2, 0, 2});
}

void ImageListViewController::viewWillAppear(bool animated) {
    callSuper(typeid(VideoPlayController), "viewWillAppear", [&](bool a) { VideoPlayController::viewWillAppear(a); }, animated);
    // The grid has no inset for the bar: it starts below the bar, not under it.
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(imageListSelf(), false, platform::Image(),
                                                                   Util::defaultNavigationBarImage());
    // The browser's title label is white for its coloured bar; this bar is white.
    if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView()))
        label->setTextColor(Util::defaultNavigationTitleColor());
}

// Picks the item by its tag, not by its place in the array. If no item has the camera tag the
// first one is used, and an empty array gives no item.
BaseFileController::BarItemPtr ImageListViewController::createDoubleRightItem() {
    const auto items = rightBarButtonItemImageNameArray({"camera_blue.png"}, {kCameraTag});
    for (const auto& item : items)
        if (item && item->tag() == kCameraTag) return item;
    return items.empty() ? nullptr : items.front();
}

void ImageListViewController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event*) {
    if (tag != kCameraTag) return;
    auto* picker = UploadStarter::installed();
    // No installed picker and a picker without a usable camera end alike, in the alert, before any
    // upload state is touched.
    if (!picker || !picker->canTakeMediaFromCamera()) {
        auto alert = std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定");
        alert->show();
        return;
    }
    FileSystemManager::instance().longLiveFolderId(true);
    // The target folder is set before the camera opens, so the picker already knows this folder
    // when a picture is taken.
    picker->setParentFolderId(currentFolderId);
    picker->takeMediaFromCamera(0);
}

// Without a signed-in user nothing changes, not even the reloading flag. Otherwise the selection
// is dropped before the load, so that no entry of the old list stays selected in the new one.
void ImageListViewController::reloadTableViewDataSource(bool force) {
    if (!APIUtil::getUserInfo()) return;
    reloading = true;
    cancelAllSelectFiles();
    reloadFolder(force);
}

void ImageListViewController::folderDidChangeNotification(const Note& note) {
    VideoPlayController::folderDidChangeNotification(note);
    reloadGrid();
}

// The list is copied into the posted block, since the reference need not outlive this call.
// fileLists and the grid then change together in one main-thread step, and a screen that has gone
// by then is skipped.
void ImageListViewController::sortFileListResult(const FileList& list) {
    const std::weak_ptr<ImageListViewController> weak = imageListSelf();
    platform::RunLoop::main().post([weak, list] {
        if (const auto screen = weak.lock()) {
            screen->fileLists = list;
            screen->reloadGrid();
        }
    });
}

// The ids are read at once and the work captures only them and a weak pointer, so it depends on
// neither the note nor a living screen when it runs later.
void ImageListViewController::addFileNotification(const Note& note) {
    const std::int64_t fileId = imageListInt(note, FSMObjectKey);
    const std::int64_t parentId = imageListInt(note, FSMParentFolderIdKey);
    const std::int64_t systemFolderId = imageListInt(note, FSMSystemFolderIdKey);
    const std::weak_ptr<ImageListViewController> weak = imageListSelf();
    auto work = [weak, fileId, parentId, systemFolderId] {
        const auto screen = weak.lock();
        if (!screen || parentId != screen->currentFolderId) return;
        // A system folder id above -10000 passes whatever this screen's own is; one below it must
        // equal currentSFolderId. So -5 passes everywhere, while -10002 passes only on a screen of
        // -10002.
        if (!(systemFolderId > -10000 || (systemFolderId < -10000 && systemFolderId == screen->currentSFolderId))) return;
        screen->addCellForFile(FileSystemManager::instance().getFileByIdFolder(fileId, screen->currentFolderId));
        const auto n = static_cast<std::int64_t>(screen->fileLists.size());
        // Whole pages held, plus one: with 24 to a page, 23 entries give page 1, 24 give page 2
        // and 47 still give page 2.
        screen->currentPageNum = n / screen->reqPageSize() + 1;
    };
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Does nothing before the grid exists, so list notices may come before viewDidLoad.
void ImageListViewController::reloadGrid() {
    if (listView) listView->reloadData();
}

// The new screen lists the tapped sub-folder but keeps this screen's system folder id.
std::shared_ptr<ImageListViewController> ImageListViewController::getImageListViewController(const CARespFile& folder) {
    return initLoadFolderId(folder.fileId, currentSFolderId);
}

std::string ImageListViewController::cellIdentifierAndNibName(const CARespFile& entry) {
    return entry.isFile() ? "ImageListCell" : "ImageFolderListCell";
}

// --- Grid

std::optional<double> ImageListViewController::widthForColumn(UIListView& grid, std::int64_t) {
    // The insets are taken off first; otherwise four columns would be wider than the space between
    // them.
    const auto inset = grid.contentInset();
    return (grid.frame().width() - inset.left - inset.right) / static_cast<double>(kColumns);
}

std::shared_ptr<UIListViewCell> ImageListViewController::cellAtIndexPath(UIListView& grid, const ListIndexPath& indexPath) {
    const std::int64_t index = indexFromIndexPath(indexPath);
    // The last row can have places without an entry. With 9 entries, row 2 column 1 gives index 2
    // * 4 + 1 = 9, which is past the end and gets no cell.
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size())) return nullptr;
    const auto& entry = fileLists[static_cast<std::size_t>(index)];
    auto cell = imageListDequeueCell(grid, *entry);
    if (!cell) return nullptr;
    imageListLoadThumbnail(*cell, *entry);
    // The selection mark is worked out from selectedFiles each time a cell is supplied, so a cell
    // that scrolls back into view while editing shows the right state.
    if (isEditing() && cell->overlayImageView)
        cell->overlayImageView->setHidden(std::find(selectedFiles.begin(), selectedFiles.end(), entry) == selectedFiles.end());
    return cell;
}

void ImageListViewController::didSelectCellAtIndexPath(UIListView& grid, const ListIndexPath& indexPath) {
    const std::int64_t index = indexFromIndexPath(indexPath);
    const bool inside = index >= 0 && index < static_cast<std::int64_t>(fileLists.size());
    if (isEditing()) {
        if (inside) selectedFiles.push_back(fileLists[static_cast<std::size_t>(index)]);
        return;
    }
    // Outside editing the tap is an action, not a selection, so the cell is released before
    // anything opens.
    grid.deselectCellAtIndexPath(indexPath, false);
    if (!inside) return;
    const auto tapped = fileLists[static_cast<std::size_t>(index)];
    if (!tapped->isFile()) {
        if (const auto navigation = navigationController())
            navigation->pushViewController(getImageListViewController(*tapped), true);
        return;
    }
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    std::uint64_t initial = 0;
    // The browser gets files only, so its page numbers differ from list indexes. For a folder, A
    // and B with B tapped, the list index is 2 but initial is 1, the count of photos before B is
    // added.
    for (const auto& entry : fileLists) {
        if (!entry || !entry->isFile()) continue;
        if (entry == tapped) initial = photos.size();
        photos.push_back(BrowserPhoto::photoWithFile(entry));
    }
    auto browser = std::make_shared<CloudPhotoBrowser>(photos);
    browser->setInitialPageIndex(initial);
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

// The counterpart of the editing branch in didSelectCellAtIndexPath: it takes the entry out again,
// and does nothing if the entry is not selected.
void ImageListViewController::didDeselectCellAtIndexPath(UIListView&, const ListIndexPath& indexPath) {
    if (!isEditing()) return;
    const std::int64_t index = indexFromIndexPath(indexPath);
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size())) return;
    const auto entry = fileLists[static_cast<std::size_t>(index)];
    if (const auto found = std::find(selectedFiles.begin(), selectedFiles.end(), entry); found != selectedFiles.end())
        selectedFiles.erase(found);
}

// --- Multi-select

void ImageListViewController::setEditing(bool editing, bool animated) {
    // Leaving editing clears the selection while the grid still shows it, before the base changes
    // the mode.
    if (!editing) cancelAllSelectFiles();
    VideoPlayController::setEditing(editing, animated);
}

void ImageListViewController::clickSelectAll() {
    if (!listView) return;
    for (std::size_t i = 0; i < fileLists.size(); ++i)
        listView->selectCellAtIndexPath(indexPathFromIndex(static_cast<std::int64_t>(i)), false, 0);
    // Assigned as a whole after the loop, so the result is each list entry once, whatever was
    // selected before.
    selectedFiles = fileLists;
}

// An entry that has left fileLists has no cell to deselect and is passed over, but it is still
// dropped from the selection. The bar items are refreshed last, when the selection is already
// empty.
void ImageListViewController::cancelAllSelectFiles() {
    if (listView)
        for (const auto& entry : selectedFiles)
            if (const auto found = std::find(fileLists.begin(), fileLists.end(), entry); found != fileLists.end())
                listView->deselectCellAtIndexPath(indexPathFromIndex(found - fileLists.begin()), false);
    selectedFiles.clear();
    setBarItemEnable();
}

// Takes the selected entries out of the list and the grid; no delete request is sent from here.
void ImageListViewController::deleteFilesFromCells() {
    for (const auto& entry : selectedFiles) {
        // The place is looked up anew for each entry, because every erase moves the later ones.
        // Deleting B and D from A, B, C, D removes index 1 and then index 2, not 3.
        const auto found = std::find(fileLists.begin(), fileLists.end(), entry);
        if (found == fileLists.end()) continue;
        const auto index = static_cast<std::uint64_t>(found - fileLists.begin());
        // The record goes before its cell, so that the grid's count already matches when
        // deleteCells runs.
        fileLists.erase(found);
        if (listView) listView->deleteCells({index}, true);
    }
    selectedFiles.clear();
}

void ImageListViewController::addCellForFile(const FilePtr& file) {
    if (!file) return;
    // The record first, so that the grid's count follows its data.
    fileLists.push_back(file);
    // Keeps the second list equal to the one shown, new entry included.
    allFileList = fileLists;
    // The entry was appended, so its cell index is the new size less one: the tenth entry goes to
    // index 9.
    if (listView) listView->insertCells({static_cast<std::uint64_t>(fileLists.size() - 1)}, true);
}
