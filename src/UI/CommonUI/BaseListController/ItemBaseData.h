// The list framework's data: typed item data (the data type picks the item worker that draws the
// row), the process-wide registry that numbers item-data classes by name, the sections of a list,
// and the index of one cell of a grid row.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/foundation/object.h"

using ObjectPtr = std::shared_ptr<platform::Object>;

// One entry of a list: its kind and the row's model.
class ItemBaseData : public platform::Object {
public:
    virtual std::int64_t getDataType() const = 0;
    virtual ObjectPtr getItemData() const = 0;
};
using ItemDataPtr = std::shared_ptr<ItemBaseData>;

// Hands out 1, 2, 3 ... to class names in the order they are first asked for. Any thread.
class AutoDataTypeManager {
public:
    static AutoDataTypeManager& instance();

    // The number of the class name; a missing name (nullopt) gives 0 and hands out nothing.
    std::int64_t getDataType(std::optional<std::string_view> className);
    // Forgets every name; numbers start again at 1.
    void clearAllDataType();
    // The last number handed out.
    std::int64_t dataAutoType() const;
    // Rises with every clearAllDataType, so that remembered numbers can tell they are stale.
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    AutoDataTypeManager(const AutoDataTypeManager&) = delete;
    AutoDataTypeManager& operator=(const AutoDataTypeManager&) = delete;

private:
    AutoDataTypeManager() = default;

    mutable std::recursive_mutex mutex_;
    std::int64_t dataAutoType_ = 0;
    std::unordered_map<std::string, std::int64_t> dataTypeDict_;
    std::atomic<std::uint64_t> generation_{0};
};

// Item data whose type is the registry's number for its own class: a derived class, even an empty
// one, gets a number of its own.
class BaseAutoTypeItemData : public ItemBaseData {
public:
    // The number of the class T (the class operation).
    template <class T>
    static std::int64_t getDataType() {
        return dataTypeOf(typeid(T));
    }
    // The number of the object's own class.
    std::int64_t getDataType() const override;
    ObjectPtr getItemData() const override { return nullptr; }

    // The registered class name of the type, else its compiler name (unique per type as well).
    static std::string typeName(const std::type_info& type);
    // The number of the type's name, remembered per thread until the registry is cleared.
    static std::int64_t dataTypeOf(const std::type_info& type);
};

// The usual shape of a feature's item data: one model object, handed out as the payload.
template <class Model = platform::Object>
class ModelItemData : public BaseAutoTypeItemData {
public:
    ModelItemData() = default;
    explicit ModelItemData(std::shared_ptr<Model> itemWorkerData) : itemWorkerData(std::move(itemWorkerData)) {}
    ObjectPtr getItemData() const override { return itemWorkerData; }

    std::shared_ptr<Model> itemWorkerData;
};

// One section: optional header and footer entries and the rows in display order.
class SectionWorkerData {
public:
    ItemDataPtr headerData;
    ItemDataPtr footerData;
    std::vector<ItemDataPtr> itemDataList;
};
using SectionDataPtr = std::shared_ptr<SectionWorkerData>;

// The whole list: its sections in display order.
class ListWorkerData {
public:
    std::vector<SectionDataPtr> sectionDataList;
};

// One cell of a grid row.
class NSIndex3D : public platform::Object {
public:
    std::int64_t section = 0;
    std::int64_t row = 0;
    std::int64_t position = 0;

    static std::shared_ptr<NSIndex3D> indexForSection(std::int64_t section, std::int64_t row, std::int64_t position);
    // Equal to an index of this class (or a derived one) with the same three values.
    bool isEqual(const platform::Object* other) const;
};
