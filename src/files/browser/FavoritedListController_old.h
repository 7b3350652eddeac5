// The older list of kept-offline files: the finished downloads of the kept-offline queue, read from
// the kept-offline cache on every appearance and every pull (nothing is asked of the server), with
// sorting by date, size and name and deletion of the kept copies. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "transfer/screens/TransferListBaseController.h"

class FavoritedListController_old : public TransferListBaseController {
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
    void pullRefreshScrollVIewDataSource();
    void doneLoadingTableViewData(std::uint64_t count) override;
    void foldTipViewLocation();
    double getFirstCellHeight() override;

    // Tool bars: normal "日期" / "大小" / "名称"; editing restore and delete; options delete (0),
    // select all (8), cancel (9).
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> toolbarNormalItems();
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> toolbarEditingItems();
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> optionToolbarItems();
    virtual void segmentItemSelected(std::int64_t index);

    void updateRow(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file);
    void setBarItemEnable() override;
    void deleteFiles() override;

    // The records the cache holds as finished.
    static FileList keptFiles();
};
