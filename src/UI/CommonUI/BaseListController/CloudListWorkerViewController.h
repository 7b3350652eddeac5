// The list screens of the list framework. BaseListWorkerViewController wires one list worker, one
// adapter and one table together. CloudListWorkerViewController adds what a list of cloud data
// needs: the pull-to-refresh header, loading the next page at the end of the list with a "loading"
// footer while more pages may exist, an empty-list tip, the first load on the first appearance
// with a signed-in user, and the hooks each list screen fills. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"

class BaseListWorkerAdapter;
class EmptyTipView;

namespace platform::ui {
class ActivityIndicatorView;
class BarButtonItem;
}  // namespace platform::ui

class BaseListWorkerViewController : public KvoBaseController, public platform::ui::ScrollViewDelegate {
public:
    using KvoBaseController::KvoBaseController;
    ~BaseListWorkerViewController() override;

    // The screen's list worker and adapter; none here.
    virtual std::shared_ptr<ListWorker> CreateListWorker() { return nullptr; }
    virtual std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() { return nullptr; }

    void viewDidLoad() override;
    virtual void reloadData();
    // Redraws after the list worker went from the rows `before` to `after`. When every section kept
    // its rows (the same item objects, as the table has them) and some only gained rows at their
    // end, those are inserted and each grown section's former last row is redrawn: the rows shown
    // before are not measured again, and the selection stays. Otherwise the table reloads.
    void reloadAppendedRows(const ListWorkerData* before, const ListWorkerData* after);
    // Redraws after rows were added in place at the end of sections of the list worker's data
    // `after`, the rows the table has being still the first rows of their sections: inserts the new
    // rows and redraws each grown section's former last row. When the sections differ in number or
    // one has fewer rows than the table, the table reloads.
    void reloadRowsAddedAtEnds(const ListWorkerData* after);

    std::shared_ptr<platform::ui::TableView> dataTableView() const { return dataTableView_.lock(); }
    std::vector<ObjectPtr> dataListSource;
    const std::shared_ptr<ListWorker>& selfListWorker() const { return selfListWorker_; }
    const std::shared_ptr<BaseListWorkerAdapter>& listWorkerAdapter() const { return listWorkerAdapter_; }
    void setListWorkerAdapter(std::shared_ptr<BaseListWorkerAdapter> adapter) { listWorkerAdapter_ = std::move(adapter); }

private:
    std::weak_ptr<platform::ui::TableView> dataTableView_;
    std::shared_ptr<ListWorker> selfListWorker_;
    std::shared_ptr<BaseListWorkerAdapter> listWorkerAdapter_;
};

class CloudListWorkerViewController : public BaseListWorkerViewController,
                                      public PullRefreshHeaderDelegate,
                                      public platform::ui::ProgressHUDDelegate {
public:
    using BaseListWorkerViewController::BaseListWorkerViewController;
    ~CloudListWorkerViewController() override;

    // Hooks (this base's answer in the comment).
    virtual void reloadTableViewDataSource(bool force) {}   // start the first load
    virtual void refreshTableViewDataSource() {}            // a pull asked for a refresh
    virtual void moreloadTableViewDataSource() {}           // load the next page
    virtual std::int64_t pageSize() { return 30; }
    virtual std::shared_ptr<platform::ui::ScrollView> refreshableScrollView();   // the table
    virtual double getFirstCellHeight() { return 0; }
    virtual std::optional<platform::Color> refreshHeaderBackgroudColor() { return std::nullopt; }
    virtual std::string getEmptyTipStr() { return "里面是空的\n快点上传文件吧~"; }
    virtual std::string getEmptyTipsIcon() { return {}; }
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() { return {}; }
    virtual bool canRefreshHeader() { return true; }
    virtual bool canLoadMore() { return true; }
    virtual bool isNormalState() { return true; }
    virtual void addNotification() {}
    virtual void removeNotification() {}
    // Observes the table's content offset for the band behind the header (only with a band colour).
    virtual void addObserve();
    virtual void removeObserve();
    // A first-load spinner; none here.
    virtual std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd() { return nullptr; }
    double progressIndSize() const { return 20; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Ends a load that delivered n entries (successful or not).
    void doneLoadingTableViewData(std::int64_t n);
    void createRefreshHeaderView();
    void setFooterView();
    std::shared_ptr<EmptyTipView> emptyTipView();
    void setRefreshViewHidden(bool hidden);
    void setRefreshHeaderviewHidden(bool hidden);
    std::optional<IndexPath> firstVisibleIndexPath();
    // Only to a row the table has.
    void scrollToRowAtIndexPath(const std::optional<IndexPath>& indexPath,
                                platform::ui::TableView::ScrollPosition position, bool animated);
    void _addNotification();
    void _removeNotification();
    void _addObserve();
    void _removeObserve();

    // Scroll events from the adapter.
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

    // Refresh-header delegate.
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& view) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView& view) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView& view) override;
    // Progress-overlay delegate.
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;

    const std::shared_ptr<DefinePullRefreshHeaderView>& refreshHeaderView() const { return refreshHeaderView_; }
    const std::shared_ptr<platform::ui::View>& refreshHeaderBackgroundView() const { return refreshHeaderBackgroundView_; }
    const std::shared_ptr<platform::ui::View>& loadFooterView() const { return loadFooterView_; }
    std::optional<platform::Color> refHeadBgClr;
    std::shared_ptr<platform::ui::ProgressHUD> waitProgHub;
    bool reloading = false;
    bool hasNoMore = false;
    bool isDataLoaded = false;
    std::int64_t pageNum = 0;
    std::int64_t currentPageNum = 0;
    bool bAddNotify = false;
    bool addObs = false;

private:
    std::shared_ptr<PullRefreshHeaderDelegate> selfAsHeaderDelegate();

    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView_;
    std::shared_ptr<platform::ui::View> refreshHeaderBackgroundView_;
    std::shared_ptr<platform::ui::View> loadFooterView_;
    std::shared_ptr<EmptyTipView> emptyTipView_;
    std::shared_ptr<platform::Observable<platform::Point>::Token> offsetObservation_;
};
