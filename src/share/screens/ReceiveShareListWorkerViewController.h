// The received page of my shares: every file and folder others shared with the user, each in a
// section of its own under a 30-point header naming the sharer (avatar, nickname or account, and
// when it was shared). Sharers are resolved in batches of 30 accounts through the batch user-info
// operation; every answer is merged, so each item is listed once, under its sharer's record or,
// without one, under its account. Items are saved into the own cloud (at most 200 in one batch),
// downloaded, and folders open in ReceiveShareFolderListWorkerViewController. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/view.h"
#include "share/screens/ShareListWorkerBase.h"

class BatchSaveFileProcessor;
class CARespBeSharedFile;
class CARespGetBatchUserInfo;
class CARespGetBatchUserInfo_Item;
class RemoteImageView;

namespace platform::ui {
class Label;
}

// --- The sharer header.

class ReceiveShareListItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespGetBatchUserInfo_Item> UserInfo;
    std::string strTime;
};

class ReceiveShareListWorkerData : public BaseAutoTypeItemData {
public:
    static std::shared_ptr<ReceiveShareListWorkerData> initReceiveShareUserItemWorkerData(
        std::shared_ptr<ReceiveShareListItemWorkerData> data);
    ObjectPtr getItemData() const override { return receiveShareUserData; }
    std::shared_ptr<ReceiveShareListItemWorkerData> receiveShareUserData;
};

// The header view of one received item ("ReceiveShareTableViewCell"): a round avatar, the name and
// the time.
class ReceiveShareTableViewCell : public platform::ui::View {
public:
    static constexpr double kHeight = 30;
    ReceiveShareTableViewCell();
    void awakeFromNib();
    std::shared_ptr<RemoteImageView> headImageView;
    std::shared_ptr<platform::ui::Label> userName;
    std::shared_ptr<platform::ui::Label> receiveTime;
};

class ReceiveShareItemWorker : public ItemWorker {
public:
    static constexpr const char* kNibName = "ReceiveShareTableViewCell";
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t section) override;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return kNibName; }
    double heightForItemData(const ObjectPtr&) override { return ReceiveShareTableViewCell::kHeight; }
};

// --- The list worker: a section per item, the open item's operations row under its file row.

class ReceiveShareListWorker : public ShareListWorkerBase {
public:
    using ShareListWorkerBase::ShareListWorkerBase;
    ~ReceiveShareListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // 9 save, then 2 download when the file may be downloaded.
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
    // Row 0 of the section of the row's item; none when the item is not listed.
    std::optional<IndexPath> indexPathForItemWorkerData(const std::shared_ptr<CloudFileItemWorkerData>& data) const;
};

// --- The screen.

class ReceiveShareListWorkerViewController : public ShareListControllerBase {
public:
    using ShareListControllerBase::ShareListControllerBase;
    ~ReceiveShareListWorkerViewController() override;
    // The received list's own screen: the placeholder folder -10002 in -10002.
    static std::shared_ptr<ReceiveShareListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                std::int64_t systemFolderId);

    void viewDidLoad() override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;

    // --- Sharers.
    void receiveShareUsers(const std::vector<std::shared_ptr<CARespFile>>& items);
    void sendGetBatchUstrInfoData(const std::vector<std::string>& accounts);
    // One batch's answer (main thread): its sharers join those already known.
    void getBatchUserInfo(const std::shared_ptr<CARespGetBatchUserInfo>& userLists, const CloudAPIError& error);
    // The cached sharers (no network), or none.
    void updateBatchUserInfo(const std::vector<std::shared_ptr<CARespGetBatchUserInfo_Item>>& users);
    // Every item of fileList once, each carrying its sharer record (a record of its account alone
    // when the sharers did not name it).
    std::vector<std::shared_ptr<CARespFile>> getUserShareFiles() const;

    // --- Rows and operations.
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    void didSelectCloudFileItemDataBody(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                        const platform::ui::IndexPath& indexPath);
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                             const std::optional<platform::ui::IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;
    std::vector<std::shared_ptr<CARespFile>> getSelectFiles() override;
    void onClickOper(std::uint64_t type) override;
    void onClickOperBody(std::uint64_t type);
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void transferBeShareFiles();
    void handleBatchTransResult(const CloudAPIError* error);
    std::shared_ptr<BatchSaveFileProcessor> currentBatchSaveFileProcessor();

    std::vector<std::shared_ptr<CARespFile>> fileList;
    std::vector<std::shared_ptr<CARespFile>> selectFileArray;
    std::shared_ptr<ReceiveShareListWorker> receiveShareListWorker;
    std::shared_ptr<BatchSaveFileProcessor> batchSaveFileProc;
    // The sharer records of every answer, by account as requested.
    std::map<std::string, std::shared_ptr<CARespGetBatchUserInfo_Item>> sharers;

protected:
    void requestShareList(bool force, bool refresh, FileListManager::ResultBlock done) override;
    // The items wait for their sharers before they are listed.
    void showLoadedShares(const std::vector<std::shared_ptr<CARespFile>>& list) override;
};
