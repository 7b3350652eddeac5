// Fetches the current record of one cloud file by id and hands it to a block. At most one request
// per file id runs: a new one for the same file cancels the running one. Releasing the processor
// cancels every request it still holds: the requests reach it through a receiver that holds it
// weakly, so they never keep it alive. Requests are made on the main thread; blocks run on API
// queue threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"

class CloudAPITask;

class GetFileInfoProcessor : public std::enable_shared_from_this<GetFileInfoProcessor> {
public:
    // (the record or null, error).
    using ResultBlock = std::function<void(const std::shared_ptr<CARespFile>& file, const CloudAPIError& error)>;

    GetFileInfoProcessor() = default;
    ~GetFileInfoProcessor();   // cancelAllTasks()
    GetFileInfoProcessor(const GetFileInfoProcessor&) = delete;
    GetFileInfoProcessor& operator=(const GetFileInfoProcessor&) = delete;

    void requestGetFileInfo(const CAReqFileInfo& request, ResultBlock resultBlock);
    void requestGetFileInfo(std::int64_t fileId, std::int32_t iconOption, std::int32_t mediaAttr,
                            ResultBlock resultBlock);
    void cancelAllTasks();
    // The requests held now (finished ones leave on their answer).
    std::size_t heldTaskCount() const;

    // The answer of a held request (API queue thread): its holder leaves, then its block is called.
    // Answers of superseded or cancelled requests are dropped.
    void getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file, const CloudAPIError& error);

private:
    struct Held {
        std::weak_ptr<CloudAPITask> task;
        std::int64_t fileId;
        ResultBlock block;
    };

    mutable std::mutex mutex_;   // guards tasksArray_; held while a request is sent
    std::vector<Held> tasksArray_;
};
