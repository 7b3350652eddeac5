/*
 * Adapts the favourite download queue to the interface that storage works with. Download objects
 * go out wrapped as DownloadTask, and tasks that come back are unwrapped to the same object before
 * the manager sees them. Calls on the favourite queue first lock the weak pointer, so once that
 * manager is gone a lookup gives null, a list is empty and a change does nothing. The methods
 * named general go to the GeneralDownloadManager instance instead and don't depend on that
 * pointer.
 */
#include "transfer/engine/FavoriteKeptOfflineQueue.h"

#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"

namespace {

KeptOfflineQueue::TaskPtr wrap(std::shared_ptr<DownloadObject> object) {
    // A null object becomes a null task, so callers can test the task itself and fileName() has an
    // object to read.
    return object ? std::make_shared<FavoriteKeptOfflineQueue::DownloadTask>(std::move(object)) : nullptr;
}

std::vector<KeptOfflineQueue::TaskPtr> wrap(const DownloadObjectList& objects) {
    std::vector<KeptOfflineQueue::TaskPtr> tasks;
    for (const auto& object : objects) tasks.push_back(wrap(object));
    return tasks;
}

DownloadObjectPtr unwrap(const KeptOfflineQueue::TaskPtr& task) {
    // The cast gives null both for a null task and for a Task of another class, so either one is
    // ignored by the callers.
    const auto* own = dynamic_cast<const FavoriteKeptOfflineQueue::DownloadTask*>(task.get());
    return own ? own->object() : nullptr;
}

}  // namespace

std::string FavoriteKeptOfflineQueue::DownloadTask::fileName() const { return object_->fileName; }

KeptOfflineQueue::TaskPtr FavoriteKeptOfflineQueue::GetDownloadTaskByFileId(std::int64_t fileId) {
    const auto queue = queue_.lock();
    return queue ? wrap(queue->GetDownloadTaskByFileId(fileId)) : nullptr;
}

void FavoriteKeptOfflineQueue::RemoveDownload(const TaskPtr& task) {
    // The locked pointer lives to the end of the if statement, which keeps the manager alive
    // during the call.
    if (const auto queue = queue_.lock(); queue && unwrap(task)) queue->RemoveDownload(unwrap(task));
}

std::vector<KeptOfflineQueue::TaskPtr> FavoriteKeptOfflineQueue::GetDownloadTaskList() {
    const auto queue = queue_.lock();
    return queue ? wrap(queue->GetDownloadTaskList()) : std::vector<TaskPtr>{};
}

std::vector<KeptOfflineQueue::TaskPtr> FavoriteKeptOfflineQueue::GetDownloadTaskFinishedList() {
    const auto queue = queue_.lock();
    return queue ? wrap(queue->GetDownloadTaskFinishedList()) : std::vector<TaskPtr>{};
}

void FavoriteKeptOfflineQueue::addObjToDownloadList(TaskPtr task) {
    if (const auto queue = queue_.lock(); queue && unwrap(task)) queue->addObjToDownloadList(unwrap(task));
}

void FavoriteKeptOfflineQueue::InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto) {
    if (const auto queue = queue_.lock()) queue->InsertDownload(std::move(file), index, savePhoto, {});
}

KeptOfflineQueue::TaskPtr FavoriteKeptOfflineQueue::makeDownloadTask(std::shared_ptr<CARespFile> file,
                                                                      const std::string& filePath) {
    // The null test must come first because the file is dereferenced. The new task is not queued
    // here; addObjToDownloadList does that.
    return file ? wrap(DownloadObject::initWithFileFilePath(*file, filePath)) : nullptr;
}

KeptOfflineQueue::TaskPtr FavoriteKeptOfflineQueue::generalDownloadTaskByFileId(std::int64_t fileId) {
    return wrap(GeneralDownloadManager::instance()->GetDownloadTaskByFileId(fileId));
}

void FavoriteKeptOfflineQueue::generalRemoveDownload(const TaskPtr& task) {
    if (const auto object = unwrap(task)) GeneralDownloadManager::instance()->RemoveDownload(object);
}

void FavoriteKeptOfflineQueue::generalRemoveDownloadWithNoStop(const TaskPtr& task) {
    if (const auto object = unwrap(task)) GeneralDownloadManager::instance()->RemoveDownloadWithNoStop(object);
}
