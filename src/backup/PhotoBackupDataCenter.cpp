/*
 * Runs the photo backup database's jobs one after another on a serial queue and keeps the upload
 * objects of the automatic and the manual backup in two dictionaries keyed by asset id. Database
 * calls go through submit() and answer by callback on that queue, except the full asset list,
 * which answers on the global queue. Dictionary changes are made on the upload thread, while
 * lookups run at once on the caller's thread, so each dictionary has its own lock. When an upload
 * of one kind finishes, the object of the other kind waiting for the same asset is finished from
 * it.
 */
#include "backup/PhotoBackupDataCenter.h"

#include "CmnLib/CLWorkingThread.h"
#include "platform/foundation/dispatch.h"
#include "storage/Util.h"
#include "transfer/engine/TaskListFile.h"

namespace {
constexpr const char* kDataCenterName = "PhotoBackupDataCenter";
}

PhotoBackupDataCenter& PhotoBackupDataCenter::instance() { return *sharedInstance(); }

std::shared_ptr<PhotoBackupDataCenter> PhotoBackupDataCenter::sharedInstance() {
    // The shared_ptr itself sits on the heap and is never deleted, so the queue and the upload
    // thread outlast static destruction at exit. Shared ownership is needed as well: without it
    // weak_from_this() is empty and submit() would drop its jobs.
    static auto* center = new std::shared_ptr<PhotoBackupDataCenter>(std::make_shared<PhotoBackupDataCenter>());
    return *center;
}

// The observer's lambdas capture plain `this` because weak_from_this() is still empty while the
// constructor runs. They therefore rely on the center being alive when the app terminates.
PhotoBackupDataCenter::PhotoBackupDataCenter()
    : dataBaseManager_(std::make_unique<BackupDatabaseManager>()),
      workingQueue_(platform::DispatchQueue::serial(kDataCenterName)),
      bckupUloadThread_(std::make_unique<CLWorkingThread>(kDataCenterName)),
      terminateObserver_(saveListWhenTheAppTerminates([this]() -> CLWorkingThread& { return *bckupUloadThread_; },
                                                      [this] {
                                                          // Waits its turn behind the jobs already queued, so
                                                          // their changes are part of this save, and returns
                                                          // only once the save is done.
                                                          workingQueue_->sync([this] { dataBaseManager_->saveContext(); });
                                                      })) {}

PhotoBackupDataCenter::~PhotoBackupDataCenter() = default;

CLWorkingThread& PhotoBackupDataCenter::uniBackupUploadThread() { return *bckupUloadThread_; }

// The queue holds no strong reference to the center. A job still waiting when the center is gone
// is dropped, and its callback is never called. While a job runs, `self` keeps the database
// manager alive.
void PhotoBackupDataCenter::submit(std::function<void(BackupDatabaseManager&)> job) {
    workingQueue_->async([weak = weak_from_this(), job = std::move(job)] {
        if (auto self = weak.lock()) job(*self->dataBaseManager_);
    });
}

// --- Database jobs

namespace {

// A change that runs with or without a callback.
template <class Result>
std::function<void(BackupDatabaseManager&)> changeJob(std::function<Result(BackupDatabaseManager&)> op,
                                                      std::function<void(Result)> resultBlock) {
    return [op = std::move(op), resultBlock = std::move(resultBlock)](BackupDatabaseManager& db) {
        // The change is made whether or not anyone wants its result. The callback then runs inside
        // the same job, so a slow one holds up the jobs behind it.
        Result result = op(db);
        if (resultBlock) resultBlock(std::move(result));
    };
}

}  // namespace

void PhotoBackupDataCenter::getGroupInfoList(bool refresh, GroupListBlock resultBlock) {
    // A query without a callback has no effect to keep, so it is not even queued, unlike the
    // changes below, which run regardless.
    if (!resultBlock) return;
    submit([refresh, resultBlock](BackupDatabaseManager& db) { resultBlock(db.getGroupInfoList(refresh)); });
}

void PhotoBackupDataCenter::addAssetsGroup(BackupAlbum group, BoolBlock resultBlock) {
    // The result type has to be spelled out: with it given, the lambda converts to the
    // std::function parameter, whereas a lambda alone would not let the compiler deduce it.
    submit(changeJob<bool>([group](BackupDatabaseManager& db) { return db.addAssetsGroup(group); }, resultBlock));
}

void PhotoBackupDataCenter::removeAssetsGroup(BackupAlbum group, BoolBlock resultBlock) {
    submit(changeJob<bool>([group](BackupDatabaseManager& db) { return db.removeAssetsGroup(group); }, resultBlock));
}

void PhotoBackupDataCenter::removeByGroupUrl(std::optional<std::string> groupUrl, BoolBlock resultBlock) {
    submit(changeJob<bool>([groupUrl](BackupDatabaseManager& db) { return db.removeByGroupUrl(groupUrl); }, resultBlock));
}

void PhotoBackupDataCenter::saveNewAssetsGroupList(std::vector<BackupAlbum> groups, BoolBlock resultBlock) {
    submit(changeJob<bool>([groups](BackupDatabaseManager& db) { return db.saveNewAssetsGroupList(groups); }, resultBlock));
}

void PhotoBackupDataCenter::queryAssetInfoList(AssetInfoListBlock resultBlock) {
    if (!resultBlock) return;
    submit([resultBlock](BackupDatabaseManager& db) {
        // Travels with the copies to the callback, so a caller can tell a failed query from an
        // empty backup.
        std::optional<platform::Error> error;
        const auto records = db.queryAssetInfoList(&error);
        // Copies: the answer runs beside later jobs of the queue, which own the live records.
        std::vector<AssetInfoValues> copies;
        copies.reserve(records.size());
        for (const auto& record : records) copies.push_back(AssetInfoValues::of(*record));
        // Answered off the working queue, so going through a long list does not delay the next
        // database job. The order relative to callbacks of later jobs is therefore not fixed.
        platform::DispatchQueue::global()->async(
            [resultBlock, copies = std::move(copies), error]() mutable { resultBlock(std::move(copies), error); });
    });
}

void PhotoBackupDataCenter::queryAsssetInfoByAsset(BackupAsset asset, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    // Unlike the list query above, this hands out the live record, on the working queue. A
    // callback should read what it needs before returning and make later edits through
    // performAssetInfoChange().
    submit([asset, resultBlock](BackupDatabaseManager& db) { resultBlock(db.queryAsssetInfoByAsset(asset)); });
}

void PhotoBackupDataCenter::queryAsssetInfoByAssetUrl(std::optional<std::string> assetUrl, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    submit([assetUrl, resultBlock](BackupDatabaseManager& db) { resultBlock(db.queryAsssetInfoByAssetUrl(assetUrl)); });
}

void PhotoBackupDataCenter::insertAsset(BackupAsset asset, BackupAlbum group, bool checkExist, AssetInfoBlock resultBlock) {
    submit(changeJob<std::shared_ptr<AssetInfo>>(
        [asset, group, checkExist](BackupDatabaseManager& db) { return db.insertAsset(asset, group, checkExist); },
        resultBlock));
}

// The whole batch is one job, so no other queued job can run between two of its assets.
void PhotoBackupDataCenter::insertAssets(std::vector<BackupAsset> assets, BackupAlbum group, AssetInfoMapBlock resultBlock) {
    submit(changeJob<std::optional<AssetInfoMap>>(
        [assets, group](BackupDatabaseManager& db) { return db.insertAssets(assets, group); }, resultBlock));
}

void PhotoBackupDataCenter::getAssetInfoWitchObjectId(platform::store::ObjectID objectId, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    submit([objectId, resultBlock](BackupDatabaseManager& db) { resultBlock(db.getAssetInfoWitchObjectId(objectId)); });
}

void PhotoBackupDataCenter::addGroup(BackupAlbum group, std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock) {
    submit(changeJob<bool>([group, assetInfo](BackupDatabaseManager& db) { return db.addGroup(group, assetInfo); },
                           resultBlock));
}

void PhotoBackupDataCenter::removeAssetInf(std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock) {
    submit(changeJob<bool>([assetInfo](BackupDatabaseManager& db) { return db.removeAssetInf(assetInfo); }, resultBlock));
}

void PhotoBackupDataCenter::removeByAssetInfs(std::vector<std::shared_ptr<AssetInfo>> assetInfos, BoolBlock resultBlock) {
    submit(changeJob<bool>([assetInfos](BackupDatabaseManager& db) { return db.removeByAssetInfs(assetInfos); },
                           resultBlock));
}

void PhotoBackupDataCenter::removeByAssetUrl(std::optional<std::string> assetUrl, BoolBlock resultBlock) {
    submit(changeJob<bool>([assetUrl](BackupDatabaseManager& db) { return db.removeByAssetUrl(assetUrl); }, resultBlock));
}

void PhotoBackupDataCenter::removeByAssetUrls(std::vector<std::string> assetUrls, BoolBlock resultBlock) {
    submit(changeJob<bool>([assetUrls](BackupDatabaseManager& db) { return db.removeByAssetUrls(assetUrls); }, resultBlock));
}

void PhotoBackupDataCenter::removeByAsset(BackupAsset asset, BoolBlock resultBlock) {
    submit(changeJob<bool>([asset](BackupDatabaseManager& db) { return db.removeByAsset(asset); }, resultBlock));
}

// Looks the record up by id inside the job, so the edit happens on the queue that owns it.
// `change` receives the lookup's result as it comes. With `saveContext` false the edit is left to
// a later save, such as saveDataBaseContext() or the one at termination; this suits a run of small
// edits.
void PhotoBackupDataCenter::performAssetInfoChange(AssetInfoChange change, platform::store::ObjectID objectId,
                                                   bool saveContext) {
    if (!change) return;
    submit([change, objectId, saveContext](BackupDatabaseManager& db) {
        change(db.getAssetInfoWitchObjectId(objectId));
        if (saveContext) db.saveContext();
    });
}

void PhotoBackupDataCenter::saveDataBaseContext() {
    // Covers the edits of jobs submitted before this call; those submitted later need another
    // save.
    submit([](BackupDatabaseManager& db) { db.saveContext(); });
}

void PhotoBackupDataCenter::openDataBase(std::function<void(OpenState)> resultBlock) {
    if (!resultBlock) return;
    submit([resultBlock = std::move(resultBlock)](BackupDatabaseManager& db) {
        OpenState state;
        // Asking for the context comes first, since the fields below describe the outcome of that.
        // With a null context, `opened` is false, `error` is filled and `needsRebuild` stays false
        // without the database being asked.
        state.opened = db.getCurrentManagedObjectContext() != nullptr;
        if (!state.opened) state.error = db.openError();
        state.setAsidePath = db.takeSetAsideNotice();
        state.needsRebuild = state.opened && db.needsRebuild();
        resultBlock(std::move(state));
    });
}

void PhotoBackupDataCenter::finishRebuild() {
    // Queued like the changes, so it takes effect after the inserts submitted before it.
    submit([](BackupDatabaseManager& db) { db.finishRebuild(); });
}

std::optional<platform::Date> PhotoBackupDataCenter::getLastModifyDateAfterCreate() {
    return dataBaseManager_->getLastModifyDateAfterCreate();
}

// --- Upload objects

bool PhotoBackupDataCenter::onUploadThread(const std::function<void()>& fn) {
    // Elsewhere the call goes to the upload thread and the caller returns.
    return !bckupUloadThread_->perform(fn, false);
}

void PhotoBackupDataCenter::processLogout() {
    if (!onUploadThread([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->processLogout();
        })) {
        return;
    }
    // Only queues the database part, so the dictionaries below may be emptied before it runs. Jobs
    // submitted earlier still run first and still answer their callbacks.
    submit([](BackupDatabaseManager& db) { db.processLogout(); });
    // The two locks are taken in turn, never together, so there is no lock order to keep.
    for (TaskDict* dict : {&autoBackupTaskDict_, &manualBackupTaskDict_}) {
        std::lock_guard lock(dict->lock);
        dict->objects.clear();
    }
}

// The key is the asset id taken from the file URL, so a second object for the same asset replaces
// the first. A null object, or a URL that yields no id, is ignored.
void PhotoBackupDataCenter::addTask(TaskDict& dict, const UploadObject& object) {
    const auto assetId = object ? Util::getAssetIdWihtUrl(object->fileURL()) : std::nullopt;
    if (!assetId) return;
    std::lock_guard lock(dict.lock);
    dict.objects[*assetId] = object;
}

void PhotoBackupDataCenter::removeTask(TaskDict& dict, const UploadObject& object) {
    const auto assetId = object ? Util::getAssetIdWihtUrl(object->fileURL()) : std::nullopt;
    if (!assetId) return;
    std::lock_guard lock(dict.lock);
    // Matches by asset id alone; the object passed in need not be the one stored.
    dict.objects.erase(*assetId);
}

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::taskWith(TaskDict& dict,
                                                                    const std::optional<std::string>& assetUrl) {
    const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
    if (!assetId) return nullptr;
    // Held only for the lookup. Callers use the returned object without the lock.
    std::lock_guard lock(dict.lock);
    const auto it = dict.objects.find(*assetId);
    return it == dict.objects.end() ? nullptr : it->second;
}

// For example, when the automatic upload of a photo finishes, `other` is the manual dictionary. A
// manual object there that is neither finished nor uploading is completed from the finished one;
// one already uploading is left to run its course. The entry itself stays until it is removed by
// its own call.
void PhotoBackupDataCenter::finishOther(TaskDict& other, const UploadObject& finished) {
    if (!finished) return;
    auto waiting = taskWith(other, finished->fileURL());
    if (!waiting) return;
    const int state = waiting->state();
    if (state == BackupUploadObjectInterface::kStateFinished || state == BackupUploadObjectInterface::kStateUploading) return;
    waiting->finishWithBackupObject(finished);
}

// Applies `op` in place on the upload thread, else posts it. The dictionary is passed as a member
// pointer, so the posted call finds it in the locked `self` and holds no reference into a center
// that may be gone. After a posted add, a lookup from the calling thread can still miss the
// object.
void PhotoBackupDataCenter::runWithTasks(const UploadObject& object, TaskOp op, TaskDict PhotoBackupDataCenter::*dict) {
    if (onUploadThread([weak = weak_from_this(), object, op, dict] {
            if (auto self = weak.lock()) op((*self).*dict, object);
        })) {
        op(this->*dict, object);
    }
}

void PhotoBackupDataCenter::addAutoBackupUploadTask(UploadObject object) {
    runWithTasks(object, &addTask, &PhotoBackupDataCenter::autoBackupTaskDict_);
}

void PhotoBackupDataCenter::addManualBackupUploadTask(UploadObject object) {
    runWithTasks(object, &addTask, &PhotoBackupDataCenter::manualBackupTaskDict_);
}

void PhotoBackupDataCenter::removeAutoBackupUploadTask(UploadObject object) {
    runWithTasks(object, &removeTask, &PhotoBackupDataCenter::autoBackupTaskDict_);
}

void PhotoBackupDataCenter::removeManualBackupUploadTask(UploadObject object) {
    runWithTasks(object, &removeTask, &PhotoBackupDataCenter::manualBackupTaskDict_);
}

// The automatic upload finished: the manual object of the same asset, and the other way round.
void PhotoBackupDataCenter::didFinishAutoBackupUploadTask(UploadObject object) {
    runWithTasks(object, &finishOther, &PhotoBackupDataCenter::manualBackupTaskDict_);
}

void PhotoBackupDataCenter::didFinishManualBackupUploadTask(UploadObject object) {
    runWithTasks(object, &finishOther, &PhotoBackupDataCenter::autoBackupTaskDict_);
}

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::getAutoBackuptaskWith(const std::optional<std::string>& assetUrl) {
    // Reads directly under the dictionary's lock, without going to the upload thread, because the
    // caller needs the object as a return value.
    return taskWith(autoBackupTaskDict_, assetUrl);
}

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::getManualBackuptaskWith(const std::optional<std::string>& assetUrl) {
    return taskWith(manualBackupTaskDict_, assetUrl);
}
