#include "backup/AutoBackupTask.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/BackupDatabaseManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/text.h"

std::shared_ptr<AutoBackupTask> AutoBackupTask::create() { return std::make_shared<AutoBackupTask>(); }

std::shared_ptr<AutoBackupTask> AutoBackupTask::create(std::shared_ptr<const platform::Asset> asset,
                                                       std::shared_ptr<const platform::AssetsGroup> group,
                                                       std::optional<platform::store::ObjectID> localObjId,
                                                       CloudFiles serviceInfo) {
    auto task = create();
    task->assetId = std::move(localObjId);
    task->setAsset(std::move(asset));
    task->group = std::move(group);
    task->servList = std::move(serviceInfo);
    return task;
}

std::shared_ptr<AutoBackupTask> AutoBackupTask::create(std::shared_ptr<const platform::Asset> asset,
                                                       std::shared_ptr<const platform::AssetsGroup> group,
                                                       const std::shared_ptr<AssetInfo>& assetInfo,
                                                       CloudFiles serviceInfo) {
    auto task = create(std::move(asset), std::move(group),
                       assetInfo ? std::optional(assetInfo->objectID()) : std::nullopt, std::move(serviceInfo));
    task->updateRuleByAssetInfo(assetInfo);
    return task;
}

void AutoBackupTask::setAsset(std::shared_ptr<const platform::Asset> asset) {
    asset_ = std::move(asset);
    oriUrl_ = BackupDatabaseManager::assetUrlOf(asset_);
}

bool AutoBackupTask::start() {
    const auto current = getCurrentTaskRule();
    const std::int32_t action = current ? current->taskAction : 0;
    const auto receiver = delegate.lock();
    if (!receiver) return true;
    const auto self = shared_from_this();
    switch (action) {
    case 2: receiver->onUpdateAssetInfo(self); break;
    case 1: receiver->onProcessBackup(self); break;
    case 0: receiver->onTaskFinish(self); break;
    default: break;
    }
    return true;
}

void AutoBackupTask::updateRuleByAssetInfo(const std::shared_ptr<AssetInfo>& assetInfo) {
    auto made = std::make_shared<AutoBackupRule>();
    if (asset_ && group) {
        const std::int32_t status = assetInfo ? assetInfo->status() : 0;
        if (status == 0 || status == 2 || status == -1) {
            const bool found = getFirstFileByHash(assetInfo ? assetInfo->fileHash() : std::nullopt, false) != nullptr;
            made->taskState = found ? 1 : 0;
            made->taskAction = found ? 2 : 1;
        } else if (status == 1) {
            made->taskState = 1;
            made->taskAction = 0;
        }
    }
    std::lock_guard lock(ruleLock_);
    rule = std::move(made);
}

std::shared_ptr<CARespFile> AutoBackupTask::getFirstFileByHash(const std::optional<std::string>& hash, bool refresh) {
    std::lock_guard lock(ruleLock_);
    if (!refresh && (firstFile || bAlreadyQueryHash)) return firstFile;
    bAlreadyQueryHash = true;
    // An empty hash names no file: it would match every entry without a checksum (the folders).
    if (!hash || hash->empty()) return firstFile;
    const std::string wanted = platform::text::lowercase(*hash);
    for (const auto& file : servList)
        if (file && !file->md5.empty() && platform::text::lowercase(file->md5) == wanted) {
            firstFile = file;
            break;
        }
    return firstFile;
}
