#include "backup/ServicePhotoListManager.h"

#include <algorithm>
#include <unordered_set>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "storage/Util.h"

namespace {

constexpr double kShortRetry = 5.0;
constexpr double kLongRetry = 30.0;
constexpr const char* kFolderRevKey = "FolderRev";
constexpr const char* kFileListKey = "fileList";

CAFileList fileListOf(const platform::Dictionary& record) {
    CAFileList files;
    if (const auto* list = record.at(kFileListKey).asArray())
        for (const auto& value : *list)
            if (auto file = value.asObject<CARespFile>()) files.push_back(std::move(file));
    return files;
}

}  // namespace

ServicePhotoListManager::ServicePhotoListManager()
    : ServicePhotoListManager([](bool force) { return FileSystemManager::instance().longLiveFolderId(force); }) {}

ServicePhotoListManager::ServicePhotoListManager(FolderIdSource folderIdSource)
    : folderIdSource_(std::move(folderIdSource)), workThread_(std::make_unique<CLWorkingThread>("ServicePhotoListManager")) {
    resetData();
}

ServicePhotoListManager::~ServicePhotoListManager() {
    if (retryTimer_) retryTimer_->invalidate();
    workThread_->cancel();
}

void ServicePhotoListManager::setDelegate(std::weak_ptr<ServicePhotoListManagerDelegate> delegate) {
    std::lock_guard lock(lock_);
    delegate_ = std::move(delegate);
}

std::int32_t ServicePhotoListManager::state() const {
    std::lock_guard lock(lock_);
    return state_;
}

std::int64_t ServicePhotoListManager::llFolderId() const {
    std::lock_guard lock(lock_);
    return llFolderId_;
}

bool ServicePhotoListManager::bCache() const {
    std::lock_guard lock(lock_);
    return bCache_;
}

void ServicePhotoListManager::resetData() {
    std::lock_guard lock(lock_);
    bCache_ = false;
    state_ = 0;
    sSaveDir_.reset();
    sPhotoListSavePath_.reset();
    llFolderId_ = -1;
    nReqFolderIdTime_ = nReqFolderInfTime_ = nReqImageListTime_ = 0;
    curPhotoFolder_.reset();
    nCurPage_ = 0;
    imageListReqTask_.reset();
    imageFolderReqTask_.reset();
    tempImageList_.clear();
    nTempIndex_ = kNotFound;
    lastRev_ = 0;
    ++generation_;
    if (retryTimer_) retryTimer_->invalidate();
    retryTimer_.reset();
}

// --- Paths.

std::optional<std::string> ServicePhotoListManager::getCurrentUser() {
    auto tag = Util::userTag();
    if (tag && tag->empty()) tag.reset();
    return tag;
}

std::string ServicePhotoListManager::getPhotoListSaveDirectory() {
    std::lock_guard lock(lock_);
    if (sSaveDir_) return *sSaveDir_;
    const auto user = getCurrentUser();
    if (!user) return {};
    sSaveDir_ = Util::appDataDirectory() + "/photoAutoBackup/ServiceList_" + *user;
    platform::fs::createDirectory(*sSaveDir_);
    return *sSaveDir_;
}

std::string ServicePhotoListManager::getPhotoListSavePath() {
    {
        std::lock_guard lock(lock_);
        if (sPhotoListSavePath_) return *sPhotoListSavePath_;
    }
    const std::string directory = getPhotoListSaveDirectory();
    std::lock_guard lock(lock_);
    if (directory.empty() || llFolderId_ == -1) return {};
    sPhotoListSavePath_ = directory + "/folder_" + std::to_string(llFolderId_) + ".plist";
    return *sPhotoListSavePath_;
}

// --- A run.

void ServicePhotoListManager::prepareServicePhotoList() {
    {
        std::lock_guard lock(lock_);
        state_ = 1;
    }
    reqServicePhotoFolderId();
}

void ServicePhotoListManager::ResumeServicePhotoList() {
    {
        std::lock_guard lock(lock_);
        if (state_ == 1) return;
        state_ = 1;
    }
    reqServicePhotoFolderId();
}

void ServicePhotoListManager::StopServicePhotoList() {
    std::shared_ptr<CloudAPITask> list, folder;
    {
        std::lock_guard lock(lock_);
        list = std::move(imageListReqTask_);
        folder = std::move(imageFolderReqTask_);
    }
    if (list) CloudAPI::cancelTask(list);
    if (folder) CloudAPI::cancelTask(folder);
    resetData();
}

bool ServicePhotoListManager::onWorker(void (ServicePhotoListManager::*step)()) {
    return workThread_->perform(
        [weak = weak_from_this(), step] {
            if (auto self = weak.lock()) ((*self).*step)();
        },
        false);
}

void ServicePhotoListManager::retryLater(std::int64_t tries, void (ServicePhotoListManager::*step)()) {
    const double delay = tries < 3 ? kShortRetry : kLongRetry;
    std::lock_guard lock(lock_);
    const std::uint64_t generation = generation_;
    if (retryTimer_) retryTimer_->invalidate();
    retryTimer_ = workThread_->thread()->runLoop().postDelayed(delay, [weak = weak_from_this(), step, generation] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->lock_);
            if (generation != self->generation_) return;
        }
        ((*self).*step)();
    });
}

void ServicePhotoListManager::stopWithError(const CloudAPIError& error) {
    StopServicePhotoList();
    std::shared_ptr<ServicePhotoListManagerDelegate> delegate;
    {
        std::lock_guard lock(lock_);
        delegate = delegate_.lock();
    }
    if (delegate) delegate->ServicePhotoListStopWithError(error);
}

void ServicePhotoListManager::reqServicePhotoFolderId() {
    if (onWorker(&ServicePhotoListManager::reqServicePhotoFolderId)) return;
    const std::int64_t id = folderIdSource_ ? folderIdSource_(true) : -1;
    std::int64_t tries = 0;
    {
        std::lock_guard lock(lock_);
        if (state_ != 1) return;
        llFolderId_ = id;
        tries = id == -1 ? ++nReqFolderIdTime_ : (nReqFolderIdTime_ = 0);
    }
    if (id == -1) return retryLater(tries, &ServicePhotoListManager::reqServicePhotoFolderId);
    loadImageList();
}

void ServicePhotoListManager::loadImageList() {
    const std::string path = getPhotoListSavePath();
    const bool exists = !path.empty() && platform::fs::exists(path);
    bool readFile = false;
    {
        std::lock_guard lock(lock_);
        bCache_ = exists;
        readFile = exists && !curPhotoFolder_;
    }
    if (!exists) return reqImageList();
    if (readFile) {
        static const platform::ArchiveReading reading{{"CARespFile"}, 2};
        const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
        std::lock_guard lock(lock_);
        // An unreadable file leaves the record empty: revision 0, the list rebuilt from the pages.
        if (root && root->isDictionary()) curPhotoFolder_ = *root->asDictionary();
    }
    reqFolderInfo();
}

CAFileList ServicePhotoListManager::cachedFileList() const {
    std::lock_guard lock(lock_);
    return curPhotoFolder_ ? fileListOf(*curPhotoFolder_) : CAFileList{};
}

std::int64_t ServicePhotoListManager::cachedRevision() const {
    std::lock_guard lock(lock_);
    return curPhotoFolder_ ? curPhotoFolder_->at(kFolderRevKey).toInt() : 0;
}

void ServicePhotoListManager::reqFolderInfo() {
    if (onWorker(&ServicePhotoListManager::reqFolderInfo)) return;
    std::shared_ptr<CloudAPITask> running;
    CAReqFolderInfo request;
    {
        std::lock_guard lock(lock_);
        running = std::move(imageFolderReqTask_);
        request.folderId = llFolderId_;
    }
    if (running) CloudAPI::cancelTask(running);
    // The task is kept before its answer can look for it: the answer comes on another thread and
    // takes the lock, so it waits for the task to be in place instead of passing it over as stale.
    std::lock_guard lock(lock_);
    imageFolderReqTask_ = CloudAPI::instance().getFolderInfo(request, platform::Value(), shared_from_this());
}

void ServicePhotoListManager::getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder,
                                                    const platform::Value&, const CloudAPIError& error) {
    std::int64_t tries = 0;
    {
        std::lock_guard lock(lock_);
        if (&task != imageFolderReqTask_.get()) return;   // cancelled, or of a run that was stopped
        imageFolderReqTask_.reset();
        if (error.code == CloudAPIError::kSuccess && folder) nReqFolderInfTime_ = 0;
        else if (error.code != CloudAPIError::kInvalidSessionKey) tries = ++nReqFolderInfTime_;
    }
    if (error.code == CloudAPIError::kInvalidSessionKey) return stopWithError(error);
    if (error.code != CloudAPIError::kSuccess || !folder) return retryLater(tries, &ServicePhotoListManager::reqFolderInfo);
    if (folder->rev == cachedRevision()) {
        std::shared_ptr<ServicePhotoListManagerDelegate> delegate;
        {
            std::lock_guard lock(lock_);
            delegate = delegate_.lock();
        }
        if (delegate) delegate->OnServicePhotoListResponse(cachedFileList());
        return;
    }
    {
        std::lock_guard lock(lock_);
        lastRev_ = folder->rev;
    }
    // The new revision is written only with the merged list: a run cut short before then must not
    // leave the old list under the new revision, which the next run would take as current.
    reqImageList();
}

void ServicePhotoListManager::reqImageList() {
    if (onWorker(&ServicePhotoListManager::reqImageList)) return;
    reqImageListWithPageSize(bCache() ? kPageSize : 0);
}

void ServicePhotoListManager::reqImageListWithPageSize(std::int64_t pageSize) {
    std::shared_ptr<CloudAPITask> running;
    CAReqListFile request;
    {
        std::lock_guard lock(lock_);
        running = std::move(imageListReqTask_);
        request.folderId = llFolderId_;
        if (pageSize > 0) {
            request.pageNum = nCurPage_ + 1;
            request.pageSize = kPageSize;
        }
    }
    if (running) CloudAPI::cancelTask(running);
    request.recursive = 0;
    request.iconOption = 0;
    request.mediaAttr = 0;
    request.fileType = 1;
    request.orderBy = "lastOpTime";
    request.descending = true;
    std::lock_guard lock(lock_);   // kept before its answer can look for it, as the folder's
    imageListReqTask_ = CloudAPI::instance().listFiles(request, shared_from_this());
}

void ServicePhotoListManager::listFilesResponse(CloudAPITask& task, std::int64_t, std::shared_ptr<CARespListFiles> listFiles,
                                                const platform::Value& context, const CloudAPIError& error) {
    {
        std::lock_guard lock(lock_);
        if (&task != imageListReqTask_.get()) return;
        imageListReqTask_.reset();
    }
    PageAnswer answer;
    answer.pageNum = context.asDictionary() ? context.asDictionary()->at("pageNum").toInt() : 0;
    answer.folderRev = listFiles ? listFiles->lastRev : 0;
    if (listFiles && listFiles->fileList) answer.fileList = *listFiles->fileList;
    answer.error = error;
    workThread_->perform(
        [weak = weak_from_this(), answer] {
            if (auto self = weak.lock()) self->onImageListResponse(answer);
        },
        false);
}

void ServicePhotoListManager::onImageListResponse(const PageAnswer& answer) {
    if (answer.error.code == CloudAPIError::kInvalidSessionKey) return stopWithError(answer.error);
    if (answer.error.code != CloudAPIError::kSuccess) {
        std::int64_t tries = 0;
        {
            std::lock_guard lock(lock_);
            tries = ++nReqImageListTime_;
        }
        return retryLater(tries, &ServicePhotoListManager::reqImageList);
    }
    CAFileList files = answer.fileList;
    if (answer.pageNum <= 0) {
        // The whole folder comes in the service's own order: the cache keeps it newest first, the
        // order the pages of later runs are matched against.
        std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
            return a->lastOpTime().value_or(platform::Date{}).secondsSince1970 >
                   b->lastOpTime().value_or(platform::Date{}).secondsSince1970;
        });
    }
    const bool paged = answer.pageNum > 0 && !files.empty();
    const std::int64_t found = paged ? findFile(*files.back()) : kNotFound;
    {
        std::lock_guard lock(lock_);
        nReqImageListTime_ = 0;
        lastRev_ = std::max(lastRev_, answer.folderRev);
        if (paged) {
            nCurPage_ = answer.pageNum;
            nTempIndex_ = found;
        }
        tempImageList_.insert(tempImageList_.end(), files.begin(), files.end());
    }
    if (paged && found == kNotFound) return reqImageList();
    saveTempList();
    std::shared_ptr<ServicePhotoListManagerDelegate> delegate;
    {
        std::lock_guard lock(lock_);
        delegate = delegate_.lock();
    }
    if (delegate) delegate->OnServicePhotoListResponse(cachedFileList());
}

std::int64_t ServicePhotoListManager::findFile(const CARespFile& file) const {
    const CAFileList cached = cachedFileList();
    for (std::size_t i = 0; i < cached.size(); ++i)
        if (cached[i]->fileId == file.fileId) return static_cast<std::int64_t>(i);
    return kNotFound;
}

void ServicePhotoListManager::saveTempList() {
    CAFileList merged;
    {
        std::lock_guard lock(lock_);
        if (!curPhotoFolder_) curPhotoFolder_.emplace();
        curPhotoFolder_->set(kFolderRevKey, platform::Value(lastRev_));
        const CAFileList cached = fileListOf(*curPhotoFolder_);
        merged = tempImageList_;
        if (!cached.empty() && nTempIndex_ != kNotFound) {
            // The pages stand for the cached files up to the one the last page ended with; a file
            // both in the pages and in the cached tail keeps its page copy only.
            std::unordered_set<std::int64_t> paged;
            for (const auto& file : tempImageList_) paged.insert(file->fileId);
            for (std::size_t i = static_cast<std::size_t>(nTempIndex_) + 1; i < cached.size(); ++i)
                if (!paged.contains(cached[i]->fileId)) merged.push_back(cached[i]);
        }
        curPhotoFolder_->set(kFileListKey, platform::Value(platform::Array(merged.begin(), merged.end())));
    }
    saveFolderInfo();
}

void ServicePhotoListManager::saveFolderInfo() {
    const std::string path = getPhotoListSavePath();
    if (path.empty()) return;
    platform::Dictionary record;
    {
        std::lock_guard lock(lock_);
        record = curPhotoFolder_.value_or(platform::Dictionary{});
        record.set(kFolderRevKey, platform::Value(lastRev_));
        if (!record.contains(kFileListKey)) record.set(kFileListKey, platform::Value(platform::Array{}));
    }
    platform::KeyedArchiver::archiveToFile(path, record);
}
