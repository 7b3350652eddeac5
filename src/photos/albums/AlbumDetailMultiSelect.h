// Multi-select on an album's photo grid: the container row that lays one selection mark over each
// thumbnail (the fourth standing for the more button while that shows), the wrapper list worker
// that fills it, and the two selectables: many photos (reporting the count) or exactly one.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "photos/albums/MarkOverCoverSelect.h"
#include "photos/timeline/DateImageListRows.h"

namespace platform::ui {
class Button;
class ImageView;
class View;
}  // namespace platform::ui

class AlbumDetailMutilSelectBaseContainerCell : public MarkOverCoverContainerCell {
public:
    static constexpr int kSlots = 4;

    using MarkOverCoverContainerCell::MarkOverCoverContainerCell;

    void awakeFromNib() override;
    // Positions outside 0..3 are ignored.
    void resetSelect(bool selected, std::int64_t position) override;
    std::int64_t slotCount() const override { return kSlots; }
    // The select buttons' actions; the fourth stands for the more button while that shows.
    void clickSelectAt(std::int64_t position);
    void clickMoreBtn();
    bool isSelectedAt(std::int64_t position) const;

    // Outlets.
    std::array<std::weak_ptr<platform::ui::View>, kSlots> selectContainers;
    std::array<std::weak_ptr<platform::ui::ImageView>, kSlots> selectImages;
    std::array<std::weak_ptr<platform::ui::Button>, kSlots> selectBtns;
    std::weak_ptr<platform::ui::Button> moreBtn;

    std::function<void(const ObjectPtr&)> selectMoreActionBlock;
    bool isShowMore = false;
    ObjectPtr moreData;

protected:
    std::shared_ptr<platform::ui::View> selectContainerAt(std::int64_t position) const override;

private:
    std::array<bool, kSlots> selected_{};
};

class AlbumDetailMultiSelectBaseIconListWorker : public MarkOverCoverIconListWorker {
public:
    using MarkOverCoverIconListWorker::MarkOverCoverIconListWorker;

    // Passes the row's more button on to the container.
    void addMoreActionWithCell(const CellPtr& cell, const IndexPath& indexPath);

protected:
    const char* containerNibName() const override { return "AlbumDetailMutilSelectBaseContainerCell"; }
    void prepareContainer(const std::shared_ptr<MarkOverCoverContainerCell>& container,
                          const IndexPath& indexPath) override {
        addMoreActionWithCell(container, indexPath);
    }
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
