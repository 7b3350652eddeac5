/*
 * Builds and runs the views that put ticks around a list's own rows and headers. The nib builders
 * create the containers in code and wire each button to a click method through a weak pointer. A
 * container then takes in a display view, placed beneath its buttons, and passes cell state and
 * layout on to it. A tap flips the stored state, redraws the image and reports the new value
 * through a callback, whereas the setters used for refreshing stay silent. Containers are reused,
 * so prepareForReuse has to clear the callback, the ticks and the display view's own state.
 */
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(MutilSelectBaseContainerCell, "MutilSelectBaseContainerCell", "UITableViewCell");
CV_REGISTER_CLASS(MutilSelectBaseIconContainerCell, "MutilSelectBaseIconContainerCell", "MutilSelectBaseContainerCell");
CV_REGISTER_CLASS(LargeMutilSelectBaseIconContainerCell, "LargeMutilSelectBaseIconContainerCell",
                  "MutilSelectBaseIconContainerCell");
CV_REGISTER_CLASS(MutilSelectIconHeaderView, "MutilSelectIconHeaderView", "UIView");

using platform::Image;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::View;
using platform::ui::Nib;

namespace {

Image tickImage(bool selected) { return Image::named(selected ? kMutilSelectedImage : kMutilUnselectImage); }

std::shared_ptr<Button> tickButton(const Rect& frame) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setImage(tickImage(false));
    return button;
}

// A row 60 high with the tick button at its right edge.
CV_REGISTER_NIB("MutilSelectBaseContainerCell", [](const auto&) {
    auto cell = std::make_shared<MutilSelectBaseContainerCell>("MutilSelectBaseContainerCell");
    cell->setFrame({0, 0, 320, 60});
    // Ends flush with the row's right edge (276 + 44 = 320) and is centred in its height (8 + 44 +
    // 8 = 60).
    const auto button = tickButton({276, 8, 44, 44});
    cell->contentView()->addSubview(button);
    cell->selectButton = button;
    // The cell owns the button and the button owns this action, so a strong pointer to the cell
    // would keep it alive forever.
    const std::weak_ptr<MutilSelectBaseContainerCell> weak = cell;
    button->addAction("clickSelect:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickSelect();
    });
    // Called by hand because the cell is built in code, and only after selectButton is set, since
    // awakeFromNib adjusts the button through it.
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

// Four icon slots in a row of the given width and icon size, each with its mark in the lower
// right corner and a button over it.
template <class Cell>
Nib::Objects iconContainer(const char* name, double width, double icon, double gap) {
    auto cell = std::make_shared<Cell>(name);
    cell->setFrame({0, 0, width, icon + gap});
    // The content view follows the cell only at its next layout: sized now, so that the slots'
    // flexible heights start from the row they are laid out in.
    cell->contentView()->setFrame(cell->bounds());
    const std::weak_ptr<MutilSelectBaseIconContainerCell> weak = cell;
    for (int p = 0; p < MutilSelectBaseIconContainerCell::kSlots; ++p) {
        // Half the gap lies above the icon and half below. With width 320, icon 75 and gap 4 the
        // slots start at x = 4, 83, 162 and 241, the last ends at 316, and the row is 79 high.
        auto slot = std::make_shared<View>(Rect(gap + p * (icon + gap), gap / 2, icon, icon));
        // Hidden until setSelectableIconCount reveals it, so a row with fewer icons than slots
        // shows no stray marks.
        slot->setHidden(true);
        // Leaves a margin of 2 at the right and bottom: for an icon of 75 the mark runs from 51 to
        // 73.
        auto mark = std::make_shared<ImageView>(Rect(icon - 24, icon - 24, 22, 22));
        mark->setImage(tickImage(false));
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, icon, icon));
        button->setAccessibilityLabel("勾选");
        button->addAction("clickSelect:", ControlEvents::TouchUpInside, [weak, p](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickSelectAt(p);
        });
        slot->addSubview(mark);
        // Added after the mark so that it lies on top and takes taps over the whole icon.
        slot->addSubview(button);
        cell->contentView()->addSubview(slot);
        // The arrays are indexed by the same p the button reports, so a slot, its mark and its
        // taps stay matched.
        cell->selectContainers[static_cast<std::size_t>(p)] = slot;
        cell->selectImages[static_cast<std::size_t>(p)] = mark;
    }
    cell->awakeFromNib();
    return Nib::Objects{cell};
}

CV_REGISTER_NIB("MutilSelectBaseIconContainerCell", [](const auto&) {
    return iconContainer<MutilSelectBaseIconContainerCell>("MutilSelectBaseIconContainerCell", 320, 75, 4);
});
CV_REGISTER_NIB("LargeMutilSelectBaseIconContainerCell", [](const auto&) {
    return iconContainer<LargeMutilSelectBaseIconContainerCell>("LargeMutilSelectBaseIconContainerCell", 375, 88, 5);
});
CV_REGISTER_NIB("MutilSelectPhotoBaseIconContainerCell", [](const auto&) {
    return iconContainer<MutilSelectBaseIconContainerCell>("MutilSelectPhotoBaseIconContainerCell", 375, 90, 3);
});
// These numbers fill the width exactly: 4 * (77 + 3) = 320, with the last icon ending at the right
// edge.
CV_REGISTER_NIB("MutilSelectAlbumBaseIconContainerCell", [](const auto&) {
    return iconContainer<MutilSelectBaseIconContainerCell>("MutilSelectAlbumBaseIconContainerCell", 320, 77, 3);
});

// A section header with the select-all button at its left edge: wide enough for its tick, which
// reaches a little over the section's own header (whose text starts further in).
Nib::Objects iconHeader(double height) {
    constexpr double kButtonWidth = 28;
    auto header = std::make_shared<MutilSelectIconHeaderView>(Rect(0, 0, 320, height));
    auto button = tickButton({0, 0, kButtonWidth, height});
    button->setAccessibilityLabel("勾选整组");
    button->setAutoresizingMask(View::FlexibleHeight);
    header->addSubview(button);
    header->selectButton = button;
    const std::weak_ptr<MutilSelectIconHeaderView> weak = header;
    button->addAction("clickSelect:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickSelect();
    });
    return Nib::Objects{header};
}

CV_REGISTER_NIB("MutilSelectIconHeaderView", [](const auto&) { return iconHeader(30); });
CV_REGISTER_NIB("MutilSelectPhotoIconHeaderView", [](const auto&) { return iconHeader(40); });

}  // namespace

// --- MutilSelectBaseContainerCell ---

MutilSelectBaseContainerCell::MutilSelectBaseContainerCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), ownReuseIdentifier_(std::move(reuseIdentifier)) {}

// The flexible left margin keeps the button at the right edge: when the content view widens from
// 320 to 375, the button moves from x = 276 to 331.
void MutilSelectBaseContainerCell::awakeFromNib() {
    if (const auto button = selectButton.lock()) button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
}

void MutilSelectBaseContainerCell::addDisplayItemView(const std::shared_ptr<platform::ui::TableViewCell>& cell) {
    // Detaches the earlier row first, so the container never holds two display views.
    if (displayItemView_) displayItemView_->removeFromSuperview();
    displayItemView_ = cell;
    // Gives the container the identifier that getItemId of the list worker asks for, so it is
    // found again for the same kind of inner row. Without a row it falls back to the identifier it
    // was built with.
    setReuseIdentifier(cell ? std::string(kMutilSelPrefix) + cell->reuseIdentifier() : ownReuseIdentifier_);
    if (!cell) return;
    cell->setFrame(contentView()->bounds());
    cell->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the row beneath the tick button, which would otherwise be covered and miss its
    // taps.
    contentView()->insertSubviewAtIndex(cell, 0);
}

// Skips the image work when nothing changes; resetSelect itself always redraws.
void MutilSelectBaseContainerCell::setSelectState(bool selected) {
    if (selected != isSelected_) resetSelect(selected);
}

void MutilSelectBaseContainerCell::resetSelect(bool selected) {
    isSelected_ = selected;
    if (const auto button = selectButton.lock()) {
        button->setImage(tickImage(selected), ControlState::Normal);
        // The highlighted image is set too, so the tick does not show the old state while the
        // button is pressed.
        button->setImage(tickImage(selected), ControlState::Highlighted);
    }
}

void MutilSelectBaseContainerCell::clickSelect() {
    // The state flips before the callback runs, so the callback receives the new value and can
    // read it from the cell as well.
    resetSelect(!isSelected_);
    if (onMutilSelect_) onMutilSelect_(isSelected_);
}

void MutilSelectBaseContainerCell::setEditing(bool editing, bool animated) {
    TableViewCell::setEditing(editing, animated);
    if (displayItemView_) displayItemView_->setEditing(editing, animated);
}

// The table only addresses the container, so selection, like editing and highlighting, is passed
// on for the inner row to draw its own look.
void MutilSelectBaseContainerCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    if (displayItemView_) displayItemView_->setSelected(selected, animated);
}

void MutilSelectBaseContainerCell::setHighlighted(bool highlighted, bool animated) {
    TableViewCell::setHighlighted(highlighted, animated);
    if (displayItemView_) displayItemView_->setHighlighted(highlighted, animated);
}

void MutilSelectBaseContainerCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (displayItemView_) displayItemView_->layoutSubviews();
}

void MutilSelectBaseContainerCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // Dropped because it still carries the index path of the previous row; the next updateItem
    // installs a new one.
    onMutilSelect_ = nullptr;
    resetSelect(false);
    if (displayItemView_) displayItemView_->prepareForReuse();
}

// --- MutilSelectBaseIconContainerCell ---

void MutilSelectBaseIconContainerCell::awakeFromNib() {
    // Icon containers built here have no selectButton, so the base step finds nothing to adjust.
    MutilSelectBaseContainerCell::awakeFromNib();
    for (std::size_t p = 0; p < kSlots; ++p) {
        // Adds the flexible height to whatever mask the slot has. When the row grows, the slot
        // grows with it, and the mark's flexible top margin keeps it in the lower right corner.
        if (const auto slot = selectContainers[p].lock())
            slot->setAutoresizingMask(slot->autoresizingMask() | View::FlexibleHeight);
        if (const auto mark = selectImages[p].lock())
            mark->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    }
}

// Only reveals slots and never hides one: a count of 3 shows slots 0 to 2 and leaves the last as
// it was. Counts above kSlots are cut off, and zero or less does nothing.
void MutilSelectBaseIconContainerCell::setSelectableIconCount(std::int64_t count) {
    for (std::int64_t p = 0; p < std::min<std::int64_t>(count, kSlots); ++p)
        if (const auto slot = selectContainers[static_cast<std::size_t>(p)].lock()) slot->setHidden(false);
}

void MutilSelectBaseIconContainerCell::resetSelect(bool selected, std::int64_t position) {
    if (position < 0 || position >= kSlots) return;
    // Comes before the early return, because a mark hidden by setSelectable(false) must reappear
    // even when its tick state is unchanged.
    setSelectable(true, position);
    const auto p = static_cast<std::size_t>(position);
    if (slotSelected_[p] == selected) return;
    slotSelected_[p] = selected;
    if (const auto mark = selectImages[p].lock()) mark->setImage(tickImage(selected));
}

void MutilSelectBaseIconContainerCell::setSelectable(bool selectable, std::int64_t position) {
    if (position < 0 || position >= kSlots) return;
    if (const auto mark = selectImages[static_cast<std::size_t>(position)].lock()) mark->setHidden(!selectable);
}

// Out-of-range positions are ignored without a callback. Otherwise the flipped state is stored and
// drawn first and then reported.
void MutilSelectBaseIconContainerCell::clickSelectAt(std::int64_t position) {
    if (position < 0 || position >= kSlots) return;
    const bool selected = !slotSelected_[static_cast<std::size_t>(position)];
    resetSelect(selected, position);
    if (onMutilIconSelect_) onMutilIconSelect_(selected, position);
}

// The range test runs before the array is read, so a position outside the slots counts as not
// selected.
bool MutilSelectBaseIconContainerCell::isSelectedAt(std::int64_t position) const {
    return position >= 0 && position < kSlots && slotSelected_[static_cast<std::size_t>(position)];
}

void MutilSelectBaseIconContainerCell::prepareForReuse() {
    onMutilIconSelect_ = nullptr;
    // Clears each tick and, through resetSelect, also shows marks that an earlier row had hidden.
    // The slots themselves are hidden next, so nothing appears until the next row sets its icon
    // count.
    for (std::int64_t p = 0; p < kSlots; ++p) resetSelect(false, p);
    for (const auto& weak : selectContainers)
        if (const auto slot = weak.lock()) slot->setHidden(true);
    MutilSelectBaseContainerCell::prepareForReuse();
}

// --- MutilSelectIconHeaderView ---

MutilSelectIconHeaderView::MutilSelectIconHeaderView(const Rect& frame) : View(frame) {}

void MutilSelectIconHeaderView::addDisplayHeaderView(const std::shared_ptr<View>& view) {
    if (displayHeaderView_) displayHeaderView_->removeFromSuperview();
    displayHeaderView_ = view;
    if (!view) return;
    const Rect b = bounds();
    // Shifts the section's header right by kDisplayInset and narrows it by the same amount, so its
    // right edge stays where the container ends.
    view->setFrame({b.x() + kDisplayInset, b.y(), b.width() - kDisplayInset, b.height()});
    view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Beneath the select-all button, whose width may overlap the header's left edge.
    insertSubviewAtIndex(view, 0);
}

void MutilSelectIconHeaderView::setSelecteState(bool selected) {
    if (selected == curSelectState_) return;
    curSelectState_ = selected;
    if (const auto button = selectButton.lock()) button->setImage(tickImage(selected), ControlState::Normal);
}

void MutilSelectIconHeaderView::clickSelect() {
    // setSelecteState has already changed curSelectState_ when the next line reads it, so the
    // callback gets the new state.
    setSelecteState(!curSelectState_);
    if (curHeaderSelectBlock_) curHeaderSelectBlock_(curSelectState_);
}

void MutilSelectIconHeaderView::layoutSubviews() {
    View::layoutSubviews();
    if (displayHeaderView_) displayHeaderView_->layoutSubviews();
}
