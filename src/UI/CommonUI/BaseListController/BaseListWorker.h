// List workers: a list worker turns a screen's source records into sections of typed item data
// and answers the table's questions about them by forwarding each to the item worker registered
// for the entry's data type. An entry of an unregistered type has no worker: height 0, no
// identifier, no view, no action. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "platform/ui/index_path.h"

namespace platform::ui {
class TableViewCell;
class View;
}  // namespace platform::ui

using IndexPath = platform::ui::IndexPath;
using ViewPtr = std::shared_ptr<platform::ui::View>;
using CellPtr = std::shared_ptr<platform::ui::TableViewCell>;

// One kind of row: makes, fills and measures its views and reacts to taps.
class ItemWorker {
public:
    virtual ~ItemWorker() = default;
    virtual CellPtr newItemView(const IndexPath& indexPath) = 0;
    virtual void updateItem(const ViewPtr& view, const ObjectPtr& data) = 0;
    virtual ViewPtr newHeaderItemView(std::int64_t section) = 0;
    // Fills section headers, and section footers too.
    virtual void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) = 0;
    virtual ViewPtr newFooterItemView(std::int64_t section) = 0;
    // Never called by the list worker.
    virtual void updateFooterItem(const ViewPtr& view, const ObjectPtr& data) = 0;
    virtual void onItemClicked(const CellPtr& cell, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> itemIdentify() = 0;
    virtual double heightForItemData(const ObjectPtr& data) = 0;
};
using ItemWorkerPtr = std::shared_ptr<ItemWorker>;

// An item worker of rows only: no section header or footer, nothing on a tap.
class RowItemWorker : public ItemWorker {
public:
    ViewPtr newHeaderItemView(std::int64_t) override { return nullptr; }
    void updateHeaderItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
};

// Data type -> item worker.
using ItemWorkerMap = std::unordered_map<std::int64_t, ItemWorkerPtr>;

// The list as a table sees it.
class ListWorker {
public:
    virtual ~ListWorker() = default;
    virtual CellPtr newItemView(const IndexPath& indexPath) = 0;
    virtual void updateItem(const IndexPath& indexPath, const CellPtr& cell) = 0;
    virtual double heightForItem(const IndexPath& indexPath) = 0;
    virtual ViewPtr newHeaderViewInSection(std::int64_t section) = 0;
    virtual void updateSectionHeaderView(std::int64_t section, const ViewPtr& view) = 0;
    virtual double heightForHeaderInSection(std::int64_t section) = 0;
    virtual ViewPtr newFooterViewInSection(std::int64_t section) = 0;
    virtual void updateSectionFooterView(std::int64_t section, const ViewPtr& view) = 0;
    virtual double heightForFooterInSection(std::int64_t section) = 0;
    virtual std::int64_t getSectionCount() = 0;
    virtual std::int64_t getCountInSection(std::int64_t section) = 0;
    virtual ObjectPtr getItem(const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> getItemId(const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> getHeaderIdInSection(std::int64_t section) = 0;
    virtual std::optional<std::string> getFooterIdInSection(std::int64_t section) = 0;
    virtual void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) = 0;
};

// The two hooks every concrete list worker fills.
class AbtractBaseListWorker : public ListWorker {
public:
    virtual ItemWorkerMap constructItemWorkerMap() = 0;
    virtual std::shared_ptr<ListWorkerData> constructItemDataList() = 0;
};

class ListWorkerDataSourceDelegate {
public:
    virtual ~ListWorkerDataSourceDelegate() = default;
    // The list was rebuilt from new source records.
    virtual void dataSourceUpdated() = 0;
};

class BaseListWorker : public AbtractBaseListWorker, public platform::Object {
public:
    using SourceList = std::vector<ObjectPtr>;

    BaseListWorker();
    ~BaseListWorker() override;

    // The item-worker map is built on first need (once), from constructItemWorkerMap().
    virtual void rebuildWorkerMap();
    void rebuildDataList();
    // Keeps a copy of the records, rebuilds the sections from them and tells the delegate.
    void updateSourceList(const SourceList& sourceList);

    ItemWorkerMap constructItemWorkerMap() override { return {}; }
    std::shared_ptr<ListWorkerData> constructItemDataList() override { return nullptr; }

    ItemDataPtr itemDataForIndex(const IndexPath& indexPath);
    ItemDataPtr headerItemDataForSection(std::int64_t section);
    ItemDataPtr footerItemDataForSection(std::int64_t section);
    ItemWorkerPtr itemWorkerForIndex(const IndexPath& indexPath);
    ItemWorkerPtr headerItemWorkerForSection(std::int64_t section);
    ItemWorkerPtr footerItemWorkerForSection(std::int64_t section);

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;
    double heightForItem(const IndexPath& indexPath) override;
    ViewPtr newHeaderViewInSection(std::int64_t section) override;
    void updateSectionHeaderView(std::int64_t section, const ViewPtr& view) override;
    double heightForHeaderInSection(std::int64_t section) override;
    ViewPtr newFooterViewInSection(std::int64_t section) override;
    void updateSectionFooterView(std::int64_t section, const ViewPtr& view) override;
    double heightForFooterInSection(std::int64_t section) override;
    std::int64_t getSectionCount() override;
    std::int64_t getCountInSection(std::int64_t section) override;
    ObjectPtr getItem(const IndexPath& indexPath) override;
    std::optional<std::string> getItemId(const IndexPath& indexPath) override;
    std::optional<std::string> getHeaderIdInSection(std::int64_t section) override;
    std::optional<std::string> getFooterIdInSection(std::int64_t section) override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    const std::shared_ptr<ListWorkerData>& listWorkerData() const { return listWorkerData_; }
    void setListWorkerData(std::shared_ptr<ListWorkerData> data) { listWorkerData_ = std::move(data); }
    const ItemWorkerMap& itemWorkerMap();
    void setItemWorkerMap(ItemWorkerMap map);
    const SourceList& sourceList() const { return sourceList_; }
    SourceList& mutableSourceList() { return sourceList_; }
    std::shared_ptr<ListWorkerDataSourceDelegate> dataSourceDelegate() const { return dataSourceDelegate_.lock(); }
    void setDataSourceDelegate(const std::shared_ptr<ListWorkerDataSourceDelegate>& delegate) {
        dataSourceDelegate_ = delegate;
    }

protected:
    // Without reference counting: the list data and the map own what these point at.
    ItemBaseData* itemAt(const IndexPath& indexPath) const;
    ItemWorker* workerOf(const ItemBaseData* itemData);
    ItemWorkerPtr workerFor(const ItemDataPtr& itemData);
    SectionWorkerData* sectionAt(std::int64_t section) const;

private:
    std::shared_ptr<ListWorkerData> listWorkerData_;
    ItemWorkerMap itemWorkerMap_;
    bool workerMapBuilt_ = false;
    SourceList sourceList_;
    std::weak_ptr<ListWorkerDataSourceDelegate> dataSourceDelegate_;
};
