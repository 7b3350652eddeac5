#include "backup/BackupTaskManager.h"

#include <algorithm>
#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "backup/AssetDetails.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupDatabaseRecords.h"
#include "backup/BackupUploadManager.h"
#include "backup/PhotoBackupDataCenter.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "storage/Util.h"

namespace {

using TaskPtr = std::shared_ptr<AutoBackupTask>;

template <typename List>
bool eraseTask(List& list, const TaskPtr& task) {
    return std::erase(list, task) > 0;
}

// The details text of a backed-up asset: its URL and, with a cloud file, the file's name and dates.
std::optional<std::string> detailsOf(const TaskPtr& task, const std::shared_ptr<CARespFile>& file) {
    AssetDetails details;
    details.url = task->getOriUrl();
    if (file) {
        details.fileName = file->fileName;
        details.createDate = file->createDate;
        details.lastOpTime = file->lastOpTime();
    }
    return details.detailsString();
}

// Saves the record as backed up (status 1, the details) and, with a cloud file, the file's size,
// revision and md5, its identifier and name where asked.
void bookBackedUp(platform::store::ObjectID objectId, const std::shared_ptr<CARespFile>& file,
                  std::optional<std::string> details, bool setId, bool setName) {
    PhotoBackupDataCenter::instance().performAssetInfoChange(
        [file, details = std::move(details), setId, setName](const std::shared_ptr<AssetInfo>& info) {
            if (!info) return;
            if (file) {
                if (setId) info->setFileId(file->fileId);
                info->setSize(file->fileSize);
                if (setName) info->setName(file->fileName);
                info->setRev(file->rev);
                info->setFileHash(file->md5);
            }
            info->setStatus(1);
            info->setDetails(details);
        },
        objectId, true);
}

}  // namespace

BackupTaskManager::BackupTaskManager(const std::string& queueName) : taskQueue_(platform::DispatchQueue::serial(queueName)) {}

BackupTaskManager::~BackupTaskManager() { _removeNotify(); }

// --- Observers.

void BackupTaskManager::addNotify() {
    stateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMBackupUploadStateChangedNotification, nullptr, [weak = weak_from_this()](const platform::Notification& note) {
            if (auto self = weak.lock()) self->backupUploadStateChangedNotification(note);
        });
}

void BackupTaskManager::removeNotify() { stateObserver_.reset(); }

void BackupTaskManager::_addNotify() {
    if (!addNty_.exchange(true)) addNotify();
}

void BackupTaskManager::_removeNotify() {
    if (addNty_.exchange(false)) removeNotify();
}

// --- Lists.

void BackupTaskManager::dropTask(const TaskPtr& task) {
    // A started task is only in the processing list; the pending list, as long as the library, is
    // searched for the others.
    if (!eraseTask(processingTaskList_, task) && eraseTask(taskList_, task)) pendingLeft(*task);
    requeues_.erase(task.get());
}

namespace {

std::string pendingKeyOf(const BackupAlbum& group, const std::string& assetUrl) {
    return (group ? group->url : std::string()) + '\n' + assetUrl;
}

std::string pendingKeyOf(const AutoBackupTask& task) {
    if (!task.getOriUrl()) return {};
    return pendingKeyOf(task.group, *task.getOriUrl());
}

}  // namespace

void BackupTaskManager::pushPending(const TaskPtr& task) {
    taskList_.push_back(task);
    if (auto key = pendingKeyOf(*task); !key.empty()) ++pendingKeys_[std::move(key)];
}

void BackupTaskManager::pendingLeft(const AutoBackupTask& task) {
    const auto found = pendingKeys_.find(pendingKeyOf(task));
    if (found != pendingKeys_.end() && --found->second == 0) pendingKeys_.erase(found);
}

bool BackupTaskManager::pendingHolds(const AutoBackupTask& task) const {
    const std::string key = pendingKeyOf(task);
    return !key.empty() && pendingKeys_.contains(key);
}

bool BackupTaskManager::pendingHolds(const BackupAlbum& group, const std::string& assetUrl) const {
    return pendingKeys_.contains(pendingKeyOf(group, assetUrl));
}

bool BackupTaskManager::inProcessing(const TaskPtr& task) const {
    return std::find(processingTaskList_.begin(), processingTaskList_.end(), task) != processingTaskList_.end();
}

void BackupTaskManager::tellDiscard(const std::optional<platform::Error>& error, const TaskPtr& task) {
    if (auto owner = backupDelegate_.lock()) owner->onDiscardUploadError(error, task);
}

void BackupTaskManager::createBackupTaskWithAssets(std::vector<BackupAsset> assets, BackupAlbum group,
                                                   UrlsBlock onAddAssetUrls) {
    taskQueue_->async([weak = weak_from_this(), assets = std::move(assets), group, onAddAssetUrls] {
        auto self = weak.lock();
        if (!self) return;
        self->isStopped_ = false;
        // A photo whose task of this album already waits gets no second one: it is only listed again,
        // without a database round (an album read again while the library grows hands them all back).
        std::vector<std::optional<std::string>> heldUrls(assets.size());
        std::vector<BackupAsset> fresh;
        fresh.reserve(assets.size());
        for (std::size_t i = 0; i < assets.size(); ++i) {
            auto url = BackupDatabaseManager::assetUrlOf(assets[i]);
            if (url && self->pendingHolds(group, *url))
                heldUrls[i] = std::move(url);
            else
                fresh.push_back(assets[i]);
        }
        // The answer, on the data centre's queue, in submission order with the other batches.
        auto answerBlock = [weak, assets, heldUrls = std::move(heldUrls), group,
                            onAddAssetUrls](std::optional<AssetInfoMap> answer) mutable {
            // The records are read here, on the data centre's queue; the lists change on ours.
            std::vector<std::pair<TaskPtr, std::optional<std::string>>> made;
            made.reserve(assets.size());
            for (std::size_t i = 0; answer && i < assets.size(); ++i) {
                if (heldUrls[i]) {
                    made.emplace_back(nullptr, std::move(heldUrls[i]));
                    continue;
                }
                const auto it = answer->find(assets[i]);
                if (it == answer->end() || !it->second) continue;
                made.emplace_back(AutoBackupTask::create(assets[i], group, it->second, {}), std::nullopt);
            }
            auto self = weak.lock();
            if (!self) return;
            self->taskQueue_->async([weak, made = std::move(made), group, onAddAssetUrls] {
                auto self = weak.lock();
                if (!self || self->isStopped_) return;
                std::vector<std::string> urls;
                urls.reserve(made.size());
                for (const auto& [task, heldUrl] : made) {
                    if (!task) {
                        // Listed again while its task still waits; one that has left the pending
                        // list since is under way (and listed) or done (and no longer waiting).
                        if (self->pendingHolds(group, *heldUrl)) urls.push_back(*heldUrl);
                        continue;
                    }
                    const auto rule = task->getCurrentTaskRule();
                    if (!rule || rule->taskAction == 0) continue;
                    // A photo whose task still waits keeps that one; it is listed all the same.
                    if (!self->pendingHolds(*task)) {
                        task->delegate = self;
                        self->pushPending(task);
                    }
                    if (task->getOriUrl()) urls.push_back(*task->getOriUrl());
                }
                if (onAddAssetUrls) onAddAssetUrls(std::move(urls));
            });
        };
        auto& center = PhotoBackupDataCenter::instance();
        if (!fresh.empty() || assets.empty()) {
            center.insertAssets(std::move(fresh), group, std::move(answerBlock));
            return;
        }
        // Nothing to look up: answers as the insertion would, with no records when the store is open.
        center.workingQueue()->async([group, answerBlock = std::move(answerBlock)]() mutable {
            const bool open = group && PhotoBackupDataCenter::instance().dataBaseManager().getCurrentManagedObjectContext();
            answerBlock(open ? std::optional(AssetInfoMap{}) : std::nullopt);
        });
    });
}

void BackupTaskManager::getTaskRule(std::shared_ptr<AutoBackupTask> task, RuleBlock resultBlock) {
    if (!task) return;
    const auto objectId = task->assetId;
    auto apply = [weak = weak_from_this(), task, resultBlock](const std::shared_ptr<AssetInfo>& record) {
        task->updateRuleByAssetInfo(record);
        if (auto self = weak.lock())
            self->taskQueue_->async([task, resultBlock] {
                if (resultBlock) resultBlock(task->getCurrentTaskRule());
            });
    };
    if (!objectId) {
        PhotoBackupDataCenter::instance().workingQueue()->async([apply] { apply(nullptr); });
        return;
    }
    PhotoBackupDataCenter::instance().getAssetInfoWitchObjectId(*objectId, apply);
}

void BackupTaskManager::startNextTask() {
    taskQueue_->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || self->taskList_.empty()) return;
        const auto task = self->taskList_.front();
        self->taskList_.pop_front();
        self->pendingLeft(*task);
        self->processingTaskList_.push_back(task);
        self->getTaskRule(task, [task](std::shared_ptr<AutoBackupRule>) { task->start(); });
    });
}

void BackupTaskManager::clearTaskByGroupUrl(std::optional<std::string> groupUrl, UrlsBlock onClearTask) {
    if (!groupUrl) return;
    taskQueue_->async([weak = weak_from_this(), groupUrl, onClearTask] {
        auto self = weak.lock();
        if (!self) return;
        std::vector<std::string> remaining;
        const auto keep = [&](auto& list, bool pending) {
            std::erase_if(list, [&](const TaskPtr& task) {
                if (Util::isAssetsGroupUrl(task->group ? std::optional<std::string_view>(task->group->url) : std::nullopt,
                                           *groupUrl)) {
                    self->requeues_.erase(task.get());
                    if (pending) self->pendingLeft(*task);
                    return true;
                }
                if (task->getOriUrl()) remaining.push_back(*task->getOriUrl());
                return false;
            });
        };
        keep(self->taskList_, true);
        keep(self->processingTaskList_, false);
        if (onClearTask) onClearTask(std::move(remaining));
    });
}

void BackupTaskManager::stopAllTask() {
    taskQueue_->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->isStopped_ = true;
        self->taskList_.clear();
        self->pendingKeys_.clear();
        self->processingTaskList_.clear();
        self->requeues_.clear();
    });
}

void BackupTaskManager::queryBackupTaskList(std::function<void(TaskList, TaskList)> result) {
    if (!result) return;
    taskQueue_->async([weak = weak_from_this(), result] {
        if (auto self = weak.lock()) result(TaskList(self->taskList_.begin(), self->taskList_.end()), self->processingTaskList_);
    });
}

// --- What a started task asks for.

void BackupTaskManager::fetchRecord(const TaskPtr& task, RecordBlock next) {
    auto answer = [weak = weak_from_this(), next](const std::shared_ptr<AssetInfo>& record) {
        std::optional<AssetInfoValues> values;
        if (record) values = AssetInfoValues::of(*record);
        if (auto self = weak.lock())
            self->taskQueue_->async([next, record, values = std::move(values)] { next(record, values); });
    };
    if (!task->assetId) {
        PhotoBackupDataCenter::instance().workingQueue()->async([answer] { answer(nullptr); });
        return;
    }
    PhotoBackupDataCenter::instance().getAssetInfoWitchObjectId(*task->assetId, answer);
}

void BackupTaskManager::onTaskFinish(const TaskPtr& task) {
    taskQueue_->async([weak = weak_from_this(), task] {
        auto self = weak.lock();
        if (!self) return;
        self->getTaskRule(task, [weak, task](std::shared_ptr<AutoBackupRule> rule) {
            auto self = weak.lock();
            if (!self) return;
            self->dropTask(task);
            if (auto owner = self->backupDelegate_.lock()) owner->onTaskFinish(task, rule);
        });
    });
}

void BackupTaskManager::onProcessBackup(const TaskPtr& task) {
    fetchRecord(task, [weak = weak_from_this(), task](std::shared_ptr<AssetInfo>, std::optional<AssetInfoValues> record) {
        if (auto self = weak.lock()) self->didProcessBackup(task, std::move(record));
    });
}

void BackupTaskManager::didProcessBackup(const TaskPtr& task, std::optional<AssetInfoValues> record) {
    const auto queue = currentBackupUploadManager();
    if (!record || !queue) return onTaskFinish(task);
    queue->findTransferObjectForAssetInfo(
        record->url(), record->fileHash,
        [weak = weak_from_this(), task, queue, objectId = record->objectID](std::shared_ptr<AutoBackupUploadObject> found) {
            auto self = weak.lock();
            if (!self) return;
            self->taskQueue_->async([weak, task, queue, objectId, found] {
                auto self = weak.lock();
                if (!self) return;
                if (found) {
                    if (!found->contextData()) found->setContextData(task);
                    queue->ResumeUpload(found, task->asset());
                    // Another live task owns the upload: this one has nothing left to do.
                    if (found->contextData() != task) self->onTaskFinish(task);
                    return;
                }
                platform::Error error;
                const auto object = queue->UploadAsset(task->asset(), task->group, &error, task);
                if (!object) {
                    // Refused: no outcome will ever come, so the task leaves as a discarded upload.
                    self->dropTask(task);
                    self->tellDiscard(error, task);
                    return;
                }
                PhotoBackupDataCenter::instance().performAssetInfoChange(
                    [](const std::shared_ptr<AssetInfo>& info) {
                        if (info) info->setStatus(2);
                    },
                    objectId, false);
            });
        });
}

void BackupTaskManager::onUpdateAssetInfo(const TaskPtr& task) {
    fetchRecord(task, [weak = weak_from_this(), task](std::shared_ptr<AssetInfo>, std::optional<AssetInfoValues> record) {
        auto self = weak.lock();
        if (!self) return;
        if (record) {
            const auto file = task->getFirstFileByHash(record->fileHash, false);
            if (file && record->fileId == 0) {
                bookBackedUp(record->objectID, file, detailsOf(task, file), true, true);
            }
        }
        self->onTaskFinish(task);
    });
}

// --- Upload outcomes.

void BackupTaskManager::backupUploadStateChangedNotification(const platform::Notification& note) {
    const auto* type = note.userInfo.find(UMBackupUploadTypeKey);
    if (!type || type->toInt(-1) != backupType() || !note.object) return;
    // The queues post the upload object itself, alive for the whole post.
    auto* sender = const_cast<UploadObject*>(static_cast<const UploadObject*>(note.object));
    const auto object = std::dynamic_pointer_cast<AutoBackupUploadObject>(sender->shared_from_this());
    if (!object) return;
    if (const auto task = object->contextData()) {
        const int state = static_cast<int>(note.userInfo.at(UMBackupUploadStateKey).toInt());
        std::optional<platform::Error> discard;
        if (const auto error = object->discardError()) discard = *error;
        processDiscardTask(task, discard);
        processAutoBackupStateChange(state, task, object);
    }
    bookUploadState(object);
}

void BackupTaskManager::processDiscardTask(const TaskPtr& task, const std::optional<platform::Error>& error) {
    taskQueue_->async([weak = weak_from_this(), task, error] {
        auto self = weak.lock();
        if (!self) return;
        if (error && error->code != CloudAPIError::kInvalidSessionKey && error->code != CloudAPIError::kRequestTimeOut)
            eraseTask(self->processingTaskList_, task);
        self->tellDiscard(error, task);
    });
}

void BackupTaskManager::processAutoBackupStateChange(int state, const TaskPtr& task,
                                                     const std::shared_ptr<AutoBackupUploadObject>& object) {
    switch (state) {
    case UploadObject::Finished: return processTransFinish(task, object);
    case UploadObject::Paused: return processTransPause(task, object);
    case UploadObject::Removed: return processTransRemoved(task, true);
    case 6: return processTransRemoved(task, false);   // file not found
    case UploadObject::Failed: return processTransError(task, object);
    default: return;
    }
}

void BackupTaskManager::processTransFinish(const TaskPtr& task, const std::shared_ptr<AutoBackupUploadObject>& object) {
    fetchRecord(task, [weak = weak_from_this(), task, object](std::shared_ptr<AssetInfo>,
                                                               std::optional<AssetInfoValues> record) {
        auto self = weak.lock();
        if (!self) return;
        if (record) {
            auto file = object->finishedFile();
            if (!file) file = task->getFirstFileByHash(object->sHash(), true);
            bookBackedUp(record->objectID, file, detailsOf(task, file), record->fileId == 0,
                         !record->name || record->name->empty());
        }
        object->setContextData(nullptr);
        self->onTaskFinish(task);
    });
}

void BackupTaskManager::processTransRemoved(const TaskPtr& task, bool finishWhenBackedUp) {
    fetchRecord(task, [weak = weak_from_this(), task, finishWhenBackedUp](std::shared_ptr<AssetInfo> info,
                                                                          std::optional<AssetInfoValues> record) {
        auto self = weak.lock();
        if (!self) return;
        auto finish = [weak, task] {
            if (auto self = weak.lock()) self->onTaskFinish(task);
        };
        if (!record) {
            PhotoBackupDataCenter::instance().removeByAsset(task->asset(), [finish](bool) { finish(); });
        } else if (record->status != 1) {
            PhotoBackupDataCenter::instance().removeAssetInf(info, [weak, task, finish](bool) {
                if (auto self = weak.lock())
                    self->taskQueue_->async([task, finish] {
                        task->assetId.reset();
                        finish();
                    });
            });
        } else if (finishWhenBackedUp) {
            finish();
        } else {
            // Backed up already: not finished, but no longer under way either, since the automatic
            // manager starts nothing while AutoBackupTaskManager::kStartedAtMost are. A later outcome
            // of its upload still finishes it.
            eraseTask(self->processingTaskList_, task);
        }
    });
}

void BackupTaskManager::processTransPause(const TaskPtr& task, const std::shared_ptr<AutoBackupUploadObject>& object) {
    const auto queue = currentBackupUploadManager();
    if (!queue) return;
    queue->GetUploadTaskListWithResult([weak = weak_from_this(), task, object](const BackupUploadManager::ObjectList& list) {
        auto self = weak.lock();
        if (!self) return;
        if (std::find(list.begin(), list.end(), object) == list.end()) return self->onTaskFinish(task);
        self->fetchRecord(task, [](std::shared_ptr<AssetInfo>, std::optional<AssetInfoValues> record) {
            if (!record) return;
            PhotoBackupDataCenter::instance().performAssetInfoChange(
                [](const std::shared_ptr<AssetInfo>& info) {
                    if (info) info->setStatus(0);
                },
                record->objectID, false);
        });
    });
}

void BackupTaskManager::processTransError(const TaskPtr& task, const std::shared_ptr<AutoBackupUploadObject>& object) {
    if (object->uploadError() == UploadObject::SourceUnreadable) return processTransRemoved(task, false);
    taskQueue_->async([weak = weak_from_this(), task, object] {
        auto self = weak.lock();
        if (!self) return;
        eraseTask(self->processingTaskList_, task);
        if (std::find(self->taskList_.begin(), self->taskList_.end(), task) != self->taskList_.end()) return;
        // Sent back too often: dropped as discarded, so a refused upload is not tried for ever.
        if (++self->requeues_[task.get()] > kMaxRequeues) {
            self->requeues_.erase(task.get());
            std::optional<platform::Error> error;
            if (const auto discard = object->discardError()) error = *discard;
            if (!error) error = CloudAPIError::errorWithCode(CloudAPIError::kUnknown);
            self->tellDiscard(error, task);
            return;
        }
        self->pushPending(task);
    });
}

// --- The two managers.

std::shared_ptr<AutoBackupTaskManager> AutoBackupTaskManager::create() {
    std::shared_ptr<AutoBackupTaskManager> manager(new AutoBackupTaskManager);
    manager->_addNotify();
    return manager;
}

std::shared_ptr<BackupUploadManager> AutoBackupTaskManager::currentBackupUploadManager() const {
    return AutoBackupUploadManager::instance();
}

void AutoBackupTaskManager::startNextTaskWithWatchGroups(
    std::vector<std::string> watchGroups,
    std::function<void(std::shared_ptr<AutoBackupTask>, std::shared_ptr<AutoBackupRule>)> onSkip) {
    taskQueue()->async([weak = weak_from_this(), watchGroups = std::move(watchGroups), onSkip] {
        auto self = std::static_pointer_cast<AutoBackupTaskManager>(weak.lock());
        if (!self || self->taskList_.empty() || self->processingTaskList_.size() >= kStartedAtMost) return;
        const auto task = self->taskList_.front();
        self->taskList_.pop_front();
        self->pendingLeft(*task);
        self->processingTaskList_.push_back(task);
        self->getTaskRule(task, [weak, task, watchGroups, onSkip](std::shared_ptr<AutoBackupRule> rule) {
            auto self = std::static_pointer_cast<AutoBackupTaskManager>(weak.lock());
            if (!self) return;
            const std::optional<std::string_view> groupUrl =
                task->group ? std::optional<std::string_view>(task->group->url) : std::nullopt;
            if (Util::findGroupUrl(groupUrl, watchGroups)) {
                task->start();
                return;
            }
            eraseTask(self->processingTaskList_, task);
            if (onSkip) onSkip(task, rule);
        });
    });
}

void AutoBackupTaskManager::bookUploadState(const std::shared_ptr<AutoBackupUploadObject>& object) {
    const int state = object->UploadObject::state();
    if (state == UploadObject::Removed) PhotoBackupDataCenter::instance().removeAutoBackupUploadTask(object);
    if (state == UploadObject::Finished) PhotoBackupDataCenter::instance().didFinishAutoBackupUploadTask(object);
}

std::shared_ptr<ManualBackupTaskManager> ManualBackupTaskManager::create() {
    std::shared_ptr<ManualBackupTaskManager> manager(new ManualBackupTaskManager);
    manager->_addNotify();
    return manager;
}

std::shared_ptr<BackupUploadManager> ManualBackupTaskManager::currentBackupUploadManager() const {
    return ManualBackupUploadManager::instance();
}

void ManualBackupTaskManager::stopAllTask() {
    BackupTaskManager::stopAllTask();
    ManualBackupUploadManager::instance()->pause();
}

void ManualBackupTaskManager::resumeBackup() {
    ManualBackupUploadManager::instance()->resume();
    startNextTask();
}

void ManualBackupTaskManager::pauseBackup() { ManualBackupUploadManager::instance()->pause(); }

void ManualBackupTaskManager::bookUploadState(const std::shared_ptr<AutoBackupUploadObject>& object) {
    const int state = object->UploadObject::state();
    if (state == UploadObject::Removed) PhotoBackupDataCenter::instance().removeManualBackupUploadTask(object);
    if (state == UploadObject::Finished) PhotoBackupDataCenter::instance().didFinishManualBackupUploadTask(object);
}
