// The newer file list of one group folder, on the personal space's list screen: the group's pinned
// files ("置顶") in a section above the folder's entries, the rights of the user's role (owner 1,
// administrator 2, member 3) over delete, rename and pinning, saving into the personal cloud,
// reporting a file, downloads through the group, the group menu and the frozen-group exit. The
// sub-folder variant lists without the pinned section. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/FileListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorker.h"

class BatchSaveFileProcessor;
class CARespGetNewGroupSpaceInfo;
class CARespListFiles;

class GroupSpaceFileListWorkerViewController : public FileListWorkerViewController,
                                               public GroupSpaceFileListWorkerDelegate,
                                               public GroupSpaceFileListRightMaskViewDelegate {
public:
    static constexpr std::size_t kSaveLimit = 200;

    GroupSpaceFileListWorkerViewController(std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId);
    ~GroupSpaceFileListWorkerViewController() override;
    static std::shared_ptr<GroupSpaceFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                  std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Loading: the folder through the group listing, the pinned files from the group manager.
    void reloadFolder(bool force) override;
    // Run through platform::Interceptors ("GroupSpaceFileListWorkerViewController::refreshTableViewDataSource").
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    // 6019 leaves the group; otherwise the reply's role, then the list screen's handling.
    void processGroupLoadResponse(const std::shared_ptr<CARespListFiles>& reply,
                                  const std::vector<std::shared_ptr<CARespFile>>& list, const CloudAPIError* error,
                                  bool loadMore);
    void folderDidChangeNotification(const platform::Notification& note) override;
    virtual void getGroupSpaceTopFiles();
    static constexpr std::int64_t topFilePageSize() { return 1000; }

    // --- Rows.
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    std::shared_ptr<CloudFileListSelectable> createSelectable() override;
    // The empty tip only when both lists are empty (white page), then both lists to the worker.
    void reloadData() override;
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                             const std::optional<platform::ui::IndexPath>& indexPath) override {
        FileListWorkerViewController::didSingleSelectFile(file, indexPath);
    }
    void didCancelSingleSelect() override { FileListWorkerViewController::didCancelSingleSelect(); }
    void openPreviewWithFile(const std::shared_ptr<CARespFile>& file) override;
    void processCreateFolder(const std::shared_ptr<CARespFile>& folder) override;
    // The screen of a sub-folder of this group.
    std::shared_ptr<FileListWorkerViewController> subFolderScreen(const std::shared_ptr<CARespFile>& folder);

    // --- The group menu and the container's bar.
    void showRightMaskView() override;
    void groupSpaceAction() { showRightMaskView(); }
    // 1 upload, 2 new folder, 3 group information, 4 search, 5 multi-select.
    void rightMaskSelectType(std::int64_t type) override;
    void checkGroupSpaceInfo();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getTopRightBarItems();
    bool rightBarExist() const { return topRightTools != nullptr || !currentTopRightItems.empty(); }
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;

    // --- Rights (owner and administrators: everything; members: their own entries).
    std::optional<bool> checkCanDeleteFiles(const std::vector<std::shared_ptr<CARespFile>>& files) override;
    std::optional<bool> checkCanRenameFile(const CARespFile& file) override;
    std::optional<bool> checkCanSetOrCancelTopFile(const CARespFile& file) override;
    bool hasAdminRole() const;

    // --- Operations.
    // 9 save, 2 download when every record is a file, 3 delete when allowed.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // 9 save, 16 report, 17 pin, 18 unpin; the rest as in the personal space.
    void onClickOper(std::uint64_t type) override;
    void archiveFiles();
    void transfGroupSpaceResult(std::int64_t code);
    void reportFile();
    void updateTopFile(std::int64_t opType);
    // Asks "是否下载?" first.
    void downloadFilesAndSavePhoto(bool savePhoto) override;
    // Files without a group get this one. Run through platform::Interceptors.
    void processConfirmDownloadFiles(const std::vector<std::shared_ptr<CARespFile>>& files, bool savePhoto) override;
    // Also out of the pinned list.
    void deleteFilesByIdList(const std::vector<std::int64_t>& ids) override;
    // Run through platform::Interceptors.
    void batchDeleteFileDidFinishNotification(const platform::Notification& note) override;
    void renameFileNotification(const platform::Notification& note) override;
    // 1 opened (that file), 2 downloaded and 3 saved (each chosen file).
    void groupSpaceRptOpFroupFile(const std::shared_ptr<CARespFile>& file, std::int64_t opType);
    std::shared_ptr<BatchSaveFileProcessor> currentBatchSaveFileProcessor();

    // --- Notification handlers.
    void newGroupSpaceInfoRecode(const platform::Notification& note);
    void getGroupSpaceTopFilesNotification(const platform::Notification& note);
    void updateGroupSpaceTopFileNotification(const platform::Notification& note);

    std::int64_t groupSpaceId = 0;
    std::string groupSpaceName;
    std::string groupSpaceNumber;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> spaceInf;
    std::shared_ptr<GroupSpaceFileListWorker> fileListWorker;
    std::vector<std::shared_ptr<CARespFile>> topFilesList;
    std::shared_ptr<GroupSpaceFileListRightMaskViewController> groupMenu;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> currentTopRightItems;
    // From disappearing to the next appearance: no toasts.
    bool bDisappear = false;
    bool bCanDeleteFiles = false;
    bool bCanRenameFile = false;
    std::shared_ptr<BatchSaveFileProcessor> batchSaveFileProc;

protected:
    void addNotification() override;
    void removeNotification() override;
    virtual void addTopFileNotifications();
    void removeTopFileNotifications() { topObservers_.clear(); }
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> topObservers_;

private:
    void refreshBody();
    void processConfirmDownloadBody(const std::vector<std::shared_ptr<CARespFile>>& files, bool savePhoto);
    void batchDeleteBody(const platform::Notification& note);
    void sendGroupList(bool isReflesh, std::int64_t pageNum, bool loadMore);
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> infoObservers_;
};

// A sub-folder of a group: no pinned section; it follows only pin results.
class GroupSpaceSubFileListWorkerViewController : public GroupSpaceFileListWorkerViewController {
public:
    using GroupSpaceFileListWorkerViewController::GroupSpaceFileListWorkerViewController;
    void getGroupSpaceTopFiles() override {}

protected:
    void addTopFileNotifications() override;
};
