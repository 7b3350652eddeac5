/*
 * Gives each item data class a small number that stands for its type, and provides a three-part
 * index compared by value. An item's getDataType() passes its dynamic type to dataTypeOf(), which
 * answers from a per-thread cache or asks the shared manager by class name. The manager's
 * generation tells the caches when their numbers are out of date.
 */
#include "UI/CommonUI/BaseListController/ItemBaseData.h"

CV_REGISTER_CLASS(BaseAutoTypeItemData, "BaseAutoTypeItemData", "NSObject");
CV_REGISTER_CLASS(NSIndex3D, "NSIndex3D", "NSObject");

// Never deleted, so it can still be used while other static objects are being destroyed.
AutoDataTypeManager& AutoDataTypeManager::instance() {
    static auto* manager = new AutoDataTypeManager();
    return *manager;
}

std::int64_t AutoDataTypeManager::getDataType(std::optional<std::string_view> className) {
    if (!className) return 0;
    const std::lock_guard lock(mutex_);
    // A new name takes the next number and a known one keeps its own: asking for "A", "B", "A" on
    // an empty table gives 1, 2, 1. Numbers start at 1, which leaves 0 for no name.
    auto [it, added] = dataTypeDict_.try_emplace(std::string(*className), 0);
    if (added) it->second = ++dataAutoType_;
    return it->second;
}

// Numbering starts over, so a class may get a different number afterwards; numbers from before and
// after must not be compared. The new generation makes each thread drop its remembered ones.
void AutoDataTypeManager::clearAllDataType() {
    const std::lock_guard lock(mutex_);
    dataTypeDict_.clear();
    dataAutoType_ = 0;
    generation_.fetch_add(1, std::memory_order_release);
}

std::int64_t AutoDataTypeManager::dataAutoType() const {
    const std::lock_guard lock(mutex_);
    return dataAutoType_;
}

std::string BaseAutoTypeItemData::typeName(const std::type_info& type) {
    const auto name = platform::ClassRegistry::instance().nameOf(type);
    return name.empty() ? std::string(type.name()) : std::string(name);
}

std::int64_t BaseAutoTypeItemData::dataTypeOf(const std::type_info& type) {
    struct Remembered {
        std::uint64_t generation;
        std::int64_t number;
    };
    // One map per thread, so a hit needs no lock and builds no name.
    thread_local std::unordered_map<const std::type_info*, Remembered> remembered;
    auto& manager = AutoDataTypeManager::instance();
    // Read before asking for the number: if a clear happens in between, the entry carries the old
    // generation and is simply looked up again next time.
    const std::uint64_t generation = manager.generation();
    if (const auto found = remembered.find(&type); found != remembered.end() && found->second.generation == generation)
        return found->second.number;
    const std::int64_t number = manager.getDataType(typeName(type));
    remembered[&type] = {generation, number};
    return number;
}

// typeid(*this) gives the object's actual class, so subclasses get their own numbers without
// overriding this.
std::int64_t BaseAutoTypeItemData::getDataType() const { return dataTypeOf(typeid(*this)); }

std::shared_ptr<NSIndex3D> NSIndex3D::indexForSection(std::int64_t section, std::int64_t row, std::int64_t position) {
    auto index = std::make_shared<NSIndex3D>();
    index->section = section;
    index->row = row;
    index->position = position;
    return index;
}

// Null or an object of another class fails the cast and compares unequal.
bool NSIndex3D::isEqual(const platform::Object* other) const {
    const auto* index = dynamic_cast<const NSIndex3D*>(other);
    return index && index->section == section && index->row == row && index->position == position;
}
