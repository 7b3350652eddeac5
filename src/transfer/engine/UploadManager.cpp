/*
 * Runs the user's uploads one after another from a list kept on disk. Calls that change the list
 * re-post themselves to the worker thread, where the list, its two indexes and the file writer
 * move together without a lock. RunNextWaitingTask fills the single slot curTask_; a task that
 * ends reports back through the owner callbacks to taskStopped, which frees the slot and looks for
 * the next. Readers elsewhere get a snapshot that updateTempList sends to the main thread. Disk
 * writes go through SaveUploadList, which merges requests. A manager must be owned by a
 * shared_ptr, since onWorker and the task factories call shared_from_this.
 */
#include "transfer/engine/UploadManager.h"

#include <algorithm>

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

// Gives references to function statics because PostError passes the error's address as the
// notification's object, so it has to outlive the call. Code 1 gives the source error and every
// other code the save error.
const platform::Error& errorObject(std::int64_t code) {
    static const platform::Error sourceError = uploadError(1);
    static const platform::Error saveError = uploadError(2);
    return code == 1 ? sourceError : saveError;
}

}  // namespace

// Built this way followsInstalledAlbums_ stays false and addPhotosInterface_ stays null, so
// addPhotosInterface() answers null and the album steps are skipped.
UploadManager::UploadManager() { observeSession(); }

// followsInstalledAlbums_ is worked out from the member, not from `albums`, which has been moved
// from by then. This relies on addPhotosInterface_ being declared before the flag in the class, as
// members are initialised in declaration order.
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

// The handlers capture a bare this, so their handles are kept in observers_ for as long as the
// manager lives. Login reads the list and logout drops it, which is how one manager serves users
// in turn. Nothing here may call onWorker directly: this runs from the constructor, where
// shared_from_this does not work yet.
void UploadManager::observeSession() {
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr,
                                        [this](const platform::Notification&) { reloadUploadList(); }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                        [this](const platform::Notification&) { resetAll(); }));
    // The worker is asked for when the app terminates: a backup queue's is the backup engine's.
    observers_.push_back(saveListWhenTheAppTerminates([this]() -> CLWorkingThread& { return workThread(); },
                                                      [this] { SaveUploadListOnThread(); }));
}

// The thread is made at first use, not in the constructor: there the object's dynamic type is
// still UploadManager, so a derived queue could not give its own class name. call_once lets
// several threads make the first call together.
CLWorkingThread& UploadManager::workThread() {
    std::call_once(workThreadOnce_, [this] { internalWorkThread_ = std::make_unique<CLWorkingThread>(std::string(className())); });
    return *internalWorkThread_;
}

// Most changing methods open with this call. From another thread it queues the same method and
// answers true, so the caller returns; when the queued call runs on the worker the answer is false
// and the body goes on. Code already on the worker therefore runs nested calls at once, in order.
// The closure holds a shared_ptr to the manager because fn usually captures only a bare this.
bool UploadManager::onWorker(std::function<void()> fn) {
    return workThread().perform([self = shared_from_this(), fn = std::move(fn)] { fn(); }, false);
}

// Worked out at each call because the current user can change between calls. Asking for the path
// also creates the directory. The list file paths are built on this virtual method, so a subclass
// that overrides it moves its list file too.
std::string UploadManager::uploadDirectory() const {
    const std::string directory = Util::currentUserAppDataDirectory() + "/upload";
    platform::fs::createDirectory(directory);
    return directory;
}

std::string UploadManager::taskInfoFilePath() const { return uploadDirectory() + "/TaskInfo.xml"; }
std::string UploadManager::taskInfoTempFilePath() const { return uploadDirectory() + "/TaskInfoTemp.xml"; }

// The slot is a weak pointer: a task that no longer exists counts as none running and does not
// block the queue. The mutex is needed because callers on other threads read the slot while the
// worker changes it.
std::shared_ptr<UploadObject> UploadManager::currentTask() const {
    std::lock_guard lock(curTaskMutex_);
    return curTask_.lock();
}

// --- Queueing.

std::shared_ptr<UploadObject> UploadManager::UploadFile(const std::string& fileURL, std::int64_t parentFolder,
                                                        platform::Error* error, KeptHandler kept) {
    auto task = UploadObject::initWithURL(fileURL, parentFolder, shared_from_this());
    addUploadObject(task, std::move(kept));
    if (error) *error = uploadError(0);
    return task;
}

// The album is remembered under the task's createUploadDate, the key UploadFinish later uses to
// find it. With albumId 7 and date D, the mark is (7, D); when the upload finishes, the entry for
// D leads to addPhotoFile with the new file's id. A task without that date gets no mark.
std::shared_ptr<UploadObject> UploadManager::UploadAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                         platform::Error* error, std::optional<std::int64_t> albumId,
                                                         bool uploadToCloudPhoto,
                                                         std::optional<std::int64_t> parentFolder, bool checkAuto,
                                                         KeptHandler kept) {
    // Nothing is queued for a null asset, and `kept` is dropped without being called.
    if (!asset) {
        if (error) *error = uploadError(9999);
        return nullptr;
    }
    auto task = UploadObject::initWithAsset(asset, shared_from_this(), uploadToCloudPhoto);
    if (const auto albums = addPhotosInterface(); albumId && albums && task->createUploadDate())
        albums->markShoulodAddPhotoToAlbum(*albumId, *task->createUploadDate());
    if (parentFolder) task->setParentFolderId(*parentFolder);
    task->setBCheckAuto(checkAuto);
    uploadObject(task, error, std::move(kept));
    return task;
}

bool UploadManager::UploadAssets(const std::vector<std::shared_ptr<const platform::Asset>>& assets,
                                 std::optional<std::int64_t> parentFolder, std::optional<std::int64_t> albumId,
                                 bool uploadToCloudPhoto, KeptHandler kept) {
    if (assets.empty()) return false;
    // The whole batch is one call on the worker, so 500 assets cost one save request and one
    // onAddUploads instead of 500 of each. Null entries are skipped; a batch of nothing but nulls
    // still returns true and reports an empty addition.
    auto run = [this, assets, parentFolder, albumId, uploadToCloudPhoto, kept = std::move(kept)] {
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
        for (const auto& task : added) listAppend(task);
        updateTempList();
        // Registered before the save is asked for: on the worker SaveUploadList may write at once,
        // and a waiter added afterwards would have to wait for some later save.
        if (kept) keptWaiters_.push_back(kept);
        SaveUploadList(true);
        RunNextWaitingTask();
        if (auto l = listener()) l->onAddUploads(added);
    };
    if (!onWorker(run)) run();
    return true;
}

// Code 0 tells that the task was handed over, not that it is listed or on disk, as the work may
// still be waiting on the worker. `kept` brings the later answer.
void UploadManager::uploadObject(const std::shared_ptr<UploadObject>& task, platform::Error* error, KeptHandler kept) {
    addUploadObject(task, std::move(kept));
    if (error) *error = uploadError(0);
}

void UploadManager::addUploadObject(const std::shared_ptr<UploadObject>& task, KeptHandler kept) {
    if (onWorker([this, task, kept] { addUploadObject(task, kept); })) return;
    // Tested on the worker, so a refusal reaches the caller only through `kept`; the queueing
    // methods have already reported code 0 by then.
    if (!task || !isValidObject(task)) {
        if (kept) kept(false);
        return;
    }
    // The name has to be settled before listAppend, which indexes the task under the fileName() it
    // has at that moment. Changed afterwards, the index would go on answering for the old name.
    if (!uploadObjectList_) uploadObjectList_.emplace();
    // Each name tried is looked up among the listed names: its cost does not follow the queue.
    task->nameApartFrom([&](const std::string& name) { return nameTaken(name, task->parentFolderId(), *task); });
    listAppend(task);
    updateTempList();
    // The task is started before the list is written: the write waits for the disk, and the start
    // only sets a timer, so the upload's start delay does not also take the write's time. The list
    // written holds the task either way.
    task->BeginUpload(false);
    RunNextWaitingTask();
    // Answered by the next save to begin, which holds the task: this one, or one already queued.
    if (kept) keptWaiters_.push_back(std::move(kept));
    SaveUploadList(true);
    if (auto l = listener()) l->onAddUploads({task});
}

// --- Steering.

void UploadManager::PauseUploads(const UploadObjectList& tasks) {
    if (tasks.empty()) return;
    if (onWorker([this, tasks] { PauseUploads(tasks); })) return;
    for (const auto& task : tasks) {
        {
            // The slot is emptied before the pause; were it left filled, RunNextWaitingTask below
            // would see a running task and start nothing.
            std::lock_guard lock(curTaskMutex_);
            if (curTask_.lock() == task) curTask_.reset();
        }
        task->PauseUpload();
    }
    // Saved here, after the pauses: a save asked by the caller may be taken as served by one that
    // began before they ran.
    SaveUploadList(true);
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
    // Takes the tasks out of the list, its indexes and the writer in one go. It comes before the
    // save, which would otherwise still find them in listed_, and before RunNextWaitingTask, which
    // scans the list.
    listRemove(tasks);
    updateTempList();
    SaveUploadList(true);
    RunNextWaitingTask();
    if (auto l = listener()) l->onRemoveUploads(tasks);
}

void UploadManager::RemoveUpload(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { RemoveUpload(task); })) return;
    listRemove({task});
    updateTempList();
    task->RemoveUpload();
    SaveUploadList(true);
    taskStopped(task);
    if (const auto albums = addPhotosInterface(); albums && task->createUploadDate())
        albums->cancelAddPhotoToAlbum(*task->createUploadDate());
    if (auto l = listener()) l->onRemoveUploads({task});
}

// Only the slot and the choice of the next task go to the worker. Unlike PauseUploads, this asks
// for no save itself.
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

// No next task is looked for at the end, as every listed task has just been told to pause.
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
    SaveUploadList(true);
}

// Leaves an empty list, not an absent one, so the save that follows does write and the file ends
// up without tasks. Compare resetAll.
void UploadManager::removeAll() {
    if (onWorker([this] { removeAll(); })) return;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_) task->RemoveUpload();
    {
        std::lock_guard lock(curTaskMutex_);
        curTask_.reset();
    }
    listDropped();
    uploadObjectList_.emplace();
    updateTempList();
    SaveUploadList(true);
    if (auto l = listener()) l->onRemoveAllUpload();
}

// Leaves the list absent and asks for no save, so the user's file keeps its tasks for the next
// reload. A save already queued finds no list, writes nothing and answers its waiters false.
void UploadManager::resetAll() {
    if (onWorker([this] { resetAll(); })) return;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_) task->PauseUpload();
    {
        std::lock_guard lock(curTaskMutex_);
        curTask_.reset();
    }
    listDropped();
    uploadObjectList_.reset();
    listLoaded_ = false;
    updateTempList();
}

// The result says only that a reload was asked for; its end is told through
// onFinishReloadUploadlist.
bool UploadManager::reloadUploadList() {
    if (!onWorker([this] { reloadUploadListOnThread(); })) reloadUploadListOnThread();
    return true;
}

// The count notification goes out at each call, even when the write is merged into one already
// queued.
void UploadManager::SaveUploadList(bool) {
    PostCountChanged();
    // One write serves every change made before it begins.
    if (saveQueued_.exchange(true)) return;
    // The flag is lowered before the write begins. Lowered after it, a change made on another
    // thread during the write would count as served and stay off the disk until some later save.
    const auto save = [this] {
        saveQueued_ = false;
        SaveUploadListOnThread();
    };
    if (!onWorker(save)) save();
}

// Clears the slot only if it still holds this task, so a late report from a task stopped earlier
// does not push out the one now running.
void UploadManager::taskStopped(const std::shared_ptr<UploadObject>& task) {
    if (onWorker([this, task] { taskStopped(task); })) return;
    {
        std::lock_guard lock(curTaskMutex_);
        if (curTask_.lock() == task) curTask_.reset();
    }
    RunNextWaitingTask();
}

// Frees the slot without looking for a next task, for subclasses that do that themselves.
void UploadManager::clearRunningTaskIf(const std::shared_ptr<UploadObject>& task) {
    std::lock_guard lock(curTaskMutex_);
    if (curTask_.lock() == task) curTask_.reset();
}

bool UploadManager::checkRunningRepeat(const std::shared_ptr<UploadObject>& task) const { return task->checkRunningRepeat(); }

// Returns at once when the slot is taken, so it may be called after any change. Otherwise it takes
// the first Waiting task in list order for which checkRunningRepeat answers false.
void UploadManager::RunNextWaitingTask() {
    if (onWorker([this] { RunNextWaitingTask(); })) return;
    if (currentTask() || !uploadObjectList_) return;
    std::shared_ptr<UploadObject> started;
    // Tasks passed over are collected and moved after the loop, because listAppend erases from and
    // pushes onto the very vector being walked. With the list A finished, B waiting but a repeat,
    // C waiting: C starts and the list becomes A, C, B.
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
    // The slot is filled before the start, so a call arriving meanwhile finds the queue busy. The
    // lock is released first because currentTask() and taskStopped take the same mutex, which is
    // not recursive.
    if (started) {
        {
            std::lock_guard lock(curTaskMutex_);
            curTask_ = started;
        }
        started->BeginUpload(true);
    }
    if (!passedOver.empty()) {
        for (const auto& task : passedOver) listAppend(task);
        // Looks again after the delay, since nothing else might call in when a repeat ends. The
        // weak pointer keeps the timer from prolonging the manager's life; if another task is
        // running by then, the call returns at once.
        platform::DispatchQueue::main()->after(kRepeatDelay, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->RunNextWaitingTask();
        });
    }
    updateTempList();
    // Reached only when the slot was empty on entry, so a null `started` means nothing is
    // uploading and the device may sleep again.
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
        // The exchange lets only the first pass after a reset raise the flag and send a new
        // snapshot; later reloads just tell the listener.
        if (!std::exchange(listLoaded_, true)) updateTempList();
        if (auto l = listener()) l->onFinishReloadUploadlist(*uploadObjectList_);
        return;
    }
    // The indexes and the writer are emptied first, so the load starts from nothing. The snapshot
    // sent here is empty and marked as not loaded; the one after the load carries the tasks.
    listDropped();
    uploadObjectList_.emplace();
    updateTempList();
    const auto loaded = listFile().load([this](const platform::XmlNode& node) {
        // Elements without an id or with an unreadable archive give no task; the rest load.
        auto task = CreateUploadObjectWithNode(node);
        if (!task) return false;
        // listAppend leaves each loaded task marked as unsaved, so the first save after a load
        // builds every element again. Tasks stored as Removed count as read but do not enter the
        // list.
        if (task->state() != UploadObject::Removed) listAppend(task);
        return true;
    });
    if (loaded.version && (!curVersion_ || *loaded.version > *curVersion_)) curVersion_ = loaded.version;
    listLoaded_ = true;
    updateTempList();
    if (auto l = listener()) l->onFinishReloadUploadlist(*uploadObjectList_);
}

void UploadManager::SaveUploadListOnThread() {
    // Those waiting for a write are told whether this one reached the disk.
    const auto tell = [waiters = std::exchange(keptWaiters_, {})](bool kept) {
        for (const auto& waiter : waiters) waiter(kept);
    };
    // The save looks only at the tasks added or changed since the last one and those uploading:
    // the writer holds the rest as saved and stores what differs (the whole list now and then).
    {
        std::lock_guard lock(changedMutex_);
        for (const auto& weak : changed_)
            if (auto task = weak.lock()) toSave_.push_back(std::move(task));
        changed_.clear();
    }
    // Nothing is known of the list between a reset and the next load: writing then would empty the file.
    if (!uploadObjectList_) {
        toSave_.clear();
        tell(false);
        return;
    }
    // Tasks seen uploading at the last save are looked at again, as they may have stopped since;
    // uploading_ is then refilled below with those still running.
    toSave_.insert(toSave_.end(), uploading_.begin(), uploading_.end());
    uploading_.clear();
    if (auto running = currentTask()) toSave_.push_back(std::move(running));
    const bool keepFinished = keepsFinishedTasks();
    UploadObjectList left;
    // toSave_ may hold a task several times, for instance as changed, uploading and running.
    // Repeats do no harm: `left` and uploading_ are searched before a push, and for other states
    // the second look finds the recorded values equal and skips.
    for (const auto& task : toSave_) {
        // A task that left the list after it was noted is no longer in the index and is passed by.
        const auto found = listed_.find(task.get());
        if (found == listed_.end()) continue;
        Listed& listed = found->second;
        const int state = task->state();
        if (state == UploadObject::Removed || (state == UploadObject::Finished && !keepFinished)) {
            if (std::find(left.begin(), left.end(), task) == left.end()) left.push_back(task);
            continue;
        }
        if (state == UploadObject::Uploading) {
            if (std::find(uploading_.begin(), uploading_.end(), task) != uploading_.end()) continue;
            uploading_.push_back(task);
        }
        const std::int64_t uploadFileId = task->uploadFileId(), parentFolderId = task->parentFolderId(),
                           fileSize = task->fileSize();
        // An uploading task is stored every time, because its archive can move while these fields
        // stand still. In other states only the compared fields count: a task saved with
        // uploadFileId 0 that later has 57 is written again. Any further field whose change alone
        // must reach the file belongs both in Listed and in this test.
        const bool changed = state == UploadObject::Uploading || !listed.saved || listed.state != state ||
                             listed.uploadFileId != uploadFileId || listed.parentFolderId != parentFolderId ||
                             listed.fileSize != fileSize;
        if (!changed) continue;
        const std::string archive = task->getArchiveString();
        listed.saved = true;
        listed.state = state;
        listed.uploadFileId = uploadFileId;
        listed.parentFolderId = parentFolderId;
        listed.fileSize = fileSize;
        std::string text = "<task id=\"" + std::to_string(uploadFileId) + "\"";
        // The archive goes in as it stands, without escaping, so it has to be valid element
        // content already. An empty one gives a closed element that carries just the id.
        text += archive.empty() ? "/>" : ">" + archive + "</task>";
        listWriter_.setText(task.get(), std::move(text));
    }
    toSave_.clear();
    if (!left.empty()) {
        // In the list's order, which the finished ones keep as they leave.
        UploadObjectList ordered;
        for (const auto& task : *uploadObjectList_)
            if (task && std::find(left.begin(), left.end(), task) != left.end()) ordered.push_back(task);
        // Done after the loop, since it erases from listed_ and uploading_, both in use there. It
        // also precedes finishedTaskLeft, so that hook runs when the list no longer holds the
        // task. Tasks in state Removed leave without the hook.
        listRemove(ordered);
        if (!keepFinished)
            for (const auto& task : ordered)
                if (task->state() == UploadObject::Finished) finishedTaskLeft(task);
        updateTempList();
    }
    // The file object is made anew for each save, so its paths follow the user signed in now.
    const bool saved = listWriter_.save(listFile(), "1.0", 0644, journalsList());
    if (!saved) PostError(2);
    tell(saved);
}

// Keeps each task in the list once. A new task is indexed by name and noted for the next save; one
// already listed only moves to the end, keeping its recorded name and saved state, and the writer
// is told of the new place.
void UploadManager::listAppend(const std::shared_ptr<UploadObject>& task) {
    if (!uploadObjectList_) uploadObjectList_.emplace();
    const auto [found, added] = listed_.try_emplace(task.get());
    if (added) {
        found->second.name = task->fileName();
        listedNames_[found->second.name].push_back(task.get());
        toSave_.push_back(task);
    } else {
        std::erase(*uploadObjectList_, task);
    }
    uploadObjectList_->push_back(task);
    listWriter_.append(task.get());
}

// Unlisted and null entries are ignored. The bare pointers in `gone` stay valid after the erase
// because the caller's `tasks` still owns the objects.
void UploadManager::listRemove(const UploadObjectList& tasks) {
    if (!uploadObjectList_ || tasks.empty()) return;
    std::vector<const UploadObject*> gone;
    for (const auto& task : tasks)
        if (task && listed_.contains(task.get())) gone.push_back(task.get());
    if (gone.empty()) return;
    // One pass of the list, whatever the number of tasks that leave it.
    const auto leaving = [&](const std::shared_ptr<UploadObject>& task) {
        return task && std::find(gone.begin(), gone.end(), task.get()) != gone.end();
    };
    if (gone.size() == 1) {
        const auto at = std::find_if(uploadObjectList_->begin(), uploadObjectList_->end(), leaving);
        if (at != uploadObjectList_->end()) uploadObjectList_->erase(at);
    } else {
        std::erase_if(*uploadObjectList_, leaving);
    }
    for (const UploadObject* task : gone) forgetListed(*task);
}

// Uses the name recorded at listing, not fileName(), which may have changed since and would miss
// the entry. The name is read before the erase from listed_ destroys it. A second call for the
// same task finds nothing and returns.
void UploadManager::forgetListed(const UploadObject& task) {
    const auto found = listed_.find(&task);
    if (found == listed_.end()) return;
    if (const auto named = listedNames_.find(found->second.name); named != listedNames_.end()) {
        std::erase(named->second, &task);
        if (named->second.empty()) listedNames_.erase(named);
    }
    listed_.erase(found);
    listWriter_.remove(&task);
    std::erase_if(uploading_, [&](const auto& held) { return held.get() == &task; });
}

// Leaves uploadObjectList_ to the caller, who must reset or empty it in the same step; otherwise
// tasks would be listed without an index entry. keptWaiters_ is left alone, so the next save still
// answers them.
void UploadManager::listDropped() {
    listed_.clear();
    listedNames_.clear();
    toSave_.clear();
    uploading_.clear();
    listWriter_.reset();
}

// With a.jpg listed for folder 5, a new a.jpg into 5 is taken and one into 7 is not. Finished
// tasks count as long as they are listed. The stored pointers can be followed because forgetListed
// drops them when a task leaves.
bool UploadManager::nameTaken(const std::string& name, std::int64_t folder, const UploadObject& task) const {
    const auto found = listedNames_.find(name);
    if (found == listedNames_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](const UploadObject* listed) {
        return listed != &task && listed->parentFolderId() == folder;
    });
}

// Copies the list on the worker and swaps it in on the main thread, so readers may lag behind the
// worker by one turn of the main loop. The loaded flag travels with its list, and the two change
// under one lock. An absent list is sent as empty and not loaded.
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

// The set of tasks comes from the snapshot, but each state is read live, so a task that finished
// after the snapshot is already left out.
UploadObjectList UploadManager::GetUploadTaskPendingList() const {
    UploadObjectList pending;
    for (const auto& task : GetUploadTaskList())
        if (task->state() != UploadObject::Finished) pending.push_back(task);
    return pending;
}

UploadObjectList UploadManager::GetUploadTaskFinishedList() const { return GetUploadTaskPendingList(); }

// Asks the slot, not the snapshot, so it can turn true before the main thread's list catches up.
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

// Only notes the task and asks for no save, so frequent changes cost little; the next save picks
// it up. The weak pointer lets a task go away in the meantime.
void UploadManager::UploadTaskChanged(const std::shared_ptr<UploadObject>& task) {
    std::lock_guard lock(changedMutex_);
    changed_.push_back(task);
}

void UploadManager::UploadFinish(const std::shared_ptr<UploadObject>& task) {
    // The body captures nothing and gets the manager and the task as arguments, under the same
    // method name that is declared at the top of the file.
    platform::Interceptors::run<void(UploadManager&, const std::shared_ptr<UploadObject>&)>(
        className(), "UploadManager::UploadFinish",
        [](UploadManager& self, const std::shared_ptr<UploadObject>& finished) {
            self.SaveUploadList(true);
            self.PostStateChanged(finished);
            self.taskStopped(finished);
            if (auto l = self.listener()) l->onUploadFinish(finished);
            // Closes the path opened when the asset was queued: the same createUploadDate finds
            // the album entry, unless a removal cancelled it. File, date and a shouldAdd entry are
            // all needed for the photo to be added.
            const auto file = finished->finishedFile();
            const auto key = finished->createUploadDate();
            const auto albums = self.addPhotosInterface();
            if (albums && file && key)
                if (const auto info = albums->getAddPhotoToAlbumInfo(*key); info && info->shouldAdd)
                    albums->addPhotoFile(file->fileId, *key, [](const CloudAPIError&) {});
            // Only a task really in state Finished is recorded as uploaded. Without a server file
            // the record gets id 0 and no md5.
            if (finished->state() == UploadObject::Finished)
                if (const auto url = finished->fileURL())
                    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(
                        *url, file ? file->fileId : 0, file ? std::optional(file->md5) : std::nullopt);
        },
        *this, task);
}

// Observers get an error notification only for an unreadable source; other failures show in the
// state change and the listener call. taskStopped frees the slot, so a failed task does not hold
// up the rest.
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

// The stored list is not read: the queue starts empty, counts as loaded, and its directory is
// wiped. After resetAll the list is absent again, so the next reload wipes once more; with a list
// present nothing happens.
void TempUploadManager::reloadUploadListOnThread() {
    if (uploadObjectList_) return;
    uploadObjectList_.emplace();
    listLoaded_ = true;
    updateTempList();
    // The path is spelled out because uploadDirectory() would create the directory; the next call
    // of that method makes it again.
    platform::fs::removeItem(Util::currentUserAppDataDirectory() + "/temp");
}
