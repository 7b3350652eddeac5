// Selection mode on the album grid: the container row that lays one selection mark over each of
// the two album covers of a row, and the wrapper list worker that makes it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"

namespace platform::ui {
class ImageView;
class View;
}  // namespace platform::ui

class AlbumCoverMutilSelectBaseIconContainerCell : public MutilSelectBaseContainerCell {
public:
    using IconSelectBlock = std::function<void(bool selected, std::int64_t position)>;

    using MutilSelectBaseContainerCell::MutilSelectBaseContainerCell;

    void awakeFromNib() override;
    void updateMutilIconSelectBlock(IconSelectBlock block) { onMutilIconSelect = std::move(block); }
    // Nothing for a count of 0 or less; else shows the left container, and the right one above 1.
    void setSelectableIconCount(std::int64_t count);
    void setSelect(bool selected, std::int64_t position) { resetSelect(selected, position); }
    // Positions other than 0 and 1 are ignored.
    void resetSelect(bool selected, std::int64_t position);
    // The marks' actions: invert the position and report it.
    void clickSelect1st() { clickSelect(0); }
    void clickSelect2nd() { clickSelect(1); }
    void prepareForReuse() override;

    // Outlets.
    std::weak_ptr<platform::ui::View> selectContainer1st;
    std::weak_ptr<platform::ui::View> selectContainer2nd;
    std::weak_ptr<platform::ui::ImageView> selectImage1st;
    std::weak_ptr<platform::ui::ImageView> selectImage2nd;

    IconSelectBlock onMutilIconSelect;
    bool isSelected1st = false;
    bool isSelected2nd = false;

private:
    void clickSelect(std::int64_t position);
};

class AlbumCoverMultiSelectBaseIconListWorker : public MultiSelectBaseIconListWorker {
public:
    using MultiSelectBaseIconListWorker::MultiSelectBaseIconListWorker;

    // The container of the "AlbumCoverMutilSelectBaseIconContainerCell" description.
    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;
};
