#include "interceptors.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "object.h"

namespace platform {

namespace {

struct Hook {
    Interceptors::Id id;
    std::string className;
    Interceptors::Scope scope;
    std::type_index type;
    std::shared_ptr<const void> wrapper;
    bool mismatchLogged = false;
};

struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Registry {
    std::mutex mutex;
    Interceptors::Id lastId = 0;
    // By operation, in install order.
    std::unordered_map<std::string, std::vector<Hook>, TransparentHash, std::equal_to<>> hooks;
    // Resolved chains by operation, class and signature; cleared on every change.
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::shared_ptr<const void>>>> chains;
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

}  // namespace

std::atomic<bool> Interceptors::anyInstalled_{false};

Interceptors::Id Interceptors::add(std::string className, std::string operation, Scope scope, std::type_index type,
                                   std::shared_ptr<const void> wrapper) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const Id id = ++r.lastId;
    r.hooks[std::move(operation)].push_back(Hook{id, std::move(className), scope, type, std::move(wrapper)});
    r.chains.clear();
    anyInstalled_.store(true, std::memory_order_release);
    return id;
}

void Interceptors::remove(Id id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.hooks.begin(); it != r.hooks.end(); ++it) {
        if (std::erase_if(it->second, [&](const Hook& h) { return h.id == id; }) == 0) continue;
        if (it->second.empty()) r.hooks.erase(it);
        r.chains.clear();
        break;
    }
    anyInstalled_.store(!r.hooks.empty(), std::memory_order_release);
}

std::shared_ptr<const Interceptors::Chain> Interceptors::chain(std::string_view className, std::string_view operation,
                                                               std::type_index type) {
    auto& r = registry();
    std::string key;
    {
        std::lock_guard lock(r.mutex);
        if (!r.hooks.contains(operation)) return nullptr;
        key.append(operation).append(1, '\0').append(className).append(1, '\0').append(type.name());
        if (const auto it = r.chains.find(key); it != r.chains.end()) return it->second;
    }
    // Asked outside the lock: the class registry has its own.
    const std::vector<std::string> lineage = ClassRegistry::instance().lineage(className);

    std::lock_guard lock(r.mutex);
    const auto hooks = r.hooks.find(operation);
    if (hooks == r.hooks.end()) return nullptr;
    auto wrappers = std::make_shared<Chain>();
    for (auto it = hooks->second.rbegin(); it != hooks->second.rend(); ++it) {   // latest outermost
        Hook& hook = *it;
        const bool applies = hook.className == className ||
                             (hook.scope == Scope::ClassAndSubclasses &&
                              std::find(lineage.begin(), lineage.end(), hook.className) != lineage.end());
        if (!applies) continue;
        if (hook.type != type) {
            if (!hook.mismatchLogged)
                std::fprintf(stderr, "Interceptors: a wrapper of %.*s for %s has another signature; calling through\n",
                             static_cast<int>(operation.size()), operation.data(), hook.className.c_str());
            hook.mismatchLogged = true;
            continue;
        }
        wrappers->push_back(hook.wrapper);
    }
    std::shared_ptr<const Chain> result;
    if (!wrappers->empty()) result = std::move(wrappers);
    r.chains.emplace(std::move(key), result);
    return result;
}

}  // namespace platform
