/*
 * Builds, fills and wires the two photo-backup rows. The registered builders lay out a cell in
 * code, and the item workers fetch it by nib name in newItemView. updateItem then copies a model
 * into the cell and gives it the block its button runs; prepareForReuse drops that block before
 * the cell serves another row. A tap on the automatic row goes straight to the block in its model.
 * A tap on the manual row calls the backup service here, and the state it answers is handed to the
 * model and drawn in the cell.
 */
#include "transfer/screens/TransferListPhotoBackupRows.h"

#include <utility>

#include "CmnLib/UIUtil.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "transfer/engine/TransferPhotoBackupInterface.h"

CV_REGISTER_CLASS(TransferListPhotoAutoBackupItemWorkerData, "TransferListPhotoAutoBackupItemWorkerData", "NSObject");
CV_REGISTER_CLASS(TransferListPhotoAutoBackupItemData, "TransferListPhotoAutoBackupItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(TransferListPhotoBackupItemWorkerData, "TransferListPhotoBackupItemWorkerData", "NSObject");
CV_REGISTER_CLASS(TransferListPhotoBackupItemData, "TransferListPhotoBackupItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;

namespace {

// The backup rows' button, styled as both cells do.
void styleBackupRowButton(Button& button) {
    // The background images are made at the button's current size, so the frame has to be set
    // before styling. With backupRowButton's frame that is 60 by 30.
    const auto size = button.bounds().size;
    button.setBackgroundImage(UIUtil::imageWithColor(Color::rgb(59, 143, 229), size));
    button.setBackgroundImage(UIUtil::imageWithColor(Color::rgb(47, 114, 183), size),
                              platform::ui::ControlState::Highlighted);
    button.setTitleColor(Color::white());
    button.layer()->setCornerRadius(3);
    // Without clipping, the square background images would cover the rounded corners.
    button.setClipsToBounds(true);
}

std::shared_ptr<Label> backupRowLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    return label;
}

// The normal title is shown while the backup is not running and the selected title while it is, so
// callers switch the wording with setSelected alone. The frame ends at 250 + 60 = 310 in a
// 320-wide row; the flexible left margin keeps that gap of 10 at the right edge when the row gets
// wider.
std::shared_ptr<Button> backupRowButton(const std::string& normal, const std::string& selected) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(250, 15, 60, 30));
    button->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    button->setTitle(normal);
    button->setTitle(selected, platform::ui::ControlState::Selected);
    return button;
}

}  // namespace

CV_REGISTER_NIB("TransferListPhotoAutoBackupCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<TransferListPhotoAutoBackupCell>();
    cell->setFrame({0, 0, 320, 60});
    auto& content = *cell->contentView();
    content.setFrame(cell->bounds());
    cell->iconBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(15, 10, 40, 40));
    cell->iconBtn->setImage(platform::Image::named("transport_autobackup"));
    content.addSubview(cell->iconBtn);
    auto title = backupRowLabel({65, 10, 90, 20}, 15, Color::rgb(51, 51, 51));
    title->setText("自动备份");
    content.addSubview(title);
    cell->progressLabel = backupRowLabel({155, 10, 90, 20}, 13, Color::rgb(136, 136, 136));
    content.addSubview(cell->progressLabel);
    cell->stateLabel = backupRowLabel({65, 33, 170, 18}, 12, Color::rgb(136, 136, 136));
    content.addSubview(cell->stateLabel);
    cell->transBtn = backupRowButton("继续", "暂停");
    // The cell owns the button and the button keeps this handler, so a strong capture would form a
    // cycle and the cell would never be freed.
    const std::weak_ptr<TransferListPhotoAutoBackupCell> weak = cell;
    cell->transBtn->addTarget(cell, "clickTransferBtn:", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control& sender, auto*) {
                                  const auto self = weak.lock();
                                  // The control arrives as a plain reference, while
                                  // clickTransferBtn takes a shared pointer. The handler therefore
                                  // checks that the sender is transBtn and passes the member.
                                  if (self && &sender == self->transBtn.get()) self->clickTransferBtn(self->transBtn);
                              });
    content.addSubview(cell->transBtn);
    // Called by hand, and last, because the styling in awakeFromNib needs transBtn to exist with
    // its frame.
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
});

CV_REGISTER_NIB("TransferListPhotoBackupCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<TransferListPhotoBackupCell>();
    cell->setFrame({0, 0, 320, 60});
    auto& content = *cell->contentView();
    content.setFrame(cell->bounds());
    cell->titleLabel = backupRowLabel({65, 10, 180, 20}, 15, Color::rgb(51, 51, 51));
    content.addSubview(cell->titleLabel);
    cell->stateLabel = backupRowLabel({65, 33, 170, 18}, 12, Color::rgb(136, 136, 136));
    content.addSubview(cell->stateLabel);
    cell->actionBtn = backupRowButton("开始", "停止");
    // Weak for the same reason as in the automatic row: cell, button and handler would otherwise
    // own one another.
    const std::weak_ptr<TransferListPhotoBackupCell> weak = cell;
    cell->actionBtn->addTarget(cell, "actionBtnClick:", platform::ui::ControlEvents::TouchUpInside,
                               [weak](auto&, auto*) {
                                   if (const auto self = weak.lock()) self->actionBtnClick(self->actionBtn);
                               });
    content.addSubview(cell->actionBtn);
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
});

// --- The automatic-backup row

TransferListPhotoAutoBackupCell::TransferListPhotoAutoBackupCell()
    : platform::ui::TableViewCell(Style::Default, "TransferListPhotoAutoBackupCell") {}

void TransferListPhotoAutoBackupCell::awakeFromNib() {
    if (transBtn) styleBackupRowButton(*transBtn);
}

// The block is empty between prepareForReuse and the next updateItem; a tap in that time does
// nothing.
void TransferListPhotoAutoBackupCell::clickTransferBtn(const std::shared_ptr<Button>& sender) {
    if (actionBlock) actionBlock(sender);
}

void TransferListPhotoAutoBackupCell::prepareForReuse() {
    platform::ui::TableViewCell::prepareForReuse();
    // The old block belongs to the previous row's model and must not fire for the next one.
    actionBlock = nullptr;
}

CellPtr TransferListPhotoAutoBackupItemWorker::newItemView(const IndexPath&) {
    return platform::ui::Nib::instantiate<TransferListPhotoAutoBackupCell>(cellNibName(), nullptr);
}

// The order of the tests is the priority of the texts. With shouldCharge set, no usable network
// and userActionState 1, the row still says "充电时备份"; the pause is named only when charging and
// network raise no objection.
std::string TransferListPhotoAutoBackupItemWorker::getStateText(const TransferListPhotoAutoBackupItemWorkerData& data) {
    if (data.shouldCharge) return "充电时备份";
    if (!data.canUseNetWork) return "等待Wi-Fi...";
    if (data.userActionState == 1) return "暂停";
    return "备份中...";
}

// A view or model of another type leaves the cell as it was.
void TransferListPhotoAutoBackupItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<TransferListPhotoAutoBackupCell>(view);
    const auto model = std::dynamic_pointer_cast<TransferListPhotoAutoBackupItemWorkerData>(data);
    if (!cell || !model) return;
    // A count of 7 reads "(剩余7个)"; zero or less hides the label, so its old text need not be
    // cleared.
    cell->progressLabel->setHidden(model->backupCount <= 0);
    if (model->backupCount > 0) cell->progressLabel->setText("(剩余" + std::to_string(model->backupCount) + "个)");
    cell->stateLabel->setText(getStateText(*model));
    // userActionState 1 means the user paused the backup: the button is then unselected and offers
    // "继续". Any other value selects it and offers "暂停".
    cell->transBtn->setSelected(model->userActionState != 1);
    cell->actionBlock = model->actionBlock;
}

// --- The manual-backup row

TransferListPhotoBackupCell::TransferListPhotoBackupCell() : platform::ui::TableViewCell(Style::Default, "TransferListPhotoBackupCell") {}

void TransferListPhotoBackupCell::awakeFromNib() {
    if (actionBtn) styleBackupRowButton(*actionBtn);
}

void TransferListPhotoBackupCell::actionBtnClick(const std::shared_ptr<Button>&) {
    if (actionBlock) actionBlock(actionBtn);
}

void TransferListPhotoBackupCell::prepareForReuse() {
    platform::ui::TableViewCell::prepareForReuse();
    actionBlock = nullptr;
}

CellPtr TransferListPhotoBackupItemWorker::newItemView(const IndexPath&) {
    return platform::ui::Nib::instantiate<TransferListPhotoBackupCell>(cellNibName(), nullptr);
}

// Only state 2 looks at the network. State 2 without a usable network gives "等待网络..." under rule 1
// and "等待wifi..." under any other rule.
std::optional<std::string> TransferListPhotoBackupItemWorker::manualStateText(std::int64_t state, bool canUseNetWork,
                                                                              std::int64_t networkRule) {
    switch (state) {
    case 0:
        return "已停止";
    case 1:
        return "备份中...";
    case 2:
        if (canUseNetWork) return "等待中...";
        return networkRule == 1 ? "等待网络..." : "等待wifi...";
    default:
        return std::nullopt;
    }
}

void TransferListPhotoBackupItemWorker::handleGetPhotoManualBackupState(
    std::int64_t state, const std::shared_ptr<TransferListPhotoBackupCell>& cell) {
    // The drawing may be posted and run later, so it holds the cell weakly and is dropped if the
    // cell is gone by then.
    const std::weak_ptr<TransferListPhotoBackupCell> weakCell = cell;
    auto draw = [weakCell, state] {
        const auto target = weakCell.lock();
        if (!target) return;
        const auto services = transfer_backup::photoBackup();
        // With no service the network counts as usable, so state 2 reads "等待中..." and the rule of
        // 0 is not consulted.
        const bool usable = services ? services->manualCanUseNetWork() : true;
        const std::int64_t rule = services ? services->manualSupportNetWorkType() : 0;
        const auto text = manualStateText(state, usable, rule);
        if (!text) {
            target->stateLabel->setText("");
            return;
        }
        target->stateLabel->setText(*text);
        // State 0 offers "开始"; states 1 and 2, running and waiting, offer "停止".
        target->actionBtn->setSelected(state != 0);
    };
    // On the main thread the cell is drawn at once, so updateItem returns with the state already
    // shown. From another thread the drawing is queued.
    if (platform::RunLoop::isMainThread())
        draw();
    else
        platform::RunLoop::main().post(std::move(draw));
}

void TransferListPhotoBackupItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<TransferListPhotoBackupCell>(view);
    const auto model = std::dynamic_pointer_cast<TransferListPhotoBackupItemWorkerData>(data);
    if (!cell || !model) return;
    cell->titleLabel->setText("手动备份(" + std::to_string(model->backupCount) + ")张照片");
    handleGetPhotoManualBackupState(model->backupState, cell);
    const std::weak_ptr<TransferListPhotoBackupItemWorkerData> weakModel = model;
    const std::weak_ptr<TransferListPhotoBackupCell> weakCell = cell;
    // shared_from_this requires the worker to be owned by a shared_ptr already.
    const std::weak_ptr<TransferListPhotoBackupItemWorker> weakSelf = shared_from_this();
    // The cell stores this block, so it may not hold the cell strongly. With the model and worker
    // weak too, a late answer does not keep a dismissed list alive.
    cell->actionBlock = [weakModel, weakCell, weakSelf](const std::shared_ptr<Button>& button) {
        const auto services = transfer_backup::photoBackup();
        if (!services || !button) return;
        // The model hears the state first, then the cell is redrawn. Either step is skipped on its
        // own when its target has gone.
        auto answered = [weakModel, weakCell, weakSelf](std::int64_t state) {
            if (const auto model = weakModel.lock(); model && model->actionBlock) model->actionBlock(state);
            const auto self = weakSelf.lock();
            if (const auto target = weakCell.lock(); self && target) self->handleGetPhotoManualBackupState(state, target);
        };
        // The button's selected state, set by the last drawing, decides the action: selected means
        // a backup is running or waiting, so the tap stops it.
        if (button->isSelected())
            services->stopBackup(std::move(answered));
        else
            services->startBackup(std::move(answered));
    };
}
