// Multi-select on an album's photo grid: the container row that lays one selection mark over each
// thumbnail (the fourth standing for the more button while that shows), the wrapper list worker
// that fills it, and the two selectables: many photos (reporting the count) or exactly one.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "photos/timeline/DateImageListRows.h"

namespace platform::ui {
class Button;
class ImageView;
class View;
}  // namespace platform::ui

class AlbumDetailMutilSelectBaseContainerCell : public MutilSelectBaseContainerCell {
public:
    static constexpr int kSlots = 4;
    using IconSelectBlock = std::function<void(bool selected, std::int64_t position)>;

    using MutilSelectBaseContainerCell::MutilSelectBaseContainerCell;

    void awakeFromNib() override;
    void updateMutilIconSelectBlock(IconSelectBlock block) { onMutilIconSelect = std::move(block); }
    // Shows the containers of the first n positions (at most four); nothing for n <= 0.
    void setSelectableIconCount(std::int64_t count);
    void setSelect(bool selected, std::int64_t position) { resetSelect(selected, position); }
    // Positions outside 0..3 are ignored.
    void resetSelect(bool selected, std::int64_t position);
    // The select buttons' actions; the fourth stands for the more button while that shows.
    void clickSelectAt(std::int64_t position);
    void clickMoreBtn();
    bool isSelectedAt(std::int64_t position) const;
    void prepareForReuse() override;

    // Outlets.
    std::array<std::weak_ptr<platform::ui::View>, kSlots> selectContainers;
    std::array<std::weak_ptr<platform::ui::ImageView>, kSlots> selectImages;
    std::array<std::weak_ptr<platform::ui::Button>, kSlots> selectBtns;
    std::weak_ptr<platform::ui::Button> moreBtn;

    IconSelectBlock onMutilIconSelect;
    std::function<void(const ObjectPtr&)> selectMoreActionBlock;
    bool isShowMore = false;
    ObjectPtr moreData;

private:
    std::array<bool, kSlots> selected_{};
};

class AlbumDetailMultiSelectBaseIconListWorker : public MultiSelectBaseIconListWorker {
public:
    using MultiSelectBaseIconListWorker::MultiSelectBaseIconListWorker;

    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;
    // Passes the row's more button on to the container.
    void addMoreActionWithCell(const CellPtr& cell, const IndexPath& indexPath);
};

class AlbumDetailListSelectabel : public DateImageListSelectabel {
public:
    // The base's update, then the number of selected photos.
    void updateSelectUI() override;
    std::function<void(std::int64_t)> selectCallback;
};

// At most one photo of an album strip; headers carry no select-all mark.
class AlbumDetailListSingleSelectabel : public BaseIconListSingleSelectabel {
public:
    std::int64_t iconCountForItemData(const ItemBaseData& itemData) override;
    bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) override;
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};
