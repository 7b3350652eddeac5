// The list workers of the list-framework cloud file lists: CloudFileListWorker builds one cloud
// file row per record of one folder (with the inline operation row under the chosen record), and
// MainFileListWorker adds the main list's advertisement, search bar and network rows at the top
// of the same section. The advertisement row (its data, model and worker) lives here too. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "files/browser/CloudFileItem.h"
#include "platform/ui/table_view_cell.h"

class CARespAction;
class NetWorkCellDeleagate;
class NetWorkControllerItemData;
class SearchControllerItemData;

namespace platform::ui {
class SearchBar;
class ViewController;
}  // namespace platform::ui

// --- The advertisement banner row.

class AdvertisementCellDelegate {
public:
    virtual ~AdvertisementCellDelegate() = default;
};

class AdvertisementItemWorkerData : public platform::Object {
public:
    std::shared_ptr<platform::ui::View> adView;
};

class AdvertisementItemData : public ModelItemData<AdvertisementItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class AdvertisementItemWorker : public RowItemWorker {
public:
    static constexpr const char* kIdentify = "AdvertisementCell";

    CellPtr newItemView(const IndexPath& indexPath) override;
    // The banner moves into the row.
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    // The banner's height (50 without one).
    double heightForItemData(const ObjectPtr& data) override;
};

// --- The folder list worker.

class CloudFileListWorker : public SearchBaseListWorker,
                            public CloudFileItemWorkerDelegate,
                            public std::enable_shared_from_this<CloudFileListWorker> {
public:
    CloudFileListWorker(const std::shared_ptr<platform::Object>& delegate, std::int64_t folderId,
                        std::int64_t systemFolderId);
    ~CloudFileListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    // One file section: a row per record, the operation row under the chosen one, the last file
    // row marked.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    void onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) override;
    void onCancelSingleSelect() override;

    std::weak_ptr<platform::Object> lwDelegate;
    std::int64_t folderId = 0;
    std::int64_t systemFolderId = 0;
    std::weak_ptr<SectionWorkerData> fileListSec;
    std::shared_ptr<ListWorkerData> curListData;
    std::shared_ptr<CloudFileItemWorkerData> lastSelIwData;
};

class MainFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    ~MainFileListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    // The network row follows the network state.
    void setNotReachableCell();
    // Adds, updates or (with none) removes the search row, inside the file section.
    void setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar);
    // Adds, refreshes or removes the advertisement row.
    void processAdvertisementListUpdate();
    bool shouldDisplayAdvertisement() const;
    void clickAdvertisementInViewController(const std::shared_ptr<platform::ui::ViewController>& viewController);
    void closeAdvertisement();
    std::shared_ptr<CARespAction> currentAdvertisementAction();

    std::weak_ptr<AdvertisementCellDelegate> adCellDelegate;
    std::weak_ptr<NetWorkCellDeleagate> netWorkCellDelegate;
    std::shared_ptr<CARespAction> curAdAction;
    std::weak_ptr<AdvertisementItemData> curAdItemData;
    std::shared_ptr<NetWorkControllerItemData> curNewWorkItemData;
    // The search row (kept in the file section, not in a section of its own).
    std::shared_ptr<SearchControllerItemData> curSearchItemData;

private:
    void removeFromFileSection(const ItemDataPtr& row);
    std::shared_ptr<AdvertisementItemData> makeAdvertisementRow() const;
};
