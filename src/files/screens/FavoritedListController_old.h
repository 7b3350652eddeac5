// The older list of kept-offline files: the finished downloads of the kept-offline queue, read from
// the kept-offline cache on every appearance and every pull (nothing is asked of the server), with
// sorting by date, size and name and deletion of the kept copies. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/FileSystemHelper.h"
#include "transfer/screens/TransferListBaseController.h"

class FavoritedListController_old : public TransferListBaseController, public SortFileListDelegate {
public:
    FavoritedListController_old();
    FavoritedListController_old(std::int64_t folderId, std::int64_t systemFolderId);
    ~FavoritedListController_old() override;
    static std::shared_ptr<FavoritedListController_old> initLoadFolderId(std::int64_t folderId,
                                                                         std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Follows no file-system notifications.
    void addDefaultCenter() override {}

    void reloadTableViewDataSource(bool force) override;
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& header) override;
    // The refresh header ends its loading state.
    void pullRefreshScrollVIewDataSource();
    void doneLoadingTableViewData(std::uint64_t count) override;
    // The empty view at the first row's height when there is no record.
    void foldTipViewLocation();
    double getFirstCellHeight() override;

    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const IndexPath& indexPath) override;

    // Tool bars: normal "日期" / "大小" / "名称"; editing restore and delete; options delete (0),
    // select all (8), cancel (9).
    BarItems toolbarNormalItems() override;
    BarItems toolbarEditingItems() override;
    BarItems optionToolbarItems() override;
    // 0 date, 1 size, 2 name.
    void segmentItemSelected(std::int64_t index) override;
    void sortFileListResult(const CAFileList& list) override;

    void updateRow(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file);
    void setBarItemEnable() override;
    void deleteFiles() override;

    // The records the cache holds as finished.
    static FileList keptFiles();

private:
    std::shared_ptr<platform::Timer> endLoadingTimer_;
};
