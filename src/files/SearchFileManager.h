// Searching cloud files by name, page by page, with the pages of one search joined into one growing
// list: in the personal space (through a SearchFileProcessor, which owns the search request) and in
// one group space. Each search kind has at most one running request; a new search supersedes the
// running one, whose answers are then dropped: never joined, never handed on.
//
// Searches are started and cancelled on the main thread. Joining and the result blocks run on the
// manager's own serial background queue; the blocks get snapshots of the joined list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"

namespace platform {
class DispatchQueue;
}

class CloudAPITask;

// Owns the personal search request and hands the current request's answer to its block.
class SearchFileProcessor : public CADelegateSearchFile, public std::enable_shared_from_this<SearchFileProcessor> {
public:
    // (result list or none, folder id, media type, error); on an API queue thread.
    using ResultBlock = std::function<void(const std::optional<CAFileList>& list, std::int64_t folderId,
                                           std::int32_t mediaType, const CloudAPIError& error)>;

    SearchFileProcessor() = default;
    ~SearchFileProcessor() override;   // cancels the running request
    SearchFileProcessor(const SearchFileProcessor&) = delete;
    SearchFileProcessor& operator=(const SearchFileProcessor&) = delete;

    // Cancels the running request, then sends this one with the block.
    void searchFile(const CAReqSearchFile& request, ResultBlock block);
    void cancelSearchFile();

    // Only the answer of the current request reaches the block.
    void searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                            const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) override;

private:
    std::mutex mutex_;   // guards the task and the block; held while a request is sent
    std::shared_ptr<CloudAPITask> searchFileTask_;
    ResultBlock onSearchFile_;
};

class SearchFileManager : public std::enable_shared_from_this<SearchFileManager> {
public:
    // (the page or none, the joined list, error).
    using ResultBlock =
        std::function<void(const std::optional<CAFileList>& page, const CAFileList& joined, const CloudAPIError& error)>;
    // (the answer record or null, the joined list, error).
    using GroupResultBlock = std::function<void(const std::shared_ptr<CARespListFiles>& reply,
                                                const CAFileList& joined, const CloudAPIError& error)>;

    SearchFileManager();
    ~SearchFileManager();   // cancels both searches
    SearchFileManager(const SearchFileManager&) = delete;
    SearchFileManager& operator=(const SearchFileManager&) = delete;

    // Searches below the folder with the media type of the system folder, in the folder's order.
    void searchFile(std::int64_t folderId, const std::string& fileName, std::int64_t systemFolderId,
                    std::int64_t pageSize, std::int64_t pageNum, bool recursive, ResultBlock resultBlock);
    void cancelSearchFile();
    // Searches a group space in the global order.
    void searchGroupFile(std::int64_t groupSpaceId, const std::string& fileName, std::int64_t pageSize,
                         std::int64_t pageNum, GroupResultBlock resultBlock);
    void cancelSearchGroupFile();

    // Joins a page into the kind's list on the background queue, then calls the block there. Page 1
    // starts the list again; a later page is appended only while the list is shorter than
    // pageSize x pageNum (a repeated page is not appended twice). An error changes nothing.
    void processSearchFileResult(std::optional<CAFileList> page, std::int64_t folderId, std::int32_t mediaType,
                                 std::int64_t pageNum, std::int64_t pageSize, CloudAPIError error,
                                 ResultBlock resultBlock);
    void processSearchGroupFileResult(std::shared_ptr<CARespListFiles> reply, std::int64_t groupSpaceId,
                                      std::int64_t pageNum, std::int64_t pageSize, CloudAPIError error,
                                      GroupResultBlock resultBlock);

private:
    static void join(CAFileList& joined, const std::optional<CAFileList>& page, std::int64_t pageNum,
                     std::int64_t pageSize, const CloudAPIError& error);

    std::shared_ptr<SearchFileProcessor> searchFileProc_;
    std::mutex groupMutex_;   // guards the group task and its generation
    std::shared_ptr<CloudAPITask> searchGroupFileTask_;
    std::uint64_t groupSearchGeneration_ = 0;
    // Touched only on the queue.
    CAFileList tempSearchFileList_;
    CAFileList tempSearchGroupFileList_;
    const std::shared_ptr<platform::DispatchQueue> joinQueue_;
};
