// A folder another user shared with the user, or a folder inside it: its entries page by page
// through the shared-folder listing keyed by the share id, opened, saved into the own cloud (at
// most 200 in one batch) and downloaded. The owner's star marks are not shown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "files/browser/FileListWorkerViewController.h"

class BatchSaveFileProcessor;

// File rows without the owner's star.
class ReceiveShareFolderListFileItemWorker : public CloudFileItemWorker {
public:
    using CloudFileItemWorker::CloudFileItemWorker;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
};

class ReceiveShareFolderListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    ItemWorkerMap constructItemWorkerMap() override;
    // 9 save, then 2 download when the file may be downloaded.
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
};

class ReceiveShareFolderListWorkerViewController : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    ~ReceiveShareFolderListWorkerViewController() override;
    static std::shared_ptr<ReceiveShareFolderListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                      std::int64_t systemFolderId);
    // The folder in the received-shares system folder.
    static std::shared_ptr<ReceiveShareFolderListWorkerViewController> initLoadFolderInfo(std::shared_ptr<CARespFile> folder);

    void viewDidLoad() override;
    // The received record's share id, else the one the listing stamped on the entry; 0: not shared.
    std::int64_t shareId() const;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;

    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void onClickOper(std::uint64_t type) override;
    void transferBeShareFiles();
    void handleBatchTransResult(const CloudAPIError* error);
    void showRightMaskView() override;
    std::shared_ptr<BatchSaveFileProcessor> currentBatchSaveFileProcessor();

    std::shared_ptr<ReceiveShareFolderListWorker> revListWorker;
    std::shared_ptr<CARespFile> currentFolderInfo;
    std::shared_ptr<BatchSaveFileProcessor> batchSaveFileProc;

private:
    void listSharedFolder(bool force, bool refresh, bool loadMore);
};
