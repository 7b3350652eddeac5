// The older group list, a table screen: the tablets' group section (with the newest-activity
// summary row and a create bar) and, on phones, the list the all-groups feed opens (with the network
// row while offline and the hot-groups entrance). Row 0 is an empty spacer; the groups follow the
// second row. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "groupspace/screens/list/GroupSpaceListRows.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"

class CAResGroupSpaceFiles;
class EmptyTipView;
class GroupSpaceCollectTips;

namespace platform::ui {
class ActivityIndicatorView;
}

// Instances must be owned by a shared_ptr, because callbacks and delegates are made from
// shared_from_this. The view fields are null until the registered nib has run with this object as
// its owner.
class GroupSpacesViewController : public KvoBaseController,
                                  public GroupSpaceMaskLayerInfoDelegate,
                                  public ComponentViewCreater,
                                  public PullRefreshHeaderDelegate,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using IndexPath = platform::ui::IndexPath;
    // Serves as the requested page size and as the threshold for the end of the list, so the two
    // cannot drift apart.
    static constexpr std::int64_t kPageSize = 30;
    static constexpr const char* kNoNetworkText = "当前网络不可用，请检查网络设置";

    GroupSpacesViewController();
    ~GroupSpacesViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<platform::ui::View> getTitleView() override;

    std::int64_t pageSize() const { return kPageSize; }
    void refreshTableViewDataSource();
    void moreloadTableViewDataSource();
    // Takes the number of entries in the page just received, not the total shown; fewer than
    // kPageSize ends further loading.
    void doneLoadingTableViewData(std::int64_t count);
    // Accepts null for no earlier record and does nothing on phones.
    void requestOneGroupSpace(const std::shared_ptr<CAResGroupSpaceFiles>& cached);
    void createSpace();
    void groupSpaceMenuKey(std::int64_t key) override;
    std::shared_ptr<platform::ui::View> getRightTopView() override;
    void showRightMaskView() override;

    void listGroupSpaceRecode(const platform::Notification& note);
    void oneGroupSpaceDynamicRecode(const platform::Notification& note);
    void logoutFinishedNotification();
    void reachabilityChangedNotification();

    // Phones without a network show the network row first.
    bool showsNetworkRow() const;
    // Pass true from viewWillAppear, where the view may have no window yet; other callers leave it
    // false so that a screen out of sight stays silent.
    void sayNetworkDown(bool appearing = false);
    // The row shift of the network row (0 or 1).
    std::int64_t rowShift() const { return showsNetworkRow() ? 1 : 0; }
    // Row height and cell visibility both ask this, so the entrance collapses to height 0 and
    // hides together if it returns false.
    bool shouldShowHotGroupsTipCell() const { return true; }

    std::int64_t numberOfSectionsInTableView(TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) override;
    // Lets the header see loads started by scrolling or by an appearance, not just those it
    // triggered itself.
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) override;

    std::shared_ptr<TableView> tableview_listGroupSpace;
    std::shared_ptr<platform::ui::Button> createSpaceBtn;
    std::shared_ptr<platform::ui::View> createSpaceMaskView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    // Entry i is shown at row i + 2 + rowShift(). Code that changes the array must reload the
    // table so that rows and entries agree.
    std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>> groupSpaceListArr;
    // Source of the tablets' summary row, which reads only the first file. Null or empty is valid
    // and shows as no news.
    std::shared_ptr<CAResGroupSpaceFiles> oneGroupSpaceFile;
    // True from the start of a list request until its answer is handled or the screen disappears.
    // Requests for the summary row don't touch it.
    bool reloading = false;
    // Stops scrolling from asking for further pages; a pull to refresh still works.
    bool hasNoMore = false;
    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView;
    // Created when a full page first arrives, so it is null for short lists.
    std::shared_ptr<platform::ui::View> loadFooterView;
    std::shared_ptr<EmptyTipView> foldTipUIView;
    // Set only on phones; check for null before use.
    std::shared_ptr<GroupSpaceCollectTips> groupSpaceTips;
    std::shared_ptr<TransferEntranceView> transEntranceView;
    std::shared_ptr<TransparentToolbar> topRightTools;
    std::shared_ptr<GroupSpaceListRightMaskView> groupSpaceMenuCtrl;

private:
    void groupSpaceMenuKeyBody(std::int64_t key);
    void requestFirstPage();
    void showCachedOrRequest();
    std::shared_ptr<platform::ui::NavigationController> navigation();
    // Holds the subscriptions made in viewDidLoad for the lifetime of the screen.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
