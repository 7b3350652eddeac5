/*
 * Turns a list of file ids into downloads, with one file-info fetch in flight at a time. New ids
 * are queued on the worker thread, and runNextTask moves the front task into curTasks_, which
 * blocks further fetches while it is filled. The answer returns through processGetFileInfoResult,
 * which frees that slot, passes the record to the download queue or puts the task back, and starts
 * the next one. A round number, raised by clearAllTask, separates current answers from outdated
 * ones.
 */
#include "photos/service/SavePhotoFilesTaskManager.h"

#include <algorithm>
#include <charconv>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CLWorkingThread.h"
#include "files/GetFileInfoProcessor.h"
#include "photos/service/WorkerHandOver.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/hub/TransferListManager.h"

namespace {

constexpr const char* kSavePhotoFileTask = "kSavePhotoFileTask";
constexpr const char* kGetPhotoFileInfo = "kGetPhotoFileInfo";
constexpr const char* kGetPhotoFileError = "kGetPhotoFileError";
constexpr const char* kFetchRound = "kFetchRound";

// The task travels through the result dictionary as an object value.
class SpfTaskBox : public platform::Object {
public:
    explicit SpfTaskBox(std::shared_ptr<SavePhotoFileTask> held) : task(std::move(held)) {}
    std::shared_ptr<SavePhotoFileTask> task;
};

class SpfErrorBox : public platform::Object {
public:
    explicit SpfErrorBox(CloudAPIError held) : error(std::move(held)) {}
    CloudAPIError error;
};

std::optional<std::int64_t> spfFileId(const platform::Value& value) {
    if (value.isInteger()) return value.toInt();
    if (const auto text = value.asText()) {
        std::int64_t id = 0;
        // The whole text must be a decimal number that fits: "123" gives 123, while "12a" stops
        // early at the letter and gives none, as do an empty text and one too large for 64 bits.
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
        if (ec == std::errc() && end == text->data() + text->size()) return id;
    }
    return std::nullopt;
}

bool spfFileIsGone(std::int64_t code) { return code == 1001 || code == 2011; }

}  // namespace

std::shared_ptr<SavePhotoFilesTaskManager> SavePhotoFilesTaskManager::create(std::shared_ptr<FavoriteDownloadManager> downloads) {
    return std::shared_ptr<SavePhotoFilesTaskManager>(new SavePhotoFilesTaskManager(std::move(downloads)));
}

SavePhotoFilesTaskManager::SavePhotoFilesTaskManager(std::shared_ptr<FavoriteDownloadManager> downloads)
    : workThread_(std::make_shared<CLWorkingThread>("SavePhotoFilesTaskManager")),
      getFileInfoProcessor_(std::make_shared<GetFileInfoProcessor>()),
      downloads_(std::move(downloads)) {}

SavePhotoFilesTaskManager::~SavePhotoFilesTaskManager() {
    ++round_;
    getFileInfoProcessor_->cancelAllTasks();
    // Weak references no longer lock in the destructor, so the block gets its own copy of the
    // timers. They are stopped on the thread whose loop runs them, before that thread is
    // cancelled.
    const auto timers = std::move(retryTimers_);
    workThread_->perform([timers] {
        for (const auto& timer : timers) timer->invalidate();
    }, true);
    workThread_->cancel();
}

void SavePhotoFilesTaskManager::savePhotoFileList(std::vector<std::shared_ptr<CARespFile>> files) {
    std::vector<std::int64_t> ids;
    // Null files are skipped, but duplicates are not: an id given twice is fetched and saved
    // twice.
    for (const auto& file : files)
        if (file) ids.push_back(file->fileId);
    appendTasks(std::move(ids));
}

void SavePhotoFilesTaskManager::savePhotoFileIdList(std::vector<platform::Value> fileIds) {
    std::vector<std::int64_t> ids;
    for (const auto& value : fileIds)
        if (const auto id = spfFileId(value)) ids.push_back(*id);
    appendTasks(std::move(ids));
}

void SavePhotoFilesTaskManager::appendTasks(std::vector<std::int64_t> ids) {
    std::weak_ptr<SavePhotoFilesTaskManager> weak = weak_from_this();
    const auto work = [weak, ids] {
        auto self = weak.lock();
        if (!self) return;
        for (const std::int64_t id : ids) {
            auto task = std::make_shared<SavePhotoFileTask>();
            task->phFileId = id;
            self->savePhotoTaskList_.push_back(std::move(task));
        }
        self->runNextTask();
    };
    if (!workThread_->perform(work, false)) work();
}

void SavePhotoFilesTaskManager::runNextTask() {
    if (!curTasks_.empty() || savePhotoTaskList_.empty()) return;
    std::shared_ptr<SavePhotoFileTask> task = savePhotoTaskList_.front();
    savePhotoTaskList_.erase(savePhotoTaskList_.begin());
    // The slot is filled before the request goes out, so even an immediate answer finds its task
    // there to remove.
    curTasks_.push_back(task);
    CAReqFileInfo request;
    request.fileId = task->phFileId;
    std::weak_ptr<SavePhotoFilesTaskManager> weak = weak_from_this();
    const std::uint64_t round = round_.load();
    getFileInfoProcessor_->requestGetFileInfo(
        request, [weak, task, round](const std::shared_ptr<CARespFile>& file, const CloudAPIError& error) {
            auto self = weak.lock();
            if (!self) return;
            platform::Dictionary result;
            result.set(kSavePhotoFileTask, platform::Value(std::make_shared<SpfTaskBox>(task)));
            if (file) result.set(kGetPhotoFileInfo, platform::Value(file));
            result.set(kGetPhotoFileError, platform::Value(std::make_shared<SpfErrorBox>(error)));
            result.set(kFetchRound, platform::Value(static_cast<std::int64_t>(round)));
            self->processGetFileInfoResult(std::move(result));
        });
}

void SavePhotoFilesTaskManager::processGetFileInfoResult(platform::Dictionary result) {
    std::weak_ptr<SavePhotoFilesTaskManager> weak = weak_from_this();
    if (photoworker::handOver(*workThread_, weak, &SavePhotoFilesTaskManager::processGetFileInfoResult, result)) return;
    const platform::Value& round = result.at(kFetchRound);
    // An answer sent in round 3 is dropped once clearAllTask has made it 4. The slot need not be
    // freed here, because the block of clearAllTask empties curTasks_.
    if (round.isInteger() && static_cast<std::uint64_t>(round.toInt()) != round_.load()) return;
    const auto box = result.at(kSavePhotoFileTask).asObject<SpfTaskBox>();
    if (!box) return;
    const auto errorBox = result.at(kGetPhotoFileError).asObject<SpfErrorBox>();
    // An answer without an error object counts as a failure, so its task is tried again.
    const CloudAPIError error = errorBox ? errorBox->error : CloudAPIError::errorWithCode(CloudAPIError::kUnknown);
    std::erase(curTasks_, box->task);
    if (!error.isSuccess()) {
        // Runs before the failed task is put back. If task 7 was alone, nothing starts and it
        // waits for the timer; added first, it would be fetched again at once. If 8 is waiting, 8
        // starts and 7 follows when 8 ends, possibly before the 30 seconds are over.
        runNextTask();
        if (spfFileIsGone(error.code)) return;
        savePhotoTaskList_.push_back(box->task);
        auto& loop = workThread_->thread()->runLoop();
        retryTimers_.push_back(loop.postDelayed(kRetryDelay, [weak] {
            if (auto self = weak.lock()) {
                // Finished timers are removed here so that they do not pile up. If a fetch is
                // running, runNextTask does nothing and the end of that fetch moves the list on.
                std::erase_if(self->retryTimers_, [](const auto& timer) { return !timer->isValid(); });
                self->runNextTask();
            }
        }));
        return;
    }
    if (auto file = result.at(kGetPhotoFileInfo).asObject<CARespFile>()) insertDownload(std::move(file));
    runNextTask();
}

void SavePhotoFilesTaskManager::insertDownload(std::shared_ptr<CARespFile> file) {
    const auto& queue = downloads_ ? downloads_ : TransferListManager::instance().favoriteDownloadManager();
    // Without a queue the file is passed over, and its task is not tried again.
    if (queue) queue->InsertDownload(std::move(file), FavoriteDownloadManager::kAtEnd, true, {});
}

void SavePhotoFilesTaskManager::clearAllTask() {
    // Raised on the calling thread, before the block is queued, so that answers already waiting
    // ahead of it on the worker are dropped too.
    ++round_;
    std::weak_ptr<SavePhotoFilesTaskManager> weak = weak_from_this();
    const auto work = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->getFileInfoProcessor_->cancelAllTasks();
        self->curTasks_.clear();
        self->savePhotoTaskList_.clear();
    };
    if (!workThread_->perform(work, false)) work();
}

std::vector<std::int64_t> SavePhotoFilesTaskManager::fileIdsOnWorker(
    const std::vector<std::shared_ptr<SavePhotoFileTask>>& tasks) const {
    std::vector<std::int64_t> ids;
    const auto read = [&] {
        for (const auto& task : tasks) ids.push_back(task->phFileId);
    };
    // The list is passed by reference and read only inside the block, since a copy made by the
    // caller would read it off the worker. Waiting keeps the captured locals alive.
    if (!workThread_->perform(read, true)) read();
    return ids;
}

// Includes failed tasks that wait for another try.
std::vector<std::int64_t> SavePhotoFilesTaskManager::waitingFileIds() const { return fileIdsOnWorker(savePhotoTaskList_); }

std::vector<std::int64_t> SavePhotoFilesTaskManager::fetchingFileIds() const { return fileIdsOnWorker(curTasks_); }
