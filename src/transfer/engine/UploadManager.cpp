#include "transfer/engine/UploadManager.h"

#include <algorithm>
#include <unordered_set>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CLWorkingThread.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/xml.h"
#include "storage/Util.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("UploadManager::UploadFinish");

CV_REGISTER_CLASS(UploadManager, "UploadManager", "NSObject");
CV_REGISTER_CLASS(TempUploadManager, "TempUploadManager", "UploadManager");

namespace {

constexpr double kRepeatDelay = 3.0;

platform::Error uploadError(std::int64_t code) { return {kUploadErrorDomain, code, {}}; }

const platform::Error& errorObject(std::int64_t code) {
    static const platform::Error sourceError = uploadError(1);
    static const platform::Error saveError = uploadError(2);
    return code == 1 ? sourceError : saveError;
}

}  // namespace

UploadManager::UploadManager() { observeSession(); }

UploadManager::UploadManager(std::shared_ptr<UploadManagerDelegate> listener,
                             std::shared_ptr<AddPhotosToAlbumInterface> albums)
    : uploadDelegate_(listener), addPhotosInterface_(std::move(albums)), followsInstalledAlbums_(!addPhotosInterface_) {
    observeSession();
}

UploadManager::~UploadManager() = default;

std::shared_ptr<AddPhotosToAlbumInterface> UploadManager::addPhotosInterface() const {
    if (addPhotosInterface_ || !followsInstalledAlbums_) return addPhotosInterface_;
    return upload_services::addPhotosToAlbum();
}

void UploadManager::observeSession() {
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr,
                                        [this](const platform::Notification&) { reloadUploadList(); }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                        [this](const platform::Notification&) { resetAll(); }));
}

CLWorkingThread& UploadManager::workThread() {
    std::call_once(workThreadOnce_, [this] { internalWorkThread_ = std::make_unique<CLWorkingThread>(std::string(className())); });
    return *internalWorkThread_;
}

bool UploadManager::onWorker(std::function<void()> fn) {
    return workThread().perform([self = shared_from_this(), fn = std::move(fn)] { fn(); }, false);
}

std::string UploadManager::uploadDirectory() const {
    const std::string directory = Util::currentUserAppDataDirectory() + "/upload";
    platform::fs::createDirectory(directory);
    return directory;
}

std::string UploadManager::taskInfoFilePath() const { return uploadDirectory() + "/TaskInfo.xml"; }
std::string UploadManager::taskInfoTempFilePath() const { return uploadDirectory() + "/TaskInfoTemp.xml"; }

std::shared_ptr<UploadObject> UploadManager::currentTask() const {
    std::lock_guard lock(curTaskMutex_);
    return curTask_.lock();
}

// --- Queueing.

std::shared_ptr<UploadObject> UploadManager::UploadFile(const std::string& fileURL, std::int64_t parentFolder,
                                                        platform::Error* error) {
    auto task = UploadObject::initWithURL(fileURL, parentFolder, shared_from_this());
    uploadObject(task, error);
    return task;
}

std::shared_ptr<UploadObject> UploadManager::UploadAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                         platform::Error* error, std::optional<std::int64_t> albumId,
                                                         bool uploadToCloudPhoto,
                                                         std::optional<std::int64_t> parentFolder, bool checkAuto) {
    if (!asset) {
        if (error) *error = uploadError(9999);
        return nullptr;
    }
    auto task = UploadObject::initWithAsset(asset, shared_from_this(), uploadToCloudPhoto);
    if (const auto albums = addPhotosInterface(); albumId && albums && task->createUploadDate())
        albums->markShoulodAddPhotoToAlbum(*albumId, *task->createUploadDate());
    if (parentFolder) task->setParentFolderId(*parentFolder);
    task->setBCheckAuto(checkAuto);
    uploadObject(task, error);
    return task;
}

bool UploadManager::UploadAssets(const std::vector<std::shared_ptr<const platform::Asset>>& assets,
                                 std::optional<std::int64_t> parentFolder, std::optional<std::int64_t> albumId,
                                 bool uploadToCloudPhoto) {
    if (assets.empty()) return false;
    auto run = [this, assets, parentFolder, albumId, uploadToCloudPhoto] {
        if (!uploadObjectList_) uploadObjectList_.emplace();
        UploadObjectList added;
        for (const auto& asset : assets) {
            if (!asset) continue;
            auto task = UploadObject::initWithAsset(asset, shared_from_this(), uploadToCloudPhoto);
            if (parentFolder) task->setParentFolderId(*parentFolder);
            if (const auto albums = addPhotosInterface(); albumId && albums && task->createUploadDate())
                albums->markShoulodAddPhotoToAlbum(*albumId, *task->createUploadDate());
            added.push_back(task);
        }
        uploadObjectList_->insert(uploadObjectList_->end(), added.begin(), added.end());
        updateTempList();
        SaveUploadList(true);
        RunNextWaitingTask();
        if (auto l = listener()) l->onAddUploads(added);
    };
    if (!onWorker(run)) run();
    return true;
}

void UploadManager::uploadObject(const std::shared_ptr<UploadObject>& task, platform::Error* error) {
    addUploadObject(task);
    if (error) *error = uploadError(0);
}

void UploadManager::addUploadObject(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { addUploadObject(task); })) return;
    if (!task || !isValidObject(task)) return;
    if (!uploadObjectList_) uploadObjectList_.emplace();
    // The first name is checked against the queue (in place: no copy of a queued name); once it is
    // taken, the folder's queued names are gathered once, so that photos of one second cost a pass
    // of the queue, not a pass a try.
    std::optional<std::unordered_set<std::string>> folderNames;
    task->nameApartFrom([&](const std::string& name) {
        if (folderNames) return folderNames->contains(name);
        const std::int64_t folder = task->parentFolderId();
        const auto sameFolder = [&](const auto& queued) {
            return queued && queued != task && queued->parentFolderId() == folder;
        };
        const bool taken = std::any_of(uploadObjectList_->begin(), uploadObjectList_->end(),
                                       [&](const auto& queued) { return sameFolder(queued) && queued->hasFileName(name); });
        if (taken) {
            folderNames.emplace();
            for (const auto& queued : *uploadObjectList_)
                if (sameFolder(queued)) folderNames->insert(queued->fileName());
        }
        return taken;
    });
    uploadObjectList_->push_back(task);
    updateTempList();
    SaveUploadList(true);
    task->BeginUpload(false);
    RunNextWaitingTask();
    if (auto l = listener()) l->onAddUploads({task});
}

// --- Steering.

void UploadManager::PauseUploads(const UploadObjectList& tasks) {
    if (tasks.empty()) return;
    if (onWorker([this, tasks] { PauseUploads(tasks); })) return;
    for (const auto& task : tasks) {
        {
            std::lock_guard lock(curTaskMutex_);
            if (curTask_.lock() == task) curTask_.reset();
        }
        task->PauseUpload();
    }
    RunNextWaitingTask();
}

void UploadManager::ResumeUploads(const UploadObjectList& tasks) {
    if (onWorker([this, tasks] { ResumeUploads(tasks); })) return;
    for (const auto& task : tasks) task->BeginUpload(false);
    RunNextWaitingTask();
}

void UploadManager::RemoveUploads(const UploadObjectList& tasks) {
    if (onWorker([this, tasks] { RemoveUploads(tasks); })) return;
    for (const auto& task : tasks) {
        {
            std::lock_guard lock(curTaskMutex_);
            if (curTask_.lock() == task) {
                task->PauseUpload();
                curTask_.reset();
            }
        }
        task->RemoveUpload();
        if (const auto albums = addPhotosInterface(); albums && task->createUploadDate())
            albums->cancelAddPhotoToAlbum(*task->createUploadDate());
    }
    if (uploadObjectList_)
        std::erase_if(*uploadObjectList_, [&](const auto& task) {
            return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
        });
    updateTempList();
    SaveUploadList(true);
    RunNextWaitingTask();
    if (auto l = listener()) l->onRemoveUploads(tasks);
}

void UploadManager::RemoveUpload(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { RemoveUpload(task); })) return;
    if (uploadObjectList_) std::erase(*uploadObjectList_, task);
    updateTempList();
    task->RemoveUpload();
    SaveUploadList(true);
    taskStopped(task);
    if (const auto albums = addPhotosInterface(); albums && task->createUploadDate())
        albums->cancelAddPhotoToAlbum(*task->createUploadDate());
    if (auto l = listener()) l->onRemoveUploads({task});
}

void UploadManager::PauseUpload(const std::shared_ptr<UploadObject>& task) {
    task->PauseUpload();
    taskStopped(task);
}

void UploadManager::ResumeUpload(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { ResumeUpload(task); })) return;
    task->BeginUpload(false);
    RunNextWaitingTask();
}

void UploadManager::resumeAll() {
    if (onWorker([this] { resumeAll(); })) return;
    if (!uploadObjectList_) return;
    for (const auto& task : *uploadObjectList_)
        if (task->state() != UploadObject::Finished) ResumeUpload(task);
}

void UploadManager::PauseAll() {
    if (onWorker([this] { PauseAll(); })) return;
    if (!uploadObjectList_) return;
    for (const auto& task : *uploadObjectList_) {
        {
            std::lock_guard lock(curTaskMutex_);
            if (curTask_.lock() == task) curTask_.reset();
        }
        task->PauseUpload();
    }
}

void UploadManager::removeAll() {
    if (onWorker([this] { removeAll(); })) return;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_) task->RemoveUpload();
    {
        std::lock_guard lock(curTaskMutex_);
        curTask_.reset();
    }
    uploadObjectList_.emplace();
    updateTempList();
    SaveUploadList(true);
    if (auto l = listener()) l->onRemoveAllUpload();
}

void UploadManager::resetAll() {
    if (onWorker([this] { resetAll(); })) return;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_) task->PauseUpload();
    {
        std::lock_guard lock(curTaskMutex_);
        curTask_.reset();
    }
    uploadObjectList_.reset();
    savedElements_.clear();
    listWriter_.forget();
    listLoaded_ = false;
    updateTempList();
}

bool UploadManager::reloadUploadList() {
    if (!onWorker([this] { reloadUploadListOnThread(); })) reloadUploadListOnThread();
    return true;
}

void UploadManager::SaveUploadList(bool) {
    PostCountChanged();
    // One write serves every change made before it begins.
    if (saveQueued_.exchange(true)) return;
    const auto save = [this] {
        saveQueued_ = false;
        SaveUploadListOnThread();
    };
    if (!onWorker(save)) save();
}

void UploadManager::taskStopped(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { taskStopped(task); })) return;
    {
        std::lock_guard lock(curTaskMutex_);
        if (curTask_.lock() == task) curTask_.reset();
    }
    RunNextWaitingTask();
}

void UploadManager::clearRunningTaskIf(const std::shared_ptr<UploadObject>& task) {
    std::lock_guard lock(curTaskMutex_);
    if (curTask_.lock() == task) curTask_.reset();
}

bool UploadManager::checkRunningRepeat(const std::shared_ptr<UploadObject>& task) const { return task->checkRunningRepeat(); }

void UploadManager::RunNextWaitingTask() {
    if (onWorker([this] { RunNextWaitingTask(); })) return;
    if (currentTask() || !uploadObjectList_) return;
    std::shared_ptr<UploadObject> started;
    UploadObjectList passedOver;
    for (const auto& task : *uploadObjectList_) {
        if (task->state() != UploadObject::Waiting) continue;
        if (checkRunningRepeat(task)) {
            passedOver.push_back(task);
            continue;
        }
        started = task;
        break;
    }
    if (started) {
        {
            std::lock_guard lock(curTaskMutex_);
            curTask_ = started;
        }
        started->BeginUpload(true);
    }
    if (!passedOver.empty()) {
        std::erase_if(*uploadObjectList_, [&](const auto& task) {
            return std::find(passedOver.begin(), passedOver.end(), task) != passedOver.end();
        });
        uploadObjectList_->insert(uploadObjectList_->end(), passedOver.begin(), passedOver.end());
        platform::DispatchQueue::main()->after(kRepeatDelay, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->RunNextWaitingTask();
        });
    }
    updateTempList();
    if (const auto keepAwake = upload_services::keepAwake()) {
        if (started)
            keepAwake->startPreventSleep(weak_from_this());
        else
            keepAwake->stopPreventSleep(weak_from_this());
    }
}

// --- The list file.

std::shared_ptr<UploadObject> UploadManager::CreateUploadObjectWithNode(const platform::XmlNode& node) {
    return UploadObject::initWithNode(node, shared_from_this());
}

TaskListFile UploadManager::listFile() const {
    return TaskListFile(taskInfoFilePath(), taskInfoTempFilePath(), "tasklist", "task");
}

void UploadManager::reloadUploadListOnThread() {
    if (uploadObjectList_) {
        if (!std::exchange(listLoaded_, true)) updateTempList();
        if (auto l = listener()) l->onFinishReloadUploadlist(*uploadObjectList_);
        return;
    }
    uploadObjectList_.emplace();
    updateTempList();
    listWriter_.forget();
    const auto loaded = listFile().load([this](const platform::XmlNode& node) {
        // Elements without an id or with an unreadable archive give no task; the rest load.
        auto task = CreateUploadObjectWithNode(node);
        if (!task) return false;
        if (task->state() != UploadObject::Removed) uploadObjectList_->push_back(std::move(task));
        return true;
    });
    if (loaded.version && (!curVersion_ || *loaded.version > *curVersion_)) curVersion_ = loaded.version;
    listLoaded_ = true;
    updateTempList();
    if (auto l = listener()) l->onFinishReloadUploadlist(*uploadObjectList_);
}

void UploadManager::SaveUploadListOnThread() {
    // Nothing is known of the list between a reset and the next load: writing then would empty the file.
    if (!uploadObjectList_) return;
    // Only a task that runs or has moved since its last save is archived again, and the writer
    // stores what differs from the last save (the whole list now and then).
    const bool keepFinished = keepsFinishedTasks();
    const std::uint64_t save = ++saves_;
    UploadObjectList kept;
    kept.reserve(uploadObjectList_->size());
    std::vector<TaskListWriter::Element> elements;
    elements.reserve(uploadObjectList_->size());
    for (const auto& task : *uploadObjectList_) {
        if (!task) continue;
        const int state = task->state();
        if (state == UploadObject::Removed) continue;
        if (state == UploadObject::Finished && !keepFinished) {
            finishedTaskLeft(task);
            continue;
        }
        kept.push_back(task);
        const std::int64_t uploadFileId = task->uploadFileId(), parentFolderId = task->parentFolderId(),
                           fileSize = task->fileSize();
        SavedElement& element = savedElements_[task.get()];
        const bool changed = state == UploadObject::Uploading || element.save == 0 || element.task.lock() != task ||
                             element.state != state || element.uploadFileId != uploadFileId ||
                             element.parentFolderId != parentFolderId || element.fileSize != fileSize;
        if (changed) {
            const std::string archive = task->getArchiveString();
            element = {task, state, uploadFileId, parentFolderId, fileSize, {}, 0};
            element.text = "<task id=\"" + std::to_string(uploadFileId) + "\"";
            element.text += archive.empty() ? "/>" : ">" + archive + "</task>";
        }
        element.save = save;
        elements.push_back({task.get(), element.text, changed});
    }
    std::erase_if(savedElements_, [save](const auto& entry) { return entry.second.save != save; });
    uploadObjectList_ = std::move(kept);
    updateTempList();
    if (!listWriter_.save(listFile(), "1.0", elements, 0644, journalsList())) {
        savedElements_.clear();
        listWriter_.forget();
        PostError(2);
    }
}

void UploadManager::updateTempList() {
    UploadObjectList snapshot = uploadObjectList_.value_or(UploadObjectList{});
    platform::RunLoop::main().post(
        [weak = weak_from_this(), snapshot = std::move(snapshot), loaded = listLoaded_ && uploadObjectList_]() mutable {
            if (auto self = weak.lock()) {
                std::lock_guard lock(self->tempListMutex_);
                self->tempList_ = std::move(snapshot);
                self->tempListLoaded_ = loaded;
            }
        });
}

bool UploadManager::isListLoaded() const {
    std::lock_guard lock(tempListMutex_);
    return tempListLoaded_;
}

// --- Reading.

UploadObjectList UploadManager::GetUploadTaskList() const {
    std::lock_guard lock(tempListMutex_);
    return tempList_;
}

UploadObjectList UploadManager::GetUploadTaskPendingList() const {
    UploadObjectList pending;
    for (const auto& task : GetUploadTaskList())
        if (task->state() != UploadObject::Finished) pending.push_back(task);
    return pending;
}

UploadObjectList UploadManager::GetUploadTaskFinishedList() const { return GetUploadTaskPendingList(); }

bool UploadManager::isTransfering() const { return currentTask() != nullptr; }

bool UploadManager::transferingPhotoAssetUrl(const std::string& url) const {
    const auto task = currentTask();
    return task && task->fileURL() == url && task->isTransferForPhotoFolder();
}

// --- Notifications.

void UploadManager::PostStateChanged(const std::shared_ptr<UploadObject>& task) {
    if (task->state() == UploadObject::Uploading)
        if (const auto keepAwake = upload_services::keepAwake()) keepAwake->startPreventSleep(weak_from_this());
    platform::NotificationCenter::defaultCenter().post(UMUploadStateChangedNotification, task.get(),
                                                       {{UMUploadStateKey, platform::Value(task->state())}});
}

void UploadManager::PostUploadProgress(const std::shared_ptr<UploadObject>& task) {
    platform::NotificationCenter::defaultCenter().post(
        UMUploadProgressChangedNotification, task.get(),
        {{UMUploadProgressKey, platform::Value(static_cast<double>(task->getUploadProgress()))}});
}

void UploadManager::PostError(std::int64_t code) {
    platform::NotificationCenter::defaultCenter().post(UMUploadErrorNotification, &errorObject(code));
}

void UploadManager::PostCountChanged() { platform::NotificationCenter::defaultCenter().post(UMUploadCountChangedNotification); }

// --- Task owner.

void UploadManager::UploadStateChanged(const std::shared_ptr<UploadObject>& task) {
    PostStateChanged(task);
    if (auto l = listener()) l->onUploadStateChange(task);
}

void UploadManager::UploadProgress(const std::shared_ptr<UploadObject>& task) {
    PostUploadProgress(task);
    if (auto l = listener()) l->onUploadProgress(task);
}

void UploadManager::StartUpload(const std::shared_ptr<UploadObject>& task) { SaveUploadList(true); }

void UploadManager::UploadFinish(const std::shared_ptr<UploadObject>& task) {
    platform::Interceptors::run<void(UploadManager&, const std::shared_ptr<UploadObject>&)>(
        className(), "UploadManager::UploadFinish",
        [](UploadManager& self, const std::shared_ptr<UploadObject>& finished) {
            self.SaveUploadList(true);
            self.PostStateChanged(finished);
            self.taskStopped(finished);
            if (auto l = self.listener()) l->onUploadFinish(finished);
            const auto file = finished->finishedFile();
            const auto key = finished->createUploadDate();
            const auto albums = self.addPhotosInterface();
            if (albums && file && key)
                if (const auto info = albums->getAddPhotoToAlbumInfo(*key); info && info->shouldAdd)
                    albums->addPhotoFile(file->fileId, *key, [](const CloudAPIError&) {});
            if (finished->state() == UploadObject::Finished)
                if (const auto url = finished->fileURL())
                    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(
                        *url, file ? file->fileId : 0, file ? std::optional(file->md5) : std::nullopt);
        },
        *this, task);
}

void UploadManager::UploadError(const std::shared_ptr<UploadObject>& task) {
    PostStateChanged(task);
    if (task->uploadError() == UploadObject::SourceUnreadable) PostError(1);
    taskStopped(task);
    if (auto l = listener()) l->onUploadError(task);
}

std::shared_ptr<CARespFile> UploadManager::getFileWithHash(const std::string& md5) { return findAnyBackupFileWithHash(md5); }

// --- The transient queue.

std::shared_ptr<TempUploadManager> TempUploadManager::instance() {
    static auto* manager = new std::shared_ptr<TempUploadManager>(std::make_shared<TempUploadManager>());
    return *manager;
}

std::string TempUploadManager::uploadDirectory() const {
    const std::string directory = Util::currentUserAppDataDirectory() + "/temp";
    platform::fs::createDirectory(directory);
    return directory;
}

void TempUploadManager::reloadUploadListOnThread() {
    if (uploadObjectList_) return;
    uploadObjectList_.emplace();
    listLoaded_ = true;
    updateTempList();
    platform::fs::removeItem(Util::currentUserAppDataDirectory() + "/temp");
}
