/*
 * Lays out and runs the selection overlay of one album row. The builder makes two hidden
 * containers the size of the covers, each with a full-size button below a small mark, stores them
 * in the weak outlets and then calls awakeFromNib, which works on those outlets. A tap goes from
 * the button to clickSelect, which flips the stored flag and swaps the mark's picture by way of
 * resetSelect, then reports the change. Calling resetSelect directly changes flag and picture
 * without a report.
 */
#include "photos/albums/AlbumCoverMultiSelect.h"

#include "photos/albums/AlbumCoverList.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(AlbumCoverMutilSelectBaseIconContainerCell, "AlbumCoverMutilSelectBaseIconContainerCell",
                  "MutilSelectBaseContainerCell");

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ImageView;
using platform::ui::View;

namespace {

constexpr double kAlbumCoverMarkSize = 22;
constexpr double kAlbumCoverMarkInset = 8;

platform::Image albumCoverMark(bool selected) {
    return platform::Image::named(selected ? kMutilSelectedImage : kMutilUnselectImage);
}

// A container over each cover of the two-album row (the covers' frames), each a button over the
// whole cover with its mark in the upper right corner.
platform::ui::Nib::Objects buildAlbumCoverSelectContainer(const std::shared_ptr<platform::Object>&) {
    const double height = AlbumCoverListImageCell::cellHeight();
    // The row height is half the width plus a gap of one point, so the square cover is one less.
    // On a screen 375 wide the height is (375 − 1) × 0.5 + 1 = 188 and a cover is 187; the second
    // container then starts at 188 and ends at 375.
    const double slot = height - 1;
    auto cell = std::make_shared<AlbumCoverMutilSelectBaseIconContainerCell>("AlbumCoverMutilSelectBaseIconContainerCell");
    cell->setFrame(Rect(0, 0, 320, height));
    cell->layoutIfNeeded();
    // The cell owns its views and, through them, the button actions, so a strong pointer captured
    // there would form a cycle and keep the cell alive.
    const std::weak_ptr<AlbumCoverMutilSelectBaseIconContainerCell> weak = cell;
    for (int p = 0; p < 2; ++p) {
        auto container = std::make_shared<View>(Rect(p == 0 ? 0 : slot + 1, 0, slot, slot));
        container->setHidden(true);
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, slot, slot));
        button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        button->setBackgroundColor(platform::Color::clear());
        button->setAccessibilityLabel(p == 0 ? "选择左侧相册" : "选择右侧相册");
        button->addAction(p == 0 ? "clickSelect1st:" : "clickSelect2nd:", ControlEvents::TouchUpInside,
                          [weak, p](auto&, auto*) {
                              const auto self = weak.lock();
                              if (!self) return;
                              if (p == 0)
                                  self->clickSelect1st();
                              else
                                  self->clickSelect2nd();
                          });
        // In a slot of 187 the mark sits at x = 187 − 22 − 8 = 157. It lies above the button, so
        // it must take no touches or it would swallow taps in that corner.
        auto mark = std::make_shared<ImageView>(
            Rect(slot - kAlbumCoverMarkSize - kAlbumCoverMarkInset, kAlbumCoverMarkInset, kAlbumCoverMarkSize, kAlbumCoverMarkSize));
        mark->setImage(albumCoverMark(false));
        mark->setUserInteractionEnabled(false);
        container->addSubview(button);
        container->addSubview(mark);
        cell->contentView()->addSubview(container);
        (p == 0 ? cell->selectContainer1st : cell->selectContainer2nd) = container;
        (p == 0 ? cell->selectImage1st : cell->selectImage2nd) = mark;
    }
    // Must come after the loop: awakeFromNib skips an outlet that is still empty, and that view
    // would miss its resizing mask.
    cell->awakeFromNib();
    return {cell};
}

CV_REGISTER_NIB("AlbumCoverMutilSelectBaseIconContainerCell", buildAlbumCoverSelectContainer);

}  // namespace

// --- AlbumCoverMutilSelectBaseIconContainerCell

void AlbumCoverMutilSelectBaseIconContainerCell::awakeFromNib() {
    MutilSelectBaseContainerCell::awakeFromNib();
    for (const auto& weak : {selectContainer1st, selectContainer2nd})
        if (const auto container = weak.lock())
            container->setAutoresizingMask(container->autoresizingMask() | View::FlexibleHeight);
    for (const auto& weak : {selectImage1st, selectImage2nd})
        if (const auto mark = weak.lock())
            mark->setAutoresizingMask(mark->autoresizingMask() | View::FlexibleLeftMargin | View::FlexibleTopMargin);
}

std::shared_ptr<View> AlbumCoverMutilSelectBaseIconContainerCell::selectContainerAt(std::int64_t position) const {
    return position == 0 ? selectContainer1st.lock() : position == 1 ? selectContainer2nd.lock() : nullptr;
}

void AlbumCoverMutilSelectBaseIconContainerCell::resetSelect(bool selected, std::int64_t position) {
    if (position != 0 && position != 1) return;
    (position == 0 ? isSelected1st : isSelected2nd) = selected;
    if (const auto mark = (position == 0 ? selectImage1st : selectImage2nd).lock()) mark->setImage(albumCoverMark(selected));
}

void AlbumCoverMutilSelectBaseIconContainerCell::clickSelect(std::int64_t position) {
    const bool selected = !(position == 0 ? isSelected1st : isSelected2nd);
    resetSelect(selected, position);
    // The report comes last, so a handler that reads the flags already sees the new state.
    if (onMutilIconSelect) onMutilIconSelect(selected, position);
}
