// Selection mode on the album screens whose rows show covers or thumbnails side by side: the
// container row that lays one selection mark over each of them, and the wrapper list worker that
// makes and fills it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"

namespace platform::ui {
class View;
}  // namespace platform::ui

class MarkOverCoverContainerCell : public MutilSelectBaseContainerCell {
public:
    using IconSelectBlock = std::function<void(bool selected, std::int64_t position)>;

    using MutilSelectBaseContainerCell::MutilSelectBaseContainerCell;

    void updateMutilIconSelectBlock(IconSelectBlock block) { onMutilIconSelect = std::move(block); }
    // Shows the containers of the first `count` positions; nothing for a count of 0 or less.
    void setSelectableIconCount(std::int64_t count);
    void setSelect(bool selected, std::int64_t position) { resetSelect(selected, position); }
    // Positions outside the row's are ignored.
    virtual void resetSelect(bool selected, std::int64_t position) = 0;
    // The block goes, every mark is cleared and every container hidden.
    void prepareForReuse() override;

    // How many marks the row has.
    virtual std::int64_t slotCount() const = 0;

    IconSelectBlock onMutilIconSelect;

protected:
    virtual std::shared_ptr<platform::ui::View> selectContainerAt(std::int64_t position) const = 0;
};

class MarkOverCoverIconListWorker : public MultiSelectBaseIconListWorker {
public:
    using MultiSelectBaseIconListWorker::MultiSelectBaseIconListWorker;

    // The container of the worker's interface description.
    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    // A selectable row gets its container with the marks of its positions; others pass through.
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;

protected:
    virtual const char* containerNibName() const = 0;
    // Runs once the containers are shown, before the marks are set.
    virtual void prepareContainer(const std::shared_ptr<MarkOverCoverContainerCell>&, const IndexPath&) {}
};
