// The base of the block-style requests: a derived class builds the parameters of its operation and
// starts it with getTask(); the block receives (result, error) on the queue's worker thread. The
// request object need not outlive the call: the task keeps the block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"

namespace platform {
class OperationQueue;
}

class CloudAPITask;

class CABlockBase {
public:
    using TaskPtr = std::shared_ptr<CloudAPITask>;
    // The result is a record (an object value) or null.
    using Completion = std::function<void(const platform::Value& result, const CloudAPIError& error)>;

    virtual ~CABlockBase() = default;

    // Creates task `taskId` with the block and queues it on the general queue. When the id has no
    // registered class nothing is queued, null is returned and the block hears 9999 on the queue.
    TaskPtr getTask(std::int32_t taskId, platform::Dictionary params, Completion block);
    static TaskPtr addTask(TaskPtr task, platform::OperationQueue& manager);
    static void cancelTask(const TaskPtr& task);

protected:
    // getTask() for the list requests, which run ahead of normal ones.
    TaskPtr getHighPriorityTask(std::int32_t taskId, platform::Dictionary params, Completion block);
    // getTask() with `prepare` run on the new task before it is queued.
    TaskPtr getPreparedTask(std::int32_t taskId, platform::Dictionary params, Completion block,
                            const std::function<void(CloudAPITask&)>& prepare);

    // A completion that hands the caller's typed block the record of type R (null when none).
    template <class R>
    static Completion recordBlock(std::function<void(std::shared_ptr<R>, const CloudAPIError&)> block) {
        if (!block) return {};
        return [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            block(result.asObject<R>(), error);
        };
    }

private:
    TaskPtr start(std::int32_t taskId, platform::Dictionary params, Completion block, bool highPriority,
                  const std::function<void(CloudAPITask&)>& prepare = {});
};
