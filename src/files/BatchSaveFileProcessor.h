// Saves received shares, or files of a group space, into the user's own cloud ("转存") in one
// request for a whole selection. At most one save of each form runs: a new one cancels the running
// one, and releasing the processor cancels both. Requests are made on the main thread; the block runs on an API queue thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "CloudAPI/Classes/CAListTasks.h"
#include "platform/foundation/object.h"

class CloudAPITask;

class BatchSaveFileProcessor : public platform::Object {
public:
    using Block = std::function<void(const CloudAPIError& error)>;

    BatchSaveFileProcessor() = default;
    ~BatchSaveFileProcessor() override;
    BatchSaveFileProcessor(const BatchSaveFileProcessor&) = delete;
    BatchSaveFileProcessor& operator=(const BatchSaveFileProcessor&) = delete;

    // False, and nothing sent, for an empty selection. Without a destination the service's default
    // place is used.
    bool batchSaveFile(const CAFileList& files, std::int64_t destParentFolderId, Block block);
    bool batchSaveFile(const CAFileList& files, Block block);
    bool processBatchSaveFile(const CAFileList& files, std::optional<std::int64_t> destParentFolderId, Block block);

    bool groupBatchSaveFile(const CAFileList& files, std::int64_t destParentFolderId, Block block);
    bool groupBatchSaveFile(const CAFileList& files, Block block);
    bool processGroupBatchSaveFile(const CAFileList& files, std::optional<std::int64_t> destParentFolderId,
                                   Block block);

private:
    bool groupBatchSaveFileBody(const CAFileList& files, std::optional<std::int64_t> destParentFolderId, Block block);

    std::mutex mutex_;   // guards the two tasks
    std::shared_ptr<CloudAPITask> taskId_;
    std::shared_ptr<CloudAPITask> groupTaskId_;
};
