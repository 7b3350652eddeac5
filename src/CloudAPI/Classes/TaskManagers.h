// The operation queues of the cloud tasks, each a process-wide single instance: the general queue
// runs twice the processor count plus one tasks at a time, the download and upload queues 10 each.
// Within a queue a waiting task of higher queue priority starts first, equal ones in order.
#pragma once

#include "platform/foundation/operation_queue.h"

// Every task but the download-data and upload-data ones.
class CloudAPITaskManager : public platform::OperationQueue {
public:
    static CloudAPITaskManager& instance();
    // 2 x the processor count + 1, from the device facts at the time of the call.
    static int width();

private:
    CloudAPITaskManager();
};

// The download-data task.
class CloudDownloadTaskManager : public platform::OperationQueue {
public:
    static constexpr int kWidth = 10;
    static CloudDownloadTaskManager& instance();

private:
    CloudDownloadTaskManager();
};

// The upload-data task.
class CloudUploadTaskManager : public platform::OperationQueue {
public:
    static constexpr int kWidth = 10;
    static CloudUploadTaskManager& instance();

private:
    CloudUploadTaskManager();
};
