// The group search: a search bar over a list of the groups whose name or number matches the text,
// ten a page (icon, name, owner, member count). A row opens the found-group page. The list's rows
// also serve the hot groups, and the screen is the base of the search in a group's files. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpaceListRows.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/search_bar.h"

class CARespGetNewGroupSpaceInfo;

// --- Rows

class GroupSpaceSearchItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> spaceInf;
    bool isLastCell = false;
};

class GroupSpaceSearchItemData : public ModelItemData<GroupSpaceSearchItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
    static std::shared_ptr<GroupSpaceSearchItemData> initWithItemWorkerData(std::shared_ptr<GroupSpaceSearchItemWorkerData> data) {
        return std::make_shared<GroupSpaceSearchItemData>(std::move(data));
    }
};

// The fill of the cell's second form.
class GroupSpaceSearchCellData : public platform::Object {
public:
    std::string groupCreator;
    std::string groupIconLink;
    std::string groupName;
    std::int64_t memCount = 0;
    std::int64_t groupId = 0;
    bool isLastCell = false;
    std::string nibIdentifyValue;
    std::string nibIdentify() const { return nibIdentifyValue.empty() ? "GroupSpaceSearchCell" : nibIdentifyValue; }
};

// One found group: icon, name, "群主:" owner, "群成员:" count, a separator hidden on the last row.
class GroupSpaceSearchCell : public GroupSpaceMainViewSubCell {
public:
    GroupSpaceSearchCell();
    void awakeFromNib();
    void setSearchItemData(const GroupSpaceSearchItemWorkerData& data);
    void setGroupSpaceSearchCellData(const GroupSpaceSearchCellData& data);

    std::shared_ptr<platform::ui::Label> memberCountLabel, groupMain;
    std::shared_ptr<platform::ui::View> line;
};

class GroupSpaceSearchItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr double kHeight = 65;
    std::string cellNibName() const { return "GroupSpaceSearchCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

class GroupSpacesSearchListWorkerDelegate {
public:
    virtual ~GroupSpacesSearchListWorkerDelegate() = default;
    virtual void didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) = 0;
};

// One section of the groups in order, the last one marked.
class GroupSpacesSearchListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    double heightForHeaderInSection(std::int64_t) override { return 0.1; }
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    std::weak_ptr<GroupSpacesSearchListWorkerDelegate> spaceSearchDelegate;
};

// --- The screen

class GroupSpacesSearchListWorkerViewController : public CloudListWorkerViewController,
                                                  public platform::ui::SearchBarDelegate,
                                                  public GroupSpacesSearchListWorkerDelegate {
public:
    static constexpr const char* kNibName = "GroupSpacesSearchListWorkerViewController";
    static constexpr std::int64_t kPageSize = 10;

    GroupSpacesSearchListWorkerViewController();
    ~GroupSpacesSearchListWorkerViewController() override;
    static std::shared_ptr<GroupSpacesSearchListWorkerViewController> initSearch();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Gives the navigation bar back to the screen below or above.
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    std::int64_t pageSize() override { return kPageSize; }
    std::string getEmptyTipStr() override { return "没有搜索到相关结果哦~"; }
    bool canRefreshHeader() override { return false; }
    void reloadTableViewDataSource(bool) override {}
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void reloadData() override;
    void addNotification() override;
    void removeNotification() override;

    virtual void setupSearchBar();
    virtual std::string getSearchTip() { return "输入搜索群空间"; }
    void searchGroupspaceNotification(const platform::Notification& note);
    void didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::View> getSearchCancelView() { return ToolsView; }
    void searchCacelClick();
    platform::Color getMaskColor() const;
    void addSearchMaskButton();
    void removeSearchMaskButton();

    // Search bar and layout actions.
    bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
    void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;
    void finishClick();
    void cancel_Click();
    void clickMaksButton();

    std::shared_ptr<platform::ui::SearchBar> groupSearchBar;
    std::string searchText;
    std::shared_ptr<platform::ui::Button> overlayButton;
    std::shared_ptr<platform::ui::Button> cancelBnt, finishBtn;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> ToolsView;
    std::shared_ptr<GroupSpacesSearchListWorker> groupSpacesSearchListWorker;
    bool alreadyAppear = false;
    bool didSearch = false;

protected:
    explicit GroupSpacesSearchListWorkerViewController(std::string nibName);
    // Closes the keyboard of the bar.
    void closeKeyboard();

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
