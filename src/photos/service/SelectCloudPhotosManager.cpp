/*
 * Both query entry points lead to one request method, which picks a stream by type, cancels that
 * stream's stored task and sends a new request. The answer hops onto the serial queue, where its
 * page is merged into the stream's list. The mutex guards the tasks and lists, and is released
 * before a result block runs. Page 1 restarts a list and later pages append to it, so callers ask
 * for pages in ascending order.
 */
#include "photos/service/SelectCloudPhotosManager.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"

std::shared_ptr<SelectCloudPhotosManager> SelectCloudPhotosManager::create() {
    return std::shared_ptr<SelectCloudPhotosManager>(new SelectCloudPhotosManager());
}

SelectCloudPhotosManager::SelectCloudPhotosManager()
    : workingQueue_(platform::DispatchQueue::serial("SelectCloudPhotosManager")) {}

SelectCloudPhotosManager::~SelectCloudPhotosManager() = default;

void SelectCloudPhotosManager::queryCloudPhotosWithPageSize(std::int64_t pageSize, std::int64_t phType,
                                                            ResultBlock resultBlock) {
    getCloudPhotosWithPageNum(1, pageSize, phType, std::move(resultBlock));
}

void SelectCloudPhotosManager::queryMoreCloudPhotosWithPageNum(std::int64_t pageNum, std::int64_t pageSize,
                                                               std::int64_t phType, ResultBlock resultBlock) {
    getCloudPhotosWithPageNum(pageNum, pageSize, phType, std::move(resultBlock));
}

void SelectCloudPhotosManager::getCloudPhotosWithPageNum(std::int64_t pageNum, std::int64_t pageSize,
                                                         std::int64_t phType, ResultBlock resultBlock) {
    if (phType != 0 && phType != 1) {
        if (!resultBlock) return;
        std::optional<PhotoList> haveTime;
        std::optional<PhotoList> noTime;
        {
            // The lists are copied under the lock and handed out after it is released. The mutex
            // is not recursive, so a block that queried this manager again while it was held would
            // deadlock.
            std::lock_guard lock(lock_);
            haveTime = haveTimeList_;
            noTime = noTimeList_;
        }
        resultBlock(std::move(haveTime), std::move(noTime), std::nullopt,
                    CloudAPIError::errorWithCode(CloudAPIError::kUnknown));
        return;
    }
    // The end date is taken anew for every request, so page 2 covers a slightly longer range than
    // page 1 did.
    const CAReqGetPhotoFileList request{.beginDate = platform::Date{0},
                                        .endDate = platform::currentDate(),
                                        .phType = phType,
                                        .pageNum = pageNum,
                                        .pageSize = pageSize};
    std::shared_ptr<CloudAPITask> previous;
    {
        // The lock covers just the read of the stored task, so cancelTask below runs without it.
        std::lock_guard lock(lock_);
        previous = phType == 1 ? noTimeTask_ : haveTimeTask_;
    }
    CloudAPI::cancelTask(previous);
    // The callback holds the manager weakly and the queue strongly. An answer can thus still be
    // posted after the manager has gone, and is then dropped without calling the block.
    auto task = CAGetListPhotoFileBlcok().getPhotoFileList(
        request, [weak = weak_from_this(), queue = workingQueue_, request, pageNum, pageSize, phType,
                  resultBlock](std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& error) {
            queue->async([weak, reply, error, request, pageNum, pageSize, phType, resultBlock] {
                if (auto self = weak.lock())
                    self->processQueryPhotoListResponse(reply, pageNum, pageSize, phType, error, request, resultBlock);
            });
        });
    std::lock_guard lock(lock_);
    (phType == 1 ? noTimeTask_ : haveTimeTask_) = std::move(task);
}

void SelectCloudPhotosManager::processQueryPhotoListResponse(const std::shared_ptr<CARespGetPhotoFileList>& reply,
                                                             std::int64_t pageNum, std::int64_t /*pageSize*/,
                                                             std::int64_t phType, const CloudAPIError& error,
                                                             const CAReqGetPhotoFileList& /*request*/,
                                                             const ResultBlock& resultBlock) {
    std::optional<PhotoList> page;
    // A success without a reply counts as an empty page, while a failure leaves the page unset and
    // the lists untouched.
    if (error.isSuccess()) page = reply ? reply->photoFileArray : PhotoList{};
    std::optional<PhotoList> haveTime;
    std::optional<PhotoList> noTime;
    {
        std::lock_guard lock(lock_);
        if (page) {
            std::optional<PhotoList>& list = phType == 1 ? noTimeList_ : haveTimeList_;
            // With 100 photos held, a page 2 of 40 makes 140, and a new page 1 of 100 brings the
            // list back to 100. A later page that finds no list starts one.
            if (pageNum == 1 || !list)
                list = *page;
            else
                list->insert(list->end(), page->begin(), page->end());
        }
        // Both streams are copied whichever was answered, so a failure still reports what has been
        // gathered so far.
        haveTime = haveTimeList_;
        noTime = noTimeList_;
    }
    if (resultBlock) resultBlock(std::move(haveTime), std::move(noTime), std::move(page), error);
}
