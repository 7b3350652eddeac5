// The sent page of my shares: every share the user made, in the service's order, grouped under a
// header per run of equal date texts ("刚刚", "5分钟前", ...). A share's operations row offers
// 取消分享, 激活 (a share waiting for activation that was not rejected) and 分享详情; the
// multi-select bar cancels several at once. Each share's own cancel answer decides whether it
// leaves the list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photos/timeline/DateImageListRows.h"
#include "share/screens/ShareListWorkerBase.h"

class CloudAPITask;

class SendListHeaderItemWorkerData : public platform::Object {
public:
    std::string timeDescribe;
};

class SendListHeaderItemData : public BaseAutoTypeItemData {
public:
    static std::shared_ptr<SendListHeaderItemData> initWithHeaderItemWorkerData(
        std::shared_ptr<SendListHeaderItemWorkerData> data);
    ObjectPtr getItemData() const override { return headerWorkerData; }
    std::shared_ptr<SendListHeaderItemWorkerData> headerWorkerData;
};

class SendListHeaderItemWorker : public DateImageListHeaderItemWorker {
public:
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
};

class SendShareListWorker : public ShareListWorkerBase {
public:
    using ShareListWorkerBase::ShareListWorkerBase;
    ~SendShareListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // 取消分享, then 激活 for a share waiting for activation and not rejected, then 分享详情.
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
};

class SendShareListWorkerController : public ShareListControllerBase {
public:
    using ShareListControllerBase::ShareListControllerBase;
    ~SendShareListWorkerController() override;
    static std::shared_ptr<SendShareListWorkerController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                         std::int64_t systemFolderId);

    void viewDidLoad() override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                             const std::optional<platform::ui::IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;
    // 20 details, 21 activate, 22 cancel.
    void onClickOper(std::uint64_t type) override;
    void cancelShare();
    // The shares whose cancel succeeded leave the shown list; one toast tells the outcome.
    void cancelShareFinished(const std::vector<std::shared_ptr<CARespFile>>& cancelled, std::size_t failed);
    void deleteFilesList(const std::vector<std::shared_ptr<CARespFile>>& shares);
    void activeShare(const std::shared_ptr<CARespFile>& share);
    void showShareInfoView(std::int64_t shareId);

    std::shared_ptr<SendShareListWorker> sendShareListWorker;
    // The share of the open operations row (kept until multi-select begins).
    std::shared_ptr<CARespFile> singleSelectShare;
    std::vector<std::shared_ptr<CARespFile>> selectsCopy;
    std::shared_ptr<CloudAPITask> shareFileDetailsTask;

protected:
    void requestShareList(bool force, bool refresh, FileListManager::ResultBlock done) override;
    void showLoadedShares(const std::vector<std::shared_ptr<CARespFile>>& list) override;
    void willBeginMultiSelect() override;

private:
    std::shared_ptr<CARespFile> operatedShare();
};
