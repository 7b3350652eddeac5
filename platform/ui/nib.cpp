/*
 * Keeps the builders in one mutex-guarded map and looks them up by name, the device's variant
 * first. The existence check and loading share that lookup, so they agree on which names resolve.
 */
#include "nib.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/device/device.h"

namespace platform::ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Nib::Builder, std::less<>> builders;
};

Registry& registry() {
    // Made on first use and never destroyed, so registrars in other source files can run during
    // static initialization in whatever order.
    static auto* instance = new Registry();
    return *instance;
}

// The builder for the device's variant of the name, else for the name; nullopt when neither is
// registered.
std::optional<Nib::Builder> find(std::string_view name) {
    auto& r = registry();
    const std::string variant = std::string(name) + (Device::isTablet() ? "~ipad" : "~iphone");
    std::lock_guard lock(r.mutex);
    for (const std::string_view candidate : {std::string_view(variant), name})
        if (const auto it = r.builders.find(candidate); it != r.builders.end()) return it->second;
    return std::nullopt;
}

}  // namespace

bool Nib::registerBuilder(std::string name, Builder builder) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.builders[std::move(name)] = std::move(builder);
    return true;
}

bool Nib::exists(std::string_view name) { return find(name).has_value(); }

Nib::Objects Nib::load(std::string_view name, const std::shared_ptr<Object>& owner) {
    // find() returns a copy and has released the lock by now, so a builder may load or register
    // other names without deadlock.
    const auto builder = find(name);
    if (!builder) throw std::out_of_range("Nib: no interface description is named \"" + std::string(name) + "\"");
    return (*builder)(owner);
}

}  // namespace platform::ui
