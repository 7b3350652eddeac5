/*
 * Lays a selection mark over each thumbnail of an album's photo strips and decides which photos
 * can be picked. The nib builder assembles one container row, and the wrapper worker then copies
 * the strip's more-button state into it. A tap flips the slot's flag, redraws its mark and reports
 * the new state, unless the last slot currently stands for the more button. The selectables work
 * on the strip's data rather than on the row: its image list tells how many positions exist.
 */
#include "photos/albums/AlbumDetailMultiSelect.h"

#include <algorithm>

#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/AlbumDetailListWorker.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(AlbumDetailMutilSelectBaseContainerCell, "AlbumDetailMutilSelectBaseContainerCell",
                  "MutilSelectBaseContainerCell");

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ImageView;
using platform::ui::View;

namespace {

// Four thumbnails and five gaps fill the strip exactly: 4 × 77.5 + 5 × 2 = 320. A change to either
// number has to keep that sum, or the marks drift off the photos.
constexpr double kAlbumSelectThumb = 77.5;
constexpr double kAlbumSelectGap = 2;

platform::Image albumSelectMark(bool selected) {
    return platform::Image::named(selected ? kMutilSelectedImage : kMutilUnselectImage);
}

// One container per thumbnail of the 320 × 80 strip, each with its mark in the lower right corner
// and a select button over the whole thumbnail.
platform::ui::Nib::Objects buildAlbumDetailSelectContainer(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AlbumDetailMutilSelectBaseContainerCell>("AlbumDetailMutilSelectBaseContainerCell");
    cell->setFrame(Rect(0, 0, 320, 80));
    // The content view takes the row's size now, so that the containers are placed in a 320 × 80 row.
    cell->layoutIfNeeded();
    // The buttons belong to the cell and keep their actions, so a strong pointer in those actions
    // would form a cycle and the row would never be freed.
    const std::weak_ptr<AlbumDetailMutilSelectBaseContainerCell> weak = cell;
    for (int p = 0; p < AlbumDetailMutilSelectBaseContainerCell::kSlots; ++p) {
        // The left edges come out at 2, 81.5, 161 and 240.5, so the last slot ends at 318; the top
        // edge is at (80 - 77.5) / 2 = 1.25.
        auto slot = std::make_shared<View>(Rect(kAlbumSelectGap + p * (kAlbumSelectThumb + kAlbumSelectGap),
                                                (80 - kAlbumSelectThumb) / 2, kAlbumSelectThumb, kAlbumSelectThumb));
        slot->setHidden(true);
        slot->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin);
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kAlbumSelectThumb, kAlbumSelectThumb));
        button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        button->setBackgroundColor(platform::Color::clear());
        // The alpha matters only once resetSelect() paints the background white: a selected photo
        // then shows through a thin white veil, while the clear background stays invisible.
        button->setAlpha(0.35);
        button->addAction("clickSelect:", ControlEvents::TouchUpInside, [weak, p](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickSelectAt(p);
        });
        // The mark starts at 77.5 - 24 = 53.5 and ends at 75.5, which leaves 2 points to the right
        // and lower edges.
        auto mark = std::make_shared<ImageView>(Rect(kAlbumSelectThumb - 24, kAlbumSelectThumb - 24, 22, 22));
        mark->setImage(albumSelectMark(false));
        // The mark lies above the select button, so it must let touches through, or taps on that
        // corner would not reach the button.
        mark->setUserInteractionEnabled(false);
        slot->addSubview(button);
        slot->addSubview(mark);
        cell->contentView()->addSubview(slot);
        cell->selectContainers[static_cast<std::size_t>(p)] = slot;
        cell->selectImages[static_cast<std::size_t>(p)] = mark;
        cell->selectBtns[static_cast<std::size_t>(p)] = button;
        // Added after the select button and the mark, the more button covers both while it is
        // visible. It stays hidden until addMoreActionWithCell() shows it.
        if (p == AlbumDetailMutilSelectBaseContainerCell::kSlots - 1) {
            auto more = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kAlbumSelectThumb, kAlbumSelectThumb));
            more->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
            more->setHidden(true);
            more->addAction("clickMoreBtn:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
                if (const auto self = weak.lock()) self->clickMoreBtn();
            });
            slot->addSubview(more);
            cell->moreBtn = more;
        }
    }
    // Has to come after the loop: awakeFromNib() goes through the outlets filled above and would
    // find them empty earlier.
    cell->awakeFromNib();
    return {cell};
}

// containerNibName() in the header returns this same text, so the two have to change together.
CV_REGISTER_NIB("AlbumDetailMutilSelectBaseContainerCell", buildAlbumDetailSelectContainer);

}  // namespace

// --- AlbumDetailMutilSelectBaseContainerCell

void AlbumDetailMutilSelectBaseContainerCell::awakeFromNib() {
    MutilSelectBaseContainerCell::awakeFromNib();
    for (std::size_t p = 0; p < kSlots; ++p) {
        // The height flag is added to the horizontal flags the builder set, whereas the mark's
        // mask is replaced: flexible left and top margins hold it in the lower right corner when
        // the slot changes size.
        if (const auto slot = selectContainers[p].lock())
            slot->setAutoresizingMask(slot->autoresizingMask() | View::FlexibleHeight);
        if (const auto mark = selectImages[p].lock())
            mark->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    }
}

std::shared_ptr<View> AlbumDetailMutilSelectBaseContainerCell::selectContainerAt(std::int64_t position) const {
    return position >= 0 && position < kSlots ? selectContainers[static_cast<std::size_t>(position)].lock() : nullptr;
}

// Stores the flag and redraws veil and mark without calling onMutilIconSelect, so a state can be
// set from outside without being reported as a tap.
void AlbumDetailMutilSelectBaseContainerCell::resetSelect(bool selected, std::int64_t position) {
    if (position < 0 || position >= kSlots) return;
    const auto p = static_cast<std::size_t>(position);
    selected_[p] = selected;
    if (const auto button = selectBtns[p].lock())
        button->setBackgroundColor(selected ? platform::Color::white() : platform::Color::clear());
    if (const auto mark = selectImages[p].lock()) mark->setImage(albumSelectMark(selected));
}

void AlbumDetailMutilSelectBaseContainerCell::clickSelectAt(std::int64_t position) {
    if (position < 0 || position >= kSlots) return;
    // While the more button shows, a tap on the fourth select button runs the more action and
    // leaves the selection flag as it was.
    if (position == kSlots - 1 && isShowMore) {
        clickMoreBtn();
        return;
    }
    const bool selected = !selected_[static_cast<std::size_t>(position)];
    // The row is updated before the report, so a listener that asks isSelectedAt() already gets
    // the new value.
    resetSelect(selected, position);
    if (onMutilIconSelect) onMutilIconSelect(selected, position);
}

void AlbumDetailMutilSelectBaseContainerCell::clickMoreBtn() {
    if (isShowMore && selectMoreActionBlock) selectMoreActionBlock(moreData);
}

bool AlbumDetailMutilSelectBaseContainerCell::isSelectedAt(std::int64_t position) const {
    return position >= 0 && position < kSlots && selected_[static_cast<std::size_t>(position)];
}

// Copies all of the strip's more state, including a false flag or an empty action, so a reused row
// does not keep the more button of the strip it showed before.
void AlbumDetailMultiSelectBaseIconListWorker::addMoreActionWithCell(const CellPtr& cell, const IndexPath& indexPath) {
    const auto container = std::dynamic_pointer_cast<AlbumDetailMutilSelectBaseContainerCell>(cell);
    const auto worker = std::dynamic_pointer_cast<AlbumDetailListWorker>(listWorker());
    if (!container || !worker) return;
    const auto data = std::dynamic_pointer_cast<AlbumDetailListItemWorkerData>(worker->getdataForIndexPath(indexPath));
    if (!data) return;
    container->isShowMore = data->isShowMore;
    container->moreData = data->moreData;
    container->selectMoreActionBlock = data->albumDetailMoreActionBlock;
    if (const auto more = container->moreBtn.lock()) more->setHidden(!data->isShowMore);
}

// --- Selectables

void AlbumDetailListSelectabel::updateSelectUI() {
    DateImageListSelectabel::updateSelectUI();
    if (selectCallback) selectCallback(static_cast<std::int64_t>(getSelectedIndexs().size()));
}

namespace {

// Null for a row that is not a photo strip; the selectable below then reports no icons and refuses
// the selection.
const AlbumDetailListItemData* albumSelectStrip(const ItemBaseData& itemData) {
    return dynamic_cast<const AlbumDetailListItemData*>(&itemData);
}

std::int64_t albumSelectStripCount(const AlbumDetailListItemData& strip) {
    return strip.albumWorkerData ? static_cast<std::int64_t>(strip.albumWorkerData->images.size()) : 0;
}

}  // namespace

std::int64_t AlbumDetailListSingleSelectabel::iconCountForItemData(const ItemBaseData& itemData) {
    const auto* strip = albumSelectStrip(itemData);
    return strip ? albumSelectStripCount(*strip) : 0;
}

// Positions run up to the number of photos in the strip, not up to four: with three photos 0, 1
// and 2 are accepted and 3 is refused. Outside the select state nothing is selectable.
bool AlbumDetailListSingleSelectabel::isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) {
    if (!isSelectedState() || iconPos < 0) return false;
    const auto* strip = albumSelectStrip(itemData);
    return strip && iconPos < albumSelectStripCount(*strip);
}

bool AlbumDetailListSingleSelectabel::isSelectableForItemData(const ItemBaseData& itemData) {
    return isSelectedState() && albumSelectStrip(itemData) != nullptr;
}
