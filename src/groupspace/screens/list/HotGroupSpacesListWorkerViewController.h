// The hot (recommended public) groups, ten a page, with pull-to-refresh and paging, in the rows of
// the group search; a row opens the found-group page. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "groupspace/screens/list/GroupSpacesSearchListWorkerViewController.h"

// The search list worker, unchanged.
class HotGroupSpacesListWorker : public GroupSpacesSearchListWorker {};

class HotGroupSpacesListWorkerViewController : public CloudListWorkerViewController,
                                               public GroupSpacesSearchListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 10;

    HotGroupSpacesListWorkerViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    std::int64_t pageSize() override { return kPageSize; }
    std::string getEmptyTipStr() override { return "没有热门推荐群空间哦~"; }
    void reloadTableViewDataSource(bool) override {}
    void refreshTableViewDataSource() override { listHotGroupSpacesLoadMore(false); }
    void moreloadTableViewDataSource() override { listHotGroupSpacesLoadMore(true); }
    void reloadData() override;

    // One load: the first page, or the next one.
    void listHotGroupSpacesLoadMore(bool loadMore);
    void didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) override;

    std::shared_ptr<HotGroupSpacesListWorker> hotGroupsListWorker;
};
