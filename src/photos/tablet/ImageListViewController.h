// The older image list of one cloud folder: a four-column grid of its images and sub-folders in
// place of the table, the photo browser over the folder's photos on a tap, sub-folders opened in
// a screen of the same kind, a camera button and multi-select. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/gridlist/UIListView.h"
#include "media/screens/MediaListControllers.h"

class ImageListViewController : public VideoPlayController, public UIListViewDataSource, public UIListViewDelegate {
public:
    static constexpr std::int64_t kColumns = 4;
    static constexpr double kRowHeight = 79;
    static constexpr std::int64_t kCameraTag = 301;

    using VideoPlayController::VideoPlayController;
    static std::shared_ptr<ImageListViewController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    std::int64_t reqPageSize() override { return 24; }
    bool loadListRecursive() override { return true; }

    // The grid, made on first use; it stands in the table's place, which stays hidden.
    std::shared_ptr<UIListView> createGridView();
    std::shared_ptr<platform::ui::ScrollView> refreshableScrollView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    BarItemPtr createDoubleRightItem() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void reloadTableViewDataSource(bool force) override;
    // The base's list notices land in the grid.
    void folderDidChangeNotification(const Note& note) override;
    void addFileNotification(const Note& note) override;
    void sortFileListResult(const FileList& list) override;
    void reloadGrid();
    static std::int64_t indexFromIndexPath(const ListIndexPath& indexPath) {
        return indexPath.row * kColumns + static_cast<std::int64_t>(listIndexPathColumn(indexPath));
    }
    static ListIndexPath indexPathFromIndex(std::int64_t index) {
        return indexPathForRowInColumn(static_cast<std::uint64_t>(index / kColumns), static_cast<std::uint64_t>(index % kColumns));
    }
    const FileList& getSelectedFiles() const { return selectedFiles; }
    std::shared_ptr<ImageListViewController> getImageListViewController(const CARespFile& folder);
    static std::string cellIdentifierAndNibName(const CARespFile& entry);

    // Grid data source and delegate.
    std::int64_t numberOfColumnsInListView(UIListView&) override { return kColumns; }
    std::int64_t numberOfRowsInListView(UIListView&) override { return 0; }
    std::int64_t numberOfCellsInListView(UIListView&) override { return static_cast<std::int64_t>(fileLists.size()); }
    std::shared_ptr<UIListViewCell> cellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) override;
    void commitEditingStyle(UIListView&, std::int32_t, const ListIndexPath&) override {}
    std::optional<double> heightForRow(UIListView&, std::int64_t) override { return kRowHeight; }
    std::optional<double> widthForColumn(UIListView& listView, std::int64_t column) override;
    bool implementsDidSelectCell() const override { return true; }
    void didSelectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) override;
    bool implementsDidDeselectCell() const override { return true; }
    void didDeselectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) override;

    // Multi-select.
    void setEditing(bool editing, bool animated) override;
    void clickSelectAll() override;
    void cancelAllSelectFiles();
    void deleteFilesFromCells();
    // A file added to the folder: its record first joins fileLists, then its cell is inserted.
    void addCellForFile(const FilePtr& file);

    std::shared_ptr<UIListView> listView;
    FileList selectedFiles;

private:
    std::shared_ptr<ImageListViewController> imageListSelf();
};
