// The facade of the cloud API: one starting operation per service operation. Each builds the
// request parameters, creates the task through the registry, queues it on the main thread and
// returns it; the answer reaches the delegate on the queue's worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class OperationQueue;
}

class CloudAPITask;
class CADelegate;
class CADelegateKeepUserSession;

class CloudAPI {
public:
    static CloudAPI& instance();

    CloudAPI(const CloudAPI&) = delete;
    CloudAPI& operator=(const CloudAPI&) = delete;

    // The configured service address; empty until the host sets it.
    std::string serverUrl() const;
    void setServerUrl(std::string serverUrl);

    // Creates task `taskId` with these values and queues it on the general queue. Null when the id
    // has no registered class.
    std::shared_ptr<CloudAPITask> getTask(std::int32_t taskId, platform::Dictionary params,
                                          std::shared_ptr<CADelegate> delegate);
    // Adds the task to `manager` on the main thread (at once when called there); returns it.
    static std::shared_ptr<CloudAPITask> addTask(std::shared_ptr<CloudAPITask> task, platform::OperationQueue& manager);
    // Cancels the task; null is ignored.
    static void cancelTask(const std::shared_ptr<CloudAPITask>& task);

    // The keep-alive request; while a period is set it schedules its next turn on the calling
    // thread's run loop first.
    std::shared_ptr<CloudAPITask> keepUserSession(std::shared_ptr<CADelegateKeepUserSession> delegate);

private:
    CloudAPI() = default;

    mutable std::mutex mutex_;
    std::string serverUrl_;
};
