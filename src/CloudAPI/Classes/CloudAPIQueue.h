// Queuing a task of the cloud API: shared by the facade and its operation families.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/value.h"

namespace platform {
class OperationQueue;
}

class CloudAPITask;
class CADelegate;

using CATaskPtr = std::shared_ptr<CloudAPITask>;

enum class CATaskPriority { Normal, High };

// Creates task `taskId` through the registry with these values, sets its context and queue
// priority, and adds it (on the main thread) to `queue`, the general queue when none is given.
// Null, and nothing queued, when the id has no registered class.
CATaskPtr caQueueTask(std::int32_t taskId, platform::Dictionary params, std::shared_ptr<CADelegate> delegate,
                      platform::Value context = {}, CATaskPriority priority = CATaskPriority::Normal,
                      platform::OperationQueue* queue = nullptr);
