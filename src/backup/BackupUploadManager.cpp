/*
 * Runs the two photo backup queues on top of UploadManager: it decides which photos may enter,
 * finds them again later and reports on them under the backup notifications. UploadAsset checks an
 * object, registers it with the data centre, indexes it by URL and md5 and only then queues it;
 * objects reloaded from the saved list get the same registration and indexing. The upload list and
 * the finished objects belong to the upload thread, and work on them is moved there through
 * onWorker. The index, album list, file list, finish tables and file paths have a mutex each.
 * Sign-out drops the lists, the index and the finish tables and leaves the queue paused.
 */
#include "backup/BackupUploadManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CLWorkingThread.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/PhotoBackupDataCenter.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(BackupUploadManager, "BackupUploadManager", "UploadManager");
CV_REGISTER_CLASS(AutoBackupUploadManager, "AutoBackupUploadManager", "BackupUploadManager");
CV_REGISTER_CLASS(ManualBackupUploadManager, "ManualBackupUploadManager", "BackupUploadManager");

namespace {

// The errors are statics because PostError posts their address as the notification's object, which
// must stay valid for the observers. Code 1 picks the first; every other code, for example 7, is
// posted as code 2.
const platform::Error& backupErrorObject(std::int64_t code) {
    static const platform::Error sourceError{kBackupUploadErrorDomain, 1, {}};
    static const platform::Error saveError{kBackupUploadErrorDomain, 2, {}};
    return code == 1 ? sourceError : saveError;
}

std::shared_ptr<AutoBackupUploadObject> asBackupObject(const std::shared_ptr<UploadObject>& task) {
    return std::dynamic_pointer_cast<AutoBackupUploadObject>(task);
}

// An empty list holds nothing, so once the album list is cleared the automatic queue refuses every
// object.
bool groupListHolds(const std::vector<std::string>& list, const std::optional<std::string>& url) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return Util::isAssetsGroupUrl(entry, url); });
}

}  // namespace

BackupUploadManager::BackupUploadManager() {
    // The handler only starts the sign-out. processLogout moves itself to the upload thread, so
    // the notification may be posted on another one.
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [this](const platform::Notification&) { processLogout(); });
}

BackupUploadManager::~BackupUploadManager() = default;

CLWorkingThread& BackupUploadManager::workThread() { return PhotoBackupDataCenter::instance().uniBackupUploadThread(); }

// An empty tag counts as no user, so queueFilePath never builds a path whose file name is the bare
// suffix.
std::optional<std::string> BackupUploadManager::getCurrentUser() {
    auto tag = Util::userTag();
    if (tag && tag->empty()) tag.reset();
    return tag;
}

std::string BackupUploadManager::uploadDirectory() const {
    const std::string directory = Util::appDataDirectory() + "/photoAutoBackup";
    platform::fs::createDirectory(directory);
    return directory;
}

// Builds the path once and keeps it in the cache member the caller passes: tag "u7" with
// "_TransTask.xml" ends in "/photoAutoBackup/u7_TransTask.xml". Without a user it answers an empty
// string and leaves the cache unset, so that the first call after a sign-in tries again. A cached
// path does not follow a changed tag; processLogout has to reset it.
std::string BackupUploadManager::queueFilePath(const char* suffix, std::optional<std::string>& cache) const {
    std::lock_guard lock(pathLock_);
    if (cache) return *cache;
    const auto user = getCurrentUser();
    if (!user) return {};
    cache = uploadDirectory() + "/" + *user + suffix;
    return *cache;
}

// The suffix string is a temporary that lives until the call returns, so its c_str() must not be
// kept by queueFilePath.
std::string BackupUploadManager::taskInfoFilePath() const { return queueFilePath(listFileSuffix().c_str(), sTaskInfPath_); }

std::string BackupUploadManager::taskInfoTempFilePath() const {
    return queueFilePath(tempFileSuffix().c_str(), sTaskInfTempPath_);
}

// --- Queueing.

std::shared_ptr<AutoBackupUploadObject> BackupUploadManager::UploadAsset(
    const std::shared_ptr<const platform::Asset>& asset, const std::shared_ptr<const platform::AssetsGroup>& group,
    platform::Error* error, const std::shared_ptr<AutoBackupTask>& context) {
    if (!asset) {
        if (error) *error = platform::Error{kUploadErrorDomain, 9999, {}};
        return nullptr;
    }
    const std::optional<std::string> groupUrl = group ? std::optional(group->url) : std::nullopt;
    auto object = AutoBackupUploadObject::initWithAsset(asset, groupUrl, shared_from_this());
    // A refused object is not reported as created: nothing would ever report its outcome.
    if (!isValidObject(object)) {
        if (error) *error = platform::Error{kUploadErrorDomain, kBackupUploadRefused, {}};
        return nullptr;
    }
    // Owned and registered before the queue may start it: its outcome can come at once.
    if (context) object->setContextData(context);
    registerObject(object);
    // The md5 may still be unknown here, in which case the object is indexed by URL alone and
    // objectHashed adds the md5 entry later.
    indexObject(object);
    uploadObject(object, error);
    return object;
}

void BackupUploadManager::ResumeUpload(const std::shared_ptr<AutoBackupUploadObject>& object,
                                       std::shared_ptr<const platform::Asset> asset) {
    if (!object) return;
    object->setUpAsset(std::move(asset));
    UploadManager::ResumeUpload(object);
}

void BackupUploadManager::findTransferObjectForAssetInfo(
    std::optional<std::string> assetUrl, std::optional<std::string> fileHash,
    std::function<void(std::shared_ptr<AutoBackupUploadObject>)> onResult) {
    if (!onResult) return;
    // onWorker answers true when it has handed the block to the upload thread, where the method
    // runs again from its top; false means that it is already there and goes on. The arguments are
    // captured by value because the caller may have returned by then. The other methods that start
    // this way work alike.
    if (onWorker([this, assetUrl, fileHash, onResult] { findTransferObjectForAssetInfo(assetUrl, fileHash, onResult); }))
        return;
    // Lowered once, as the keys of byHash_ are lower case. An empty string stands for no md5 and
    // skips that lookup, so photos without a hash never match each other.
    const std::string wanted = fileHash ? platform::text::lowercase(*fileHash) : std::string();
    ObjectList candidates;
    {
        // The lock covers only the collecting. It is released before firstInOrder and onResult, so
        // a callback may use the index again without blocking on this non-recursive mutex.
        std::lock_guard lock(indexLock_);
        // Entries of objects gone or removed are dropped as they are met; a candidate is checked
        // against its present URL and md5, which the index may have seen change.
        const auto collect = [&](ObjectIndex& index, const std::string& key, bool byHash) {
            const auto found = index.find(key);
            if (found == index.end()) return;
            std::erase_if(found->second, [&](const std::weak_ptr<AutoBackupUploadObject>& entry) {
                const auto object = entry.lock();
                // The qualified call runs UploadObject's own state() without virtual dispatch. An
                // object marked Removed is dropped even if somebody still holds it.
                if (!object || object->UploadObject::state() == UploadObject::Removed) return true;
                bool matches = false;
                if (byHash) {
                    const auto hash = object->sHash();
                    matches = hash && platform::text::lowercase(*hash) == key;
                } else {
                    matches = object->UploadObject::fileURL() == key;
                }
                // An object found by its URL and again by its md5 must enter once, or firstInOrder
                // would take one match for two and walk the lists for nothing.
                if (matches && std::find(candidates.begin(), candidates.end(), object) == candidates.end())
                    candidates.push_back(object);
                // An entry that no longer fits its key is erased: an object indexed under URL A
                // that now has URL B leaves A's entry list.
                return !matches;
            });
            if (found->second.empty()) index.erase(found);
        };
        if (assetUrl) collect(byUrl_, *assetUrl, false);
        if (!wanted.empty()) collect(byHash_, wanted, true);
    }
    onResult(firstInOrder(candidates));
}

// Must run on the upload thread, since it reads both lists without a lock. A single candidate is
// answered directly, so the walk is paid for only when several match. With candidates B and A, of
// which A is among the finished objects and B still in the list, A wins although B was found
// first. Candidates in neither list fall back to the first found, which puts URL matches before
// md5 matches.
std::shared_ptr<AutoBackupUploadObject> BackupUploadManager::firstInOrder(const ObjectList& candidates) const {
    if (candidates.size() < 2) return candidates.empty() ? nullptr : candidates.front();
    for (const auto& object : finishedObjects_)
        if (std::find(candidates.begin(), candidates.end(), object) != candidates.end()) return object;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_)
            for (const auto& object : candidates)
                if (object == task) return object;
    return candidates.front();
}

// May be called repeatedly for the same object: at creation, when its md5 becomes known and when
// it leaves the list as finished. Known entries are not doubled, and a new md5 just adds a second
// key. The entries are weak, so the index keeps no object alive.
void BackupUploadManager::indexObject(const std::shared_ptr<AutoBackupUploadObject>& object) {
    if (!object) return;
    const auto url = object->UploadObject::fileURL();
    const auto hash = object->sHash();
    std::lock_guard lock(indexLock_);
    const auto add = [&](ObjectIndex& index, const std::string& key) {
        auto& entries = index[key];
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const auto& entry) { return entry.lock() == object; });
        if (!known) entries.push_back(object);
    };
    if (url) add(byUrl_, *url);
    if (hash && !hash->empty()) add(byHash_, platform::text::lowercase(*hash));
}

// Looks only under the object's present URL and md5. An entry left under an earlier key is dropped
// by findTransferObjectForAssetInfo when it next meets it.
void BackupUploadManager::unindexObject(const AutoBackupUploadObject& object) {
    const auto url = object.UploadObject::fileURL();
    const auto hash = object.sHash();
    std::lock_guard lock(indexLock_);
    const auto drop = [&](ObjectIndex& index, const std::string& key) {
        const auto found = index.find(key);
        if (found == index.end()) return;
        std::erase_if(found->second, [&](const auto& entry) {
            const auto held = entry.lock();
            return !held || held.get() == &object;
        });
        if (found->second.empty()) index.erase(found);
    };
    if (url) drop(byUrl_, *url);
    if (hash && !hash->empty()) drop(byHash_, platform::text::lowercase(*hash));
}

void BackupUploadManager::objectHashed(const std::shared_ptr<AutoBackupUploadObject>& object) { indexObject(object); }

void BackupUploadManager::setGroupUrls(std::vector<std::string> urls) {
    std::lock_guard lock(groupLock_);
    validGroupUrls_ = std::move(urls);
}

// Answers a copy, so the caller can walk it after the lock is gone while setGroupUrls replaces the
// list.
std::vector<std::string> BackupUploadManager::validGroupUrls() const {
    std::lock_guard lock(groupLock_);
    return validGroupUrls_;
}

void BackupUploadManager::setBckFileList(std::vector<std::shared_ptr<CARespFile>> files) {
    std::lock_guard lock(fileListLock_);
    bckFileList_ = std::move(files);
}

std::vector<std::shared_ptr<CARespFile>> BackupUploadManager::bckFileList() const {
    std::lock_guard lock(fileListLock_);
    return bckFileList_;
}

void BackupUploadManager::pause() {
    // The flag is set before the uploads are paused, so that a request for the next task arriving
    // meanwhile is turned away by RunNextWaitingTask.
    bPause_ = true;
    PauseAll();
}

void BackupUploadManager::resume() {
    // Cleared first, because RunNextWaitingTask starts nothing while the flag is set.
    bPause_ = false;
    resumeAll();
}

// --- Admission and order.

bool BackupUploadManager::isValidObject(const std::shared_ptr<UploadObject>& task) const {
    // UploadAsset turns a false answer into kBackupUploadRefused. With the watched albums {g1}, a
    // photo of g2 is refused, and while the queue is paused so is one of g1.
    const auto object = asBackupObject(task);
    if (!object || bPause_) return false;
    std::lock_guard lock(groupLock_);
    return groupListHolds(validGroupUrls_, object->parentUrl());
}

bool ManualBackupUploadManager::isValidObject(const std::shared_ptr<UploadObject>& task) const {
    // A photo is thus accepted while the manual queue is paused too, but RunNextWaitingTask starts
    // nothing before resume().
    return asBackupObject(task) != nullptr;
}

// Keeps one photo from being sent by both queues: false at once when the other queue is uploading
// it or has finished it. A twin in another state, such as a waiting one, does not block, and the
// base class decides.
bool BackupUploadManager::checkRunningRepeat(const std::shared_ptr<UploadObject>& task) const {
    if (const auto twin = twinOf(task->fileURL())) {
        const int state = twin->state();
        if (state == UploadObject::Finished || state == UploadObject::Uploading) return false;
    }
    return UploadManager::checkRunningRepeat(task);
}

void BackupUploadManager::RunNextWaitingTask() {
    if (onWorker([this] { RunNextWaitingTask(); })) return;
    // Checked after the move to the upload thread, so a pause set between the request and its turn
    // still counts.
    if (bPause_) return;
    UploadManager::RunNextWaitingTask();
}

bool BackupUploadManager::transferingPhotoAssetUrl(const std::string& url) const {
    const auto task = runningTask();
    return task && task->fileURL() == url;
}

// Searches the backup file list first and then the files finished in this run, so a listed file
// wins over a finished one with the same md5. Case is ignored on both sides, and files without an
// md5 are skipped.
std::shared_ptr<CARespFile> BackupUploadManager::findAnyBackupFileWithHash(const std::string& md5) {
    if (md5.empty()) return nullptr;
    const std::string wanted = platform::text::lowercase(md5);
    for (const auto& file : bckFileList())
        if (file && !file->md5.empty() && platform::text::lowercase(file->md5) == wanted) return file;
    return finishFileWithHash(wanted);
}

// --- Taking objects out.

void BackupUploadManager::RemoveUploads(const UploadObjectList& tasks) {
    if (tasks.empty()) return;
    if (onWorker([this, tasks] { RemoveUploads(tasks); })) return;
    const auto listed = [&](const auto& task) { return std::find(tasks.begin(), tasks.end(), task) != tasks.end(); };
    // The objects leave both lists before they are paused, so whatever PauseUpload sets off no
    // longer finds them there.
    listRemove(tasks);
    std::erase_if(finishedObjects_, listed);
    updateTempList();
    for (const auto& task : tasks) {
        task->PauseUpload();
        clearRunningTaskIf(task);
        // The index entry is weak, but the object may still be held elsewhere; without this step a
        // lookup could answer an upload that has been taken out.
        if (const auto object = asBackupObject(task)) unindexObject(*object);
    }
    // Saved once after the loop instead of once per object.
    SaveUploadList(true);
}

void BackupUploadManager::PauseUploads(const UploadObjectList& tasks) {
    if (tasks.empty()) return;
    if (onWorker([this, tasks] { PauseUploads(tasks); })) return;
    // Unlike RemoveUploads, the objects stay in the lists and in the index, so they can be
    // resumed; only the running slot is given up.
    for (const auto& task : tasks) {
        task->PauseUpload();
        clearRunningTaskIf(task);
    }
}

void BackupUploadManager::clearByGroup(const std::string& groupUrl) { clearByGroupArray({groupUrl}); }

void BackupUploadManager::clearByGroupArray(const std::vector<std::string>& groupUrls) {
    if (onWorker([this, groupUrls] { clearByGroupArray(groupUrls); })) return;
    if (!uploadObjectList_) return;
    // The matches are gathered in a list of their own because RemoveUploads changes both lists
    // being walked here. If nothing matches, its check for an empty list ends the call.
    UploadObjectList removed;
    for (const auto& task : *uploadObjectList_)
        if (const auto object = asBackupObject(task); object && groupListHolds(groupUrls, object->parentUrl()))
            removed.push_back(task);
    for (const auto& object : finishedObjects_)
        if (groupListHolds(groupUrls, object->parentUrl())) removed.push_back(object);
    RemoveUploads(removed);
}

// --- Finish tables.

void BackupUploadManager::addFinishFile(const std::shared_ptr<CARespFile>& file) {
    if (!file || file->md5.empty()) return;
    std::lock_guard lock(finishLock_);
    // The first file recorded for an md5 stays; a later one with the same md5 in another case is
    // ignored.
    finishFilesDic_.try_emplace(platform::text::lowercase(file->md5), file);
}

void BackupUploadManager::addFinishAssetUrl(const std::string& assetUrl) {
    if (assetUrl.empty()) return;
    std::lock_guard lock(finishLock_);
    // The vector keeps the order of arrival and the set answers lookups. The vector grows only
    // when the set took the URL, so both hold the same URLs without duplicates.
    if (finishAssetUrlSet_.insert(assetUrl).second) finishAssetUrls_.push_back(assetUrl);
}

bool BackupUploadManager::alreadyFinishAssetUrl(const std::string& assetUrl) const {
    std::lock_guard lock(finishLock_);
    return finishAssetUrlSet_.contains(assetUrl);
}

std::vector<std::string> BackupUploadManager::finishAssetUrls() const {
    std::lock_guard lock(finishLock_);
    return finishAssetUrls_;
}

std::shared_ptr<CARespFile> BackupUploadManager::finishFileWithHash(const std::string& md5) const {
    std::lock_guard lock(finishLock_);
    const auto it = finishFilesDic_.find(platform::text::lowercase(md5));
    return it == finishFilesDic_.end() ? nullptr : it->second;
}

// --- Lists.

std::shared_ptr<AutoBackupUploadObject> BackupUploadManager::getCurrentTask() const { return asBackupObject(runningTask()); }

std::optional<std::string> BackupUploadManager::uploadUnderWay() {
    // The casts give both entries the one type the braced list needs. The automatic queue is asked
    // first, so when both are uploading only its photo is named.
    for (const auto& queue : {std::static_pointer_cast<BackupUploadManager>(AutoBackupUploadManager::instance()),
                              std::static_pointer_cast<BackupUploadManager>(ManualBackupUploadManager::instance())})
        if (const auto task = queue->getCurrentTask())
            return std::string(queue->backupType() == 0 ? "the automatic backup" : "the manual backup") + " uploads " +
                   task->fileName();
    return std::nullopt;
}

// The callback also gets an empty list when there is no upload list or nothing passes the filter,
// so a caller can rely on an answer.
void BackupUploadManager::listWithResult(ListBlock result, const std::function<bool(const UploadObject&)>& keep) {
    if (!result) return;
    if (onWorker([this, result, keep] { listWithResult(result, keep); })) return;
    ObjectList list;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_)
            if (auto object = asBackupObject(task); object && keep(*object)) list.push_back(std::move(object));
    result(list);
}

void BackupUploadManager::GetUploadTaskListWithResult(ListBlock result) {
    listWithResult(std::move(result), [](const UploadObject&) { return true; });
}

void BackupUploadManager::GetUploadTaskPendingListWithResult(ListBlock result) {
    listWithResult(std::move(result), [](const UploadObject& task) { return task.state() != UploadObject::Finished; });
}

void BackupUploadManager::GetUploadTaskFinishedListWithResult(ListBlock result) {
    if (!result) return;
    if (onWorker([this, result] { GetUploadTaskFinishedListWithResult(result); })) return;
    // Objects that have left the list come first, followed by finished ones still in it.
    ObjectList list = finishedObjects_;
    if (uploadObjectList_)
        for (const auto& task : *uploadObjectList_)
            if (auto object = asBackupObject(task); object && object->UploadObject::state() == UploadObject::Finished)
                list.push_back(std::move(object));
    result(list);
}

void BackupUploadManager::finishedTaskLeft(const std::shared_ptr<UploadObject>& task) {
    auto object = asBackupObject(task);
    if (!object) return;
    indexObject(object);   // an md5 taken from a twin's outcome is indexed here
    // This strong reference keeps the object alive after it has left the list. The index holds
    // only weak ones, so without it a finished photo could no longer be found by URL or md5.
    finishedObjects_.push_back(std::move(object));
}

std::shared_ptr<UploadObject> BackupUploadManager::CreateUploadObjectWithNode(const platform::XmlNode& node) {
    auto object = AutoBackupUploadObject::initWithNode(node, shared_from_this());
    if (object) {
        // A reloaded object needs the same entries as one from UploadAsset, otherwise neither the
        // other queue's twin check nor a lookup by URL or md5 would find it. It carries no task
        // here, since none is saved with it.
        registerObject(object);
        indexObject(object);
    }
    return object;
}

// --- Sign-out.

void BackupUploadManager::processLogout() {
    if (onWorker([this] { processLogout(); })) return;
    // The albums are cleared and the queue is paused before the lists go, so the automatic queue
    // accepts no new photo meanwhile. Nothing here lifts the pause: resume() has to be called
    // before the next user's uploads can run.
    setGroupUrls({});
    pause();
    listDropped();
    // The list is reset, not just emptied, which is why the other methods test the pointer before
    // walking it.
    uploadObjectList_.reset();
    finishedObjects_.clear();
    {
        std::lock_guard lock(indexLock_);
        byUrl_.clear();
        byHash_.clear();
    }
    updateTempList();
    {
        std::lock_guard lock(finishLock_);
        finishFilesDic_.clear();
        finishAssetUrls_.clear();
        finishAssetUrlSet_.clear();
    }
    std::lock_guard lock(pathLock_);
    // Without this reset the next user's queue would be read from and written to the previous
    // user's files. It comes last so that the steps above still work with the old paths where
    // these were cached.
    sTaskInfPath_.reset();
    sTaskInfTempPath_.reset();
}

// --- Notifications.

void BackupUploadManager::PostStateChanged(const std::shared_ptr<UploadObject>& task) {
    // Both queues post under the same name, so observers tell them apart by the type key. The
    // state is read at the moment of posting, and a null task is reported as state 0.
    platform::NotificationCenter::defaultCenter().post(
        UMBackupUploadStateChangedNotification, task.get(),
        {{UMBackupUploadTypeKey, platform::Value(backupType())},
         {UMBackupUploadStateKey, platform::Value(static_cast<std::int64_t>(task ? task->state() : 0))}});
}

void BackupUploadManager::PostUploadProgress(const std::shared_ptr<UploadObject>& task) {
    platform::NotificationCenter::defaultCenter().post(
        UMBackupUploadProgressChangedNotification, task.get(),
        {{UMBackupUploadTypeKey, platform::Value(backupType())},
         {UMBackupUploadProgressKey, platform::Value(static_cast<double>(task->getUploadProgress()))}});
}

void BackupUploadManager::PostError(std::int64_t code) {
    platform::NotificationCenter::defaultCenter().post(UMBackupUploadErrorNotification, &backupErrorObject(code),
                                                       {{UMBackupUploadTypeKey, platform::Value(backupType())}});
}

void BackupUploadManager::PostCountChanged() {
    platform::NotificationCenter::defaultCenter().post(UMBackupUploadCountChangedNotification, nullptr,
                                                       {{UMBackupUploadTypeKey, platform::Value(backupType())}});
}

// --- The two queues.

std::shared_ptr<AutoBackupUploadManager> AutoBackupUploadManager::instance() {
    // The shared pointer is allocated and never deleted, so the queue outlives the destruction of
    // statics at exit. The manager must be owned by a shared_ptr because it hands out
    // shared_from_this() to its objects.
    static auto* const manager = new std::shared_ptr<AutoBackupUploadManager>(std::make_shared<AutoBackupUploadManager>());
    return *manager;
}

void AutoBackupUploadManager::registerObject(const std::shared_ptr<AutoBackupUploadObject>& object) {
    PhotoBackupDataCenter::instance().addAutoBackupUploadTask(object);
}

// The two queues look crosswise: objects are registered in the automatic table, while the twin is
// sought in the manual one. Asking its own table would make each photo find itself and block its
// own upload once it is uploading.
std::shared_ptr<BackupUploadObjectInterface> AutoBackupUploadManager::twinOf(const std::optional<std::string>& url) const {
    return PhotoBackupDataCenter::instance().getManualBackuptaskWith(url);
}

std::shared_ptr<ManualBackupUploadManager> ManualBackupUploadManager::instance() {
    static auto* const manager =
        new std::shared_ptr<ManualBackupUploadManager>(std::make_shared<ManualBackupUploadManager>());
    return *manager;
}

void ManualBackupUploadManager::registerObject(const std::shared_ptr<AutoBackupUploadObject>& object) {
    PhotoBackupDataCenter::instance().addManualBackupUploadTask(object);
}

// The mirror image of the automatic queue's lookup; the two must stay opposite for
// checkRunningRepeat to work in both directions.
std::shared_ptr<BackupUploadObjectInterface> ManualBackupUploadManager::twinOf(const std::optional<std::string>& url) const {
    return PhotoBackupDataCenter::instance().getAutoBackuptaskWith(url);
}
