/*
 * Builds, fills and measures the rows of one group's activity feed. Each nib builder assembles a
 * cell in code and registers it under the name that the matching item worker returns from
 * nibName(). Cells that need finishing get awakeFromNib() from their builder once their views are
 * assigned; after that a worker's updateItem() copies worker data into the cell. Cells are
 * recycled, so a fill has to overwrite what the previous row left. Taps travel the other way, from
 * a button through the cell to a block taken from the worker data or set by the panel's owner.
 */
#include "groupspace/screens/activity/GroupSpaceDynamicRows.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "files/FileSystemManager.h"
#include "groupspace/screens/GroupMenuPanel.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(GroupSpaceDynamicItemWorkerData, "GroupSpaceDynamicItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceDynamicDocumentItemWorkerData, "GroupSpaceDynamicDocumentItemWorkerData", "GroupSpaceDynamicItemWorkerData");
CV_REGISTER_CLASS(GroupSpaceDynamicMoreDocItemWorkerData, "GroupSpaceDynamicMoreDocItemWorkerData", "GroupSpaceDynamicItemWorkerData");
CV_REGISTER_CLASS(GroupSpaceDynamicMemberItemWorkerData, "GroupSpaceDynamicMemberItemWorkerData", "GroupSpaceDynamicItemWorkerData");
CV_REGISTER_CLASS(GroupSpaceDynamicAuditItemWorkerData, "GroupSpaceDynamicAuditItemWorkerData", "GroupSpaceDynamicItemWorkerData");
CV_REGISTER_CLASS(GroupSpaceDynamicItemData, "GroupSpaceDynamicItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicHeaderItemData, "GroupSpaceDynamicHeaderItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicFooterItemData, "GroupSpaceDynamicFooterItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicSingleImageItemData, "GroupSpaceDynamicSingleImageItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicMultiImageItemData, "GroupSpaceDynamicMultiImageItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicDocumentItemData, "GroupSpaceDynamicDocumentItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicMoreDocItemData, "GroupSpaceDynamicMoreDocItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicMemberItemData, "GroupSpaceDynamicMemberItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicAuditItemData, "GroupSpaceDynamicAuditItemData", "GroupSpaceDynamicItemData");
CV_REGISTER_CLASS(GroupSpaceDynamicDocumentCell, "GroupSpaceDynamicDocumentCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceDynamicMoreItemCell, "GroupSpaceDynamicMoreItemCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceDynamicMemberCell, "GroupSpaceDynamicMemberCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceDynamicAuditTipsCell, "GroupSpaceDynamicAuditTipsCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceDynamicRightMaskView, "GroupSpaceDynamicRightMaskView", "RightMaskBaseViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

const Color kRowBlue = Color::rgb(59, 143, 229);


// Shared start for the row cells: a 320-wide cell whose content view already has the full size
// before subviews go in, so their autoresizing masks stretch from the right starting width.
// Selection is off because the rows do not use the table's own highlight.
template <class Cell>
std::shared_ptr<Cell> rowCell(double height) {
    auto cell = std::make_shared<Cell>();
    cell->setFrame({0, 0, 320, height});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

}  // namespace

CV_REGISTER_NIB("GroupSpaceDynamicDocumentCell", [](const auto&) {
    auto cell = rowCell<GroupSpaceDynamicDocumentCell>(50);
    cell->iconView = std::make_shared<platform::ui::ImageView>(Rect(55, 9, 32, 32));
    cell->fileNameLabel = activityRowLabel({95, 0, 215, 50}, 14, Color::rgb(51, 51, 51));
    // The mask runs from x 55 to the right edge (55 + 265 = 320), so a deleted file's icon and
    // name are faded by 60% white. Its label uses mask coordinates: x 200 here is x 255 in the
    // cell, and the flexible left margin holds it near the right edge as the row widens.
    auto mask = std::make_shared<View>(Rect(55, 0, 265, 50));
    mask->setBackgroundColor(Color::white());
    mask->setAlpha(0.6);
    auto deleted = activityRowLabel({200, 15, 60, 20}, 11, Color::rgb(153, 153, 153));
    deleted->setText("已删除");
    deleted->setAutoresizingMask(View::FlexibleLeftMargin);
    mask->addSubview(deleted);
    cell->deletedFlagMaskView = mask;
    cell->divilineView = std::make_shared<View>(Rect(55, 49.5, 265, 0.5));
    cell->divilineView->setBackgroundColor(Color::rgb(226, 226, 226));
    // The mask goes in last because it has to lie over the icon, the name and the separator.
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->iconView, cell->fileNameLabel, cell->divilineView, mask})
        cell->contentView()->addSubview(view);
    // Called by hand, since the cell is built in code, and after the views are assigned, because
    // it skips those that are still null.
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("GroupSpaceDynamicMoreItemCell", [](const auto&) {
    auto cell = rowCell<GroupSpaceDynamicMoreItemCell>(25);
    auto more = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(240, 2, 70, 21));
    more->setTitle("更多");
    more->setTitleColor(kRowBlue);
    more->setAutoresizingMask(View::FlexibleLeftMargin);
    // The button sits inside the cell, so its handler holds the cell weakly; a strong capture
    // would form a cycle and keep the cell alive.
    const std::weak_ptr<GroupSpaceDynamicMoreItemCell> weak = cell;
    more->addTarget(cell, "loadMoreAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->loadMoreAction();
    });
    // The cell keeps just a weak reference in moreBtn, so the content view is what owns the button
    // once this builder returns.
    cell->contentView()->addSubview(more);
    cell->moreBtn = more;
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("GroupSpaceDynamicMemberCell", [](const auto&) {
    auto cell = rowCell<GroupSpaceDynamicMemberCell>(20);
    cell->memoLabel = activityRowLabel({55, 0, 255, 20}, 13, Color::rgb(102, 102, 102));
    cell->memoLabel->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->memoLabel);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("GroupSpaceDynamicAuditTipsCell", [](const auto&) {
    auto cell = rowCell<GroupSpaceDynamicAuditTipsCell>(50);
    // The holder is inset by 10 at the sides and 5 above and below: 10 + 300 + 10 = 320 and 5 + 40
    // + 5 = 50. It stays empty until the worker puts the shared tips view into it.
    cell->auditTipsView = std::make_shared<View>(Rect(10, 5, 300, 40));
    cell->auditTipsView->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->auditTipsView);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("GroupSpaceDynamicRightMaskView", [](const std::shared_ptr<platform::Object>& owner) {
    // An owner of another type gives a null menu. The panel is still built and returned, but its
    // entries then do nothing when tapped, because the weak reference they lock is empty.
    const auto menu = std::dynamic_pointer_cast<GroupSpaceDynamicRightMaskView>(owner);
    const GroupMenuPanel made = GroupMenuPanel::make();
    const std::weak_ptr<GroupSpaceDynamicRightMaskView> weak = menu;
    made.panel->addSubview(GroupMenuPanel::entry(64, "群信息", "groupMenu_info.png", menu, [weak] {
        if (const auto self = weak.lock()) self->btnClick();
    }));
    made.panel->addSubview(GroupMenuPanel::entry(114, "取消", nullptr, menu, [weak] {
        if (const auto self = weak.lock()) self->closeAction();
    }));
    made.root->addSubview(made.mask);
    made.root->addSubview(made.panel);
    // Hands the mask and the panel to the controller, which otherwise would have no reference to
    // the views made here.
    if (menu) {
        menu->setMaskView(made.mask);
        menu->setInfoView(made.panel);
    }
    return Nib::Objects{made.root};
});

// --- Cells

void GroupSpaceDynamicDocumentCell::awakeFromNib() {
    const Rect bounds = this->bounds();
    // Puts the hairline on the cell's bottom edge from the real height, for example 50 - 0.5 =
    // 49.5. The flexible top margin keeps it there if the height changes later.
    if (divilineView) {
        divilineView->setFrame({divilineView->frame().x(), bounds.height() - 0.5, divilineView->frame().width(), 0.5});
        divilineView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    }
    if (fileNameLabel) fileNameLabel->setAutoresizingMask(View::FlexibleWidth);
    if (deletedFlagMaskView) {
        deletedFlagMaskView->setAutoresizingMask(View::FlexibleWidth);
        // A fresh cell starts as not deleted; updateItem() shows the mask when the file calls for
        // it.
        deletedFlagMaskView->setHidden(true);
    }
}

// Gives the content view the cell's full bounds first, so the base class lays out from the current
// size and not from the one the builder set.
void GroupSpaceDynamicDocumentCell::layoutSubviews() {
    contentView()->setFrame(bounds());
    TableViewCell::layoutSubviews();
}

// Clears what could leak from the previous row: the deleted mask, and user interaction if it had
// been switched off.
void GroupSpaceDynamicDocumentCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    if (deletedFlagMaskView) deletedFlagMaskView->setHidden(true);
    setUserInteractionEnabled(true);
}

void GroupSpaceDynamicMoreItemCell::awakeFromNib() {
    const auto more = moreBtn.lock();
    if (!more) return;
    // The radius follows the button's width: 70 / 20 = 3.5. Clipping is needed for the content to
    // respect the rounded corners.
    more->layer()->setCornerRadius(more->frame().width() / 20);
    more->setClipsToBounds(true);
    more->layer()->setBorderWidth(0.5);
    more->layer()->setBorderColor(kRowBlue.withAlpha(0.3));
}

void GroupSpaceDynamicMoreItemCell::loadMoreAction() {
    if (loadMoreBlock) loadMoreBlock();
}

void GroupSpaceDynamicRightMaskView::btnClick() {
    // The block runs before the close is requested, and the panel closes even when no block is
    // set.
    if (actionBlock) actionBlock();
    closeAction();
}

// --- Item workers

double GroupSpaceDynamicFooterItemWorker::heightForItemData(const ObjectPtr& data) {
    // Measuring receives the item wrapper and has to unwrap it, whereas updateHeaderItem() is
    // given the worker data directly. The first file is tested first, so a footer with just a
    // second file still measures 5.
    const auto item = std::dynamic_pointer_cast<ItemBaseData>(data);
    const auto footer = std::dynamic_pointer_cast<GroupSpaceDynamicFooterItemWorkerData>(item ? item->getItemData() : nullptr);
    if (!footer || !footer->firstFile) return 5;
    return footer->secondFile ? 50 : 30;
}

void GroupSpaceDynamicFooterItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    if (const auto footer = std::dynamic_pointer_cast<GroupSpaceDynamicFooterView>(view))
        footer->setWorkerData(std::dynamic_pointer_cast<GroupSpaceDynamicFooterItemWorkerData>(data));
}

void GroupSpaceDynamicDocumentItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicDocumentCell>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceDynamicDocumentItemWorkerData>(data);
    // With no file to show, the cell is left as it was.
    if (!cell || !model || !model->file) return;
    if (cell->fileNameLabel) cell->fileNameLabel->setText(model->file->fileName);
    if (cell->iconView)
        cell->iconView->setImage(platform::Image::named(FileSystemManager::instance().getIconByName(model->file->fileName)));
    // Set in both directions on each fill, so a recycled cell loses the mask when its new file is
    // not deleted. Any non-zero isDelete counts as deleted.
    if (cell->deletedFlagMaskView) cell->deletedFlagMaskView->setHidden(model->file->isDelete == 0);
}

void GroupSpaceDynamicMoreItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicMoreItemCell>(view);
    if (!cell) return;
    const auto model = std::dynamic_pointer_cast<GroupSpaceDynamicMoreDocItemWorkerData>(data);
    // Replaced on each fill, even when the data has the wrong type, so a recycled cell cannot run
    // the previous row's block. The lambda shares ownership of the model and reads its block at
    // tap time, so a block set after the fill is still used.
    cell->loadMoreBlock = [model] {
        if (model && model->loadMoreBlock) model->loadMoreBlock();
    };
}

// The text is the same for each joined member, so the row data is ignored.
void GroupSpaceDynamicMemberItemWorker::updateItem(const ViewPtr& view, const ObjectPtr&) {
    if (const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicMemberCell>(view); cell && cell->memoLabel)
        cell->memoLabel->setText(kJoinedText);
}

void GroupSpaceDynamicAuditTipsItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicAuditTipsCell>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceDynamicAuditItemWorkerData>(data);
    if (!cell || !cell->auditTipsView || !model || !model->auditTipsView) return;
    // Uses the holder's bounds, not its frame: the view becomes a child of the holder, and the
    // frame's origin (10, 5) would inset it a second time.
    model->auditTipsView->setFrame(cell->auditTipsView->bounds());
    // Iterates over a copy of the child list, because removing a child changes the holder's own
    // list.
    const auto children = cell->auditTipsView->subviews();
    for (const auto& child : children) child->removeFromSuperview();
    // The one tips view may still sit in another cell's holder, so it is detached there before it
    // joins this one. If it was already here, it is simply taken out and added again.
    model->auditTipsView->removeFromSuperview();
    cell->auditTipsView->addSubview(model->auditTipsView);
}
