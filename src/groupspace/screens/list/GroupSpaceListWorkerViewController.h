// The phone's group tab: GroupSpacesRootViewController hosts the list of the user's groups
// (GroupSpaceListWorkerViewController) and puts the list's title-bar tools into its own bar. The
// list shows the network row while offline, the hot-groups entrance and one row per group, 30
// groups a page; a row opens the group, the menu button the search and create panel. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "groupspace/screens/list/GroupSpaceListRows.h"
#include "platform/foundation/notification_center.h"
#include "shell/tabs/TabBaseController.h"

class GroupSpaceCollectTips;

// The screen plays every delegate part itself: for the list worker, the network row and the right
// panel, and it supplies the tools for the tab page's bar. It hands itself out through
// shared_from_this, so it must be created with make_shared and not used for these parts during
// construction.
class GroupSpaceListWorkerViewController : public CloudListWorkerViewController,
                                           public ComponentViewCreater,
                                           public GroupSpaceMaskLayerInfoDelegate,
                                           public GroupSpaceListWorkerDelegate,
                                           public NetWorkCellDeleagate {
public:
    // Refresh, load-more and pageSize() all use this value, so the base class and the requests
    // agree on the size of a page.
    static constexpr std::int64_t kPageSize = 30;

    GroupSpaceListWorkerViewController();
    ~GroupSpaceListWorkerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<GroupSpaceListWorker>& listWorker();
    // Returns the same object as listWorker(), so the base class and this screen work on one set
    // of sections.
    std::shared_ptr<ListWorker> CreateListWorker() override { return listWorker(); }
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    std::int64_t pageSize() override { return kPageSize; }
    std::string getEmptyTipsIcon() override { return "fileMg_unGroupSpace"; }
    std::string getEmptyTipStr() override { return "您还没有群空间~"; }
    void reloadData() override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void reloadTableViewDataSource(bool) override {}
    void addNotification() override;
    void removeNotification() override;
    std::shared_ptr<platform::ui::View> getRightTopView() override;

    // The list answer (NEWLISTGROUPSPACENOTIFICATION).
    void listGroupSpaceRecode(const platform::Notification& note);
    void logoutFinishedNotification();
    void processNetworkDisableTips();
    void showRightMaskView() override;

    void groupSpaceMenuKey(std::int64_t key) override;
    void didSelectGroupSpaceListItemData(const ObjectPtr& data, const IndexPath& indexPath) override;
    // Turns the entrance on, as the delegate's default is false. shouldHideGroupNewTips is not
    // overridden and keeps its unanswered default.
    bool shouldShowHotGroupsEntrance() override { return true; }
    // The tab's red-dot tips of the groups.
    virtual void initGroupSpaceTips();
    void netWorkCellOnClick(const ObjectPtr& sender) override;

    std::shared_ptr<GroupSpaceListRightMaskView> groupSpaceMenuCtrl;
    std::shared_ptr<TransparentToolbar> topRightTools;
    std::shared_ptr<platform::ui::Button> menuButton;
    std::shared_ptr<TransferEntranceView> transEntranceView;
    // May be null; the code checks it before each use.
    std::shared_ptr<GroupSpaceCollectTips> groupSpaceTips;

private:
    void groupSpaceMenuKeyBody(std::int64_t key);
    std::shared_ptr<GroupSpaceListWorker> listWorker_;
    // Kept apart from observers_, so removeNotification does not stop the watch on the network
    // state; the destructor ends it.
    std::shared_ptr<platform::NotificationCenter::Token> networkObserver_;
    // Tokens for the list answer and the sign-out. Clearing the vector drops both together.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

// Owns the bar's title, the content area and the list in it. The list's tools are fetched again by
// each updateComponetViews call.
class GroupSpacesRootViewController : public TabBaseController {
public:
    GroupSpacesRootViewController();
    ~GroupSpacesRootViewController() override;

    void viewDidLoad() override;
    void addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) override;
    void updateComponetViews();
    void loadCurrentView() override;

    // Reaches up behind the bar by the bar height; children are laid out to its full bounds.
    std::shared_ptr<platform::ui::View> contentView;
    // Asked for its tools by a cast to ComponentViewCreater, so a controller without that
    // interface is allowed.
    std::shared_ptr<platform::ui::ViewController> curController;
    std::shared_ptr<GroupSpaceListWorkerViewController> groupSpacesCtrl;
    std::shared_ptr<platform::ui::View> curRightTop;
};
