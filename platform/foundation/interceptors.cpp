/*
 * Keeps one process-wide table of wrappers by operation name and works out which of them a call
 * must pass through. Adding or removing a wrapper happens under the registry's mutex, drops the
 * resolved chains and sets the atomic flag that run() and runSuper() read before anything else. A
 * call then asks for its chain, which comes from the cache or is resolved in two locked sections
 * with the class registry queried between them. A finished chain is shared and constant, so a call
 * under way keeps its wrappers alive after a removal.
 */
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
    // Kept in the hook rather than in a chain, so clearing the chains does not make the message
    // repeat.
    bool mismatchLogged = false;
};

struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A resolved chain's key, and the view of one a call looks it up by without building a string.
struct ChainView {
    // Borrowed from the caller or from a ChainKey, so a view must not outlive its source.
    std::string_view operation, className;
    std::type_index type;
    bool superCall;
    bool operator==(const ChainView&) const = default;
};
struct ChainKey {
    std::string operation, className;
    std::type_index type;
    bool superCall;
};
ChainView viewOf(const ChainView& view) { return view; }
ChainView viewOf(const ChainKey& key) { return {key.operation, key.className, key.type, key.superCall}; }

struct ChainHash {
    using is_transparent = void;
    template <class Key>
    std::size_t operator()(const Key& key) const {
        // Both key forms hash through the same view, since a lookup by ChainView finds a stored
        // ChainKey only when their hashes agree.
        const ChainView view = viewOf(key);
        std::size_t hash = std::hash<std::string_view>{}(view.operation);
        for (const std::size_t part : {std::hash<std::string_view>{}(view.className), view.type.hash_code(),
                                       std::size_t{view.superCall}})
            hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};
struct ChainEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return viewOf(a) == viewOf(b);
    }
};

struct HookRegistry {
    std::mutex mutex;
    Interceptors::Id lastId = 0;
    // By operation, in install order.
    std::unordered_map<std::string, std::vector<Hook>, TransparentHash, std::equal_to<>> hooks;
    // Resolved chains by operation, class and signature; cleared on every change.
    std::unordered_map<ChainKey, std::shared_ptr<const std::vector<std::shared_ptr<const void>>>, ChainHash, ChainEqual>
        chains;
};

HookRegistry& hookRegistry() {
    // Never deleted, so operations that run during static destruction still find a live registry.
    static auto* r = new HookRegistry;
    return *r;
}

}  // namespace

std::atomic<bool> Interceptors::anyInstalled_{false};

Interceptors::Id Interceptors::add(std::string className, std::string operation, Scope scope, std::type_index type,
                                   std::shared_ptr<const void> wrapper) {
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    // Ids start at 1 and are unique across all operations, which lets remove() stop at the first
    // list that held one.
    const Id id = ++r.lastId;
    r.hooks[std::move(operation)].push_back(Hook{id, std::move(className), scope, type, std::move(wrapper)});
    r.chains.clear();
    anyInstalled_.store(true, std::memory_order_release);
    return id;
}

void Interceptors::remove(Id id) {
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.hooks.begin(); it != r.hooks.end(); ++it) {
        if (std::erase_if(it->second, [&](const Hook& h) { return h.id == id; }) == 0) continue;
        // An emptied list has to go, because the flag below is derived from whether the map is
        // empty. The iterator is invalid afterwards, and the loop is left without using it again.
        if (it->second.empty()) r.hooks.erase(it);
        r.chains.clear();
        break;
    }
    anyInstalled_.store(!r.hooks.empty(), std::memory_order_release);
}

std::string Interceptors::levelOf(std::string_view className, std::string_view operation) {
    // For "UIViewController::viewDidAppear" the last "::" is at 16, so the name looked up starts
    // at 18: "viewDidAppear".
    const auto colons = operation.rfind("::");
    const std::string_view own = colons == std::string_view::npos ? operation : operation.substr(colons + 2);
    const auto& classes = ClassRegistry::instance();
    for (const auto& name : classes.lineage(className))
        if (classes.ownsOperation(name, own)) return name;
    return {};
}

std::shared_ptr<const Interceptors::Chain> Interceptors::chain(std::string_view className, std::string_view operation,
                                                               std::type_index type, bool superCall) {
    auto& r = hookRegistry();
    const ChainView key{operation, className, type, superCall};
    bool anyLevel = false;
    {
        std::lock_guard lock(r.mutex);
        const auto hooks = r.hooks.find(operation);
        if (hooks == r.hooks.end()) return nullptr;
        // A stored null is a hit too: it records that no wrapper applies.
        if (const auto it = r.chains.find(key); it != r.chains.end()) return it->second;
        for (const auto& hook : hooks->second) anyLevel = anyLevel || hook.scope == Scope::Level;
        if (superCall && !anyLevel) return nullptr;
    }
    // Asked outside the lock: the class registry has its own.
    const std::vector<std::string> lineage = ClassRegistry::instance().lineage(className);
    const std::string level = anyLevel ? levelOf(className, operation) : std::string();

    std::lock_guard lock(r.mutex);
    // Looked up again because another thread may have changed the map while the lock was released.
    const auto hooks = r.hooks.find(operation);
    if (hooks == r.hooks.end()) return nullptr;
    auto wrappers = std::make_shared<Chain>();
    // The receiver's wrappers (platform's call only) outside, the level's wrappers around the body.
    std::vector<Hook*> matched;
    // With A (ExactClass), B (Level) and C (ClassAndSubclasses) installed in that order and all
    // applying, a platform call gets C, A, B and a superclass call only B.
    for (int pass = superCall ? 1 : 0; pass < 2; ++pass)
        for (auto it = hooks->second.rbegin(); it != hooks->second.rend(); ++it)   // latest outermost
            if ((it->scope == Scope::Level) == (pass == 1)) matched.push_back(&*it);
    for (Hook* each : matched) {
        Hook& hook = *each;
        const bool applies =
            hook.scope == Scope::Level
                ? !level.empty() && hook.className == level
                : hook.className == className ||
                      (hook.scope == Scope::ClassAndSubclasses &&
                       std::find(lineage.begin(), lineage.end(), hook.className) != lineage.end());
        if (!applies) continue;
        // step() casts the untyped pointer back without a check, so a wrapper of another type must
        // never enter the chain.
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
    // An empty chain becomes null, on which the caller runs the body directly.
    if (!wrappers->empty()) result = std::move(wrappers);
    // If another thread has stored this key meanwhile, emplace keeps that entry.
    r.chains.emplace(ChainKey{std::string(operation), std::string(className), type, superCall}, result);
    return result;
}

}  // namespace platform
