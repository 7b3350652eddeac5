// One group's activity feed ("动态"): each activity record one section (who and when; up to two
// rows of four thumbnails, then documents five at a time; or "加入了群空间" for a member who
// joined; the folders the files went into), 20 records a page by page number, and for the group's
// creator and administrators a first row with the waiting join requests. Taps open the feed's
// photo viewer over all loaded images, one document, a folder of the group, or the tool panel.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "groupspace/screens/activity/GroupSpaceDynamicRows.h"
#include "platform/foundation/notification_center.h"

class CARespGetNewGroupSpaceInfo;
class GroupSpaceAudit;
class TransferEntranceView;

class GroupSpaceDynamicListWorkerDelegate {
public:
    virtual ~GroupSpaceDynamicListWorkerDelegate() = default;
    virtual void didClickShowImage(const std::shared_ptr<FileParams>& params) = 0;
    virtual void didClickShowFile(const GroupSpaceFilePtr& file) = 0;
    virtual void didClickShowFolderByFile(const GroupSpaceFilePtr& file) = 0;
    virtual void didClickLoadMoreDocumentFile() = 0;
};

class GroupSpaceDynamicListWorker : public BaseListWorker,
                                    public std::enable_shared_from_this<GroupSpaceDynamicListWorker> {
public:
    static constexpr std::size_t kImageRows = 2;      // thumbnail rows shown per activity
    static constexpr std::size_t kDocumentStep = 5;   // documents shown at first and per tap

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    SectionDataPtr constructAuditItemData();
    // Puts the tips section first (or keeps the view for the next build).
    void updateAuditTipsView(const std::shared_ptr<platform::ui::View>& view);
    void removeAuditTipsView();
    // A document row opens its file; other rows have their own buttons.
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;
    void showImage(const std::shared_ptr<FileParams>& params);
    void showFile(const GroupSpaceFilePtr& file);
    void showFolder(const GroupSpaceFilePtr& file);

    std::weak_ptr<GroupSpaceDynamicListWorkerDelegate> lwDelegate;
    std::shared_ptr<platform::ui::View> auditTipsView;
    std::shared_ptr<ListWorkerData> curListData;
    SectionDataPtr auditListSec;
    std::shared_ptr<GroupSpaceDynamicAuditItemWorkerData> auditWorkerData;
};

class GroupSpaceDynamicListWorkerViewController : public CloudListWorkerViewController,
                                                  public GroupSpaceDynamicListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 20;
    static constexpr const char* kDeletedFileTip = "该文件已被移走或删除\n无法打开";

    explicit GroupSpaceDynamicListWorkerViewController(std::string nibName = "");
    ~GroupSpaceDynamicListWorkerViewController() override;

    void setGroupSpaceId(std::int64_t id) { groupSpaceId = id; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    void addNotification() override;
    void removeNotification() override;
    std::int64_t pageSize() override { return kPageSize; }
    void reloadTableViewDataSource(bool) override {}
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    std::string getEmptyTipStr() override { return "噢哦,您暂时没有动态哦~"; }
    void reloadData() override;
    // Swipes on the feed slide the container's title bar.
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override { return dataTableView(); }

    // A page answer; only this group's.
    void getGroupSpaceRecode(const platform::Notification& note);
    void getGroupSpaceInfo();
    void newGroupSpaceInfoRecode(const platform::Notification& note);
    void getAuditTipsView();

    // Taps.
    void didClickShowImage(const std::shared_ptr<FileParams>& params) override;
    void didClickShowFile(const GroupSpaceFilePtr& file) override;
    void didClickShowFolderByFile(const GroupSpaceFilePtr& file) override;
    void didClickLoadMoreDocumentFile() override;
    void didSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index,
                          bool isImage);
    void groupSpaceRptOpFroupFile(const GroupSpaceFilePtr& file);

    // The tool button and panel, the bar items.
    void groupSpaceAction() { showRightMaskView(); }
    void showRightMaskView() override;
    void checkGroupSpaceInfo();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    bool rightBarExist() const { return !currentTopRightItems.empty(); }
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getTopRightBarItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createTopRightItems();

    std::int64_t groupSpaceId = 0;
    std::vector<ObjectPtr> preArray;
    bool hasPreArray = false;
    std::int64_t curMinTimeStamp = 0;
    std::shared_ptr<GroupSpaceDynamicListWorker> dynamicListWorker;
    std::shared_ptr<GroupSpaceDynamicRightMaskView> rightMaskView;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> currentSpaceInfo;
    std::shared_ptr<GroupSpaceAudit> groupSpaceAudit;
    std::shared_ptr<TransferEntranceView> transEntrance;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> currentTopRightItems;

private:
    std::shared_ptr<platform::ui::NavigationController> feedNavigation() const;
    void requestPage(bool moreLoad);
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::shared_ptr<platform::NotificationCenter::Token> infoObserver_;
};
