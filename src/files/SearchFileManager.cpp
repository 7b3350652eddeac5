/*
 * Sends name searches and joins their pages into one list per search kind. A personal search goes
 * through SearchFileProcessor, which recognises its current answer by the task; a group search
 * uses a generation counter instead. Accepted answers are moved to the serial joinQueue_, where
 * join updates the list and the caller's block then runs. The lists need no lock because only that
 * queue touches them, while the tasks, the processor's block and the generation are guarded by
 * mutexes. Both classes must be owned by a shared_ptr.
 */
#include "files/SearchFileManager.h"

#include <utility>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/dispatch.h"

namespace {

constexpr std::int32_t kSearchFileIconOption = 13;

}  // namespace

// --- SearchFileProcessor.

SearchFileProcessor::~SearchFileProcessor() { CloudAPI::cancelTask(searchFileTask_); }

void SearchFileProcessor::searchFile(const CAReqSearchFile& request, ResultBlock block) {
    std::lock_guard lock(mutex_);   // an answer waits until its task is known
    CloudAPI::cancelTask(searchFileTask_);
    // Replaced under the same lock as the task, so an answer never meets the block of another
    // search.
    onSearchFile_ = std::move(block);
    searchFileTask_ = CloudAPI::instance().searchFile(request, shared_from_this());
}

void SearchFileProcessor::cancelSearchFile() {
    std::lock_guard lock(mutex_);
    CloudAPI::cancelTask(searchFileTask_);
    // With no task stored, a late answer fails the address comparison in searchFileResponse. The
    // old block stays stored until the next search replaces it.
    searchFileTask_.reset();
}

void SearchFileProcessor::searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                                             const std::optional<CAFileList>& searchFileList,
                                             const CloudAPIError& error) {
    ResultBlock block;
    {
        std::lock_guard lock(mutex_);
        if (&task != searchFileTask_.get() || task.isCancelled()) return;   // superseded or cancelled
        // Copied under the lock and called outside it, so the block may search again or cancel
        // without deadlock.
        block = onSearchFile_;
    }
    if (block) block(searchFileList, folderId, mediaType, error);
}

// --- SearchFileManager.

SearchFileManager::SearchFileManager() : joinQueue_(platform::DispatchQueue::serial("SearchFileManager")) {}

SearchFileManager::~SearchFileManager() {
    // The request was given a shared pointer to the processor, which may therefore outlive this
    // manager; the search is cancelled here rather than left to the processor's destructor.
    if (searchFileProc_) searchFileProc_->cancelSearchFile();
    cancelSearchGroupFile();
}

void SearchFileManager::searchFile(std::int64_t folderId, const std::string& fileName, std::int64_t systemFolderId,
                                   std::int64_t pageSize, std::int64_t pageNum, bool recursive,
                                   ResultBlock resultBlock) {
    // Created on the first search and then reused, which is what lets a new search cancel the one
    // before it.
    if (!searchFileProc_) searchFileProc_ = std::make_shared<SearchFileProcessor>();
    CAReqSearchFile request;
    request.folderId = folderId;
    request.fileType = 0;
    request.fileName = fileName;
    request.pageSize = pageSize;
    request.pageNum = pageNum;
    request.recursive = recursive ? 1 : 0;
    request.iconOption = kSearchFileIconOption;
    // System folder -13, for example, limits the search to media type 3; an id that is not listed
    // there gives 0.
    request.mediaType = FileSystemManager::getMediaTypeWithSystemFolder(systemFolderId);
    FileSystemManager::orderByWithFileLoadMore(folderId, request);
    // The block is stored in the processor, which this manager owns, so a strong capture would
    // keep both alive in a cycle. The page number and size are captured because the answer does
    // not pass them on, and join needs them.
    searchFileProc_->searchFile(
        request, [weak = weak_from_this(), pageNum, pageSize, resultBlock = std::move(resultBlock)](
                     const std::optional<CAFileList>& list, std::int64_t replyFolderId, std::int32_t mediaType,
                     const CloudAPIError& error) {
            if (const auto self = weak.lock())
                self->processSearchFileResult(list, replyFolderId, mediaType, pageNum, pageSize, error, resultBlock);
        });
}

void SearchFileManager::cancelSearchFile() {
    if (searchFileProc_) searchFileProc_->cancelSearchFile();
}

void SearchFileManager::searchGroupFile(std::int64_t groupSpaceId, const std::string& fileName, std::int64_t pageSize,
                                        std::int64_t pageNum, GroupResultBlock resultBlock) {
    CAReqSearchGroupFile request;
    request.groupSpaceId = groupSpaceId;
    request.likeFileName = fileName;
    request.pageSize = pageSize;
    request.pageNum = pageNum;
    FileSystemManager::orderBySearchGroupFile(request);

    std::lock_guard lock(groupMutex_);   // an answer waits until its generation is current
    CloudAPI::cancelTask(searchGroupFileTask_);
    // The answer block receives no task to compare, so each search captures its own number. If
    // search 4 is followed by search 5, an answer carrying 4 no longer equals the counter and is
    // dropped.
    const std::uint64_t generation = ++groupSearchGeneration_;
    searchGroupFileTask_ = CASearchGroupFileBlock().searchGroupFileReportApi(
        request, [weak = weak_from_this(), generation, pageNum, pageSize, resultBlock = std::move(resultBlock)](
                     std::int64_t replyGroupSpaceId, std::shared_ptr<CARespListFiles> reply,
                     const CloudAPIError& error) {
            const auto self = weak.lock();
            if (!self) return;
            {
                // The lock covers only the check and is released before the result is passed on
                // for joining.
                std::lock_guard lock(self->groupMutex_);
                if (generation != self->groupSearchGeneration_ || error.code == CloudAPIError::kUserCancelled)
                    return;   // superseded or cancelled
            }
            self->processSearchGroupFileResult(std::move(reply), replyGroupSpaceId, pageNum, pageSize, error,
                                               resultBlock);
        });
}

void SearchFileManager::cancelSearchGroupFile() {
    std::lock_guard lock(groupMutex_);
    CloudAPI::cancelTask(searchGroupFileTask_);
    searchGroupFileTask_.reset();
    // Raising the counter also drops an answer that was already on its way when the task was
    // cancelled.
    ++groupSearchGeneration_;
}

// Page 1 that succeeds without a list still clears the old results. With full pages of 20, page 3
// is appended at 40 entries, since 40 is below 60; when it arrives again the list holds 60 and it
// is skipped.
void SearchFileManager::join(CAFileList& joined, const std::optional<CAFileList>& page, std::int64_t pageNum,
                             std::int64_t pageSize, const CloudAPIError& error) {
    if (!error.isSuccess()) return;
    if (pageNum == 1) joined.clear();
    else if (static_cast<std::int64_t>(joined.size()) >= pageSize * pageNum) return;   // a repeated page
    if (page) joined.insert(joined.end(), page->begin(), page->end());
}

void SearchFileManager::processSearchFileResult(std::optional<CAFileList> page, std::int64_t /*folderId*/,
                                                std::int32_t /*mediaType*/, std::int64_t pageNum,
                                                std::int64_t pageSize, CloudAPIError error, ResultBlock resultBlock) {
    // Captures the manager weakly, so a join still queued when the manager is released does
    // nothing and its block is not called.
    joinQueue_->async([weak = weak_from_this(), page = std::move(page), pageNum, pageSize, error = std::move(error),
                       resultBlock = std::move(resultBlock)] {
        const auto self = weak.lock();
        if (!self) return;
        join(self->tempSearchFileList_, page, pageNum, pageSize, error);
        // Called after a failure too, with the list as it was before and the error.
        if (resultBlock) resultBlock(page, CAFileList(self->tempSearchFileList_), error);
    });
}

void SearchFileManager::processSearchGroupFileResult(std::shared_ptr<CARespListFiles> reply,
                                                     std::int64_t /*groupSpaceId*/, std::int64_t pageNum,
                                                     std::int64_t pageSize, CloudAPIError error,
                                                     GroupResultBlock resultBlock) {
    joinQueue_->async([weak = weak_from_this(), reply = std::move(reply), pageNum, pageSize, error = std::move(error),
                       resultBlock = std::move(resultBlock)] {
        const auto self = weak.lock();
        if (!self) return;
        // A missing reply counts as a missing page: nothing is appended, though a successful page
        // 1 still empties the list.
        join(self->tempSearchGroupFileList_, reply ? reply->fileList : std::nullopt, pageNum, pageSize, error);
        if (resultBlock) resultBlock(reply, CAFileList(self->tempSearchGroupFileList_), error);
    });
}
