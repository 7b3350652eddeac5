// The tablet photo timeline: every image file of the cloud space, loaded recursively in pages,
// sorted newest first and shown as one table of days, each row a date heading over a grid of that
// day's thumbnails; the photo browser over all loaded photos on a tap; camera and photo-library
// uploads. DateImageListViewController_iPad is the variant the tablet main screen opens. Main
// thread only, except where a method says it moves itself there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "photos/tablet/ImageListCells.h"
#include "media/screens/MediaListControllers.h"
#include "storage/FileSystemHelper.h"

class DateImages;
class GroupSpaceDate;

class DateImageListViewController : public VideoPlayController,
                                    public CAImageTableViewDelegate,
                                    public SortFileListDelegate {
public:
    static constexpr std::int64_t kAllImagesFolderId = -11;
    static constexpr std::int64_t kImageSystemFolderId = -20001;

    DateImageListViewController(std::int64_t folderId, std::int64_t systemFolderId);
    ~DateImageListViewController() override;

    // Geometry and paging; the tablet variant changes them all.
    std::int64_t numberOfCellImageRows() override { return 0; }
    std::int64_t numberOfCellImageCols() override { return 4; }
    double cellImageRowHeight() override { return 62; }
    virtual double getCellFixedPartHeight() { return 46; }
    std::int64_t reqPageSize() override { return 30; }
    virtual std::string cellIdentifierAndNibNameForDay() { return "ImageListDateCell"; }
    bool loadListRecursive() override { return true; }
    bool isReloadFinish() override { return bReFresh; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The day grids let go of the screen's view, which holds them.
    void viewDidDisappear(bool animated) override;

    // Loading and the list notices.
    void reloadTableViewDataSource(bool force) override;
    void folderDidChangeNotification(const Note& note) override;
    void addFileNotification(const Note& note) override;
    void onMainThreadAddImageFile(std::int64_t fileId, std::int64_t parentId, std::int64_t systemFolderId);
    // Sorts a copy by last operation time, newest first, on the store's worker.
    void upDateCells(const FileList& list);
    // The sorted list; any thread (moves itself to the main thread without waiting).
    void sortFileListResult(const FileList& list) override;
    void rankImageFiles(const FileList& list);
    std::shared_ptr<DateImages> FindDateImagesByRankDate(const GroupSpaceDate& date) const;
    void updateDateImagesCells();
    double CalCellHeightWithNum(std::int64_t count);
    void deleteFilesByFileId(std::int64_t fileId);
    void doneLoadingTableViewData(std::uint64_t count) override;
    void BrowsePhotosWithInitialIndex(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t index) override;

    // The table: row 0 a hidden spacer, row r the day r - 1.
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const IndexPath&) override {}
    void tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell, const IndexPath&) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void updateCell(ImageListDateCell& cell, const std::shared_ptr<DateImages>& day);

    std::shared_ptr<platform::ui::View> getLeftTopView() override { return nullptr; }
    std::shared_ptr<platform::ui::View> getTopBar() override { return nullptr; }
    std::shared_ptr<platform::ui::View> getBottomBar() override { return nullptr; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }

    // The empty state's button: device photos into the photo upload folder.
    void pressed_Upload();

    std::vector<std::shared_ptr<DateImages>> dateImagesList;
    std::shared_ptr<platform::ui::View> emptyView;
    std::shared_ptr<platform::ui::Button> emptyButton;
    bool bReFresh = false;
    std::vector<std::weak_ptr<ImageListDateCell>> curVisibleCells;

protected:
    std::shared_ptr<DateImageListViewController> timelineSelf();
    void showEmptyState(bool shown);

private:
    void refreshVisibleGrids();
    void setGridsRangeView(const std::shared_ptr<platform::ui::View>& rangeView);
    // Every day row configured, on screen or waiting for reuse.
    std::vector<std::weak_ptr<ImageListDateCell>> dayCells_;
};

class DateImageListViewController_iPad : public DateImageListViewController {
public:
    using DateImageListViewController::DateImageListViewController;
    static std::shared_ptr<DateImageListViewController_iPad> initLoadFolderId(std::int64_t folderId,
                                                                              std::int64_t systemFolderId);

    std::int64_t numberOfCellImageCols() override { return 7; }
    double cellImageRowHeight() override { return 119; }
    double getCellFixedPartHeight() override { return 20; }
    std::int64_t reqPageSize() override { return 42; }
    std::string cellIdentifierAndNibNameForDay() override { return "ImageListDataCell_iPad"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The camera button: a photo taken goes to the photo upload folder.
    void uploadFileAction() override;
    BarItemPtr createDoubleLeftItem();
    void dismissSquare();
};
