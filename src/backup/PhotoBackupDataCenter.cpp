#include "backup/PhotoBackupDataCenter.h"

#include "CmnLib/CLWorkingThread.h"
#include "platform/foundation/dispatch.h"
#include "storage/Util.h"

namespace {
constexpr const char* kDataCenterName = "PhotoBackupDataCenter";
}

PhotoBackupDataCenter& PhotoBackupDataCenter::instance() { return *sharedInstance(); }

std::shared_ptr<PhotoBackupDataCenter> PhotoBackupDataCenter::sharedInstance() {
    static auto* center = new std::shared_ptr<PhotoBackupDataCenter>(std::make_shared<PhotoBackupDataCenter>());
    return *center;
}

PhotoBackupDataCenter::PhotoBackupDataCenter()
    : dataBaseManager_(std::make_unique<BackupDatabaseManager>()),
      workingQueue_(platform::DispatchQueue::serial(kDataCenterName)),
      bckupUloadThread_(std::make_unique<CLWorkingThread>(kDataCenterName)) {}

PhotoBackupDataCenter::~PhotoBackupDataCenter() = default;

CLWorkingThread& PhotoBackupDataCenter::uniBackupUploadThread() { return *bckupUloadThread_; }

void PhotoBackupDataCenter::submit(std::function<void(BackupDatabaseManager&)> job) {
    workingQueue_->async([weak = weak_from_this(), job = std::move(job)] {
        if (auto self = weak.lock()) job(*self->dataBaseManager_);
    });
}

// --- Database jobs

void PhotoBackupDataCenter::getGroupInfoList(bool refresh, GroupListBlock resultBlock) {
    if (!resultBlock) return;
    submit([refresh, resultBlock](BackupDatabaseManager& db) { resultBlock(db.getGroupInfoList(refresh)); });
}

void PhotoBackupDataCenter::addAssetsGroup(BackupAlbum group, BoolBlock resultBlock) {
    submit([group, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.addAssetsGroup(group);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeAssetsGroup(BackupAlbum group, BoolBlock resultBlock) {
    submit([group, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeAssetsGroup(group);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeByGroupUrl(std::optional<std::string> groupUrl, BoolBlock resultBlock) {
    submit([groupUrl, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeByGroupUrl(groupUrl);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::saveNewAssetsGroupList(std::vector<BackupAlbum> groups, BoolBlock resultBlock) {
    submit([groups, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.saveNewAssetsGroupList(groups);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::queryAssetInfoList(AssetInfoListBlock resultBlock) {
    if (!resultBlock) return;
    submit([resultBlock](BackupDatabaseManager& db) {
        std::optional<platform::Error> error;
        const auto records = db.queryAssetInfoList(&error);
        // Copies: the answer runs beside later jobs of the queue, which own the live records.
        std::vector<AssetInfoValues> copies;
        copies.reserve(records.size());
        for (const auto& record : records) copies.push_back(AssetInfoValues::of(*record));
        platform::DispatchQueue::global()->async(
            [resultBlock, copies = std::move(copies), error]() mutable { resultBlock(std::move(copies), error); });
    });
}

void PhotoBackupDataCenter::queryAsssetInfoByAsset(BackupAsset asset, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    submit([asset, resultBlock](BackupDatabaseManager& db) { resultBlock(db.queryAsssetInfoByAsset(asset)); });
}

void PhotoBackupDataCenter::queryAsssetInfoByAssetUrl(std::optional<std::string> assetUrl, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    submit([assetUrl, resultBlock](BackupDatabaseManager& db) { resultBlock(db.queryAsssetInfoByAssetUrl(assetUrl)); });
}

void PhotoBackupDataCenter::insertAsset(BackupAsset asset, BackupAlbum group, bool checkExist, AssetInfoBlock resultBlock) {
    submit([asset, group, checkExist, resultBlock](BackupDatabaseManager& db) {
        auto record = db.insertAsset(asset, group, checkExist);
        if (resultBlock) resultBlock(std::move(record));
    });
}

void PhotoBackupDataCenter::insertAssets(std::vector<BackupAsset> assets, BackupAlbum group, AssetInfoMapBlock resultBlock) {
    submit([assets, group, resultBlock](BackupDatabaseManager& db) {
        auto map = db.insertAssets(assets, group);
        if (resultBlock) resultBlock(std::move(map));
    });
}

void PhotoBackupDataCenter::getAssetInfoWitchObjectId(platform::store::ObjectID objectId, AssetInfoBlock resultBlock) {
    if (!resultBlock) return;
    submit([objectId, resultBlock](BackupDatabaseManager& db) { resultBlock(db.getAssetInfoWitchObjectId(objectId)); });
}

void PhotoBackupDataCenter::addGroup(BackupAlbum group, std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock) {
    submit([group, assetInfo, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.addGroup(group, assetInfo);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeAssetInf(std::shared_ptr<AssetInfo> assetInfo, BoolBlock resultBlock) {
    submit([assetInfo, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeAssetInf(assetInfo);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeByAssetInfs(std::vector<std::shared_ptr<AssetInfo>> assetInfos, BoolBlock resultBlock) {
    submit([assetInfos, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeByAssetInfs(assetInfos);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeByAssetUrl(std::optional<std::string> assetUrl, BoolBlock resultBlock) {
    submit([assetUrl, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeByAssetUrl(assetUrl);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeByAssetUrls(std::vector<std::string> assetUrls, BoolBlock resultBlock) {
    submit([assetUrls, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeByAssetUrls(assetUrls);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::removeByAsset(BackupAsset asset, BoolBlock resultBlock) {
    submit([asset, resultBlock](BackupDatabaseManager& db) {
        const bool result = db.removeByAsset(asset);
        if (resultBlock) resultBlock(result);
    });
}

void PhotoBackupDataCenter::performAssetInfoChange(AssetInfoChange change, platform::store::ObjectID objectId,
                                                   bool saveContext) {
    if (!change) return;
    submit([change, objectId, saveContext](BackupDatabaseManager& db) {
        change(db.getAssetInfoWitchObjectId(objectId));
        if (saveContext) db.saveContext();
    });
}

void PhotoBackupDataCenter::saveDataBaseContext() {
    submit([](BackupDatabaseManager& db) { db.saveContext(); });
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
    submit([](BackupDatabaseManager& db) { db.processLogout(); });
    for (TaskDict* dict : {&autoBackupTaskDict_, &manualBackupTaskDict_}) {
        std::lock_guard lock(dict->lock);
        dict->objects.clear();
    }
}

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
    dict.objects.erase(*assetId);
}

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::taskWith(TaskDict& dict,
                                                                    const std::optional<std::string>& assetUrl) {
    const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
    if (!assetId) return nullptr;
    std::lock_guard lock(dict.lock);
    const auto it = dict.objects.find(*assetId);
    return it == dict.objects.end() ? nullptr : it->second;
}

void PhotoBackupDataCenter::finishOther(TaskDict& other, const UploadObject& finished) {
    if (!finished) return;
    auto waiting = taskWith(other, finished->fileURL());
    if (!waiting) return;
    const int state = waiting->state();
    if (state == BackupUploadObjectInterface::kStateFinished || state == BackupUploadObjectInterface::kStateUploading) return;
    waiting->finishWithBackupObject(finished);
}

#define CV_ON_UPLOAD_THREAD(operation, argument)                                  \
    if (!onUploadThread([weak = weak_from_this(), argument] {                     \
            if (auto self = weak.lock()) self->operation(argument);               \
        })) {                                                                     \
        return;                                                                   \
    }

void PhotoBackupDataCenter::addAutoBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(addAutoBackupUploadTask, object)
    addTask(autoBackupTaskDict_, object);
}

void PhotoBackupDataCenter::addManualBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(addManualBackupUploadTask, object)
    addTask(manualBackupTaskDict_, object);
}

void PhotoBackupDataCenter::removeAutoBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(removeAutoBackupUploadTask, object)
    removeTask(autoBackupTaskDict_, object);
}

void PhotoBackupDataCenter::removeManualBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(removeManualBackupUploadTask, object)
    removeTask(manualBackupTaskDict_, object);
}

void PhotoBackupDataCenter::didFinishAutoBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(didFinishAutoBackupUploadTask, object)
    finishOther(manualBackupTaskDict_, object);
}

void PhotoBackupDataCenter::didFinishManualBackupUploadTask(UploadObject object) {
    CV_ON_UPLOAD_THREAD(didFinishManualBackupUploadTask, object)
    finishOther(autoBackupTaskDict_, object);
}

#undef CV_ON_UPLOAD_THREAD

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::getAutoBackuptaskWith(const std::optional<std::string>& assetUrl) {
    return taskWith(autoBackupTaskDict_, assetUrl);
}

PhotoBackupDataCenter::UploadObject PhotoBackupDataCenter::getManualBackuptaskWith(const std::optional<std::string>& assetUrl) {
    return taskWith(manualBackupTaskDict_, assetUrl);
}
