// The older table screens: the controller owns a plain model (sections of row data) and answers
// the table through hooks its subclasses fill. CloudListViewController adds the pull-to-refresh
// header, loading the next page at the end of the list with a "loading" footer, a centred
// first-load spinner and a progress overlay with a text. BaseItemData is an item data of the list
// framework with an explicit type. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ActivityIndicatorView;
class BarButtonItem;
}  // namespace platform::ui

using IndexPath = platform::ui::IndexPath;

class SectionData {
public:
    ObjectPtr headerData;
    ObjectPtr footerData;
    std::vector<ObjectPtr> cellDataList;
};

class TableViewData {
public:
    std::vector<std::shared_ptr<SectionData>> sectionDataList;
};

// Row data of the screens that describe rows by cell description and height.
class ListBaseData : public platform::Object {
public:
    // The cell description the row names; kinds of row may answer a default.
    virtual std::string getNibIdentify() const { return nibIdentify; }

    double height = 0;
    std::string nibIdentify;
};

class BaseItemData : public ItemBaseData {
public:
    BaseItemData(std::int64_t type, ObjectPtr data) : type(type), data(std::move(data)) {}
    static std::shared_ptr<BaseItemData> initWithType(std::int64_t type, ObjectPtr data) {
        return std::make_shared<BaseItemData>(type, std::move(data));
    }
    std::int64_t getDataType() const override { return type; }
    ObjectPtr getItemData() const override { return data; }

    std::int64_t type;
    ObjectPtr data;
};

class BaseListViewController : public KvoBaseController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using KvoBaseController::KvoBaseController;
    ~BaseListViewController() override;

    void viewDidLoad() override;

    // Hooks (this base's answer in the comment).
    virtual std::shared_ptr<TableViewData> prePareTableViewData() { return nullptr; }
    virtual std::optional<std::string> getCellIdentifierByItem(const ObjectPtr& item) { return std::nullopt; }
    virtual std::optional<std::string> getHeaderViewIdentifierBySectionData(const SectionData&) { return std::nullopt; }
    virtual std::optional<std::string> getFooterViewIdentifierBySectionData(const SectionData&) { return std::nullopt; }
    virtual void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) {}
    virtual void updateHeaderView(const std::shared_ptr<platform::ui::View>& view, const ObjectPtr& item) {}
    virtual void updateFooterView(const std::shared_ptr<platform::ui::View>& view, const ObjectPtr& item) {}
    virtual double heightForCellItem(const ObjectPtr& item) { return 0; }
    virtual void onDidSelectCellItem(const ObjectPtr& item, TableView& tableView) {}

    // A reused cell of the identifier, else the first object of the description of that name; a
    // plain clear cell without selection highlight for no identifier.
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForIdentifier(TableView& tableView,
                                                                            const std::optional<std::string>& identifier);
    std::shared_ptr<platform::ui::View> tableViewHeaderFooterViewForIdentifier(TableView& tableView,
                                                                               const std::optional<std::string>& identifier);
    virtual void reloadData();

    // Model changes, shown in the table.
    void deleteCellItem(const ObjectPtr& item);
    // Removes exactly the row at each path; a section left empty loses its header data.
    void deleteItemAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void addCellItem(const ObjectPtr& item, std::int64_t section);
    void addCellItems(const std::vector<ObjectPtr>& items, std::int64_t section);
    // The items at rows row ... row + n − 1.
    void insertCellItems(const std::vector<ObjectPtr>& items, const IndexPath& indexPath);

    std::int64_t numberOfSectionsInTableView(TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(TableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    std::shared_ptr<TableView> dataTableView;
    std::shared_ptr<TableViewData> tableViewData;

protected:
    SectionData* sectionAt(std::int64_t section) const;
    ObjectPtr itemAt(const IndexPath& indexPath) const;
};

class CloudListViewController : public BaseListViewController,
                                public PullRefreshHeaderDelegate,
                                public platform::ui::ProgressHUDDelegate {
public:
    using BaseListViewController::BaseListViewController;
    ~CloudListViewController() override;

    // Hooks.
    virtual void reloadTableViewDataSource(bool force) {}
    virtual void refreshTableViewDataSource() {}
    virtual void moreloadTableViewDataSource() {}
    virtual void addNotification() {}
    virtual void removeNotification() {}
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() { return {}; }
    virtual std::shared_ptr<platform::ui::ScrollView> refreshableScrollView() { return dataTableView; }
    virtual double getFirstCellHeight() { return 0; }
    virtual std::int64_t pageSize() { return 30; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void reloadData() override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

    void doneLoadingTableViewData(std::int64_t n);
    void showWaitProgressWithTip(const std::string& tip);
    void hideWaitProgressWithTip(const std::string& tip);
    void setFooterView();
    void createRefreshHeaderView();
    void _addNotification();
    void _removeNotification();
    // The centred first-load spinner, made on first use.
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& progressInd();

    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& view) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) override;
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;

    const std::shared_ptr<DefinePullRefreshHeaderView>& refreshHeaderView() const { return refreshHeaderView_; }
    const std::shared_ptr<platform::ui::View>& loadFooterView() const { return loadFooterView_; }
    std::vector<ObjectPtr> dataSource;
    bool reloading = false;
    bool hasNoMore = false;
    bool bAddNotify = false;
    std::shared_ptr<platform::ui::ProgressHUD> waitProgHub;

private:
    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView_;
    std::shared_ptr<platform::ui::View> loadFooterView_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd_;
};
