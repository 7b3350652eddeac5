#include "CloudAPI/Classes/CABlockBase.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/TaskManagers.h"

static_assert(std::is_same_v<CABlockBase::Completion, CloudAPITask::CompletionBlock>);

CABlockBase::TaskPtr CABlockBase::getTask(std::int32_t taskId, platform::Dictionary params, Completion block) {
    return start(taskId, std::move(params), std::move(block), false);
}

CABlockBase::TaskPtr CABlockBase::getHighPriorityTask(std::int32_t taskId, platform::Dictionary params,
                                                      Completion block) {
    return start(taskId, std::move(params), std::move(block), true);
}

CABlockBase::TaskPtr CABlockBase::getPreparedTask(std::int32_t taskId, platform::Dictionary params, Completion block,
                                                  const std::function<void(CloudAPITask&)>& prepare) {
    return start(taskId, std::move(params), std::move(block), false, prepare);
}

CABlockBase::TaskPtr CABlockBase::addTask(TaskPtr task, platform::OperationQueue& manager) {
    return CloudAPI::addTask(std::move(task), manager);
}

void CABlockBase::cancelTask(const TaskPtr& task) { CloudAPI::cancelTask(task); }

CABlockBase::TaskPtr CABlockBase::start(std::int32_t taskId, platform::Dictionary params, Completion block,
                                        bool highPriority, const std::function<void(CloudAPITask&)>& prepare) {
    auto task = CloudAPITaskFactory::getCloudAPITask(taskId, std::move(params), block);
    if (!task) {
        // The caller waits for its block: tell it, on the queue like any answer.
        if (block) {
            CloudAPITaskManager::instance().addOperation(
                [block] { block(platform::Value(), CloudAPIError::errorWithCode(CloudAPIError::kUnknown)); });
        }
        return nullptr;
    }
    if (highPriority) task->setQueuePriority(platform::Operation::QueuePriority::High);
    if (prepare) prepare(*task);
    return addTask(std::move(task), CloudAPITaskManager::instance());
}
