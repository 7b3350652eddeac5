/*
 * Stars and unstars files, and keeps the fetched starred lists in curStarDic_, keyed by file type.
 * Requests go out with this manager as the delegate; their answers are handed to the worker
 * thread, which alone changes the stored lists and then posts a notification with the outcome.
 * dicMutex_ lets storedList read from other threads meanwhile, and taskMutex_ guards the one list
 * request. The manager must be owned by a shared_ptr, because it passes itself to the API and to
 * queued work.
 */
#include "files/StarFileManager.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CmnLib/CLWorkingThread.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/thread.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace {

// Keys of curStarDic_ that adding and removing a star keep up to date: a starred file belongs to
// the lists under 0 and 1, a starred folder to those under 0 and 2.
constexpr std::int64_t kAllKind = 0;
constexpr std::int64_t kFileKind = 1;
constexpr std::int64_t kFolderKind = 2;

// The starred-list order of a global sort type: (field, direction).
std::pair<std::int64_t, std::optional<std::string>> starOrder(std::int64_t sortType) {
    // Types 4 to 6 repeat the fields of 1 to 3 in the opposite direction: 2 gives field 1
    // descending and 5 gives field 1 ascending. Any other type gives field 0 and no direction.
    switch (sortType) {
        case 1: return {3, "DESC"};
        case 2: return {1, "DESC"};
        case 3: return {2, "DESC"};
        case 4: return {3, "ASC"};
        case 5: return {1, "ASC"};
        case 6: return {2, "ASC"};
        default: return {0, std::nullopt};
    }
}

bool contains(const CAFileList& list, std::int64_t fileId) {
    return std::any_of(list.begin(), list.end(), [fileId](const auto& file) { return file->fileId == fileId; });
}

std::shared_ptr<CARespGetStarFileList> snapshot(const std::shared_ptr<CARespGetStarFileList>& list) {
    // Copied so that the worker can go on replacing the stored record's file list without changing
    // what a reader already holds.
    return list ? std::static_pointer_cast<CARespGetStarFileList>(list->copy()) : nullptr;
}

}  // namespace

StarFileManager::StarFileManager(std::shared_ptr<FileSystemHelper> helper)
    : helper_(std::move(helper)), workThread_(std::make_unique<CLWorkingThread>("StarFileManager")) {}

StarFileManager::~StarFileManager() {
    std::lock_guard lock(taskMutex_);
    CloudAPI::cancelTask(starFileTask_);
}

void StarFileManager::onWorker(std::function<void(StarFileManager&)> operation) {
    // Work requested from the worker itself runs at once, before anything still queued. Otherwise
    // it is queued with a weak reference and dropped if the manager is gone by then.
    if (workThread_->thread()->isCurrent()) {
        operation(*this);
        return;
    }
    workThread_->perform(
        [weak = weak_from_this(), operation = std::move(operation)] {
            if (const auto self = weak.lock()) operation(*self);
        },
        false);
}

// The task is not kept, so neither clearMemory nor the destructor cancels a star request; the same
// goes for cancelStarFileManager.
void StarFileManager::setStarFileManager(std::int64_t fileId) {
    CAReqStarBase request;
    request.fileId = fileId;
    CloudAPI::instance().setStarFileRequest(request, shared_from_this());
}

void StarFileManager::cancelStarFileManager(std::int64_t fileId) {
    CAReqStarBase request;
    request.fileId = fileId;
    CloudAPI::instance().cancelStarFileRequest(request, shared_from_this());
}

void StarFileManager::getStarFileListManager(std::int64_t pageNum, std::int64_t pageSize, std::int32_t fileType,
                                             std::int32_t iconOption) {
    CAReqGetStarFileList request;
    request.pageNum = pageNum;
    request.pageSize = pageSize;
    request.fileType = fileType;
    request.iconOption = iconOption;
    // Field and direction are assigned together from one pair, so they cannot come from different
    // sort types.
    std::tie(request.orderFieldType, request.orderOrietation) =
        starOrder(FileSystemManager::instance().getFolderGlobalSortType());
    std::lock_guard lock(taskMutex_);
    // One task slot serves every file type, so asking for the folders' list cancels a files' list
    // still on its way.
    CloudAPI::cancelTask(starFileTask_);
    starFileTask_ = CloudAPI::instance().getStarFileListRequest(request, shared_from_this());
}

void StarFileManager::clearMemory() {
    {
        std::lock_guard lock(taskMutex_);
        CloudAPI::cancelTask(starFileTask_);
        starFileTask_.reset();
    }
    // The lists are dropped through the worker, so for a caller on another thread storedList may
    // still return the old content just after this returns.
    onWorker([](StarFileManager& self) {
        std::lock_guard lock(self.dicMutex_);
        self.curStarDic_.reset();
    });
}

std::shared_ptr<CARespGetStarFileList> StarFileManager::storedList(std::int64_t fileType) const {
    std::lock_guard lock(dicMutex_);
    if (!curStarDic_) return nullptr;
    const auto it = curStarDic_->find(fileType);
    return it == curStarDic_->end() ? nullptr : snapshot(it->second);
}

// --- Answers (API queue threads).

void StarFileManager::getStarFileListResponse(CloudAPITask& task, std::shared_ptr<CARespGetStarFileList> respFile,
                                              const CloudAPIError& error) {
    // This error ends here: nothing is stored and no notification is posted.
    if (error.code == CloudAPIError::kSafeAccessLoginTimeout) return;
    const platform::Value& context = task.context();
    // Page number and file type come from the task's context and are copied out now, because the
    // queued work may run after the task is gone.
    onWorker([respFile = std::move(respFile), pageNum = context["pageNum"].toInt(),
              fileType = context["fileType"].toInt(), error](StarFileManager& self) {
        self.saveCurStarListOnThread(respFile, pageNum, fileType, error);
    });
}

void StarFileManager::setStarFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) {
    // The helper is updated before the worker is asked to act, so observers of the notification
    // find the new flag in place. A failure skips the update but still goes to the worker, which
    // reports it.
    if (error.isSuccess()) helper_->setFile(fileId, true);
    onWorker([fileId, error](StarFileManager& self) { self.addStarFileOnThread(fileId, error); });
}

void StarFileManager::cancelStarFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) {
    if (error.isSuccess()) helper_->setFile(fileId, false);
    onWorker([fileId, error](StarFileManager& self) { self.removeStarFileOnThread(fileId, error); });
}

// --- Worker.

void StarFileManager::saveCurStarListOnThread(std::shared_ptr<CARespGetStarFileList> list, std::int64_t pageNum,
                                              std::int64_t fileType, const CloudAPIError& error) {
    std::shared_ptr<CARespGetStarFileList> stored;
    {
        std::lock_guard lock(dicMutex_);
        if (!curStarDic_) curStarDic_.emplace();
        // operator[] creates an empty slot for a new type. If nothing gets stored, it is erased
        // again below, so a list found in the dictionary is never null and the add and remove code
        // can use it unchecked.
        auto& slot = (*curStarDic_)[fileType];
        if (list && error.isSuccess()) {
            // Page 1 replaces the stored list, and so does any page when nothing is stored yet;
            // later pages are merged.
            if (!slot || pageNum == 1) {
                slot = std::move(list);
            } else {
                // Entries of the new page move to its place: the stored ones it repeats are dropped.
                CAFileList merged;
                // With 1, 2, 3 stored and a page of 2, 4, the result is 1, 3, 2, 4: the repeated
                // entry takes its newer record and position, and no id is doubled by the merge.
                for (const auto& file : slot->fileList)
                    if (!contains(list->fileList, file->fileId)) merged.push_back(file);
                merged.insert(merged.end(), list->fileList.begin(), list->fileList.end());
                slot->fileList = std::move(merged);
            }
        }
        // Taken under the lock and posted after it. After a failed request this is the list from
        // before, so observers get it along with the error.
        stored = snapshot(slot);
        if (!slot) curStarDic_->erase(fileType);
    }
    post(GETSTARFILELISTNOTIFICATION, stored ? platform::Value(stored) : platform::Value(), error);
}

void StarFileManager::addStarFileOnThread(std::int64_t fileId, const CloudAPIError& error) {
    if (error.isSuccess()) {
        std::shared_ptr<CARespFile> file;
        // The answer carries only an id, so the record is looked up through its parent folder. If
        // either lookup finds nothing, the lists stay as they are and the notification is still
        // posted.
        if (const auto parent = FileSystemHelper::fileParentIndexGetParentFolderIdNum(fileId))
            file = helper_->getFileByIdFolder(fileId, *parent);
        if (file) {
            std::lock_guard lock(dicMutex_);
            for (const std::int64_t kind : {kAllKind, file->isFile() ? kFileKind : kFolderKind}) {
                if (!curStarDic_) break;
                const auto it = curStarDic_->find(kind);
                // A kind whose list was never fetched is not created here, and an id already
                // listed is not added twice when a star is set again.
                if (it == curStarDic_->end() || contains(it->second->fileList, fileId)) continue;
                CAFileList grown = it->second->fileList;
                grown.push_back(file);
                it->second->fileList = std::move(grown);
            }
        }
    }
    post(SETSTARFILENOTIFICATION, fileId, error);
}

void StarFileManager::removeStarFileOnThread(std::int64_t fileId, const CloudAPIError& error) {
    if (error.isSuccess()) {
        std::lock_guard lock(dicMutex_);
        if (curStarDic_) {
            const auto removeFrom = [this, fileId](std::int64_t kind) {
                const auto it = curStarDic_->find(kind);
                return it != curStarDic_->end() && removeFileId(fileId, it->second->fileList);
            };
            removeFrom(kAllKind);
            // The id alone does not tell a file from a folder, so the folders' list is searched
            // only when the files' list did not hold it.
            if (!removeFrom(kFileKind)) removeFrom(kFolderKind);
        }
    }
    post(CANCELSTARFILENOTIFICATION, fileId, error);
}

// Removes the first match only; the result tells the caller whether to look in the next list.
bool StarFileManager::removeFileId(std::int64_t fileId, CAFileList& fileList) {
    const auto it = std::find_if(fileList.begin(), fileList.end(),
                                 [fileId](const auto& file) { return file->fileId == fileId; });
    if (it == fileList.end()) return false;
    fileList.erase(it);
    return true;
}

void StarFileManager::post(const char* name, platform::Value value, const CloudAPIError& error) {
    // The error object is present on success as well, so observers must read its code rather than
    // test for the key. The value key is left out when there is no value, as for a list that was
    // never stored.
    platform::Dictionary userInfo{{STARFILEERROR, std::make_shared<FSMErrorObject>(error)}};
    if (!value.isNull()) userInfo.set(STARFILEVALUE, std::move(value));
    Util::postInMainThreadWithDic({{"POSTNAME", name}, {"POSTDIC", std::move(userInfo)}});
}
