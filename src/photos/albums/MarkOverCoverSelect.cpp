/*
 * Lays selection marks over the pictures of a row and keeps them in step with the selection. The
 * worker loads a container, asks the selectable whether the row takes part, then shows, sets and
 * wires its marks. The row's own content is filled by the wrapped list worker.
 */
#include "photos/albums/MarkOverCoverSelect.h"

#include <algorithm>

#include "platform/ui/nib.h"
#include "platform/ui/view.h"

// --- MarkOverCoverContainerCell

void MarkOverCoverContainerCell::setSelectableIconCount(std::int64_t count) {
    // This shows containers but hides none, so it relies on prepareForReuse having hidden them.
    // With a count of 2 and 4 slots, positions 0 and 1 appear.
    for (std::int64_t p = 0; p < std::min(count, slotCount()); ++p)
        if (const auto container = selectContainerAt(p)) container->setHidden(false);
}

void MarkOverCoverContainerCell::prepareForReuse() {
    // Dropped first, so that nothing done while clearing can reach the previous row's block.
    onMutilIconSelect = nullptr;
    for (std::int64_t p = 0; p < slotCount(); ++p) resetSelect(false, p);
    for (std::int64_t p = 0; p < slotCount(); ++p)
        if (const auto container = selectContainerAt(p)) container->setHidden(true);
    MutilSelectBaseContainerCell::prepareForReuse();
}

// --- MarkOverCoverIconListWorker

std::shared_ptr<MutilSelectBaseContainerCell> MarkOverCoverIconListWorker::createSelectItemView(const IndexPath&) {
    const auto objects = platform::ui::Nib::load(containerNibName(), nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(objects.front());
}

void MarkOverCoverIconListWorker::updateItem(const IndexPath& indexPath, const CellPtr& cell) {
    const auto& selectable = iconSelectabel();
    const auto container = std::dynamic_pointer_cast<MarkOverCoverContainerCell>(cell);
    if (!selectable->isSelectableForCellIndexPath(indexPath) || !container) {
        updatePlainItem(indexPath, cell);
        return;
    }
    container->updateMutilIconSelectBlock(iconSelectBlock(indexPath));
    const std::int64_t count = selectable->iconCountForCellIndexPath(indexPath);
    container->setSelectableIconCount(count);
    prepareContainer(container, indexPath);
    for (std::int64_t p = 0; p < std::min(count, container->slotCount()); ++p)
        container->setSelect(selectable->isIconItemSelected(SelectIndex::icon(indexPath.section, indexPath.row, p)), p);
    // The wrapped worker gets the inner view, since it knows nothing of the container around it.
    listWorker()->updateItem(indexPath, container->currentDisplayItemView());
    processEnableMutilSelect(container->currentDisplayItemView(), true);
}
