/*
 * Keeps one shared list behind a mutex and hands it out asynchronously.
 */
#include "viewers/GroupSpaceListManager.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "platform/foundation/dispatch.h"

GroupSpaceListManager& GroupSpaceListManager::instance() {
    // Never deleted, so the queued blocks that capture this stay valid.
    static auto* manager = new GroupSpaceListManager;
    return *manager;
}

void GroupSpaceListManager::getGroupSpaceList(std::function<void(std::shared_ptr<const GroupSpaceList>)> completion) {
    platform::DispatchQueue::global()->async([this, completion = std::move(completion)] {
        std::shared_ptr<const GroupSpaceList> list;
        {
            // The lock covers only the pointer copy; the completion runs without it and may
            // therefore call setCachedGroupSpaceList.
            const std::lock_guard guard(lock_);
            list = cached_;
        }
        platform::DispatchQueue::main()->async([completion, list] {
            if (completion) completion(list);
        });
    });
}

void GroupSpaceListManager::setCachedGroupSpaceList(std::shared_ptr<const GroupSpaceList> list) {
    const std::lock_guard guard(lock_);
    cached_ = std::move(list);
}
