// The bridge between a table view and a list worker: the table's data source and delegate,
// answering from the list worker, reusing cells and header-footer views by the identifiers the
// item workers give, and passing the table's scroll events to an outer scroll-view delegate. The
// reloading adapter also reloads the table whenever its list worker reports new data. Main thread
// only.
#pragma once

#include <memory>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class BaseListWorkerAdapter : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using ScrollView = platform::ui::ScrollView;

    BaseListWorkerAdapter();
    ~BaseListWorkerAdapter() override;

    void viewDidLoad() override;
    // Makes a plain 320 × 480 table without separators when there is none; a table given in is
    // left as it is (it must already have the adapter as data source and delegate).
    void initTableView();
    // The table, made first when needed.
    std::shared_ptr<TableView> getDataTableView();
    virtual void setOrignalListWorker(const std::shared_ptr<ListWorker>& listWorker);

    std::shared_ptr<ListWorker> listWorker() const { return listWorker_.lock(); }
    void setListWorker(const std::shared_ptr<ListWorker>& listWorker) { listWorker_ = listWorker; }
    const std::shared_ptr<TableView>& dataTableView() const { return dataTableView_; }
    void setDataTableView(std::shared_ptr<TableView> table) { dataTableView_ = std::move(table); }
    std::shared_ptr<platform::ui::ScrollViewDelegate> outScrollViewDelegate() const { return outScrollViewDelegate_.lock(); }
    void setOutScrollViewDelegate(const std::shared_ptr<platform::ui::ScrollViewDelegate>& delegate) {
        outScrollViewDelegate_ = delegate;
    }

    // Data source.
    std::int64_t numberOfSectionsInTableView(TableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) override;
    // Delegate.
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(TableView&, std::int64_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(TableView&, std::int64_t section) override;
    ViewPtr tableViewViewForHeaderInSection(TableView& tableView, std::int64_t section) override;
    ViewPtr tableViewViewForFooterInSection(TableView& tableView, std::int64_t section) override;
    void tableViewWillDisplayCell(TableView&, platform::ui::TableViewCell& cell, const IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // Scroll events, passed on to the outer delegate.
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidZoom(ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ScrollView& scrollView, platform::Point velocity,
                                   platform::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;
    ViewPtr viewForZoomingInScrollView(ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(ScrollView& scrollView, platform::ui::View* view) override;
    void scrollViewDidEndZooming(ScrollView& scrollView, platform::ui::View* view, double scale) override;
    // Without an outer delegate the table still goes to its top on a status-bar tap.
    bool scrollViewShouldScrollToTop(ScrollView& scrollView) override;
    void scrollViewDidScrollToTop(ScrollView& scrollView) override;

private:
    std::weak_ptr<ListWorker> listWorker_;
    std::shared_ptr<TableView> dataTableView_;
    std::weak_ptr<platform::ui::ScrollViewDelegate> outScrollViewDelegate_;
};

class AUListWorkerAdapter : public BaseListWorkerAdapter, public ListWorkerDataSourceDelegate {
public:
    // Also becomes the data-source delegate of a BaseListWorker.
    void setOrignalListWorker(const std::shared_ptr<ListWorker>& listWorker) override;
    void dataSourceUpdated() override;
};
