// The source of cloud photo pickers: all of the user's cloud photos, page by page, in two streams
// (photos with a shoot time, type 0, and without one, type 1), each accumulated in its own list.
// At most one request runs per stream: a new one cancels the previous one. Answers are settled on
// the serial queue "SelectCloudPhotosManager" and blocks are called there with copies of the lists;
// no cache, nothing kept across instances.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"

class CARespGetPhotoFileList;
class CARespPhotoFile;
class CloudAPITask;
struct CAReqGetPhotoFileList;
namespace platform {
class DispatchQueue;
}

class SelectCloudPhotosManager : public std::enable_shared_from_this<SelectCloudPhotosManager> {
public:
    using PhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;
    // (photos with a shoot time so far, photos without one so far, this answer's page, error); the
    // lists are none before their stream's first page, the page none on failure.
    using ResultBlock = std::function<void(std::optional<PhotoList>, std::optional<PhotoList>,
                                           std::optional<PhotoList>, const CloudAPIError&)>;

    static std::shared_ptr<SelectCloudPhotosManager> create();
    ~SelectCloudPhotosManager();
    SelectCloudPhotosManager(const SelectCloudPhotosManager&) = delete;
    SelectCloudPhotosManager& operator=(const SelectCloudPhotosManager&) = delete;

    void queryCloudPhotosWithPageSize(std::int64_t pageSize, std::int64_t phType, ResultBlock resultBlock);
    void queryMoreCloudPhotosWithPageNum(std::int64_t pageNum, std::int64_t pageSize, std::int64_t phType,
                                         ResultBlock resultBlock);
    // Over 1970-01-01 00:00:00 UTC to now; a type other than 0 and 1 answers 9999 at once on the
    // calling thread and sends nothing.
    void getCloudPhotosWithPageNum(std::int64_t pageNum, std::int64_t pageSize, std::int64_t phType,
                                   ResultBlock resultBlock);

private:
    SelectCloudPhotosManager();
    void processQueryPhotoListResponse(const std::shared_ptr<CARespGetPhotoFileList>& reply, std::int64_t pageNum,
                                       std::int64_t pageSize, std::int64_t phType, const CloudAPIError& error,
                                       const CAReqGetPhotoFileList& request, const ResultBlock& resultBlock);

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::mutex lock_;   // the tasks and lists
    std::shared_ptr<CloudAPITask> haveTimeTask_;
    std::shared_ptr<CloudAPITask> noTimeTask_;
    std::optional<PhotoList> haveTimeList_;
    std::optional<PhotoList> noTimeList_;
};
