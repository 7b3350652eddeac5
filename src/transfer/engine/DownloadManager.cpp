/*
 * Keeps a queue of download tasks, gives its single transfer slot to one task at a time, and
 * stores the list as XML. Commands such as PauseDownload hand themselves to the working thread and
 * run again there, where the list and the slot are changed. Queries from other threads read
 * tempList_, a sorted snapshot guarded by snapshotMutex_, which has to be renewed after each
 * change of the list. RunNextWaitingTask fills an empty slot with the first waiting task. The task
 * then reports back, and its finish or error frees the slot for the next one.
 */
#include "transfer/engine/DownloadManager.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/xml.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/UploadInterfaces.h"
#include "transfer/engine/TaskListFile.h"
#include "CmnLib/Swizzle.h"

CV_REGISTER_CLASS(DownloadManager, "DownloadManager", "NSObject");
// DownloadFinish passes this same string to the interceptors; the two must stay identical.
CV_DECLARE_METHODS("DownloadManager::DownloadFinish");

namespace fs = platform::fs;

namespace {

constexpr const char* kListVersion = "1.0";
constexpr double kFinishStateDelay = 0.1;

std::shared_ptr<DownloadManager> favoriteQueue() { return FavoriteDownloadManager::current(); }

}  // namespace

// The termination callbacks capture a plain this, because shared_from_this cannot be used while
// the object is still being constructed.
DownloadManager::DownloadManager(const std::string& threadName)
    : workingThread_(threadName),
      terminateObserver_(saveListWhenTheAppTerminates([this]() -> CLWorkingThread& { return workingThread_; },
                                                      [this] { SaveDownloadListOnThread(); })) {}

DownloadManager::~DownloadManager() = default;

void DownloadManager::preventSleep(bool prevent) {
    // The keep-awake centre holds the queue weakly: a released queue no longer keeps the device awake.
    const auto keepAwake = upload_services::keepAwake();
    if (!keepAwake) return;
    if (prevent)
        keepAwake->startPreventSleep(weak_from_this());
    else
        keepAwake->stopPreventSleep(weak_from_this());
}

// True means the work was handed to the working thread, and the caller returns at once. On false
// the caller goes on with the body itself, which is how a method that re-enters itself through
// perform gets its work done.
bool DownloadManager::perform(std::function<void()> fn) { return workingThread_.perform(std::move(fn), false); }

std::string DownloadManager::downloadInfoFilePath() { return fs::join(downloadDirectory(), listFileName()); }

std::string DownloadManager::downloadInfoTempFilePath() { return fs::join(downloadDirectory(), listTempFileName()); }

// --- Loading and saving

bool DownloadManager::reloadDownloadList() {
    if (!perform([self = shared_from_this()] { self->reloadDownloadListOnThread(); })) reloadDownloadListOnThread();
    // True says that loading was requested, not that the list is in place: after a hand-over it is
    // read later on the working thread.
    return true;
}

TaskListFile DownloadManager::listFile() {
    return TaskListFile(downloadInfoFilePath(), downloadInfoTempFilePath(), "downloadlist", "download");
}

void DownloadManager::reloadDownloadListOnThread() {
    // An existing list, even an empty one, is not read again; only forgetList makes the next call
    // go back to the disk.
    if (downloadObjectList_) return;
    // Created before the file is read, so a failed load leaves an empty list rather than none, and
    // later saves work.
    downloadObjectList_.emplace();
    const auto self = std::static_pointer_cast<DownloadManager>(shared_from_this());
    const auto loaded = listFile().load([&](const platform::XmlNode& node) {
        auto task = DownloadObject::initWithNode(node, std::weak_ptr<DownloadObjectDelegate>(self));
        // False reports an unusable node to the loader, while true also covers tasks left out on
        // purpose: those without a positive id, those already removed, and those dropsLoadedTask
        // rejects, whose file is deleted too.
        if (!task) return false;
        if (task->fileId <= 0 || task->state() == DownloadObject::kStateRemoved) return true;
        if (dropsLoadedTask(task)) {
            task->RemoveFile();
            return true;
        }
        downloadObjectList_->push_back(std::move(task));
        return true;
    });
    if (loaded.version) curVersion_ = *loaded.version;
    updateTempList();
}

void DownloadManager::SaveDownloadList() {
    postCountChanged();
    if (perform([self = shared_from_this()] { self->SaveDownloadList(); })) return;
    SaveDownloadListOnThread();
}

void DownloadManager::SaveDownloadListOnThread() {
    // A list that was not loaded is not written, so the file on disk is not replaced by an empty
    // one.
    if (!downloadObjectList_) return;
    auto document = platform::XmlDocument::create("downloadlist");
    auto root = document ? document->root() : std::nullopt;
    // Once one step of building the document fails, made stays false and no more elements are
    // added, but the loop goes on because kept is needed either way.
    bool made = root && root->setAttribute("version", kListVersion);
    DownloadObjectList kept;
    for (const auto& task : *downloadObjectList_) {
        if (!task || task->state() == DownloadObject::kStateRemoved) continue;
        kept.push_back(task);
        if (made) {
            auto element = root->addChild("download", task->getArchiveString());
            made = element && element->setAttribute("id", std::to_string(task->fileId));
        }
    }
    // Tasks in the removed state leave memory here, whether or not the file can be written.
    downloadObjectList_ = std::move(kept);
    updateTempList();
    // Mode 0600 lets only the owner read and write the file. Any failure, in building or in
    // saving, ends in the error notice with code 1.
    if (made && listFile().save(*document, 0600)) return;
    platform::NotificationCenter::defaultCenter().post(
        DMDownloadErrorNotification, nullptr,
        {{"error", platform::Value(platform::Dictionary{{"domain", DownloadErrorDomain}, {"code", 1}})},
         {DMDownloadManager, platform::Value(std::static_pointer_cast<platform::Object>(shared_from_this()))}});
}

void DownloadManager::updateTempList() {
    DownloadObjectList sorted = listCopy();
    // Newest date first; a task without a date counts as the default Date. The stable sort keeps
    // tasks with equal dates in list order. The list itself is not reordered, because its order
    // decides which task runs next.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DownloadObjectPtr& a, const DownloadObjectPtr& b) {
        return a->lastDownloadDate().value_or(platform::Date{}) > b->lastDownloadDate().value_or(platform::Date{});
    });
    // Sorting is done before the lock is taken, so readers wait only for the move.
    std::lock_guard lock(snapshotMutex_);
    tempList_ = std::move(sorted);
}

void DownloadManager::forgetList() {
    downloadObjectList_.reset();
    updateTempList();
}

// --- Adding

void DownloadManager::InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, Result onResult) {
    // No file or an id of 0 is answered at once on the caller's thread, with no list.
    if (!file || file->fileId == 0) {
        if (onResult) onResult(std::nullopt);
        return;
    }
    InsertDownloadTask(std::make_shared<DownloadTaskInfo>(DownloadTaskInfo{std::move(file), index, std::move(onResult)}));
}

void DownloadManager::InsertDownloadTask(std::shared_ptr<DownloadTaskInfo> info) {
    if (perform([self = shared_from_this(), info] { self->InsertDownloadTask(info); })) return;
    if (!downloadObjectList_) reloadDownloadListOnThread();
    auto task = findInList(info->file->fileId);
    if (task) {
        // An empty md5 cannot show that the content is unchanged, so it is treated like a
        // different one: the old download is removed and its slot freed. With the same md5 the
        // task keeps what it has and only moves to the new position.
        if (info->file->md5.empty() || info->file->md5 != task->md5) {
            task->RemoveDownload();
            if (task == curTask_) releaseSlotFor(task);
        }
        // The known task has to leave the list first, since insertDownloadObject adds without
        // looking for duplicates.
        removeFromList(task);
        task->syncFile(*info->file);
    } else {
        task = DownloadObject::initWithFile(*info->file, std::weak_ptr<DownloadObjectDelegate>(
                                                            std::static_pointer_cast<DownloadManager>(shared_from_this())));
        if (!task) {
            if (info->onResult) info->onResult(std::nullopt);
            return;
        }
    }
    insertDownloadObject(task, info->index);
    SaveDownloadList();
    // The callback comes last, when the list is saved and the task may already be running.
    if (info->onResult) info->onResult(DownloadObjectList{task});
}

void DownloadManager::insertDownloadObject(const DownloadObjectPtr& task, std::uint64_t index) {
    if (perform([self = shared_from_this(), task, index] { self->insertDownloadObject(task, index); })) return;
    if (!downloadObjectList_) downloadObjectList_.emplace();
    auto& list = *downloadObjectList_;
    // An index at or past the end appends: in a list of three, 1 makes the task second, while 3 or
    // kAtEnd puts it last.
    if (index < list.size())
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), task);
    else
        list.push_back(task);
    updateTempList();
    SaveDownloadListOnThread();
    if (index == 0 && curTask_ && curTask_ != task) {
        // The file the user looks at now comes first; the running one waits behind it.
        oldTask_ = curTask_;
        // The slot is emptied first, as RunNextWaitingTask does nothing while it is taken.
        // BeginDownload(false) then queues the paused task again.
        releaseSlotFor(oldTask_);
        oldTask_->PauseDownload();
        oldTask_->BeginDownload(false);
    }
    task->BeginDownload(false);
    // A task inserted at index 0 is the first the search meets, so it is chosen before the one
    // just pushed out.
    RunNextWaitingTask();
}

// There is no hand-over here although the list is read directly, so it has to be called on the
// working thread. onAdded runs only for a task that was new to the list.
void DownloadManager::processAddObjToDownloadList(const DownloadObjectPtr& task,
                                                  const std::function<void(const DownloadObjectPtr&)>& onAdded) {
    if (!task || task->fileId == 0) return;
    if (!downloadObjectList_) reloadDownloadListOnThread();
    if (const auto existing = findInList(task->fileId)) {
        // A file already downloaded gets a fresh date and its finish is reported again, so
        // observers see the same notices as after a real download.
        if (existing->state() == DownloadObject::kStateFinished) {
            updateLastDownloadDate(existing);
            DownloadFinish(existing);
        } else {
            ResumeDownload(existing);
        }
        return;
    }
    // The task may have been made elsewhere; from here on its reports must reach this queue.
    task->setDelegate(std::static_pointer_cast<DownloadManager>(shared_from_this()));
    insertDownloadObject(task, kAtEnd);
    SaveDownloadListOnThread();
    if (onAdded) onAdded(task);
}

// --- Commands

void DownloadManager::releaseSlotFor(const DownloadObjectPtr& task) {
    // Only the task holding the slot can free it; for another task this does nothing, so commands
    // may call it without checking.
    if (!curTask_ || curTask_ != task) return;
    curTask_.reset();
    transferring_ = false;
}

void DownloadManager::RunNextWaitingTask() {
    if (perform([self = shared_from_this()] { self->RunNextWaitingTask(); })) return;
    // A taken slot or an unloaded list ends the call, so calling it once too often starts no
    // second transfer.
    if (curTask_ || !downloadObjectList_) return;
    const auto favorite = isFavorite() ? nullptr : favoriteQueue();
    for (const auto& task : *downloadObjectList_) {
        if (task->state() != DownloadObject::kStateWaiting) continue;
        // One local file is never written by two queues at once.
        if (const auto kept = favorite ? favorite->_GetDownloadTaskByFileId(task->fileId) : nullptr;
            kept && kept != task && kept->state() == DownloadObject::kStateRunning)
            continue;
        // The slot is taken before the task starts, so that a report arriving during the start
        // finds it occupied by this task.
        curTask_ = task;
        transferring_ = true;
        preventSleep(true);
        task->BeginDownload(true);
        return;
    }
    // Reached when no task could be started; the device may then sleep again.
    preventSleep(false);
}

void DownloadManager::PauseDownload(DownloadObjectPtr task) {
    if (!task || perform([self = shared_from_this(), task] { self->PauseDownload(task); })) return;
    task->PauseDownload();
    SaveDownloadList();
    // Freed only after the pause, so the next task starts when this one has been told to stop.
    releaseSlotFor(task);
    RunNextWaitingTask();
}

void DownloadManager::PauseDownloads(DownloadObjectList tasks) {
    if (perform([self = shared_from_this(), tasks] { self->PauseDownloads(tasks); })) return;
    // The next task is looked for only after the loop; doing it inside could start a task of this
    // same batch just before its turn to pause.
    for (const auto& task : tasks) {
        releaseSlotFor(task);
        task->PauseDownload();
    }
    RunNextWaitingTask();
}

void DownloadManager::ResumeDownload(DownloadObjectPtr task) {
    if (!task || perform([self = shared_from_this(), task] { self->ResumeDownload(task); })) return;
    // This only queues the task. The actual start, BeginDownload(true), is left to
    // RunNextWaitingTask and waits for a free slot.
    task->BeginDownload(false);
    RunNextWaitingTask();
}

void DownloadManager::ResumeDownloads(DownloadObjectList tasks) {
    if (perform([self = shared_from_this(), tasks] { self->ResumeDownloads(tasks); })) return;
    for (const auto& task : tasks) task->BeginDownload(false);
    RunNextWaitingTask();
}

void DownloadManager::RemoveDownload(DownloadObjectPtr task) {
    if (!task) return;
    // The file may be listed in both queues, so both are told. When this queue is the favourite
    // one, that first call has already done the work.
    if (const auto favorite = favoriteQueue()) favorite->_RemoveDownload(task);
    if (!isFavorite()) _RemoveDownload(task);
}

void DownloadManager::RemoveDownloads(DownloadObjectList tasks) {
    if (perform([self = shared_from_this(), tasks] { self->RemoveDownloads(tasks); })) return;
    for (const auto& task : tasks) {
        task->RemoveDownload();
        releaseSlotFor(task);
        removeFromList(task);
    }
    SaveDownloadListOnThread();
    RunNextWaitingTask();
}

void DownloadManager::_RemoveDownload(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->_RemoveDownload(task); })) return;
    // The given task may be the other queue's object for the same file, so this queue's own entry
    // is looked up by id. With tasks A here and B there for one id, both are removed and either
    // may give up the slot. If the id is not listed here, the task is left alone.
    const auto own = findInList(task->fileId);
    if (own && own != task) own->RemoveDownload();
    if (own) {
        task->RemoveDownload();
        releaseSlotFor(own);
        releaseSlotFor(task);
        removeFromList(task);
        SaveDownloadListOnThread();
    }
    RunNextWaitingTask();
}

// Only the list entry and the slot are given up. Unlike the other removals it does not call
// RemoveDownload on the task.
void DownloadManager::RemoveDownloadWithNoStop(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->RemoveDownloadWithNoStop(task); })) return;
    removeFromList(task);
    updateTempList();
    SaveDownloadListOnThread();
    releaseSlotFor(task);
    RunNextWaitingTask();
}

void DownloadManager::PauseAll() {
    if (perform([self = shared_from_this()] { self->PauseAll(); })) return;
    // The loop runs over a copy, so changes to the list on the way do not disturb it.
    // RunNextWaitingTask is not called, as it would start transfers again.
    for (const auto& task : listCopy()) {
        releaseSlotFor(task);
        task->PauseDownload();
    }
    SaveDownloadListOnThread();
}

void DownloadManager::resumeAll() {
    if (perform([self = shared_from_this()] { self->resumeAll(); })) return;
    // The first task that can run takes the slot straight away; the others queue up behind it.
    // Finished tasks are passed over.
    for (const auto& task : listCopy())
        if (task->state() != DownloadObject::kStateFinished) ResumeDownload(task);
}

void DownloadManager::removeAll() {
    if (perform([self = shared_from_this()] { self->removeAll(); })) return;
    // The entries are not erased here; the save below drops those in the removed state.
    for (const auto& task : listCopy()) task->RemoveDownload();
    clearSlot();
    SaveDownloadListOnThread();
}

void DownloadManager::releaseSpaces() {
    if (perform([self = shared_from_this()] { self->releaseSpaces(); })) return;
    for (const auto& task : listCopy()) {
        if (task->state() == DownloadObject::kStateNoSpace) {
            // The no-space task gives up the slot too, so that it can start again.
            releaseSlotFor(task);
            task->BeginDownload(false);
        } else {
            // Everything that is not short of space is removed, finished downloads included, to
            // make room for the tasks that are.
            releaseSlotFor(task);
            task->RemoveDownload();
        }
    }
    SaveDownloadListOnThread();
    RunNextWaitingTask();
}

void DownloadManager::updateLastDownloadDate(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->updateLastDownloadDate(task); })) return;
    task->setLastDownloadDate(platform::currentDate());
    // The snapshot is sorted by this date and must be rebuilt for the task to move to the front.
    updateTempList();
    SaveDownloadListOnThread();
}

// --- Queries

DownloadObjectList DownloadManager::GetDownloadTaskList() const {
    std::lock_guard lock(snapshotMutex_);
    DownloadObjectList result;
    // The result keeps the snapshot's order, latest download date first.
    for (const auto& task : tempList_)
        if (const auto state = task->state(); state != DownloadObject::kStateFinished && state != DownloadObject::kStateRemoved)
            result.push_back(task);
    return result;
}

DownloadObjectList DownloadManager::GetDownloadTaskPendingList() const {
    std::lock_guard lock(snapshotMutex_);
    DownloadObjectList result;
    // Unlike GetDownloadTaskList, this filters out finished tasks alone.
    for (const auto& task : tempList_)
        if (task->state() != DownloadObject::kStateFinished) result.push_back(task);
    return result;
}

DownloadObjectList DownloadManager::GetDownloadTaskFinishedList() const {
    std::lock_guard lock(snapshotMutex_);
    DownloadObjectList result;
    for (const auto& task : tempList_)
        if (task->state() == DownloadObject::kStateFinished) result.push_back(task);
    return result;
}

DownloadObjectPtr DownloadManager::GetDownloadTaskByFileId(std::int64_t fileId) const {
    const auto favorite = favoriteQueue();
    if (favorite) {
        // The favourite queue's task takes precedence over an own one with the same id. If this is
        // the favourite queue, its answer is final, even null, and is not searched for twice.
        if (auto task = favorite->_GetDownloadTaskByFileId(fileId); task || favorite.get() == this) return task;
    }
    return _GetDownloadTaskByFileId(fileId);
}

// Reads the snapshot under its lock, so other threads and the other queue may call it; findInList
// reads the live list and belongs on the working thread.
DownloadObjectPtr DownloadManager::_GetDownloadTaskByFileId(std::int64_t fileId) const {
    std::lock_guard lock(snapshotMutex_);
    for (const auto& task : tempList_)
        if (task->fileId == fileId) return task;
    return nullptr;
}

float DownloadManager::getDownloadProgress(const DownloadObjectPtr& task) {
    // An unknown or zero size gives 0 instead of a division by zero; 256 of 1024 bytes gives 0.25.
    if (!task || task->fileSize <= 0) return 0;
    return static_cast<float>(task->current()) / static_cast<float>(task->fileSize);
}

DownloadObjectPtr DownloadManager::findInList(std::int64_t fileId) const {
    if (!downloadObjectList_) return nullptr;
    for (const auto& task : *downloadObjectList_)
        if (task->fileId == fileId) return task;
    return nullptr;
}

void DownloadManager::removeFromList(const DownloadObjectPtr& task) {
    if (!downloadObjectList_) return;
    // Compares ids, not pointers, so passing another object for the same file still drops this
    // queue's entry.
    std::erase_if(*downloadObjectList_, [&](const DownloadObjectPtr& one) { return one->fileId == task->fileId; });
    updateTempList();
}

// --- Notifications

void DownloadManager::postStateChanged(const DownloadObjectPtr& task) {
    // A running report also renews the request to keep the device awake; RunNextWaitingTask
    // withdraws it when nothing can start.
    if (task->state() == DownloadObject::kStateRunning) preventSleep(true);
    platform::NotificationCenter::defaultCenter().postOnMain(
        DMDownloadStateChangedNotification, task.get(),
        {{DMDownloadStateKey, task->state()},
         {DMDownloadManager, platform::Value(std::static_pointer_cast<platform::Object>(shared_from_this()))}});
}

void DownloadManager::postProgress(const DownloadObjectPtr& task) {
    platform::NotificationCenter::defaultCenter().postOnMain(
        DMDownloadProgressChangedNotification, task.get(),
        {{DMDownloadProgressKey, static_cast<double>(getDownloadProgress(task))},
         {DMDownloadManager, platform::Value(std::static_pointer_cast<platform::Object>(shared_from_this()))}});
}

void DownloadManager::postCountChanged() {
    platform::NotificationCenter::defaultCenter().post(
        DMDownloadCountChangedNotification, nullptr,
        {{DMDownloadManager, platform::Value(std::static_pointer_cast<platform::Object>(shared_from_this()))}});
}

// --- Task reports

void DownloadManager::releaseSlotAndRunNext(const DownloadObjectPtr& task) {
    if (perform([self = shared_from_this(), task] { self->releaseSlotAndRunNext(task); })) return;
    releaseSlotFor(task);
    RunNextWaitingTask();
}

void DownloadManager::DownloadStateChanged(const DownloadObjectPtr& task) { postStateChanged(task); }

void DownloadManager::DownloadResponse(const DownloadObjectPtr&) { SaveDownloadList(); }

void DownloadManager::DownloadData(const DownloadObjectPtr& task) { postProgress(task); }

void DownloadManager::DownloadFinish(const DownloadObjectPtr& task) {
    // The lambda is the default body; interceptors registered for this class and name can run
    // around it, so callers should not go to DownloadFinishBody directly.
    platform::Interceptors::run<void(DownloadManager&, const DownloadObjectPtr&)>(
        className(), "DownloadManager::DownloadFinish",
        [](DownloadManager& self, const DownloadObjectPtr& t) { self.DownloadFinishBody(t); }, *this, task);
}

void DownloadManager::DownloadFinishBody(const DownloadObjectPtr& task) {
    SaveDownloadList();
    postProgress(task);
    // The state notice follows 0.1 seconds later on the main queue, so the last progress notice
    // can arrive before it. The lambda keeps queue and task alive until then, and the state is
    // read at that later moment. The slot does not wait for it.
    platform::DispatchQueue::main()->after(kFinishStateDelay, [self = shared_from_this(), task] { self->postStateChanged(task); });
    releaseSlotAndRunNext(task);
}

void DownloadManager::DownloadError(const DownloadObjectPtr& task) {
    // Saved first, so that the failed state is on its way to disk before observers react to the
    // notice.
    SaveDownloadList();
    postStateChanged(task);
    if (task->state() == DownloadObject::kStateNoSpace) {
        // The task keeps the slot: nothing more starts until it is paused, removed or pushed out.
        platform::NotificationCenter::defaultCenter().postOnMain(
            DMDownloadErrorNotification, nullptr,
            {{"error", platform::Value(platform::Dictionary{{"domain", DownloadErrorDomain}, {"code", 2}})},
             {DMDownloadManager, platform::Value(std::static_pointer_cast<platform::Object>(shared_from_this()))}});
        return;
    }
    // Any other error frees the slot, so one failed file does not hold up the rest of the queue.
    releaseSlotAndRunNext(task);
}
