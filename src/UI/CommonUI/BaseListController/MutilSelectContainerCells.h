// The containers that show a row in multi-select mode: the row's own cell fills the container, and
// the container adds a tick button (one per row), four tick slots (one per icon of a grid row), or,
// for a section header, a select-all button in front of the section's own header. A tick flips the
// picture at once and is reported through the callback the list worker installs. Built from their
// view descriptions. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

inline constexpr const char* kMutilSelectedImage = "mutil_selected";
inline constexpr const char* kMutilUnselectImage = "mutil_unselect";
inline constexpr const char* kMutilSelPrefix = "MutilSel_";

class MutilSelectBaseContainerCell : public platform::ui::TableViewCell {
public:
    using SelectBlock = std::function<void(bool selected)>;

    explicit MutilSelectBaseContainerCell(std::string reuseIdentifier = {});

    // Called by the view description once its parts are in place.
    virtual void awakeFromNib();
    // Replaces the shown cell; the container then reports "MutilSel_" + its identifier.
    void addDisplayItemView(const std::shared_ptr<platform::ui::TableViewCell>& cell);
    const std::shared_ptr<platform::ui::TableViewCell>& currentDisplayItemView() const { return displayItemView_; }
    void updateMutilSelectBlock(SelectBlock block) { onMutilSelect_ = std::move(block); }
    // Changes the picture only on a change of state.
    void setSelectState(bool selected);
    void resetSelect(bool selected);
    // The tick button's action.
    void clickSelect();
    bool isSelected() const { return isSelected_; }

    void setEditing(bool editing, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void layoutSubviews() override;
    void prepareForReuse() override;

    std::weak_ptr<platform::ui::Button> selectButton;   // outlet

private:
    std::shared_ptr<platform::ui::TableViewCell> displayItemView_;
    std::string ownReuseIdentifier_;
    bool isSelected_ = false;
    SelectBlock onMutilSelect_;
};

class MutilSelectBaseIconContainerCell : public MutilSelectBaseContainerCell {
public:
    static constexpr int kSlots = 4;
    using IconSelectBlock = std::function<void(bool selected, std::int64_t position)>;

    using MutilSelectBaseContainerCell::MutilSelectBaseContainerCell;

    void awakeFromNib() override;
    void updateMutilIconSelectBlock(IconSelectBlock block) { onMutilIconSelect_ = std::move(block); }
    // Shows the first `count` slots (at most four); never hides one.
    void setSelectableIconCount(std::int64_t count);
    void setSelect(bool selected, std::int64_t position) { resetSelect(selected, position); }
    // Shows the slot's mark, then sets its picture on a change of state; positions outside 0..3 are ignored.
    void resetSelect(bool selected, std::int64_t position);
    // Shows or hides the slot's mark.
    void setSelectable(bool selectable, std::int64_t position);
    // The action of the slot's button.
    void clickSelectAt(std::int64_t position);
    bool isSelectedAt(std::int64_t position) const;
    void prepareForReuse() override;

    // Outlets: the four slot areas (each holding its button) and their marks.
    std::array<std::weak_ptr<platform::ui::View>, kSlots> selectContainers;
    std::array<std::weak_ptr<platform::ui::ImageView>, kSlots> selectImages;

private:
    std::array<bool, kSlots> slotSelected_{};
    IconSelectBlock onMutilIconSelect_;
};

// The same container laid out for the larger phones.
class LargeMutilSelectBaseIconContainerCell : public MutilSelectBaseIconContainerCell {
public:
    using MutilSelectBaseIconContainerCell::MutilSelectBaseIconContainerCell;
};

class MutilSelectIconHeaderView : public platform::ui::View {
public:
    static constexpr double kDisplayInset = 17;
    using SelectBlock = std::function<void(bool selected)>;

    explicit MutilSelectIconHeaderView(const platform::Rect& frame);

    // The section's own header, 17 points in from the left edge.
    void addDisplayHeaderView(const std::shared_ptr<platform::ui::View>& view);
    const std::shared_ptr<platform::ui::View>& currentDisplayHeaderView() const { return displayHeaderView_; }
    void updateHeaderSelectBlock(SelectBlock block) { curHeaderSelectBlock_ = std::move(block); }
    void setSelecteState(bool selected);
    void clickSelect();
    bool curSelectState() const { return curSelectState_; }
    void layoutSubviews() override;

    std::weak_ptr<platform::ui::Button> selectButton;   // outlet

private:
    std::shared_ptr<platform::ui::View> displayHeaderView_;
    bool curSelectState_ = false;
    SelectBlock curHeaderSelectBlock_;
};
