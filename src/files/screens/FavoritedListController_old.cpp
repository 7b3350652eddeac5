#include "files/screens/FavoritedListController_old.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "UI/CommonUI/alerts/BlockingAlert.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/FavoriteKeptOfflineQueue.h"
#include "transfer/hub/TransferListManager.h"

CV_REGISTER_CLASS(FavoritedListController_old, "FavoritedListController_old", "TransferListBaseController");

using platform::Rect;

FavoritedListController_old::FavoritedListController_old() = default;

FavoritedListController_old::FavoritedListController_old(std::int64_t folderId, std::int64_t systemFolderId)
    : TransferListBaseController(folderId, systemFolderId) {}

FavoritedListController_old::~FavoritedListController_old() = default;

std::shared_ptr<FavoritedListController_old> FavoritedListController_old::initLoadFolderId(std::int64_t folderId,
                                                                                           std::int64_t systemFolderId) {
    return std::make_shared<FavoritedListController_old>(folderId, systemFolderId);
}

FileBrowserController::FileList FavoritedListController_old::keptFiles() {
    FileList files;
    for (const auto& task : FavoritedFileCache::currentCache().haveDoneObject())
        if (const auto kept = std::dynamic_pointer_cast<FavoriteKeptOfflineQueue::DownloadTask>(task))
            if (kept->object()) files.push_back(kept->object());
    return files;
}

void FavoritedListController_old::viewDidLoad() {
    callSuper(typeid(TransferListBaseController), "viewDidLoad", [&] { TransferListBaseController::viewDidLoad(); });
    navigationItem()->setRightBarButtonItem(nullptr);
}

void FavoritedListController_old::viewWillAppear(bool animated) {
    callSuper(typeid(TransferListBaseController), "viewWillAppear", [&](bool a) { TransferListBaseController::viewWillAppear(a); }, animated);
    setFileOperMarkViewHiden();
    fileLists = keptFiles();
    _noHasMore = true;
    myTableView->reloadData();
}

double FavoritedListController_old::getFirstCellHeight() {
    const bool seven = platform::Device::systemVersionAtLeast("7.0");
    if (platform::Device::isTablet()) return seven ? 64 : 44;
    return seven ? 88 : 68;
}

// --- Loading

void FavoritedListController_old::reloadTableViewDataSource(bool) {
    fileLists = keptFiles();
    foldTipViewLocation();
    progressInd()->stopAnimating();
    reloading = true;
    doneLoadingTableViewData(fileLists.size());
}

void FavoritedListController_old::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    fileLists = keptFiles();
    myTableView->reloadData();
    reloading = true;
    doneLoadingTableViewData(0);
}

void FavoritedListController_old::pullRefreshScrollVIewDataSource() {
    if (refreshHeaderView)
        if (const auto scroll = refreshableScrollView())
            refreshHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
}

void FavoritedListController_old::doneLoadingTableViewData(std::uint64_t count) {
    if (reloading) {
        reloading = false;
        const std::weak_ptr<FavoritedListController_old> weak =
            std::static_pointer_cast<FavoritedListController_old>(shared_from_this());
        endLoadingTimer_ = platform::RunLoop::main().postDelayed(1.0, [weak] {
            if (const auto self = weak.lock()) self->pullRefreshScrollVIewDataSource();
        });
        if (refreshHeaderView) refreshHeaderView->refreshLastUpdatedDate();
    }
    foldTipViewLocation();
    progressInd()->stopAnimating();
    // The page counter starts at 0 before the first page; the footer needs a whole first page.
    const std::int64_t pages = std::max<std::int64_t>(currentPageNum, 1);
    if (static_cast<std::int64_t>(count) >= pages * reqPageSize())
        setFooterControlView();
    else
        myTableView->setTableFooterView(nullptr);
}

void FavoritedListController_old::foldTipViewLocation() {
    const auto& empty = foldTipView();
    if (!fileLists.empty()) {
        empty->setHidden(true);
        return;
    }
    if (!empty->superview()) myTableView->addSubview(empty);
    empty->setHidden(false);
    Rect frame = empty->frame();
    frame.origin.y = getFirstCellHeight();
    empty->setFrame(frame);
}

// --- Rows

std::shared_ptr<platform::ui::TableViewCell> FavoritedListController_old::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const IndexPath& indexPath) {
    auto cell = TransferListBaseController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    if (indexPath.row > 0)
        if (const auto row = std::dynamic_pointer_cast<ShareFileCell>(cell))
            if (const auto file = virtualListsAt(indexPath.row)) updateRow(row, file);
    return cell;
}

void FavoritedListController_old::updateRow(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    const bool tablet = platform::Device::isTablet();
    auto& facade = FileSystemManager::instance();
    if (cell->iconView) {
        cell->iconView->setImage(platform::Image::named(facade.getIconWithFile(*file, currentSFolderId)));
        if (!tablet) {
            Rect frame = cell->iconView->frame();
            frame.origin.x = 30;
            cell->iconView->setFrame(frame);
        }
    }
    if (cell->nameLabel) cell->nameLabel->setText(file->fileName);
    if (cell->fileSizeLabel) cell->fileSizeLabel->setText(formatFileSize(file->fileSize).value_or(""));
    cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
    cell->isFile = true;
    wireSelectButton(*cell);
    if (cell->startFavorite) cell->startFavorite->setHidden(true);
    const auto date = file->lastOpTime();
    if (tablet) {
        if (file->fileId > 0 && cell->selectButton) cell->selectButton->setHidden(!isDisplaySelectBtn);
        if (cell->prepTimeLabel) cell->prepTimeLabel->setText(date ? Util::stringFromDate(*date, "yyyy-MM-dd") : "");
    } else {
        if (cell->selectButton) cell->selectButton->setHidden(fbState() == 2 || file->fileId <= 0);
        if (cell->prepTimeLabel)
            cell->prepTimeLabel->setText(date ? Util::stringFromDate(*date, "yyyy-MM-dd HH:mm:ss") : "");
    }
    if (cell->selectButton) {
        const auto path = myTableView->indexPathForCell(*cell);
        cell->selectButton->setSelected(path && isRowSelected(*path));
    }
}

// --- Tool bars

BaseFileController::BarItems FavoritedListController_old::toolbarNormalItems() {
    return toolbarItemsWithLeftImgNameCenterTitles(std::nullopt, {"日期", "大小", "名称"}, std::nullopt);
}

BaseFileController::BarItems FavoritedListController_old::toolbarEditingItems() {
    return toolbarItemsWithLeftImgNameCenterImgName("toolbar_restore", std::nullopt, "toolbar_completedelete");
}

BaseFileController::BarItems FavoritedListController_old::optionToolbarItems() {
    return {optionItem("toolbar_delete", kTagDelete), optionItem("toolbar_selectall", kTagSelectAll),
            optionItem("toolbar_cancel", kTagCancel)};
}

void FavoritedListController_old::segmentItemSelected(std::int64_t index) {
    std::int64_t sortType = 0;
    if (index == 0) sortType = 1;        // date
    else if (index == 1) sortType = 3;   // size
    else if (index == 2) sortType = 2;   // name
    if (sortType == 0 || fileLists.empty()) return;
    FileSystemManager::instance().sortFileListWithFolder(
        fileLists, currentFolderId, currentSFolderId, sortType, 0,
        std::static_pointer_cast<FavoritedListController_old>(shared_from_this()));
}

void FavoritedListController_old::sortFileListResult(const CAFileList& list) {
    const std::weak_ptr<FavoritedListController_old> weak =
        std::static_pointer_cast<FavoritedListController_old>(shared_from_this());
    platform::RunLoop::main().post([weak, list] {
        const auto self = weak.lock();
        if (!self) return;
        self->fileLists = list;
        self->myTableView->reloadData();
    });
}

void FavoritedListController_old::setBarItemEnable() {
    if (platform::Device::isTablet()) return;
    const auto selected = getSelectFiles();
    std::vector<std::int64_t> tags;
    if (FileSystemManager::canDeleteFiles(&selected)) tags.push_back(kTagDelete);
    const std::size_t count = selectedIndexPaths.size();
    if (count == fileLists.size())
        tags.push_back(kTagCancel);
    else if (count > 0)
        tags.push_back(kTagSelectAll);
    addOptionItems(tags);
}

// --- Deleting

void FavoritedListController_old::deleteFiles() {
    const auto selected = getSelectFiles();
    if (selected.empty()) {
        std::make_shared<platform::ui::AlertView>("", "请选择删除的文件或文件夹", "确定")->show();
        return;
    }
    if (!FileSystemManager::canDeleteFiles(&selected)) {
        std::make_shared<platform::ui::AlertView>("", "所选文件夹无法删除", "确定")->show();
        return;
    }
    if (BlockingAlert::ask("是否确定删除所选文件")) return;
    const auto& queue = TransferListManager::instance().favoriteDownloadManager();
    for (const auto& file : selected) {
        const auto task = queue->GetDownloadTaskByFileId(file->fileId);
        const auto state = DownloadManager::getDownloadState(task);
        FavoritedFileCache::currentCache().removeCacheForFileId(file->fileId);
        if (state == DownloadObject::kStateRunning && task) queue->RemoveDownload(task);
        std::erase(fileLists, file);
    }
    const auto rows = selectedIndexPaths;
    selectedIndexPaths.clear();
    myTableView->deleteRows(rows, platform::ui::TableView::RowAnimation::Left);
    setFbState(0);
    if (fileLists.empty()) foldTipViewLocation();
}
