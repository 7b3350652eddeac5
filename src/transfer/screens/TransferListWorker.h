// The list-framework transfer list: TransferListWorker turns the hub's in-progress list into an
// optional photo-backup section, the section of tasks that have not failed and the failed section
// (with a header whose button restarts them), and opens the inline operations row under one task.
// Also the task row's item worker (what a row shows in each state), the failed-section header and
// the selection rule of multi-select mode. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "files/OperDelegate.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/table_view_cell.h"

class AsyncImageView;
class DownloadObject;
class SingleSelectItemData;
class SingleSelectItemWorkerData;
class TransferBaseTask;
class TransferListPhotoAutoBackupItemData;
class TransferListPhotoBackupItemData;
class UploadObject;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// --- Row data.

class TransferListItemWorkerData : public platform::Object {
public:
    // An UploadObject or a DownloadObject (any other object gets a bare row).
    ObjectPtr transferTask;
    bool isSingleSelect = false;
    // Used by the finished lists.
    std::int64_t currentSFolderId = 0;
    bool isLastCell = false;
};

class TransferListItemData : public ModelItemData<TransferListItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
    static std::shared_ptr<TransferListItemData> initWithItemWorkerData(std::shared_ptr<TransferListItemWorkerData> data) {
        return std::make_shared<TransferListItemData>(std::move(data));
    }
};

class TransferListHeaderItemWorkerData : public platform::Object {
public:
    std::function<void()> actionBlock;
    std::string title;
    bool showRightBtn = false;
};

class TransferListHeaderItemData : public ModelItemData<TransferListHeaderItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

// --- Delegates.

class TransferListItemWorkerDelegate {
public:
    virtual ~TransferListItemWorkerDelegate() = default;
    virtual void onSingleSelectData(const std::shared_ptr<TransferListItemWorkerData>&) {}
    virtual void onCancelSingleSelect() {}
};

class TransferListHeaderItemWorkerDelegate {
public:
    virtual ~TransferListHeaderItemWorkerDelegate() = default;
};

// What the list worker reports to its screen.
class TransferListWorkerDelegate {
public:
    virtual ~TransferListWorkerDelegate() = default;
    // The task's operations row opened; no index path when the task has no row.
    virtual void didSingleSelectFile(const ObjectPtr&, const std::optional<IndexPath>&) {}
    virtual void didCancelSingleSelect() {}
    virtual void onClickOper(std::uint64_t) {}
    // A task row was tapped.
    virtual void didSelectTransferingData(const std::shared_ptr<TransferListItemWorkerData>&, const IndexPath&) {}
    // The automatic-backup row's button.
    virtual void didClickAutoBackupIcon(const std::shared_ptr<platform::ui::Button>&) {}
};

// --- The task row.

class TransferListItemWorker : public RowItemWorker, public std::enable_shared_from_this<TransferListItemWorker> {
public:
    static constexpr const char* kIdentify = "UploadListCell";
    static constexpr double oriCellHieght = 60;

    explicit TransferListItemWorker(const std::shared_ptr<TransferListItemWorkerDelegate>& delegate);

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string cellNibName() const { return kIdentify; }
    double heightForItemData(const ObjectPtr& data) override;
    double getChangeHighForData(const TransferListItemWorkerData& data);

    // The task's display name; none for an object that is no task.
    static std::optional<std::string> GetFileName(const ObjectPtr& task);

    // What a row shows in each state (none: no text, no image).
    static std::optional<std::string> stateTextForUploadState(std::int64_t state, std::int64_t uploadError);
    static std::optional<std::string> stateTextForDownloadState(std::int64_t state, std::optional<std::int64_t> errorCode);
    static platform::Color textColorForUploadState(std::int64_t state);
    static platform::Color textColorForDownloadState(std::int64_t state);
    static platform::Color progressColorForUploadState(std::int64_t state);
    static platform::Color progressColorForDownloadState(std::int64_t state);
    static std::optional<std::string> stateImageForDownloadState(std::int64_t state, std::optional<std::int64_t> errorCode);
    static std::optional<std::string> stateImageForUploadState(std::int64_t state);
    // "37%" for 0.375: the fraction times 100, truncated.
    static std::string percentText(double fraction);
    // "<current>/<size>" in the size texts of the app.
    static std::string sizeText(std::int64_t current, std::int64_t size);

    void setDownloadIconView(const std::shared_ptr<platform::ui::TableViewCell>& cell, const DownloadObject& task);

    // Shows a photo-library asset in an image view: address, view, pre-load flag, default image
    // (none: empty), thumbnail flag. Installed by the viewers at start; without one, upload rows of
    // library photos keep the task's own thumbnail.
    using LocalAssetPresenter = std::function<void(const std::string& url, const std::shared_ptr<AsyncImageView>& view,
                                                   bool preLoad, const platform::Image& defaultImage, bool showThumbnail)>;
    static void setLocalAssetPresenter(LocalAssetPresenter presenter);
    // An upload row's icon: the task's thumbnail, or the library asset when the task has no picture
    // of its own (only the file-type icon) and its source is an "assets-library" address.
    static void setUploadIconView(const std::shared_ptr<platform::ui::TableViewCell>& cell, const UploadObject& task);

    std::weak_ptr<TransferListItemWorkerDelegate> iwDelegate;
    platform::Size fileNameSize;
};

// --- The failed-section header.

class TransferListHeaderView : public platform::ui::View {
public:
    TransferListHeaderView();
    void rightBtnAction();

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::function<void()> actionBlcok;
};

class TransferListHeaderItemWorker : public ItemWorker {
public:
    static constexpr const char* kIdentify = "TransferListHeaderView";

    explicit TransferListHeaderItemWorker(const std::shared_ptr<TransferListHeaderItemWorkerDelegate>& delegate)
        : iwDelegate(delegate) {}

    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t section) override;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string headerViewNibName() const { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return 36; }

    std::weak_ptr<TransferListHeaderItemWorkerDelegate> iwDelegate;
};

// Every row but the two backup rows can be ticked.
class TransferListSelectable : public BaseListSelectable {
public:
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};

// --- The list worker.

class TransferListWorker : public BaseListWorker,
                           public TransferListItemWorkerDelegate,
                           public TransferListHeaderItemWorkerDelegate,
                           public OperDelegate,
                           public std::enable_shared_from_this<TransferListWorker> {
public:
    TransferListWorker(const std::shared_ptr<TransferListWorkerDelegate>& delegate, std::int64_t folderId,
                       std::int64_t systemFolderId);
    ~TransferListWorker() override;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    std::shared_ptr<ListWorkerData> currentListWokerData() const { return curListData.lock(); }

    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;
    // Downloads in state 6 or 7, uploads in state 6 or 7.
    static bool checkIsErrorTransferTask(const ObjectPtr& task);
    virtual void addOperForData(SingleSelectItemWorkerData& data, const ObjectPtr& task);
    // The operations of a task's operations row: pause or start when the state allows, then delete.
    static std::vector<std::uint64_t> transferOperTypes(bool isDownload, std::int64_t state);
    void restartAllFailTasks(const std::vector<ObjectPtr>& tasks);
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void onSingleSelectData(const std::shared_ptr<TransferListItemWorkerData>& data) override;
    void onCancelSingleSelect() override;

    std::optional<IndexPath> indexPathForTaskID(const ObjectPtr& task) const;
    std::optional<IndexPath> getIndexForTask(const ObjectPtr& task) const;
    ObjectPtr transTaskAtIndex(const std::optional<IndexPath>& indexPath);
    std::vector<ObjectPtr> getTasksFromIndexes(const std::vector<IndexPath>& indexes);

    // --- The photo-backup section.
    // Made on first read, with the two backup rows.
    const std::shared_ptr<SectionWorkerData>& photoBackupListSec();
    // The block runs before the return, with whether the section was shown before.
    void updatePhotoManualBackupProgressTipDisplay(std::int64_t taskCount, std::int64_t state,
                                                   const std::function<void(bool)>& finished);
    void updatePhotoAutoBackupProgress(std::int64_t count, std::int64_t autoBackupState, std::int64_t userActionState);
    std::optional<IndexPath> getIndexForPhotoManualBackUpTips() const;
    bool isPhotoBackupSectionShown() const;

    std::weak_ptr<ListWorkerData> curListData;
    std::shared_ptr<SectionWorkerData> normalListSec;
    std::shared_ptr<SectionWorkerData> failListSec;
    std::shared_ptr<TransferListItemWorkerData> lastSelIwData;
    std::shared_ptr<SingleSelectItemData> sigSelItemData;
    std::shared_ptr<TransferListPhotoBackupItemData> photoManualBackupItemData;
    std::shared_ptr<TransferListPhotoAutoBackupItemData> photoAutoBackupItemData;
    std::int64_t curFolderId = 0;
    std::int64_t curSystemFolderId = 0;
    std::weak_ptr<TransferListWorkerDelegate> lwDelegate;

protected:
    std::shared_ptr<SingleSelectItemData> makeOperRow(const ObjectPtr& task);
    // Index of the section in the current list data; none when it is not there.
    std::optional<std::int64_t> sectionIndexOf(const std::shared_ptr<SectionWorkerData>& section) const;
    // The task row of the task in the section (by identity).
    static std::optional<std::int64_t> rowOfTask(const SectionWorkerData& section, const ObjectPtr& task);

private:
    std::shared_ptr<SectionWorkerData> photoBackupListSec_;
};

// The task of a row model or of a hub list element, as the list's object.
ObjectPtr transferObjectOf(const std::shared_ptr<TransferBaseTask>& task);
std::shared_ptr<TransferBaseTask> transferTaskOf(const ObjectPtr& object);
