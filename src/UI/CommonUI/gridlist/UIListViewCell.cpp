/*
 * Implements overlap tests on blocks of grid cells and the base cell the grid shows. The
 * constructors that take a style and the nib loader both go through selfInitWithStyle, which
 * stores the style before initialize reads it to decide whether to build subviews. Selection and
 * editing are plain flags on the cell, and the two-argument setSelected also paints the
 * background.
 */
#include "UI/CommonUI/gridlist/UIListViewCell.h"

#include <algorithm>

#include "platform/ui/nib.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

void CellRange::setRange(const CellRange* other) {
    if (other) *this = *other;
}

std::optional<CellRange> CellRange::interSectionRangeWithRange(const CellRange* other) const {
    if (!other) return std::nullopt;
    // Bounds are inclusive, so sharing one column or row is enough to overlap: columns 0 to 3 and
    // 3 to 5 meet in column 3, while 0 to 2 and 3 to 5 give null.
    if (right < other->left || other->right < left || bottom < other->top || other->bottom < top) return std::nullopt;
    return CellRange{std::max(left, other->left), std::max(top, other->top), std::min(right, other->right),
                     std::min(bottom, other->bottom)};
}

bool CellRange::containIndexPath(const std::optional<ListIndexPath>& indexPath) const {
    if (!indexPath) return false;
    // A negative row becomes a huge unsigned value here, so it falls outside any ordinary range.
    auto row = static_cast<std::uint64_t>(indexPath->row);
    auto column = listIndexPathColumn(*indexPath);
    return top <= row && row <= bottom && left <= column && column <= right;
}

UIListViewCell::UIListViewCell(std::int32_t style, const std::string& reuseIdentifier)
    : UIListViewCell(Rect(0, 0, 100, 150), style, reuseIdentifier) {}

UIListViewCell::UIListViewCell(const Rect& frame, std::int32_t style, const std::string& reuseIdentifier)
    : View(frame) {
    selfInitWithStyle(style, reuseIdentifier);
}

UIListViewCell::UIListViewCell() = default;

void UIListViewCell::selfInitWithStyle(std::int32_t style, const std::string& reuseIdentifier) {
    cellStyle_ = style;
    reuseIdentifier_ = reuseIdentifier.empty() ? kDefaultReuseIdentifier : reuseIdentifier;
    setAutoresizingMask(AutoresizingNone);
    initialize();
}

void UIListViewCell::initialize() {
    selectionStyle_ = SelectionStyleNone;
    // Any style but 0 keeps its current frame and gets no image view or label, so those accessors
    // return null.
    if (cellStyle_ != 0) return;
    constexpr unsigned kFlexibleAll =
        FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin | FlexibleTopMargin | FlexibleHeight;
    setFrame(Rect(0, 0, 100, 120));
    imageView_ = std::make_shared<platform::ui::ImageView>(bounds());
    imageView_->setAutoresizingMask(kFlexibleAll);
    imageView_->setBackgroundColor(Color::clear());
    addSubview(imageView_);
    textLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 121, 100, 29));
    textLabel_->setAutoresizingMask(kFlexibleAll);
    textLabel_->setTextAlignment(platform::TextAlignment::Center);
    textLabel_->setBackgroundColor(Color::clear());
    addSubview(textLabel_);
}

std::shared_ptr<UIListViewCell> UIListViewCell::listViewCellWithNibName(const std::string& nibName,
                                                                        const std::string& reuseIdentifier) {
    if (nibName.empty()) return nullptr;
    auto objects = platform::ui::Nib::load(nibName);
    if (objects.empty()) return nullptr;
    auto cell = std::dynamic_pointer_cast<UIListViewCell>(objects.front());
    // The cast gives null when the first object is of another class. Style 1 leaves the loaded
    // frame and subviews as they are.
    if (cell) cell->selfInitWithStyle(1, reuseIdentifier);
    return cell;
}

void UIListViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    // Deselecting clears the background under every style, but selecting with SelectionStyleNone,
    // the value initialize sets, leaves it unchanged.
    if (!selected) {
        setBackgroundColor(Color::clear());
    } else if (selectionStyle_ == SelectionStyleGray) {
        setBackgroundColor(Color{0.5, 0.5, 0.5, 1});
    } else if (selectionStyle_ == SelectionStyleBlue) {
        setBackgroundColor(Color{0, 0, 1, 1});
    }
}

void UIListViewCell::setEditing(bool editing, bool /*animated*/) { editing_ = editing; }
