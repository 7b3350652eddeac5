// The feed of the user's own recent uploads ("最近上传" of the cloud tab): each entry one folder of
// the personal cloud and one upload time, shown as a section with the time above, the photos four to
// a row (at most two rows) or one row per file, and the folder's path below. 20 entries a page by
// the oldest time stamp; the cached first page shows at once. A file opens its viewer (a deleted
// one only toasts), the path opens the folder. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "files/screens/MainSearchListWorkerViewController.h"
#include "groupspace/screens/activity/PersonSpaceRows.h"
#include "platform/foundation/notification_center.h"

class CAResGroupSpaceFiles;

class PersonSpaceListWorkerDelegate {
public:
    virtual ~PersonSpaceListWorkerDelegate() = default;
    virtual bool implementsDidSelectedFiles() const { return true; }
    virtual void didSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index) = 0;
    virtual bool implementsDidClickShowFolder() const { return true; }
    virtual void didClickShowFolderByRecode(const GroupSpaceRecodePtr& record) = 0;
};

class PersonSpaceListWorker : public SearchBaseListWorker, public std::enable_shared_from_this<PersonSpaceListWorker> {
public:
    static constexpr std::size_t kImageRows = 2;   // thumbnail rows shown per entry

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // Groups of 4 in order, the last holding the rest; none for an empty list.
    static std::vector<std::vector<GroupSpaceFilePtr>> constructCellData(const std::vector<GroupSpaceFilePtr>& files);
    // A document row opens its file alone.
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;
    void showFolder(const GroupSpaceRecodePtr& record);

    std::weak_ptr<PersonSpaceListWorkerDelegate> delegate;
};

class PersonSpaceListWorkerViewController : public MainSearchListWorkerViewController,
                                            public PersonSpaceListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 20;
    static constexpr const char* kDeletedFileTip = "该文件已被移走或删除\n无法打开";

    // On the root record of the cloud tab (its name left empty: the screen sets no title).
    explicit PersonSpaceListWorkerViewController(std::shared_ptr<CARespFile> root = nullptr);
    ~PersonSpaceListWorkerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    void reloadData() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) override;
    std::int64_t pageSize() override { return kPageSize; }

    // --- Loading.
    std::shared_ptr<CAResGroupSpaceFiles> getCacheInfo();
    void reloadFolder(bool force) override;
    void getSpaceMethod();
    void getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize);
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void getAllGroupSpaceRecode(const platform::Notification& note);
    void getIsHaveNewInfoRes(const platform::Notification& note);
    void loginFinishedNotification(const platform::Notification& note) override;

    // --- No tools on this screen.
    std::shared_ptr<platform::ui::BarButtonItem> createTopToolButtonItem() override { return nullptr; }
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override { return {}; }
    void showRightMaskView() override {}

    // --- Taps.
    void didSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index) override;
    void didClickShowFolderByRecode(const GroupSpaceRecodePtr& record) override;
    static std::string getIconWithFile(const CARespFile& file);

    std::int64_t curMinTimeStamp = 0;
    std::vector<ObjectPtr> preArray;
    std::shared_ptr<PersonSpaceListWorker> personSpaceListWorker;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> feedObservers_;
};

// A folder of the personal cloud opened from the feed; it closes when the private-space session
// expires.
class PersonSpaceFileListWorkerViewController : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    ~PersonSpaceFileListWorkerViewController() override;
    static std::shared_ptr<PersonSpaceFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                 std::int64_t systemFolderId);
    // "请进入私密空间查看" at the bottom for 1.5 s, then the screen is popped.
    void accessTimeoutNotification(const platform::Notification& note);

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::shared_ptr<platform::NotificationCenter::Token> timeoutObserver_;
};
