#include "groupspace/GroupSpaceUIHooks.h"

#include <mutex>

namespace {

std::mutex& hooksMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

GroupSpaceUIHooks& hooksSlot() {
    static auto* const hooks = new GroupSpaceUIHooks();
    return *hooks;
}

}  // namespace

void setGroupSpaceUIHooks(GroupSpaceUIHooks hooks) {
    std::lock_guard lock(hooksMutex());
    hooksSlot() = std::move(hooks);
}

GroupSpaceUIHooks groupSpaceUIHooks() {
    std::lock_guard lock(hooksMutex());
    return hooksSlot();
}
