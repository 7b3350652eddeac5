// The photo-backup rows on top of the in-progress transfer list: the automatic-backup row (count in
// process, its condition, a pause/resume button) and the manual-backup row (photos left, state, a
// start/stop button). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// --- The automatic-backup row.

class TransferListPhotoAutoBackupItemWorkerData : public platform::Object {
public:
    // Run with the tapped button; updateItem copies it into the cell, so a change made here
    // reaches the row at its next update.
    std::function<void(const std::shared_ptr<platform::ui::Button>&)> actionBlock;
    // Zero or less hides the count label.
    std::int64_t backupCount = 0;
    // 1 means paused by the user; the row treats other values as not paused.
    std::int64_t userActionState = 0;
    // Outranks both the network and the pause in getStateText.
    bool shouldCharge = false;
    bool canUseNetWork = true;
};

// A type of its own gives the row its own data type, the key under which the list finds the worker
// that draws it.
class TransferListPhotoAutoBackupItemData : public ModelItemData<TransferListPhotoAutoBackupItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class TransferListPhotoAutoBackupCell : public platform::ui::TableViewCell {
public:
    TransferListPhotoAutoBackupCell();
    void awakeFromNib();
    void clickTransferBtn(const std::shared_ptr<platform::ui::Button>& sender);
    void prepareForReuse() override;

    std::shared_ptr<platform::ui::Button> iconBtn;
    std::shared_ptr<platform::ui::Label> progressLabel;
    std::shared_ptr<platform::ui::Label> stateLabel;
    std::shared_ptr<platform::ui::Button> transBtn;
    // Copied from the model by updateItem and cleared on reuse.
    std::function<void(const std::shared_ptr<platform::ui::Button>&)> actionBlock;
};

class TransferListPhotoAutoBackupItemWorker : public RowItemWorker,
                                              public std::enable_shared_from_this<TransferListPhotoAutoBackupItemWorker> {
public:
    // Serves as both the reuse identifier and the nib name, so it has to match the name the
    // builder is registered under and the identifier the cell's constructor passes on.
    static constexpr const char* kIdentify = "TransferListPhotoAutoBackupCell";

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string cellNibName() const { return kIdentify; }
    // Equal to the height of the frame the builder lays its subviews out in.
    double heightForItemData(const ObjectPtr&) override { return 60; }
    static std::string getStateText(const TransferListPhotoAutoBackupItemWorkerData& data);
};

// --- The manual-backup row.

class TransferListPhotoBackupItemWorkerData : public platform::Object {
public:
    // Receives the state the service answered after a start or stop, unlike the automatic row's
    // block, which receives the button.
    std::function<void(std::int64_t state)> actionBlock;
    std::int64_t backupCount = 0;
    // 0 is stopped, 1 running and 2 waiting; other values draw no text.
    std::int64_t backupState = 0;
};

class TransferListPhotoBackupItemData : public ModelItemData<TransferListPhotoBackupItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class TransferListPhotoBackupCell : public platform::ui::TableViewCell {
public:
    TransferListPhotoBackupCell();
    void awakeFromNib();
    void actionBtnClick(const std::shared_ptr<platform::ui::Button>& sender);
    void prepareForReuse() override;

    std::shared_ptr<platform::ui::Button> actionBtn;
    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Label> stateLabel;
    // Built by the worker's updateItem rather than taken from the model, since it has to call the
    // service and redraw this cell.
    std::function<void(const std::shared_ptr<platform::ui::Button>&)> actionBlock;
};

// Shared ownership is needed because updateItem leaves a weak reference to the worker in the
// cell's block.
class TransferListPhotoBackupItemWorker : public RowItemWorker,
                                          public std::enable_shared_from_this<TransferListPhotoBackupItemWorker> {
public:
    // Must match the registered nib name and the cell's own identifier, as in the automatic row.
    static constexpr const char* kIdentify = "TransferListPhotoBackupCell";

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string cellNibName() const { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return 60; }
    // Draws the state part of the row on the main thread.
    void handleGetPhotoManualBackupState(std::int64_t state, const std::shared_ptr<TransferListPhotoBackupCell>& cell);
    // The state text of the manual row (none: no text, button unchanged) and whether its button
    // shows a running backup.
    static std::optional<std::string> manualStateText(std::int64_t state, bool canUseNetWork, std::int64_t networkRule);
};
