#include "CloudAPI/Classes/CloudAPITaskFactory.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::shared_mutex mutex;
    std::unordered_map<std::int32_t, std::string> names;
};

Registry& registry() {
    static auto* table = new Registry;
    return *table;
}

void store(std::int32_t taskId, std::string taskClass) {
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.names.insert_or_assign(taskId, std::move(taskClass));
}

std::shared_ptr<CloudAPITask> create(std::int32_t taskId) {
    CloudAPITaskFactory::initialRegistry();
    std::string name;
    {
        auto& r = registry();
        std::shared_lock lock(r.mutex);
        const auto it = r.names.find(taskId);
        if (it == r.names.end()) return nullptr;
        name = it->second;
    }
    auto task = std::dynamic_pointer_cast<CloudAPITask>(platform::ClassRegistry::instance().create(name));
    if (!task) return nullptr;
    task->init();
    return task;
}

}  // namespace

void CloudAPITaskFactory::initialRegistry() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto families = {listTaskRegistrations(), signInTaskRegistrations(), userInfoTaskRegistrations(),
                                    shareListTaskRegistrations(), groupTaskRegistrations(), groupMemberTaskRegistrations(), photoTaskRegistrations(), contactsTaskRegistrations(), fileChangeTaskRegistrations(), transferTaskRegistrations(),
                                    recycleBinTaskRegistrations(), shareTaskRegistrations(), previewTaskRegistrations(), messageTaskRegistrations(), rewardTaskRegistrations(), userActionTaskRegistrations(), microblogTaskRegistrations(), clientTaskRegistrations()};
             const auto& family : families)
            for (const CATaskRegistration& entry : family) store(entry.taskId, entry.taskClass);
    });
}

void CloudAPITaskFactory::regClientTask(std::int32_t taskId, std::string taskClass) {
    initialRegistry();
    store(taskId, std::move(taskClass));
}

std::shared_ptr<CloudAPITask> CloudAPITaskFactory::getCloudAPITask(std::int32_t taskId, platform::Dictionary params,
                                                                    std::shared_ptr<CADelegate> delegate) {
    auto task = create(taskId);
    if (!task) return nullptr;
    task->setParams(std::move(params));
    task->setDelegate(std::move(delegate));
    task->setTaskType(taskId);
    return task;
}

std::shared_ptr<CloudAPITask> CloudAPITaskFactory::getCloudAPITask(std::int32_t taskId, platform::Dictionary params,
                                                                    CloudAPITask::CompletionBlock block) {
    auto task = create(taskId);
    if (!task) return nullptr;
    task->setParams(std::move(params));
    task->setBlock(std::move(block));
    task->setTaskType(taskId);
    return task;
}
