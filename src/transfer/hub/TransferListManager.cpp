/*
 * Keeps the transfer lists: unfinished uploads and downloads together in transferList_, finished
 * ones in a list for each kind. Task events are handed to workThread_, change the lists under
 * lock_ and are announced by notifications; the getters return copies taken under the same lock.
 * Commands go the other way: they are split by kind and passed to the managers without touching
 * the lists. The templates take a Kind struct that supplies one side's order and notification
 * names. Network monitoring is started when transferList_ has tasks and stopped when it is found
 * empty.
 */
#include "transfer/hub/TransferListManager.h"

#include <algorithm>

#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/Swizzle.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/window.h"
#include "storage/EngineUIHooks.h"
#include "storage/Util.h"
#include "transfer/engine/SaveDownloadPhotosManager.h"
#include "transfer/engine/TransferBaseTask.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

CV_REGISTER_CLASS(TransferListManager, "TransferListManager", "NSObject");
// onDownLoadFinish passes the same name to Interceptors::run; keep the two strings equal.
CV_DECLARE_METHODS("TransferListManager::processDownLoadFinishOnThread");

namespace {

constexpr std::int64_t kHubFinished = 1;
constexpr std::int64_t kHubRunning = 2;
constexpr std::int64_t kHubWaiting = 3;
constexpr std::int64_t kHubPaused = 4;
constexpr std::int64_t kHubRemoved = 5;
constexpr std::int64_t kHubDownloadFailed = 6;
// One number with a meaning for each kind: getTransferCounts counts it as an error for an upload,
// while onDownLoadError takes it as a full phone for a download.
constexpr std::int64_t kHubNoSpaceOrUploadFailed = 7;

// Both casts give null for a null task as well as for one of another kind, so hubState and
// hubSameTask need no null check.
UploadObject* hubUpload(TransferBaseTask* task) { return dynamic_cast<UploadObject*>(task); }
DownloadObject* hubDownload(TransferBaseTask* task) { return dynamic_cast<DownloadObject*>(task); }

// The state of a task of either kind; none for another kind.
std::optional<std::int64_t> hubState(TransferBaseTask* task) {
    if (auto* upload = hubUpload(task)) return upload->state();
    if (auto* download = hubDownload(task)) return download->state();
    return std::nullopt;
}

// Lists find tasks as the records compare: downloads by file id, anything else by identity.
bool hubSameTask(TransferBaseTask* a, TransferBaseTask* b) {
    // Two download objects with file id 7 are the same task even if one was created later. Two
    // uploads match only if they are one object, and an upload never matches a download.
    if (a == b) return true;
    auto* first = hubDownload(a);
    auto* second = hubDownload(b);
    return first && second && first->fileId == second->fileId;
}

template <class List, class Task>
auto hubFind(List& list, Task* task) {
    return std::find_if(list.begin(), list.end(), [task](const auto& element) { return hubSameTask(element.get(), task); });
}

// The walk of an ordered insertion: the index of the first element for which `stops` holds.
template <class List, class Stops>
std::size_t hubInsertionIndex(const List& list, Stops stops) {
    // Returns size() when nothing stops the walk, which turns the insertion into an append.
    // Elements are dereferenced unchecked, so a null task must never get into a list.
    std::size_t index = 0;
    while (index < list.size() && !stops(*list[index])) ++index;
    return index;
}

platform::Array hubArray(const auto& tasks) {
    platform::Array array;
    for (const auto& task : tasks) array.emplace_back(task);
    return array;
}

}  // namespace

// The upload side of the hub: finished uploads stand newest created first.
struct HubUploadKind {
    using Task = UploadObject;
    // Decides the place in the finished list only; unfinished uploads are ordered by
    // insertIntoTransferList. Both Kind structs must offer the same member names, as the templates
    // use them for either side.
    static std::optional<platform::Date> finishedOrder(const UploadObject& task) { return task.createDate(); }
    static constexpr const char* kInserted = TMUploadListInsertedNotification;
    static constexpr const char* kInsertedRunningKey = TMUploadindTasksInsertKey;
    static constexpr const char* kInsertedDoneKey = TMUploadDoneTasksInsertKey;
    static constexpr const char* kRemoved = TMUploadListRemovedNotification;
    static constexpr const char* kRemovedRunningKey = TMUploadindTasksRemoveKey;
    static constexpr const char* kRemovedDoneKey = TMUploadDoneTasksRemoveKey;
    static constexpr const char* kStateChanged = TMUploadStateChangeNotification;
    static constexpr const char* kTaskKey = TMUploadTaskKey;
};

// The download side: finished downloads stand newest finished first.
struct HubDownloadKind {
    using Task = DownloadObject;
    static std::optional<platform::Date> finishedOrder(const DownloadObject& task) { return task.lastDownloadDate(); }
    static constexpr const char* kInserted = TMDownloadListInsertedNotification;
    static constexpr const char* kInsertedRunningKey = TMDownloadindTasksInsertKey;
    static constexpr const char* kInsertedDoneKey = TMDownloadDoneTasksInsertKey;
    static constexpr const char* kRemoved = TMDownloadListRemovedNotification;
    static constexpr const char* kRemovedRunningKey = TMDownloadindTasksRemoveKey;
    static constexpr const char* kRemovedDoneKey = TMDownloadDoneTasksRemoveKey;
    static constexpr const char* kStateChanged = TMDownloadStateChangeNotification;
    static constexpr const char* kTaskKey = TMDownloadTaskKey;
};

// These specialisations must stand above the templates that use them: the return type is deduced
// from the body, so the compiler has to have seen it before the first call.
template <>
auto& TransferListManager::finishedList<HubUploadKind>() {
    return finishedUploadList_;
}

template <>
auto& TransferListManager::finishedList<HubDownloadKind>() {
    return finishedDownloadList_;
}

TransferListManager& TransferListManager::instance() {
    // setUp() can't move into the constructor: shared_from_this() works only once a shared_ptr
    // owns the object.
    static const auto* const owner = [] {
        auto* made = new std::shared_ptr<TransferListManager>(std::make_shared<TransferListManager>());   // never destroyed
        (*made)->setUp();
        return made;
    }();
    return **owner;
}

TransferListManager::TransferListManager()
    : workThread_(std::make_unique<CLWorkingThread>("TransferListManager")) {}

// Defined here, where CLWorkingThread is a complete type, because the unique_ptr has to be able to
// delete it.
TransferListManager::~TransferListManager() = default;

void TransferListManager::setUp() {
    // The queue reaches the add-to-album manager installed at each use.
    uploadManager_ = std::make_shared<UploadManager>(shared_from_this(), nullptr);
    // Created before the favorite download manager, which receives it as a constructor argument.
    savePhotoManager_ = std::make_shared<SaveDownloadPhotosManager>();
    favoriteDownloadManager_ = std::make_shared<FavoriteDownloadManager>(weak_from_this(), savePhotoManager_);
    favoriteDownloadManager_->addNotify();
    FavoriteDownloadManager::setCurrent(favoriteDownloadManager_);
    // The observer holds the hub weakly, so the stored token doesn't tie the hub to itself.
    std::weak_ptr<TransferListManager> weak = weak_from_this();
    logoutToken_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->clearForSignOut();
        });
}

// Callers use the result as "handed over": on true they return, on false they carry on with their
// own body. The handed-over block calls the same method again, now on the worker, and has to get
// false there, or the call would be queued without end.
bool TransferListManager::onWorker(std::function<void()> fn) { return workThread_->perform(std::move(fn), false); }

void TransferListManager::performAndWait(std::function<void()> fn) {
    // When the worker doesn't take the block it is run right here, so the work is done by the time
    // this returns.
    if (!workThread_->perform(fn, true)) fn();
}

void TransferListManager::post(const char* name, platform::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// --- Lists

TransferTaskList TransferListManager::transferList() const {
    std::lock_guard lock(lock_);
    return transferList_;
}

UploadObjectList TransferListManager::finishedUploadList() const {
    std::lock_guard lock(lock_);
    return finishedUploadList_;
}

DownloadObjectList TransferListManager::finishedDownloadList() const {
    std::lock_guard lock(lock_);
    return finishedDownloadList_;
}

bool TransferListManager::inTransferList(const TransferBaseTask* task) const {
    std::lock_guard lock(lock_);
    // hubFind only compares, so casting const away changes nothing. removeTasks and moveToFinished
    // call this with lock_ already held, so lock_ must stay a mutex that one thread can lock
    // repeatedly.
    return hubFind(transferList_, const_cast<TransferBaseTask*>(task)) != transferList_.end();
}

void TransferListManager::eraseFromTransferList(const TransferBaseTask* task) {
    std::lock_guard lock(lock_);
    if (const auto it = hubFind(transferList_, const_cast<TransferBaseTask*>(task)); it != transferList_.end())
        transferList_.erase(it);
}

void TransferListManager::insertIntoTransferList(const std::shared_ptr<TransferBaseTask>& task) {
    {
        std::lock_guard lock(lock_);
        const auto date = task->createDate();
        // Oldest first, with undated tasks at the end. In a list dated 10, 20, none, a task of 15
        // goes to index 1 and another of 20 to index 2, behind its equal. An undated task stops at
        // the first undated element.
        const std::size_t index = hubInsertionIndex(transferList_, [&](const TransferBaseTask& element) {
            const auto elementDate = element.createDate();
            return !elementDate || (date && *elementDate > *date);
        });
        transferList_.insert(transferList_.begin() + static_cast<std::ptrdiff_t>(index), task);
    }
    startGate();
}

template <class Kind>
void TransferListManager::insertTask(const std::shared_ptr<typename Kind::Task>& task) {
    // The state alone picks the list, so it must be up to date before the call. Paused, failed and
    // waiting tasks all count as unfinished.
    if (task->state() != kHubFinished) {
        insertIntoTransferList(task);
        return;
    }
    std::lock_guard lock(lock_);
    auto& finished = finishedList<Kind>();
    const auto date = Kind::finishedOrder(*task);
    // The reverse of the order in transferList_: with dates 30, 10 a task of 20 goes to index 1.
    // Equal dates keep their order of arrival, and undated tasks end up last.
    const std::size_t index = hubInsertionIndex(finished, [&](const typename Kind::Task& element) {
        const auto elementDate = Kind::finishedOrder(element);
        return !elementDate || (date && *elementDate < *date);
    });
    finished.insert(finished.begin() + static_cast<std::ptrdiff_t>(index), task);
}

// --- Gate

void TransferListManager::startGate() {
    {
        std::lock_guard lock(lock_);
        // With nothing to transfer there is nothing to monitor. The test makes it harmless to call
        // this on every event that might need the network.
        if (transferList_.empty()) return;
    }
    NetworkMonitorManager::shareManager().startMonitor(shared_from_this());
}

void TransferListManager::stopGate() {
    {
        std::lock_guard lock(lock_);
        // Callers remove their tasks first and then call this without checking anything:
        // monitoring goes on as long as one unfinished task of either kind is left. They also
        // release lock_ beforehand, so the monitor isn't called under it.
        if (!transferList_.empty()) return;
    }
    NetworkMonitorManager::shareManager().stopMonitor(shared_from_this());
}

// --- Reloads

void TransferListManager::reloadUploadList() {
    // Set before the managers are asked, because the flag must be up by the time a finished reload
    // of the other kind tests it.
    bReloadingUploadlist_ = true;
    if (const auto albums = addPhotosToAlbumManager()) albums->reloadAddPhotoToAlbumInfos();
    uploadManager_->reloadUploadList();
}

void TransferListManager::reloadDownloadList() {
    bReloadingDownloadlist_ = true;
    favoriteDownloadManager_->reloadDownloadList();
    savePhotoManager_->reloadSaveDownloadPhotoInfos();
}

template <class Kind>
void TransferListManager::mergeReload(const std::vector<std::shared_ptr<typename Kind::Task>>& list) {
    std::lock_guard lock(lock_);
    // The reloaded list replaces everything of its own kind, finished and unfinished, while the
    // other kind's tasks stay where they are. The lock is held from the removal to the last
    // insertion, so no reader gets a half-filled list.
    std::erase_if(transferList_, [](const auto& task) { return dynamic_cast<typename Kind::Task*>(task.get()) != nullptr; });
    finishedList<Kind>().clear();
    for (const auto& task : list)
        if (task) insertTask<Kind>(task);
}

void TransferListManager::onFinishReloadUploadlist(const UploadObjectList& list) {
    if (onWorker([self = shared_from_this(), list] { self->onFinishReloadUploadlist(list); })) return;
    bReloadingUploadlist_ = false;
    mergeReload<HubUploadKind>(list);
    // The later of two reloads announces both. If uploads finish while downloads are still
    // loading, nothing is posted here and onFinishReloadDownloadList posts instead; a reload of
    // one kind alone is announced at once.
    if (!bReloadingDownloadlist_) post(TMTransferReloadListDoneNotification);
}

void TransferListManager::onFinishReloadDownloadList(const DownloadObjectList& list) {
    if (onWorker([self = shared_from_this(), list] { self->onFinishReloadDownloadList(list); })) return;
    bReloadingDownloadlist_ = false;
    mergeReload<HubDownloadKind>(list);
    if (!bReloadingUploadlist_) post(TMTransferReloadListDoneNotification);
}

// Runs through the worker like the task events, so that events queued before the sign-out are
// handled first and can't refill the lists after they were emptied.
void TransferListManager::clearForSignOut() {
    if (onWorker([self = shared_from_this()] { self->clearForSignOut(); })) return;
    {
        std::lock_guard lock(lock_);
        transferList_.clear();
        finishedUploadList_.clear();
        finishedDownloadList_.clear();
    }
    // Has to follow the clearing, as stopGate() does nothing while transferList_ still holds a
    // task.
    stopGate();
    post(TMTransferReloadListDoneNotification);
}

// --- Additions and removals

template <class Kind>
void TransferListManager::addTasks(const std::vector<std::shared_ptr<typename Kind::Task>>& tasks) {
    std::vector<std::shared_ptr<typename Kind::Task>> running, done;
    for (const auto& task : tasks) {
        // Null entries are skipped here because insertTask reads the task's state without a check.
        if (!task) continue;
        insertTask<Kind>(task);
        (task->state() == kHubFinished ? done : running).push_back(task);
    }
    // Both keys are sent even when one array is empty, so observers can read either without
    // testing for it.
    post(Kind::kInserted, {{Kind::kInsertedRunningKey, hubArray(running)}, {Kind::kInsertedDoneKey, hubArray(done)}});
}

void TransferListManager::onAddUploads(const UploadObjectList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->onAddUploads(tasks); })) return;
    addTasks<HubUploadKind>(tasks);
}

void TransferListManager::onAddDownLoads(const DownloadObjectList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->onAddDownLoads(tasks); })) return;
    addTasks<HubDownloadKind>(tasks);
}

template <class Kind>
void TransferListManager::removeTasks(const std::vector<std::shared_ptr<typename Kind::Task>>& tasks) {
    std::vector<std::shared_ptr<typename Kind::Task>> running, done;
    {
        // All tasks are sorted into done and running before anything is erased, and one lock
        // covers both steps. A task found in neither list is left out of the notification.
        std::lock_guard lock(lock_);
        auto& finished = finishedList<Kind>();
        for (const auto& task : tasks) {
            if (!task) continue;
            const bool finishedListed = hubFind(finished, task.get()) != finished.end();
            const auto state = task->state();
            // A finished task is looked for only among the finished ones. A task marked removed no
            // longer tells where it stood, so the finished list is tried first and transferList_
            // after it.
            if (state == kHubFinished) {
                if (finishedListed) done.push_back(task);
            } else if (state == kHubRemoved && finishedListed) {
                done.push_back(task);
            } else if (inTransferList(task.get())) {
                running.push_back(task);
            }
        }
        // Each task is searched for again, since earlier erasures move the positions, and a task
        // passed twice is already gone the second time.
        for (const auto& task : done)
            if (const auto it = hubFind(finished, task.get()); it != finished.end()) finished.erase(it);
        for (const auto& task : running) eraseFromTransferList(task.get());
    }
    stopGate();
    post(Kind::kRemoved, {{Kind::kRemovedRunningKey, hubArray(running)}, {Kind::kRemovedDoneKey, hubArray(done)}});
}

void TransferListManager::onRemoveUploads(const UploadObjectList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->onRemoveUploads(tasks); })) return;
    removeTasks<HubUploadKind>(tasks);
}

void TransferListManager::onRemoveDownLoads(const DownloadObjectList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->onRemoveDownLoads(tasks); })) return;
    removeTasks<HubDownloadKind>(tasks);
}

void TransferListManager::onRemoveAllUpload() {
    if (onWorker([self = shared_from_this()] { self->onRemoveAllUpload(); })) return;
    // Only asks observers to refresh; the lists themselves are left as they are.
    post(TMUploadListRefreshNotification);
}

void TransferListManager::onUpdateDownload(const DownloadObjectPtr& task) {
    if (onWorker([self = shared_from_this(), task] { self->onUpdateDownload(task); })) return;
    if (task) {
        std::lock_guard lock(lock_);
        // The object listed under the same file id is replaced in its place, so the row keeps its
        // position even if the new object has another date. A file that isn't listed is not added.
        const auto it = std::find_if(transferList_.begin(), transferList_.end(), [&](const auto& element) {
            const auto* listed = hubDownload(element.get());
            return listed && listed->fileId == task->fileId;
        });
        if (it != transferList_.end()) *it = task;
    }
    // Posted even for a null task or when nothing was replaced.
    post(TMDownloadListRefreshNotification);
}

// --- Task events

template <class Kind>
bool TransferListManager::moveToFinished(const std::shared_ptr<typename Kind::Task>& task) {
    std::lock_guard lock(lock_);
    // A finish can be reported by both the state change and the finish event. The second finds the
    // task gone from transferList_ and returns false, so it isn't listed twice.
    if (!inTransferList(task.get())) return false;
    // The task's state must already be finished, or insertTask would put it straight back into
    // transferList_. The lock spans both steps, so nobody who holds it sees the task in neither
    // list.
    eraseFromTransferList(task.get());
    insertTask<Kind>(task);
    return true;
}

template <class Kind>
void TransferListManager::changeState(const std::shared_ptr<typename Kind::Task>& task) {
    const auto state = task->state();
    // A task that finished may have been the last one, and one that runs or waits needs the
    // network watched. Paused and failed tasks stay in transferList_, so for them the gate isn't
    // touched.
    if (state == kHubFinished) {
        moveToFinished<Kind>(task);
        stopGate();
    } else if (state == kHubRunning || state == kHubWaiting) {
        startGate();
    }
    post(Kind::kStateChanged, {{Kind::kTaskKey, platform::Value(task)}});
}

template <class Kind>
void TransferListManager::postIfListed(const std::shared_ptr<typename Kind::Task>& task, const char* name) {
    // Progress and errors may arrive after a task was removed or finished; those are dropped, so
    // observers don't hear of a task that is no longer in transferList_.
    if (task && inTransferList(task.get())) post(name, {{Kind::kTaskKey, platform::Value(task)}});
}

void TransferListManager::onUploadStateChange(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([self = shared_from_this(), task] { self->onUploadStateChange(task); })) return;
    if (task) changeState<HubUploadKind>(task);
}

void TransferListManager::onDownLoadStateChange(const DownloadObjectPtr& task) {
    if (onWorker([self = shared_from_this(), task] { self->onDownLoadStateChange(task); })) return;
    if (task) changeState<HubDownloadKind>(task);
}

void TransferListManager::onUploadFinish(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([self = shared_from_this(), task] { self->onUploadFinish(task); })) return;
    if (!task) return;
    // The finish is announced even if the state says otherwise, but then the task stays in its
    // list.
    if (task->state() == kHubFinished) {
        moveToFinished<HubUploadKind>(task);
        stopGate();
    }
    post(TMUploadFinishNotification, {{TMUploadTaskKey, platform::Value(task)}});
}

void TransferListManager::onDownLoadFinish(const DownloadObjectPtr& task) {
    if (onWorker([self = shared_from_this(), task] { self->onDownLoadFinish(task); })) return;
    // The work goes through the interceptors under its declared name, already on the worker;
    // calling processDownLoadFinishOnThread directly would pass them by.
    platform::Interceptors::run<void(TransferListManager&, const DownloadObjectPtr&)>(
        className(), "TransferListManager::processDownLoadFinishOnThread",
        [](TransferListManager& self, const DownloadObjectPtr& t) { self.processDownLoadFinishOnThread(t); }, *this,
        task);
}

void TransferListManager::processDownLoadFinishOnThread(const DownloadObjectPtr& task) {
    if (!task) return;
    if (task->state() == kHubFinished) {
        std::lock_guard lock(lock_);
        // False means the task isn't in transferList_, often because onDownLoadStateChange has
        // moved it already. It is then put first in the finished list whatever its date, and the
        // object passed in replaces the one listed under that file id.
        if (!moveToFinished<HubDownloadKind>(task)) {
            if (const auto it = hubFind(finishedDownloadList_, task.get()); it != finishedDownloadList_.end()) {
                finishedDownloadList_.erase(it);   // a finished file fetched again goes to the top
                finishedDownloadList_.insert(finishedDownloadList_.begin(), task);
            }
        }
    }
    // Called after the block above has released lock_.
    if (task->state() == kHubFinished) stopGate();
    post(TMDownloadFinishNotification, {{TMDownloadTaskKey, platform::Value(task)}});
}

void TransferListManager::onUploadProgress(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([self = shared_from_this(), task] { self->onUploadProgress(task); })) return;
    postIfListed<HubUploadKind>(task, TMUploadProgressNotification);
}

void TransferListManager::onDownLoadProgress(const DownloadObjectPtr& task) {
    if (onWorker([self = shared_from_this(), task] { self->onDownLoadProgress(task); })) return;
    postIfListed<HubDownloadKind>(task, TMDownloadProgressNotification);
}

void TransferListManager::onUploadError(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([self = shared_from_this(), task] { self->onUploadError(task); })) return;
    postIfListed<HubUploadKind>(task, TMUploadErrorNotification);
}

void TransferListManager::onDownLoadError(const DownloadObjectPtr& task) {
    if (onWorker([self = shared_from_this(), task] { self->onDownLoadError(task); })) return;
    if (!task) return;
    postIfListed<HubDownloadKind>(task, TMDownloadErrorNotification);
    // Tested even if the task is no longer listed and no error was posted, because a full phone
    // concerns every download.
    if (DownloadManager::getDownloadState(task) != kHubNoSpaceOrUploadFailed) return;
    // The block holds the manager itself, not the hub, so it doesn't depend on the hub when the
    // main queue gets to it. Pausing all favorite downloads keeps the next ones from running into
    // the same lack of space.
    platform::DispatchQueue::main()->async([queue = favoriteDownloadManager_] {
        queue->PauseAll();
        EngineUIHooks::showToast(EngineUIHooks::ToastKind::Warning, "手机空间已满");
    });
}

// --- Counts

platform::Dictionary TransferListManager::getTransferCounts() const {
    std::int64_t transfering = 0, errors = 0, paused = 0;
    // Works on a copy, so lock_ isn't held while the states are read.
    for (const auto& task : transferList()) {
        const auto state = hubState(task.get());
        if (!state || *state == kHubFinished) continue;
        // Counts every unfinished task, paused and failed ones included. A running upload (2), a
        // paused download (4), a failed upload (7) and a failed download (6) give 4 transferring,
        // 2 errors and 1 paused.
        ++transfering;
        const std::int64_t errorState = hubUpload(task.get()) ? kHubNoSpaceOrUploadFailed : kHubDownloadFailed;
        if (*state == errorState)
            ++errors;
        else if (*state == kHubPaused)
            ++paused;
    }
    return {{TMTransferingCountKey, platform::Value(transfering)},
            {TMErrorCountKey, platform::Value(errors)},
            {TMPauseCountKey, platform::Value(paused)}};
}

void TransferListManager::reqTransferCountsWithBlock(std::function<void(const platform::Dictionary&)> block) {
    // Tested before the hand-over, so an empty block costs no trip to the worker. Otherwise the
    // block is called on the worker, after the events queued ahead of it, and the counts include
    // their changes.
    if (!block) return;
    if (onWorker([self = shared_from_this(), block] { self->reqTransferCountsWithBlock(block); })) return;
    block(getTransferCounts());
}

// --- Commands

TransferListManager::Split TransferListManager::split(const TransferTaskList& tasks) {
    Split parts;
    for (const auto& task : tasks) {
        // Each part keeps the order of the input. Null tasks and tasks of another kind fail both
        // casts and are left out.
        if (auto upload = std::dynamic_pointer_cast<UploadObject>(task))
            parts.uploads.push_back(std::move(upload));
        else if (auto download = std::dynamic_pointer_cast<DownloadObject>(task))
            parts.downloads.push_back(std::move(download));
    }
    return parts;
}

void TransferListManager::pauseList(const TransferTaskList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->pauseList(tasks); })) return;
    // Neither list changes here; a new state takes effect in them through onUploadStateChange and
    // onDownLoadStateChange.
    auto parts = split(tasks);
    uploadManager_->PauseUploads(parts.uploads);
    favoriteDownloadManager_->PauseDownloads(std::move(parts.downloads));
}

void TransferListManager::resumeList(const TransferTaskList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->resumeList(tasks); })) return;
    auto parts = split(tasks);
    uploadManager_->ResumeUploads(parts.uploads);
    favoriteDownloadManager_->ResumeDownloads(std::move(parts.downloads));
}

void TransferListManager::removeTransferList(const TransferTaskList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->removeTransferList(tasks); })) return;
    auto parts = split(tasks);
    // The tasks stay listed until onRemoveUploads and onRemoveDownLoads are called for them.
    uploadManager_->RemoveUploads(parts.uploads);
    favoriteDownloadManager_->RemoveDownloads(std::move(parts.downloads));
}

void TransferListManager::pauseAll() {
    if (onWorker([self = shared_from_this()] { self->pauseAll(); })) return;
    uploadManager_->PauseAll();
    favoriteDownloadManager_->PauseAll();
}

void TransferListManager::resumeAll() {
    if (onWorker([self = shared_from_this()] { self->resumeAll(); })) return;
    uploadManager_->resumeAll();
    favoriteDownloadManager_->resumeAll();
}

void TransferListManager::removeAllTransferList() {
    if (onWorker([self = shared_from_this()] { self->removeAllTransferList(); })) return;
    // The list is read on the worker, not when the command was given, so tasks added by events
    // queued before it are removed too.
    removeTransferList(transferList());
}

void TransferListManager::removeFinishedUploadList(const TransferTaskList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->removeFinishedUploadList(tasks); })) return;
    // Downloads in the argument are ignored, as uploads are in removeFinishedDownloadList.
    uploadManager_->RemoveUploads(split(tasks).uploads);
}

void TransferListManager::removeAllFinishedUploadList() {
    if (onWorker([self = shared_from_this()] { self->removeAllFinishedUploadList(); })) return;
    // Passes a copy, so the finished list may change while the manager works through it.
    uploadManager_->RemoveUploads(finishedUploadList());
}

void TransferListManager::removeFinishedDownloadList(const TransferTaskList& tasks) {
    if (onWorker([self = shared_from_this(), tasks] { self->removeFinishedDownloadList(tasks); })) return;
    favoriteDownloadManager_->RemoveDownloads(split(tasks).downloads);
}

void TransferListManager::removeAllfinishedDownloadList() {
    if (onWorker([self = shared_from_this()] { self->removeAllfinishedDownloadList(); })) return;
    favoriteDownloadManager_->RemoveDownloads(finishedDownloadList());
}
