// The list workers of the list-framework cloud file lists: CloudFileListWorker builds one cloud
// file row per record of one folder (with the inline operation row under the chosen record), and
// MainFileListWorker adds the main list's advertisement, search bar and network rows at the top
// of the same section; the advertisement row comes from a registered maker. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "files/OperDelegate.h"
#include "files/browser/CloudFileItem.h"
#include "platform/ui/table_view_cell.h"

class CARespAction;
class CARespFile;
class FileOper;
class SingleSelectItemData;
class SingleSelectItemWorkerData;
class NetWorkCellDeleagate;
class NetWorkControllerItemData;
class SearchControllerItemData;

namespace platform::ui {
class SearchBar;
class ViewController;
}  // namespace platform::ui

// --- The advertisement banner row.

// What the banner row's controls report: implemented by the file list screens.
class AdvertisementCellDelegate {
public:
    virtual ~AdvertisementCellDelegate() = default;
    virtual void onLinkClick(const std::shared_ptr<platform::ui::View>& /*control*/) {}
    virtual void onCloseClick(const std::shared_ptr<platform::ui::View>& /*control*/) {}
};

// The banner row comes from the advertising screens, which stand above the file browser and
// register this maker at start. Without one the main list shows no banner row.
class AdvertisementRowMaker {
public:
    virtual ~AdvertisementRowMaker() = default;
    // The banner while one should show, else null.
    virtual std::shared_ptr<platform::ui::View> bannerAdView() = 0;
    // A row showing the banner, its controls reporting to the delegate.
    virtual ItemDataPtr makeRow(const std::shared_ptr<platform::ui::View>& adView,
                                const std::weak_ptr<AdvertisementCellDelegate>& cellDelegate) = 0;
    // Shows another banner in a row this maker made.
    virtual void setRowAdView(const ItemDataPtr& row, const std::shared_ptr<platform::ui::View>& adView) = 0;
    virtual bool isRow(const ItemDataPtr& row) = 0;
    // The data type of its rows and the worker that draws them.
    virtual std::int64_t rowDataType() = 0;
    virtual std::shared_ptr<ItemWorker> makeWorker() = 0;

    static void setInstalled(std::shared_ptr<AdvertisementRowMaker> maker);
    static std::shared_ptr<AdvertisementRowMaker> installed();
};

// --- The folder list worker.

// What the worker reports to its screen. Every event goes to the current delegate only.
class CloudFileListWorkerDelegate {
public:
    virtual ~CloudFileListWorkerDelegate() = default;
    // A file row (not an operations, search, advertisement or network row) was tapped.
    virtual void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>&, const IndexPath&) {}
    // The operations row of that file was opened; no index path when the row is not in the file section.
    virtual void didSingleSelectFile(const std::shared_ptr<CARespFile>&, const std::optional<IndexPath>&) {}
    // The user closed the open operations row.
    virtual void didCancelSingleSelect() {}
    // An operation of the operations row was chosen.
    virtual void onClickOper(std::uint64_t) {}
};

// Turns one folder's records into one section of rows with at most one operations row, directly
// under the file row whose arrow is open. The worker never reloads the table itself.
class CloudFileListWorker : public SearchBaseListWorker,
                            public CloudFileItemWorkerDelegate,
                            public OperDelegate,
                            public std::enable_shared_from_this<CloudFileListWorker> {
public:
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

    CloudFileListWorker(const std::shared_ptr<CloudFileListWorkerDelegate>& delegate, std::int64_t folderId,
                        std::int64_t systemFolderId);
    ~CloudFileListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    // One file section: a row per record, the operation row under the record object that had it
    // open, the last row marked when it is a file row.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    const std::shared_ptr<ListWorkerData>& currentListWokerData() const { return curListData; }
    // After records were appended to the source list from its entry `from` on: adds their rows to
    // the end of the file section built last, in place, and answers true, when a build would only
    // add them (the last build was of the `from` entries before, no operations row is open, and
    // the section holds this class's own rows). Otherwise does nothing and answers false.
    bool appendRowsInPlace(std::size_t from);

    // Row index of that row data in the file section (by identity), kNotFound when absent.
    std::int64_t indexForItemData(const std::shared_ptr<CloudFileItemWorkerData>& data) const;
    // The records of the file rows among those index paths, in their order; other rows are skipped.
    std::vector<std::shared_ptr<CARespFile>> getFilesFromIndexes(const std::vector<IndexPath>& indexes);
    // Closes the operations row without telling the screen.
    void cancelSingleSelect();
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;
    // The operations the row of that file offers.
    virtual void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file);

    void onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) override;
    void onCancelSingleSelect() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;

    std::weak_ptr<CloudFileListWorkerDelegate> lwDelegate;
    std::int64_t curFolderId = 0;
    std::int64_t curSystemFolderId = 0;
    std::weak_ptr<SectionWorkerData> fileListSec;
    std::shared_ptr<ListWorkerData> curListData;
    std::shared_ptr<CloudFileItemWorkerData> lastSelIwData;
    std::shared_ptr<SingleSelectItemData> sigSelItemData;

protected:
    // Whether the rows are those this class builds: a subclass that shapes them further answers
    // false unless it allows for rows added in place.
    virtual bool buildsItsOwnRowsOnly() const { return typeid(*this) == typeid(CloudFileListWorker); }

private:
    std::shared_ptr<SingleSelectItemData> makeOperRow(const CARespFile& file);

    // The file rows of the last build in order, their records, and the row marked last.
    // A row of its own for the file, kept after the rows made before it.
    const std::shared_ptr<CloudFileItemData>& addFileRow(const std::shared_ptr<CARespFile>& file);
    std::vector<std::shared_ptr<CloudFileItemData>> fileRows_;
    std::vector<const platform::Object*> fileRecords_;
    std::shared_ptr<CloudFileItemData> lastCellRow_;
    std::size_t builtSourceSize_ = 0;   // the source entries the rows are of
};

// The table adapter of cloud file lists.
class CloudFileListWorkerAdapter : public AUListWorkerAdapter {
public:
    ~CloudFileListWorkerAdapter() override;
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
    std::weak_ptr<ItemBaseData> curAdItemData;
    std::shared_ptr<NetWorkControllerItemData> curNewWorkItemData;
    // The search row (kept in the file section, not in a section of its own).
    std::shared_ptr<SearchControllerItemData> curSearchItemData;

private:
    void removeFromFileSection(const ItemDataPtr& row);
    ItemDataPtr makeAdvertisementRow() const;
    bool isAdvertisementRow(const ItemDataPtr& row) const;
};
