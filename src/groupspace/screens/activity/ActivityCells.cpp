/*
 * Builds and drives two views, a table row of up to four pictures and the header of a group. For
 * the row, the nib builder makes the slots and their tap buttons, setImageCellData keeps the data
 * and fills each slot, and a tap goes from the button through clickAt to the block the data holds
 * for that slot. Pictures come from the device or the network, with a bundled one when a file has
 * no address. The header passes a tap anywhere on it to one registered action.
 */
#include "groupspace/screens/activity/ActivityCells.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(DynamicImageCell, "DynamicImageCell", "UITableViewCell");
CV_REGISTER_CLASS(SpaceHeaderVIew, "SpaceHeaderVIew", "UIView");

using platform::Color;
using platform::Rect;
using platform::ui::View;

// Slots count from 0 to 3, and this order must agree with blockAt, slotImage and getButtonByIndex,
// since one index is used across them. Any other slot gives null.
std::shared_ptr<FileParams> DynamicImageCellData::paramAt(std::int64_t slot) const {
    switch (slot) {
    case 0: return firstFileParam;
    case 1: return secFileParam;
    case 2: return thirdFileParam;
    case 3: return fourthFileParam;
    default: return nullptr;
    }
}

DynamicImageCellData::ClickBlock DynamicImageCellData::blockAt(std::int64_t slot) const {
    switch (slot) {
    case 0: return onClickFirstFile;
    case 1: return onClickSecondFile;
    case 2: return onClickThirdFile;
    case 3: return onClickFourthFile;
    default: return nullptr;
    }
}

namespace {

// Four slots of `side` points with their tap areas, left to right.
template <class Cell>
std::shared_ptr<Cell> buildDynamicImageRow(std::shared_ptr<Cell> cell, double rowHeight) {
    cell->setFrame({0, 0, 320, rowHeight});
    cell->contentView()->setFrame(cell->bounds());
    // A row of 63 gives sides of 57, with 3 points above and below. The slots then start at x =
    // 10, 73, 136 and 199, and the last ends at 256.
    const double side = rowHeight - 6;
    // Pointers to the cell's own members, so the loop below fills those fields directly.
    std::array<std::shared_ptr<RemoteImageView>*, 4> images{&cell->firstImgView, &cell->secImgView, &cell->thirdImgView,
                                                              &cell->fourthImgView};
    std::array<std::shared_ptr<platform::ui::Button>*, 4> buttons{&cell->firstBtn, &cell->secondBtn, &cell->thirdBtn,
                                                                    &cell->fourthBtn};
    // The cell holds its buttons, and they hold the handlers; a strong capture would close a cycle
    // and keep the cell alive for good.
    const std::weak_ptr<Cell> weak = cell;
    for (int i = 0; i < 4; ++i) {
        const Rect frame(10 + i * (side + 6), 3, side, side);
        *images[i] = std::make_shared<RemoteImageView>(frame);
        (*images[i])->setContentMode(platform::ui::ContentMode::ScaleAspectFill);   // a square in the picture's shape
        (*images[i])->setClipsToBounds(true);
        *buttons[i] = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
        (*buttons[i])->setAccessibilityLabel("图片" + std::to_string(i + 1));
        (*buttons[i])->addTarget(cell, "click:", platform::ui::ControlEvents::TouchUpInside, [weak, i](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickAt(i);
        });
        cell->contentView()->addSubview(*images[i]);
        // Added after the image with the same frame, so the button lies on top and takes the tap.
        cell->contentView()->addSubview(*buttons[i]);
    }
    cell->infoView = std::make_shared<View>(Rect(0, 0, 0, 0));
    // Called by hand because the cell is built in code, and only now, since awakeFromNib skips
    // slots that are still null.
    cell->awakeFromNib();
    return cell;
}

std::shared_ptr<platform::ui::Label> headerLabel(const Rect& frame, double size) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(Color::rgb(102, 102, 102));
    label->setBackgroundColor(Color::clear());
    return label;
}

}  // namespace

CV_REGISTER_NIB("DynamicImageCell", [](const auto&) {
    return platform::ui::Nib::Objects{buildDynamicImageRow(std::make_shared<DynamicImageCell>(), 63.0)};
});

CV_REGISTER_NIB("SpaceHeaderVIew", [](const auto&) {
    auto header = std::make_shared<SpaceHeaderVIew>();
    header->setFrame({0, 0, 320, 90});
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::white());
    // The picture has 15 points on each side, so the labels start at 15 + 60 + 15 = 90. At 215
    // wide they end at 305, which leaves 15 at the right.
    header->imgView = std::make_shared<RemoteImageView>(Rect(15, 15, 60, 60));
    header->spaceHolerName = headerLabel({90, 15, 215, 20}, 15);
    header->spaceCapacity = headerLabel({90, 38, 215, 16}, 12);
    header->spacePeopleCount = headerLabel({90, 58, 215, 16}, 12);
    for (const auto& view : std::vector<std::shared_ptr<View>>{header->imgView, header->spaceHolerName,
                                                               header->spaceCapacity, header->spacePeopleCount})
        header->addSubview(view);
    return platform::ui::Nib::Objects{header};
});

// --- DynamicImageCell

DynamicImageCell::DynamicImageCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

void DynamicImageCell::awakeFromNib() {
    for (const auto& image : {firstImgView, secImgView, thirdImgView, fourthImgView}) {
        if (!image) continue;
        image->setUserInteractionEnabled(true);
        image->layer()->setCornerRadius(2.5);
        image->setClipsToBounds(true);
    }
}

std::shared_ptr<RemoteImageView> DynamicImageCell::slotImage(std::int64_t index) const {
    switch (index) {
    case 0: return firstImgView;
    case 1: return secImgView;
    case 2: return thirdImgView;
    case 3: return fourthImgView;
    default: return nullptr;
    }
}

std::shared_ptr<platform::ui::Button> DynamicImageCell::getButtonByIndex(std::int64_t index) const {
    switch (index) {
    case 0: return firstBtn;
    case 1: return secondBtn;
    case 2: return thirdBtn;
    case 3: return fourthBtn;
    default: return nullptr;
    }
}

// Goes through all four slots even for null data or fewer pictures, so slots left over from the
// cell's earlier use are hidden.
void DynamicImageCell::setImageCellData(const std::shared_ptr<DynamicImageCellData>& data) {
    curCellData = data;
    for (std::int64_t slot = 0; slot < 4; ++slot)
        setFileImageParam(data ? data->paramAt(slot) : nullptr, slotImage(slot));
}

// Half-transparent white that pales the picture of a deleted file. The tag lets setFileImageParam
// find it again, and the autoresizing keeps it over the whole slot.
std::shared_ptr<platform::ui::ImageView> DynamicImageCell::createDeletedMaskView() {
    auto mask = std::make_shared<platform::ui::ImageView>();
    mask->setBackgroundColor(Color::white());
    mask->setAlpha(0.5);
    mask->setTag(kDeletedMaskTag);
    mask->setUserInteractionEnabled(false);
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    return mask;
}

std::shared_ptr<LocalThumbnailManager> DynamicImageCell::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

void DynamicImageCell::setFileImageParam(const std::shared_ptr<FileParams>& params, const std::shared_ptr<RemoteImageView>& slot) {
    if (!slot) return;
    slot->setHidden(!params);
    // The sign is tested before the cast to size_t below, where -1 would become a huge index.
    if (!params || params->index < 0 || params->index >= static_cast<std::int64_t>(params->files.size())) return;
    const auto file = params->files[static_cast<std::size_t>(params->index)];
    if (!file) return;
    // The mask of an earlier file is reused and only shown or hidden, so masks don't pile up as
    // the cell is recycled.
    auto mask = slot->viewWithTag(kDeletedMaskTag);
    if (file->isDelete == 0) {
        if (mask) mask->setHidden(true);
    } else {
        if (!mask) {
            mask = createDeletedMaskView();
            mask->setFrame(slot->bounds());
            slot->addSubview(mask);
        }
        mask->setHidden(false);
    }
    // The lookup can outlast the cell, so the callback holds it weakly. shared_from_this needs the
    // cell to be owned by a shared_ptr, so this method can't run from its constructor.
    const std::weak_ptr<DynamicImageCell> weak = std::static_pointer_cast<DynamicImageCell>(shared_from_this());
    // The device's own copy when it has one; whichever picture comes last stays.
    locThumbManager()->getLocalImage(file, [weak, slot, file](platform::Image image) {
        // Views are changed on the main loop, whichever thread the lookup answers on.
        platform::RunLoop::main().post([weak, slot, file, image] {
            const auto self = weak.lock();
            if (!self) return;
            if (image)
                slot->setImage(image);
            else
                self->setImageView(slot, *file);
        });
    });
    // Started without waiting for the lookup, so a file with no local copy is not held up by it.
    setImageView(slot, *file);
}

void DynamicImageCell::setImageView(const std::shared_ptr<RemoteImageView>& slot, const GroupSpaceFile& file) {
    if (!slot) return;
    // The smallest available address wins: small, then 600, then large. The suffix goes into the
    // cache address with the file id, so it must always name the size that was picked.
    std::string address, suffix;
    if (!file.iconSmallUrl.empty()) {
        address = file.iconSmallUrl;
        suffix = "smallUrl";
    } else if (!file.icon600maxUrl.empty()) {
        address = file.icon600maxUrl;
        suffix = "max600";
    } else if (!file.iconLargeUrl.empty()) {
        address = file.iconLargeUrl;
        suffix = "largeUrl";
    }
    if (address.empty()) {
        slot->setImage(platform::Image::named("Photo"));
        return;
    }
    slot->loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(
        address, Util::iconCacheURLWithFileId(file.fileId, suffix), true, Color::clear(), file.mediaAttr);
}

void DynamicImageCell::clickAt(std::int64_t slot) {
    if (!curCellData) return;
    // The block is a copy, so it survives a handler that replaces or clears the cell's data. If
    // the slot has a block but no file param, the block receives null.
    if (const auto block = curCellData->blockAt(slot)) block(curCellData->paramAt(slot));
}

// Emptying the images keeps the old row's pictures from showing under new data. With the data
// gone, clickAt ignores taps until setImageCellData runs again.
void DynamicImageCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    for (std::int64_t slot = 0; slot < 4; ++slot)
        if (const auto image = slotImage(slot)) image->setImage(platform::Image());
    curCellData.reset();
}

// --- SpaceHeaderVIew

SpaceHeaderVIew::SpaceHeaderVIew() {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Touches still reach the subviews while the header itself recognises the tap.
    tap->setCancelsTouchesInView(false);
    // A shared or weak pointer to the view can't be had inside its constructor, so the action
    // captures plain this and must not run after the view is gone.
    tap->addAction([this](platform::ui::GestureRecognizer&) { handleTapGesture(); });
    addGestureRecognizer(tap);
}

// Holds one registration; a second call replaces the first.
void SpaceHeaderVIew::addTarget(const std::shared_ptr<platform::Object>& newTarget, Action action,
                                std::shared_ptr<platform::Object> object) {
    target = newTarget;
    selector = std::move(action);
    obj = std::move(object);
}

void SpaceHeaderVIew::handleTapGesture() {
    // The target is held weakly and serves only as a sign of life: once it is gone, or if it was
    // null, taps do nothing. The action receives obj, not the target.
    if (!target.lock() || !selector) return;
    selector(obj);
}
