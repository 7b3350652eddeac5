/*
 * Decorates another list worker so that its rows and section headers gain ticks. A new-view call
 * asks the wrapped worker for its view and puts it inside a container; the matching update call
 * fills the container's tick state, installs a tap callback and passes the inner view back to the
 * wrapped worker. Views that are not containers go to the wrapped worker unchanged. The icon
 * variant does the same with one mark per grid position plus a select-all header, and the photo
 * variant swaps the nibs and filters the marks.
 */
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"

#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "platform/ui/nib.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(MultiSelectBaseListWorker, "MultiSelectBaseListWorker", "NSObject");

using platform::ui::Nib;

namespace {

template <class T>
std::shared_ptr<T> load(const char* name) {
    return Nib::instantiate<T>(name);
}

// Picks between the nibs laid out for a width of 375 and those laid out for 320.
bool largePhone() { return isRunningOniPhone6Plus() || isRunningOniPhone6(); }

}  // namespace

// A null view, or one that does not implement MutilSelectAware, fails the cast and is left alone.
void processEnableMutilSelect(const ViewPtr& view, bool enabled) {
    if (auto* aware = dynamic_cast<MutilSelectAware*>(view.get())) aware->processEnableMutilSelect(enabled);
}

// --- MultiSelectBaseListWorker ---

MultiSelectBaseListWorker::MultiSelectBaseListWorker(std::shared_ptr<ListWorker> listWorker,
                                                     std::shared_ptr<Selectable> selectable)
    : listWorker_(std::move(listWorker)), selectable_(std::move(selectable)) {}

std::shared_ptr<MutilSelectBaseContainerCell> MultiSelectBaseListWorker::createSelectItemView(const IndexPath&) {
    return load<MutilSelectBaseContainerCell>("MutilSelectBaseContainerCell");
}

// The wrapped worker builds its row in either case. If no container can be made the bare row is
// returned, and updateItem later treats it as a plain row because its cast to a container fails.
CellPtr MultiSelectBaseListWorker::newItemView(const IndexPath& indexPath) {
    auto row = listWorker_->newItemView(indexPath);
    if (!showsContainer(indexPath)) return row;
    auto container = createSelectItemView(indexPath);
    if (!container) return row;
    container->addDisplayItemView(row);
    return container;
}

// Both conditions are needed: the row must be selectable now and the cell must really be a
// container. Otherwise the wrapped worker gets the cell itself, and the cell hears the general
// selection state rather than a fixed true.
void MultiSelectBaseListWorker::updateItem(const IndexPath& indexPath, const CellPtr& cell) {
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell);
    if (!selectable_->isSelectable(indexPath) || !container) {
        listWorker_->updateItem(indexPath, cell);
        processEnableMutilSelect(cell, selectable_->isSelectedState());
        return;
    }
    // The cell stores this callback and may outlive the worker, so it holds the selectable and the
    // delegate weakly; whichever is gone by the time of the tap is skipped.
    const std::weak_ptr<Selectable> weakSelectable = selectable_;
    const std::weak_ptr<MultiSelectListWorkerDelegate> weakDelegate = selectDelegate_;
    // The index path is captured by value, so the callback has to be installed on every update: a
    // reused container would otherwise report ticks for the row it showed before.
    container->updateMutilSelectBlock([weakSelectable, weakDelegate, indexPath](bool selected) {
        if (const auto selectable = weakSelectable.lock()) selectable->selectItem(indexPath, selected);
        if (const auto delegate = weakDelegate.lock()) delegate->onSelectItem(indexPath, selected);
    });
    // Setting the state only changes the image and does not run the callback, so refreshing a row
    // never reports a tick.
    container->setSelectState(selectable_->isItemSelected(SelectIndex::of(indexPath)));
    // The wrapped worker must get its own kind of cell, not the container around it.
    listWorker_->updateItem(indexPath, container->currentDisplayItemView());
    processEnableMutilSelect(container->currentDisplayItemView(), true);
}

// The prefix keeps wrapped and bare rows in separate reuse pools. It has to match what
// addDisplayItemView gives the container: for an inner identifier "Row" both sides produce
// kMutilSelPrefix followed by "Row". A missing identifier stays missing.
std::optional<std::string> MultiSelectBaseListWorker::getItemId(const IndexPath& indexPath) {
    auto identifier = listWorker_->getItemId(indexPath);
    if (identifier && selectable_->isSelectable(indexPath)) return kMutilSelPrefix + *identifier;
    return identifier;
}

// Unwraps the container so that the wrapped worker sees the cell type it created.
void MultiSelectBaseListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell);
    if (container && selectable_->isSelectable(indexPath))
        listWorker_->didSelectItem(container->currentDisplayItemView(), indexPath);
    else
        listWorker_->didSelectItem(cell, indexPath);
}

// --- MultiSelectBaseIconListWorker ---

MultiSelectBaseIconListWorker::MultiSelectBaseIconListWorker(std::shared_ptr<ListWorker> listWorker,
                                                             std::shared_ptr<BaseIconListSelectabel> selectable)
    : MultiSelectBaseListWorker(std::move(listWorker), selectable), iconSelectabel_(std::move(selectable)) {}

// Both nibs give a MutilSelectBaseIconContainerCell or a class derived from it, which the cast in
// updateItem relies on.
std::shared_ptr<MutilSelectBaseContainerCell> MultiSelectBaseIconListWorker::createSelectItemView(const IndexPath&) {
    return load<MutilSelectBaseContainerCell>(largePhone() ? "LargeMutilSelectBaseIconContainerCell"
                                                           : "MutilSelectBaseIconContainerCell");
}

std::shared_ptr<MutilSelectIconHeaderView> MultiSelectBaseIconListWorker::createSelectHeaderView(std::int64_t) {
    return load<MutilSelectIconHeaderView>("MutilSelectIconHeaderView");
}

// Replaces the base version completely: the row is judged by isSelectableForCellIndexPath, the
// same test showsContainer uses, and the callback carries a position within the row as well.
void MultiSelectBaseIconListWorker::updateItem(const IndexPath& indexPath, const CellPtr& cell) {
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseIconContainerCell>(cell);
    if (!iconSelectabel_->isSelectableForCellIndexPath(indexPath) || !container) {
        updatePlainItem(indexPath, cell);
        return;
    }
    container->updateMutilIconSelectBlock(iconSelectBlock(indexPath));
    // Reveals the slots, which start hidden and are hidden again by prepareForReuse; without this
    // call a reused row would show no marks and take no icon taps.
    container->setSelectableIconCount(iconSelectabel_->iconCountForCellIndexPath(indexPath));
    // A virtual step, so a derived worker can change how marks are shown without repeating the
    // rest of the update.
    updateIconMarks(*container, indexPath);
    listWorker()->updateItem(indexPath, container->currentDisplayItemView());
    processEnableMutilSelect(container->currentDisplayItemView(), true);
}

std::function<void(bool, std::int64_t)> MultiSelectBaseIconListWorker::iconSelectBlock(const IndexPath& indexPath) const {
    const std::weak_ptr<BaseIconListSelectabel> weakSelectable = iconSelectabel_;
    const std::weak_ptr<MultiSelectIconListWorkerDelegate> weakDelegate = iconSelectDelegate_;
    return [weakSelectable, weakDelegate, indexPath](bool selected, std::int64_t p) {
        // Joins the row's path with the tapped slot: slot 3 of section 1, row 2 becomes
        // SelectIndex::icon(1, 2, 3).
        const auto icon = SelectIndex::icon(indexPath.section, indexPath.row, p);
        if (const auto selectable = weakSelectable.lock()) selectable->selectIconItemPos(icon, selected);
        if (const auto delegate = weakDelegate.lock()) delegate->onSelectIconItem(icon, selected);
    };
}

void MultiSelectBaseIconListWorker::updatePlainItem(const IndexPath& indexPath, const CellPtr& cell) {
    listWorker()->updateItem(indexPath, cell);
    processEnableMutilSelect(cell, iconSelectabel_->isSelectedState());
}

void MultiSelectBaseIconListWorker::updateIconMarks(MutilSelectBaseContainerCell& cell, const IndexPath& indexPath) {
    // Relies on the caller having checked the type, as updateItem does with its dynamic cast; a
    // direct call with another container would be undefined behaviour.
    auto& container = static_cast<MutilSelectBaseIconContainerCell&>(cell);
    const std::int64_t count = iconSelectabel_->iconCountForCellIndexPath(indexPath);
    for (std::int64_t p = 0; p < count; ++p)
        container.setSelect(iconSelectabel_->isIconItemSelected(SelectIndex::icon(indexPath.section, indexPath.row, p)), p);
}

// Follows the same pattern as newItemView: the section's own header is built first and returned
// bare when the section cannot be ticked or no container was made.
ViewPtr MultiSelectBaseIconListWorker::newHeaderViewInSection(std::int64_t section) {
    auto header = listWorker()->newHeaderViewInSection(section);
    if (!iconSelectabel_->isSelectableForHeaderSection(section)) return header;
    auto container = createSelectHeaderView(section);
    if (!container) return header;
    container->addDisplayHeaderView(header);
    return container;
}

void MultiSelectBaseIconListWorker::updateSectionHeaderView(std::int64_t section, const ViewPtr& view) {
    const auto header = std::dynamic_pointer_cast<MutilSelectIconHeaderView>(view);
    if (!iconSelectabel_->isSelectableForHeaderSection(section) || !header) {
        listWorker()->updateSectionHeaderView(section, view);
        processEnableMutilSelect(view, iconSelectabel_->isSelectedState());
        return;
    }
    // Reads the section's state afresh, so ticking its icons one by one shows up here at the next
    // header update. Like the row tick, this does not trigger the callback.
    header->setSelecteState(iconSelectabel_->isAllSelectInSeciont(section));
    const std::weak_ptr<BaseIconListSelectabel> weakSelectable = iconSelectabel_;
    const std::weak_ptr<MultiSelectIconListWorkerDelegate> weakDelegate = iconSelectDelegate_;
    header->updateHeaderSelectBlock([weakSelectable, weakDelegate, section](bool selected) {
        // Mind the argument order: the selectable takes the state first and the section second,
        // the delegate the other way round.
        if (const auto selectable = weakSelectable.lock()) selectable->selectAllItemInSection(selected, section);
        if (const auto delegate = weakDelegate.lock()) delegate->onSelectSection(section, selected);
    });
    listWorker()->updateSectionHeaderView(section, header->currentDisplayHeaderView());
    processEnableMutilSelect(header->currentDisplayHeaderView(), true);
}

std::optional<std::string> MultiSelectBaseIconListWorker::getHeaderIdInSection(std::int64_t section) {
    auto identifier = listWorker()->getHeaderIdInSection(section);
    if (identifier && iconSelectabel_->isSelectedState()) return kMutilSelPrefix + *identifier;
    return identifier;
}

// --- MultiSelectPhotoBaseIconListWorker ---

std::shared_ptr<MutilSelectBaseContainerCell> MultiSelectPhotoBaseIconListWorker::createSelectItemView(const IndexPath&) {
    // The 375-wide nib uses icons of 90 and the 320-wide one icons of 77, both with a gap of 3.
    return load<MutilSelectBaseContainerCell>(largePhone() ? "MutilSelectPhotoBaseIconContainerCell"
                                                           : "MutilSelectAlbumBaseIconContainerCell");
}

std::shared_ptr<MutilSelectIconHeaderView> MultiSelectPhotoBaseIconListWorker::createSelectHeaderView(std::int64_t) {
    return load<MutilSelectIconHeaderView>("MutilSelectPhotoIconHeaderView");
}

void MultiSelectPhotoBaseIconListWorker::updateIconMarks(MutilSelectBaseContainerCell& cell, const IndexPath& indexPath) {
    auto& container = static_cast<MutilSelectBaseIconContainerCell&>(cell);
    const std::int64_t count = iconSelectabel()->iconCountForCellIndexPath(indexPath);
    for (std::int64_t p = 0; p < count; ++p) {
        const auto icon = SelectIndex::icon(indexPath.section, indexPath.row, p);
        // Selectability is asked for each icon, so one row can mix icons with and without a mark.
        if (iconSelectabel()->isIconSelectable(icon)) {
            container.setSelect(iconSelectabel()->isIconItemSelected(icon), p);
            container.setSelectable(true, p);
        } else {
            container.setSelectable(false, p);
        }
    }
}
