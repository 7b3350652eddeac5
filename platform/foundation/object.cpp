/*
 * Keeps the process-wide table behind class names: registrations made during static initialisation
 * fill it, and later callers create instances, walk superclasses or compare overridden operations
 * by name. Lookups share one mutex, which add takes exclusively. Object holds no state for this:
 * it turns its dynamic type into a name through the table, then tests ancestry by following
 * superclass names. Links between classes are plain names resolved at lookup, so a class may be
 * registered before its superclass.
 */
#include "object.h"

#include <cassert>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

namespace platform {

namespace {

// Together with std::equal_to<>, is_transparent lets find take a string_view without building a
// std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

struct ClassRegistry::Impl {
    struct Entry {
        std::string superclass;
        Factory factory;
        bool archivable = false;
        Image image = Image::App;
        OperationDeclarers declarers;
    };
    mutable std::shared_mutex mutex;
    // Rehashing moves no nodes, so views of the keys and pointers to entries survive later
    // registrations.
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> classes;
    // Views of the keys of `classes`, which stay put since entries are never removed.
    std::unordered_map<std::type_index, std::string_view> names;
    std::vector<std::string_view> appClasses;   // in registration order

    // Takes no lock: the caller must hold the mutex while searching and while reading the entry.
    const Entry* find(std::string_view name) const {
        auto it = classes.find(name);
        return it == classes.end() ? nullptr : &it->second;
    }
};

ClassRegistry::ClassRegistry() : impl_(std::make_unique<Impl>()) {}
ClassRegistry::~ClassRegistry() = default;

// Built on first use, so registrars in different source files can call it whatever their
// initialisation order, and never destroyed, so views of its names stay valid during exit.
ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

bool ClassRegistry::add(std::string name, std::string superclass, const std::type_info& type, Factory factory,
                        bool archivable, Image image, OperationDeclarers declarers) {
    std::unique_lock lock(impl_->mutex);
    // Name and type are both checked before anything is inserted, so a refused registration leaves
    // the tables unchanged; with assertions compiled out the caller just gets false.
    const bool taken = impl_->classes.count(name) || impl_->names.count(type);
    assert(!taken && "class name or type registered twice");
    if (taken) return false;
    auto [it, inserted] = impl_->classes.emplace(
        std::move(name),
        Impl::Entry{std::move(superclass), std::move(factory), archivable, image, std::move(declarers)});
    // The view must come from the stored key, since the parameter has been moved from.
    impl_->names.emplace(type, it->first);
    if (image == Image::App) impl_->appClasses.push_back(it->first);
    return inserted;
}

bool ClassRegistry::contains(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    return impl_->find(name) != nullptr;
}

bool ClassRegistry::canCreate(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    const auto* entry = impl_->find(name);
    return entry && entry->factory;
}

bool ClassRegistry::canCreateArchivable(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    const auto* entry = impl_->find(name);
    return entry && entry->factory && entry->archivable;
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name) const {
    Factory factory;
    {
        std::shared_lock lock(impl_->mutex);
        const auto* entry = impl_->find(name);
        if (!entry || !entry->factory) return nullptr;
        // Copied so that it can run after the lock is released: a constructor may use the registry
        // itself, and a thread must not lock a std::shared_mutex it already holds.
        factory = entry->factory;
    }
    return factory();
}

std::string ClassRegistry::superclassOf(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    const auto* entry = impl_->find(name);
    return entry ? entry->superclass : std::string();
}

// The given name comes first even when it is unregistered. With CARespFile under NSObject, step 0
// appends NSObject, step 1 finds no superclass and stops, giving two names.
std::vector<std::string> ClassRegistry::lineage(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    std::vector<std::string> names{std::string(name)};
    // Bounded by the table size, so a misregistered superclass cycle cannot loop.
    for (std::size_t step = 0; step < impl_->classes.size(); ++step) {
        const auto* entry = impl_->find(names.back());
        if (!entry || entry->superclass.empty()) break;
        names.push_back(entry->superclass);
    }
    return names;
}

// A name counts as its own subclass, because its lineage starts with it.
bool ClassRegistry::isSubclass(std::string_view name, std::string_view ancestor) const {
    for (const auto& step : lineage(name)) {
        if (step == ancestor) return true;
    }
    return false;
}

std::string_view ClassRegistry::nameOf(const std::type_info& type) const {
    std::shared_lock lock(impl_->mutex);
    auto it = impl_->names.find(type);
    return it == impl_->names.end() ? std::string_view() : it->second;
}

std::vector<std::string> ClassRegistry::classesOfApp() const {
    std::shared_lock lock(impl_->mutex);
    return {impl_->appClasses.begin(), impl_->appClasses.end()};
}

bool ClassRegistry::isAppClass(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    const auto* entry = impl_->find(name);
    return entry && entry->image == Image::App;
}

std::vector<std::string> ClassRegistry::ownOperations(std::string_view name) const {
    std::shared_lock lock(impl_->mutex);
    std::vector<std::string> own;
    const auto* entry = impl_->find(name);
    if (!entry) return own;
    const auto* super = impl_->find(entry->superclass);
    // If the superclass lists (load, Base) and this class lists (load, Base) and (save, Derived),
    // the result is save alone. An operation absent from the superclass's list also counts as own.
    for (const auto& [operation, declarer] : entry->declarers) {
        bool inherited = false;
        if (super)
            for (const auto& [superOperation, superDeclarer] : super->declarers)
                if (superOperation == operation) inherited = superDeclarer == declarer;
        if (!inherited) own.emplace_back(operation);
    }
    return own;
}

bool ClassRegistry::ownsOperation(std::string_view name, std::string_view operation) const {
    for (const auto& own : ownOperations(name))
        if (own == operation) return true;
    return false;
}

// An unregistered subclass of a registered class gets the root name, not that of its nearest
// registered base, so isKindOf then matches the root alone.
std::string_view Object::className() const {
    const auto name = ClassRegistry::instance().nameOf(typeid(*this));
    return name.empty() ? kRootClassName : name;
}

bool Object::isKindOf(std::string_view name) const { return ClassRegistry::instance().isSubclass(className(), name); }

}  // namespace platform

CV_REGISTER_CLASS(platform::Object, std::string(platform::Object::kRootClassName), "");
