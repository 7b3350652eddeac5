/*
 * Keeps one holder per sent request, with the task held weakly, the file id and the caller's
 * block, and uses the list both to find a request to replace and to route an answer. An answer
 * travels from the API through FileInfoReceiver to getFileInfoResponse, which matches it by task
 * address. The mutex covers every access to the list. The processor must be owned by a shared_ptr:
 * otherwise weak_from_this is empty and no answer gets through.
 */
#include "files/GetFileInfoProcessor.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"

namespace {

class FileInfoReceiver : public CADelegateFileInfo {
public:
    explicit FileInfoReceiver(std::weak_ptr<GetFileInfoProcessor> processor) : processor_(std::move(processor)) {}
    void getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file, const CloudAPIError& error) override {
        // The locked pointer keeps the processor alive until the call returns; once the processor
        // is gone, the answer is dropped here.
        if (const auto processor = processor_.lock()) processor->getFileInfoResponse(task, std::move(file), error);
    }

private:
    const std::weak_ptr<GetFileInfoProcessor> processor_;
};

}  // namespace

GetFileInfoProcessor::~GetFileInfoProcessor() { cancelAllTasks(); }

void GetFileInfoProcessor::requestGetFileInfo(std::int64_t fileId, std::int32_t iconOption, std::int32_t mediaAttr,
                                              ResultBlock resultBlock) {
    CAReqFileInfo request;
    request.fileId = fileId;
    request.iconOption = iconOption;
    request.mediaAttr = mediaAttr;
    requestGetFileInfo(request, std::move(resultBlock));
}

void GetFileInfoProcessor::requestGetFileInfo(const CAReqFileInfo& request, ResultBlock resultBlock) {
    std::lock_guard lock(mutex_);   // an answer waits until its holder is in the list
    // A holder whose task has already expired is passed over, as there is nothing left to cancel.
    const auto running = std::find_if(tasksArray_.begin(), tasksArray_.end(), [&](const Held& held) {
        return held.fileId == request.fileId && !held.task.expired();
    });
    if (running != tasksArray_.end()) {
        CloudAPI::cancelTask(running->task.lock());
        tasksArray_.erase(running);
    }
    auto task = CloudAPI::instance().getFileInfo(request, std::make_shared<FileInfoReceiver>(weak_from_this()));
    // Without a task no holder is added, so the block is released uncalled.
    if (!task) return;
    task->setContext(request.fileId);
    tasksArray_.push_back(Held{task, request.fileId, std::move(resultBlock)});
}

void GetFileInfoProcessor::cancelAllTasks() {
    std::vector<Held> held;
    {
        std::lock_guard lock(mutex_);
        // The list is emptied under the lock and the tasks are cancelled after it, so an answer
        // arriving meanwhile finds no holder and need not wait for the cancelling.
        held.swap(tasksArray_);
    }
    for (const Held& entry : held) CloudAPI::cancelTask(entry.task.lock());
}

std::size_t GetFileInfoProcessor::heldTaskCount() const {
    std::lock_guard lock(mutex_);
    return tasksArray_.size();
}

void GetFileInfoProcessor::getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file,
                                               const CloudAPIError& error) {
    ResultBlock block;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(tasksArray_.begin(), tasksArray_.end(),
                                     [&task](const Held& held) { return held.task.lock().get() == &task; });
        if (it == tasksArray_.end()) return;   // superseded or cancelled: its block is not called
        // The block is moved out and called after the lock is released, so it can start another
        // request on this processor without deadlock.
        block = std::move(it->block);
        tasksArray_.erase(it);
    }
    if (block) block(file, error);
}
