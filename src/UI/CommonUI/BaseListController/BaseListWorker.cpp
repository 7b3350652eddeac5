#include "UI/CommonUI/BaseListController/BaseListWorker.h"

#include "platform/ui/table_view_cell.h"

CV_REGISTER_CLASS(BaseListWorker, "BaseListWorker", "NSObject");

BaseListWorker::BaseListWorker() = default;

BaseListWorker::~BaseListWorker() = default;

void BaseListWorker::rebuildWorkerMap() {
    workerMapBuilt_ = true;
    itemWorkerMap_ = constructItemWorkerMap();
}

const ItemWorkerMap& BaseListWorker::itemWorkerMap() {
    if (!workerMapBuilt_) rebuildWorkerMap();
    return itemWorkerMap_;
}

void BaseListWorker::setItemWorkerMap(ItemWorkerMap map) {
    workerMapBuilt_ = true;
    itemWorkerMap_ = std::move(map);
}

void BaseListWorker::rebuildDataList() { listWorkerData_ = constructItemDataList(); }

void BaseListWorker::updateSourceList(const SourceList& sourceList) {
    sourceList_ = sourceList;
    rebuildDataList();
    if (const auto delegate = dataSourceDelegate_.lock()) delegate->dataSourceUpdated();
}

SectionWorkerData* BaseListWorker::sectionAt(std::int64_t section) const {
    if (!listWorkerData_ || section < 0) return nullptr;
    const auto& sections = listWorkerData_->sectionDataList;
    if (section >= static_cast<std::int64_t>(sections.size())) return nullptr;
    return sections[static_cast<std::size_t>(section)].get();
}

ItemBaseData* BaseListWorker::itemAt(const IndexPath& indexPath) const {
    const auto* section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(section->itemDataList.size()))
        return nullptr;
    return section->itemDataList[static_cast<std::size_t>(indexPath.row)].get();
}

ItemDataPtr BaseListWorker::itemDataForIndex(const IndexPath& indexPath) {
    const auto* section = sectionAt(indexPath.section);
    return itemAt(indexPath) ? section->itemDataList[static_cast<std::size_t>(indexPath.row)] : nullptr;
}

ItemDataPtr BaseListWorker::headerItemDataForSection(std::int64_t section) {
    const auto* data = sectionAt(section);
    return data ? data->headerData : nullptr;
}

ItemDataPtr BaseListWorker::footerItemDataForSection(std::int64_t section) {
    const auto* data = sectionAt(section);
    return data ? data->footerData : nullptr;
}

ItemWorker* BaseListWorker::workerOf(const ItemBaseData* itemData) {
    const auto& map = itemWorkerMap();
    if (map.empty() || !itemData) return nullptr;
    const auto found = map.find(itemData->getDataType());
    return found == map.end() ? nullptr : found->second.get();
}

ItemWorkerPtr BaseListWorker::workerFor(const ItemDataPtr& itemData) {
    const auto& map = itemWorkerMap();
    if (map.empty() || !itemData) return nullptr;
    const auto found = map.find(itemData->getDataType());
    return found == map.end() ? nullptr : found->second;
}

ItemWorkerPtr BaseListWorker::itemWorkerForIndex(const IndexPath& indexPath) {
    return workerFor(itemDataForIndex(indexPath));
}

ItemWorkerPtr BaseListWorker::headerItemWorkerForSection(std::int64_t section) {
    return workerFor(headerItemDataForSection(section));
}

ItemWorkerPtr BaseListWorker::footerItemWorkerForSection(std::int64_t section) {
    return workerFor(footerItemDataForSection(section));
}

std::int64_t BaseListWorker::getSectionCount() {
    return listWorkerData_ ? static_cast<std::int64_t>(listWorkerData_->sectionDataList.size()) : 0;
}

std::int64_t BaseListWorker::getCountInSection(std::int64_t section) {
    const auto* data = sectionAt(section);
    return data ? static_cast<std::int64_t>(data->itemDataList.size()) : 0;
}

ObjectPtr BaseListWorker::getItem(const IndexPath& indexPath) {
    const auto itemData = itemDataForIndex(indexPath);
    return itemData ? itemData->getItemData() : nullptr;
}

std::optional<std::string> BaseListWorker::getItemId(const IndexPath& indexPath) {
    auto* worker = workerOf(itemAt(indexPath));
    return worker ? worker->itemIdentify() : std::nullopt;
}

std::optional<std::string> BaseListWorker::getHeaderIdInSection(std::int64_t section) {
    const auto worker = headerItemWorkerForSection(section);
    return worker ? worker->itemIdentify() : std::nullopt;
}

std::optional<std::string> BaseListWorker::getFooterIdInSection(std::int64_t section) {
    const auto worker = footerItemWorkerForSection(section);
    return worker ? worker->itemIdentify() : std::nullopt;
}

CellPtr BaseListWorker::newItemView(const IndexPath& indexPath) {
    const auto worker = itemWorkerForIndex(indexPath);
    return worker ? worker->newItemView(indexPath) : nullptr;
}

void BaseListWorker::updateItem(const IndexPath& indexPath, const CellPtr& cell) {
    const auto* itemData = itemAt(indexPath);
    if (auto* worker = workerOf(itemData)) worker->updateItem(cell, itemData->getItemData());
}

double BaseListWorker::heightForItem(const IndexPath& indexPath) {
    const auto* itemData = itemAt(indexPath);
    auto* worker = workerOf(itemData);
    return worker ? worker->heightForItemData(itemData->getItemData()) : 0;
}

ViewPtr BaseListWorker::newHeaderViewInSection(std::int64_t section) {
    const auto worker = headerItemWorkerForSection(section);
    return worker ? worker->newHeaderItemView(section) : nullptr;
}

void BaseListWorker::updateSectionHeaderView(std::int64_t section, const ViewPtr& view) {
    if (const auto worker = headerItemWorkerForSection(section))
        worker->updateHeaderItem(view, headerItemDataForSection(section)->getItemData());
}

double BaseListWorker::heightForHeaderInSection(std::int64_t section) {
    const auto worker = headerItemWorkerForSection(section);
    return worker ? worker->heightForItemData(headerItemDataForSection(section)) : 0;
}

ViewPtr BaseListWorker::newFooterViewInSection(std::int64_t section) {
    const auto worker = footerItemWorkerForSection(section);
    return worker ? worker->newFooterItemView(section) : nullptr;
}

void BaseListWorker::updateSectionFooterView(std::int64_t section, const ViewPtr& view) {
    if (const auto worker = footerItemWorkerForSection(section))
        worker->updateHeaderItem(view, footerItemDataForSection(section)->getItemData());
}

double BaseListWorker::heightForFooterInSection(std::int64_t section) {
    const auto worker = footerItemWorkerForSection(section);
    return worker ? worker->heightForItemData(footerItemDataForSection(section)) : 0;
}

void BaseListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    if (const auto worker = itemWorkerForIndex(indexPath)) worker->onItemClicked(cell, indexPath);
}
