// The activity feed of all the user's groups ("群空间动态"): ten records a page, newest first, with
// pull-to-refresh and the older pages loaded at the bottom; each record a sentence with the folder
// as a button and its files as rows or thumbnails. The one-group feeds stand on it and replace its
// hooks. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "groupspace/screens/activity/SpaceBaseViewController.h"
#include "platform/foundation/notification_center.h"

class CAResGroupSpaceFiles;
class CARespGetNewGroupSpaceInfo;
class CARespFile;
class FileSystemManager;

namespace platform::ui {
class ActivityIndicatorView;
class BarButtonItem;
}  // namespace platform::ui

class SpaceFooterViewController : public SpaceBaseViewController,
                                  public CADataTableViewDelegate,
                                  public PullRefreshHeaderDelegate {
public:
    static constexpr std::int64_t kPageSize = 10;
    static constexpr const char* kLoadingText = "正在加载...";

    SpaceFooterViewController();
    ~SpaceFooterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Hooks of the feeds.
    virtual std::shared_ptr<CAResGroupSpaceFiles> getCacheInfo();
    // The user's groups, then the first page.
    virtual void getSpaceMethod();
    virtual void getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize);
    virtual std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem() { return nullptr; }
    virtual void groupSpaceList();
    virtual void getNextAction() {}
    // "<word>了<n>个<kind>到" ("到" left out for a deletion).
    virtual std::string getTitleName(const CAResGroupSpaceRecode& record);
    virtual std::string getBtnTitleWithItem(const CAResGroupSpaceRecode& record);
    virtual std::string getOpType(std::int64_t type);
    virtual bool needShowOwner() { return true; }
    virtual std::int64_t getCellImgCount() { return 4; }
    virtual void addNotification();
    virtual void removeNotification();

    // --- Loading and paging.
    void moreloadTableViewDataSource();
    void doneLoadingTableViewData(std::int64_t count);
    // Ends the reloading state of a page that was not asked for (no network).
    void noRequestSent();
    void setFooterControlView();
    void createRefreshView();
    void listGroupSpaceRecode(const platform::Notification& note);
    void getAllGroupSpaceRecode(const platform::Notification& note);
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& view) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView& view) override;

    // --- Table.
    std::optional<std::string> getCellIdentifierByItem(const GroupSpaceRecodePtr& item) override;
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item) override;
    double heightForItem(const GroupSpaceRecodePtr& item) override;
    // A document row: a record of files or a deletion.
    static bool isDocumentRow(const CAResGroupSpaceRecode& record);

    bool implementsUpdateSubCellContent() const override { return true; }
    void updateSubCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& record,
                              std::int64_t index) override;
    bool implementsTableCellSelectedFiles() const override { return true; }
    void tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index,
                                bool isImage) override;
    bool implementsDidSelectCell() const override { return true; }
    void didSelectCell(const platform::ui::IndexPath& indexPath) override;
    void showImage(const std::shared_ptr<FileParams>& params);
    static std::string getIconWithFile(const CARespFile& file);
    // The thumbnail address of a file (small, medium, large) and its cache key suffix; none without one.
    static std::optional<std::pair<std::string, std::string>> thumbnailAddress(const GroupSpaceFile& file);

    // --- Right-item service for the feeds that show two buttons.
    std::shared_ptr<platform::ui::View> getBarItem(const std::string& preImage, const std::string& nextImage);
    void toolItemsAction(const platform::ui::Button& button);

    // --- The empty prompt.
    std::shared_ptr<platform::ui::View> addEmptyPrompt();
    void createGroupSpace();

    // The navigation of the feed, also inside a container.
    std::shared_ptr<platform::ui::NavigationController> feedNavigation() const;

    bool reloading = false;
    bool noHasMore = false;
    std::int64_t curMinTimeStamp = 0;
    std::vector<GroupSpaceRecodePtr> preArray;
    std::string nowDate;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    std::shared_ptr<DefinePullRefreshHeaderView> refreshTableHeaderView;
    std::shared_ptr<platform::ui::View> loadViewControl;
    std::shared_ptr<platform::ui::View> promptView;
    std::shared_ptr<platform::ui::Button> firBtn, secBtn;

protected:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

// One group's older feed: the group's records, asked ten at a time by the oldest stamp (only with a
// network), sentences without "到", blank folder buttons, the title from the cached group list, and
// two bar buttons: the group's files (in place of the feed) and its settings.
class SingleSpaceFooterViewController : public SpaceFooterViewController {
public:
    std::int64_t groupSpaceId = 0;
    void viewDidLoad() override;
    // The group's entry in the cached group list; none before it is read or when absent.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> getSpaceInfo() const;
    std::shared_ptr<CAResGroupSpaceFiles> getCacheInfo() override;
    void getSpaceMethod() override;
    void getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize) override;
    std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem() override;
    void groupSpaceList() override;
    void getNextAction() override;
    std::string getTitleName(const CAResGroupSpaceRecode& record) override;
    std::string getBtnTitleWithItem(const CAResGroupSpaceRecode&) override { return "\u200B"; }
    bool implementsGetFolderInfo() const override { return true; }
    void getFolderInfo(std::int64_t, std::int64_t) override {}
    bool spaceListRead() const { return spaceListRead_; }

private:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> spaceInfo_;
    bool spaceListRead_ = false;
};

// The tablet form of the one-group feed: its own cells and heights.
class SingleSpaceFooterViewController_iPad : public SingleSpaceFooterViewController {
public:
    std::int64_t getCellImgCount() override { return 4; }
    std::optional<std::string> getCellIdentifierByItem(const GroupSpaceRecodePtr& item) override;
    double heightForItem(const GroupSpaceRecodePtr& item) override;
};
