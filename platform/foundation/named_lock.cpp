#include "platform/foundation/named_lock.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

std::recursive_mutex& namedLock(std::string_view name) {
    static auto* const registryMutex = new std::mutex;
    // Never destroyed: locks may be taken from threads that outlive static destruction.
    static auto* const locks = new std::map<std::string, std::unique_ptr<std::recursive_mutex>, std::less<>>;
    std::lock_guard guard(*registryMutex);
    auto found = locks->find(name);
    if (found == locks->end())
        found = locks->emplace(std::string(name), std::make_unique<std::recursive_mutex>()).first;
    return *found->second;
}

}  // namespace platform
