#include "backup/BackupDatabaseManager.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

#include "account/UserManagerNotifications.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/thread.h"
#include "platform/store/sqlite_files.h"
#include "storage/Util.h"

using platform::store::FetchRequest;
using platform::store::ManagedObjectContext;

namespace {

template <class T>
std::vector<std::shared_ptr<T>> fetchRecords(ManagedObjectContext& context, const FetchRequest& request,
                                             platform::Error* error = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    const auto objects = context.executeFetchRequest(request, error);
    if (!objects) return out;
    out.reserve(objects->size());
    for (const auto& object : *objects) {
        if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
    }
    return out;
}

// The store id of the records a did-save notification names; empty when it names none.
std::string savedStoreIdentifier(const platform::Notification& notification) {
    for (const char* key : {platform::store::kInsertedObjectsKey, platform::store::kUpdatedObjectsKey,
                            platform::store::kDeletedObjectsKey}) {
        const platform::Array* ids = notification.userInfo.at(key).asArray();
        if (!ids || ids->empty()) continue;
        const auto text = ids->front().asText();
        const auto id = text ? platform::store::ObjectID::fromURIRepresentation(*text) : std::nullopt;
        if (id) return id->storeIdentifier();
    }
    return {};
}

}  // namespace

BackupDatabaseManager::BackupDatabaseManager() { addNotify(); }

BackupDatabaseManager::~BackupDatabaseManager() { removeNotify(); }

std::optional<std::string> BackupDatabaseManager::assetUrlOf(const BackupAsset& asset) {
    const std::string* url = assetUrlIn(asset);
    return url ? std::optional<std::string>(*url) : std::nullopt;
}

const std::string* BackupDatabaseManager::assetUrlIn(const BackupAsset& asset) {
    // The dictionary holds the default representation's address alone: read in place, not built.
    return asset && asset->defaultRepresentation ? &asset->defaultRepresentation->url : nullptr;
}

// --- Paths and store

std::optional<std::string> BackupDatabaseManager::getCurrentUser() {
    auto tag = Util::userTag();
    if (!tag || tag->empty()) return std::nullopt;
    return tag;
}

std::optional<std::string> BackupDatabaseManager::getSaveDirectory() {
    std::lock_guard lock(mutex_);
    if (sSaveDir_) return sSaveDir_;
    const auto user = getCurrentUser();
    if (!user) return std::nullopt;
    std::string directory = Util::appDataDirectory() + "/photoAutoBackup/" + *user;
    platform::fs::createDirectory(directory, true);
    sSaveDir_ = std::move(directory);
    return sSaveDir_;
}

std::optional<std::string> BackupDatabaseManager::getSavePath() {
    std::lock_guard lock(mutex_);
    if (sSavePath_) return sSavePath_;
    const auto directory = getSaveDirectory();
    if (!directory) return std::nullopt;
    sSavePath_ = *directory + "/store.sqlite";
    return sSavePath_;
}

std::optional<std::string> BackupDatabaseManager::getSavePathWal() {
    const auto path = getSavePath();
    if (!path) return std::nullopt;
    return *path + "-wal";
}

std::shared_ptr<const platform::store::ManagedObjectModel> BackupDatabaseManager::managedObjectModel() const {
    std::lock_guard lock(mutex_);
    return managedObjectModel_;
}

std::shared_ptr<platform::store::PersistentStoreCoordinator> BackupDatabaseManager::persistentStoreCoordinator() const {
    std::lock_guard lock(mutex_);
    return persistentStoreCoordinator_;
}

std::shared_ptr<ManagedObjectContext> BackupDatabaseManager::managedObjectContext() const {
    std::lock_guard lock(mutex_);
    return managedObjectContext_;
}

bool BackupDatabaseManager::bAddNotify() const {
    std::lock_guard lock(mutex_);
    return bAddNotify_;
}

std::vector<std::shared_ptr<GroupInfo>> BackupDatabaseManager::groupInfoList() const {
    std::lock_guard lock(mutex_);
    return groupInfoList_;
}

std::shared_ptr<platform::store::PersistentStoreCoordinator> BackupDatabaseManager::getPersistentStoreCoordinator() {
    std::lock_guard lock(mutex_);
    if (persistentStoreCoordinator_) return persistentStoreCoordinator_;
    const auto path = getSavePath();
    if (!path) return nullptr;
    if (!managedObjectModel_) managedObjectModel_ = photoAutoBackupModel();
    // One opening at a time in the process: a store another manager is creating is empty until its
    // opening writes it, and must not be taken for a cut-off one.
    static std::mutex opening;
    std::lock_guard openingLock(opening);
    // A damaged log or index beside a store that opens is set aside first (a store that cannot be
    // opened at all stops the backup, below).
    if (!platform::fs::unusableAsFile(*path)) platform::sqlite::setAsideDamagedFiles(*path, "photo backup");
    // A store file without a single byte was cut off while it was made: it would open as an empty
    // store and silently forget what was backed up.
    bool damaged = platform::fs::fileSize(*path).value_or(-1) == 0;
    platform::Error error;
    std::shared_ptr<platform::store::PersistentStoreCoordinator> coordinator;
    if (!damaged) {
        coordinator = std::make_shared<platform::store::PersistentStoreCoordinator>(managedObjectModel_);
        if (!coordinator->addSQLiteStore(*path, &error)) {
            coordinator.reset();
            damaged = error.code == kSQLiteCorrupt || error.code == kSQLiteNotADatabase;
        }
    }
    if (damaged) {
        const auto aside = setAsideDamagedStore(*path);
        if (aside) {
            coordinator = std::make_shared<platform::store::PersistentStoreCoordinator>(managedObjectModel_);
            error = platform::Error();
            if (!coordinator->addSQLiteStore(*path, &error)) coordinator.reset();
        } else if (error.code == 0) {
            error.domain = "BackupDatabase";
            error.code = 1;
            error.userInfo.set(platform::Error::kLocalizedDescriptionKey,
                               platform::Value("the damaged backup database could not be set aside"));
        }
    }
    if (!coordinator) {
        // Not kept: the next job tries again.
        std::fprintf(stderr, "BackupDatabaseManager: the backup database cannot be opened (%lld %s)\n",
                     static_cast<long long>(error.code), error.localizedDescription().c_str());
        std::lock_guard stateLock(openStateMutex_);
        openError_ = error;
        return nullptr;
    }
    persistentStoreCoordinator_ = std::move(coordinator);
    {
        std::lock_guard stateLock(openStateMutex_);
        openError_.reset();
    }
    std::lock_guard idLock(storeIdMutex_);
    storeId_ = persistentStoreCoordinator_->storeIdentifier();
    return persistentStoreCoordinator_;
}

std::optional<std::string> BackupDatabaseManager::setAsideDamagedStore(const std::string& path) {
    const auto aside = platform::fs::setAside(path);
    if (!aside) return std::nullopt;
    // The journal and shared-memory files belong to the damaged store, not to the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (platform::fs::exists(companion) && !platform::fs::moveItem(companion, *aside + suffix))
            platform::fs::removeItem(companion);
    }
    // Stays until the backed-up state has been taken again from the cloud backup folder.
    platform::fs::writeAtomically(rebuildMarkerPath(path), std::string_view(*aside));
    std::fprintf(stderr, "BackupDatabaseManager: the backup database could not be read; set aside as %s\n",
                 aside->c_str());
    std::lock_guard stateLock(openStateMutex_);
    setAsidePath_ = aside;
    return aside;
}

std::string BackupDatabaseManager::rebuildMarkerPath(const std::string& storePath) { return storePath + ".rebuild"; }

std::optional<platform::Error> BackupDatabaseManager::openError() const {
    std::lock_guard stateLock(openStateMutex_);
    return openError_;
}

std::optional<std::string> BackupDatabaseManager::takeSetAsideNotice() {
    std::lock_guard stateLock(openStateMutex_);
    auto aside = std::move(setAsidePath_);
    setAsidePath_.reset();
    return aside;
}

bool BackupDatabaseManager::needsRebuild() {
    const auto path = getSavePath();
    return path && platform::fs::exists(rebuildMarkerPath(*path));
}

void BackupDatabaseManager::finishRebuild() {
    if (const auto path = getSavePath()) platform::fs::removeItem(rebuildMarkerPath(*path));
}

std::shared_ptr<ManagedObjectContext> BackupDatabaseManager::newManagedObjectContext() {
    auto coordinator = getPersistentStoreCoordinator();
    return coordinator ? ManagedObjectContext::create(std::move(coordinator)) : nullptr;
}

std::shared_ptr<ManagedObjectContext> BackupDatabaseManager::getCurrentManagedObjectContext() {
    std::lock_guard lock(mutex_);
    if (!managedObjectContext_) managedObjectContext_ = newManagedObjectContext();
    return managedObjectContext_;
}

bool BackupDatabaseManager::save(ManagedObjectContext& context) {
    platform::Error error;
    if (context.save(&error)) return true;
    std::fprintf(stderr, "BackupDatabaseManager: the backup database was not saved (%lld %s)\n",
                 static_cast<long long>(error.code), error.localizedDescription().c_str());
    return false;
}

bool BackupDatabaseManager::saveIfChanged(ManagedObjectContext& context) {
    return context.hasChanges() && save(context);
}

void BackupDatabaseManager::saveContext() {
    std::lock_guard lock(mutex_);
    // Without an open store there is nothing to save: a save opens none (a late periodic save
    // would otherwise make the store of whoever is signed in by then).
    if (!persistentStoreCoordinator_) return;
    if (auto context = getCurrentManagedObjectContext()) saveIfChanged(*context);
}

// --- Albums

std::optional<std::string> BackupDatabaseManager::genearateDetailsForGroup(const BackupAlbum&) { return std::nullopt; }
std::optional<std::string> BackupDatabaseManager::genearateDetailsForAsset(const BackupAsset&) { return std::nullopt; }

std::shared_ptr<GroupInfo> BackupDatabaseManager::findGroup(ManagedObjectContext& context, const std::string& groupUrl) {
    for (auto& record : fetchRecords<GroupInfo>(context, FetchRequest::all(GroupInfo::kEntityName))) {
        if (Util::isAssetsGroupUrl(urlFromArchivedData(record->groupUrl()), groupUrl)) return record;
    }
    return nullptr;
}

std::shared_ptr<GroupInfo> BackupDatabaseManager::addContextGroup(const BackupAlbum& group) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !group) return nullptr;
    auto record = findGroup(*context, group->url);
    if (!record) {
        record = std::dynamic_pointer_cast<GroupInfo>(context->insertNewObject(GroupInfo::kEntityName));
        if (!record) return nullptr;
        record->setGroupUrl(archivedURLData(group->url));
        record->setName(group->name);
        record->setDetails(genearateDetailsForGroup(group));
    }
    if (heldGroupsContext_.lock() != context) {
        heldGroups_.clear();
        heldGroupsContext_ = context;
    }
    if (std::find(heldGroups_.begin(), heldGroups_.end(), record) == heldGroups_.end()) heldGroups_.push_back(record);
    return record;
}

std::vector<std::shared_ptr<GroupInfo>> BackupDatabaseManager::getGroupInfoList(bool) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context) return {};
    return fetchRecords<GroupInfo>(*context, FetchRequest::all(GroupInfo::kEntityName));
}

bool BackupDatabaseManager::addAssetsGroup(const BackupAlbum& group) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !group) return false;
    addContextGroup(group);
    return saveIfChanged(*context);
}

bool BackupDatabaseManager::removeAssetsGroup(const BackupAlbum& group) {
    return group ? removeByGroupUrl(group->url) : false;
}

bool BackupDatabaseManager::removeByGroupUrl(const std::optional<std::string>& groupUrl) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !groupUrl) return false;
    auto record = findGroup(*context, *groupUrl);
    if (!record) return false;
    std::erase(heldGroups_, record);
    context->deleteObject(record);
    return save(*context);
}

bool BackupDatabaseManager::saveNewAssetsGroupList(const std::vector<BackupAlbum>& groups) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context) return false;
    const auto stored = fetchRecords<GroupInfo>(*context, FetchRequest::all(GroupInfo::kEntityName));
    std::vector<std::optional<std::string>> storedUrls;
    for (const auto& record : stored) storedUrls.push_back(urlFromArchivedData(record->groupUrl()));
    const auto listed = [&](const std::optional<std::string>& url) {
        for (const auto& group : groups) {
            if (group && Util::isAssetsGroupUrl(url, group->url)) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (listed(storedUrls[i])) continue;
        std::erase(heldGroups_, stored[i]);
        context->deleteObject(stored[i]);
    }
    for (const auto& group : groups) {
        if (!group) continue;
        bool known = false;
        for (const auto& url : storedUrls) known = known || Util::isAssetsGroupUrl(url, group->url);
        if (known) continue;
        addContextGroup(group);
        storedUrls.emplace_back(group->url);
    }
    return saveIfChanged(*context);
}

// --- Assets

std::vector<std::shared_ptr<AssetInfo>> BackupDatabaseManager::queryAssetInfoList(std::optional<platform::Error>* error) {
    std::lock_guard lock(mutex_);
    if (error) error->reset();
    auto context = getCurrentManagedObjectContext();
    if (!context) {
        if (error) {
            *error = platform::Error{platform::store::kObjectStoreErrorDomain, platform::store::kObjectStoreNoStoreError,
                                     platform::Dictionary{{platform::Error::kLocalizedDescriptionKey, "no backup database"}}};
        }
        return {};
    }
    platform::Error fetchError;
    auto records = fetchRecords<AssetInfo>(*context, FetchRequest::all(AssetInfo::kEntityName), &fetchError);
    if (error && fetchError.code != 0) *error = fetchError;
    return records;
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::queryAsssetInfoByAsset(const BackupAsset& asset) {
    if (!asset) return nullptr;
    return queryAsssetInfoByAssetUrl(assetUrlOf(asset));
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::queryAsssetInfoByAssetUrl(const std::optional<std::string>& assetUrl) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !assetUrl) return nullptr;
    return findAsset(*context, archivedURLData(*assetUrl));
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::findAsset(ManagedObjectContext& context, const platform::Data& archivedUrl) {
    auto records = fetchRecords<AssetInfo>(context, FetchRequest::equal(AssetInfo::kEntityName, "assetUrl", archivedUrl));
    return records.empty() ? nullptr : records.back();
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::insertNewAsset(ManagedObjectContext& context, const BackupAsset& asset,
                                                                 platform::Value archivedUrl) {
    auto record = std::dynamic_pointer_cast<AssetInfo>(context.insertNewObject(AssetInfo::kEntityName));
    if (!record) return nullptr;
    record->setValueForKey("assetUrl", std::move(archivedUrl));
    record->setFileId(0);
    record->setSize(0);
    record->setFileHash(std::string());
    record->setName(std::string());
    record->setRev(-1);
    record->setStatus(0);
    record->setDetails(genearateDetailsForAsset(asset));
    return record;
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::insertAsset(const BackupAsset& asset, const BackupAlbum& group,
                                                              bool checkExist) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !asset || !group) return nullptr;
    const auto assetUrl = assetUrlOf(asset);
    if (!assetUrl) return nullptr;
    platform::Data archivedUrl = archivedURLData(*assetUrl);
    std::shared_ptr<AssetInfo> record = checkExist ? findAsset(*context, archivedUrl) : nullptr;
    if (!record) record = insertNewAsset(*context, asset, std::move(archivedUrl));
    if (!record) return nullptr;
    if (auto groupRecord = addContextGroup(group)) {
        record->addBelongToGroupObject(groupRecord);
        groupRecord->addContainAssetObject(record);
        saveIfChanged(*context);
    }
    return record;
}

std::optional<AssetInfoMap> BackupDatabaseManager::insertAssets(const std::vector<BackupAsset>& assets,
                                                                const BackupAlbum& group) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !group || assets.empty()) return std::nullopt;
    AssetInfoMap map;
    auto groupRecord = addContextGroup(group);
    if (!groupRecord) return map;
    // Each URL archived once: the lookup's value becomes the new record's; the lookups read the store
    // in one go. A URL the batch names again (equal URLs, equal archives) takes the record of its
    // first naming, as the lookups run before any record is made: the URLs, as the assets hold them,
    // are kept in an open-addressed table of positions in `looked` (plus one; zero for a free slot).
    constexpr std::size_t kFirst = static_cast<std::size_t>(-1);
    std::vector<const BackupAsset*> looked;
    std::vector<const std::string*> lookedUrls;
    std::vector<std::size_t> firstNaming;
    std::vector<std::size_t> named(std::bit_ceil(2 * assets.size()));
    const std::size_t mask = named.size() - 1;
    std::vector<FetchRequest> lookups;
    looked.reserve(assets.size());
    lookedUrls.reserve(assets.size());
    firstNaming.reserve(assets.size());
    lookups.reserve(assets.size());
    for (const auto& asset : assets) {
        const std::string* assetUrl = assetUrlIn(asset);
        if (!assetUrl) continue;
        lookups.push_back(FetchRequest::equal(AssetInfo::kEntityName, "assetUrl", archivedURLData(*assetUrl)));
        std::size_t slot = std::hash<std::string_view>()(*assetUrl) & mask;
        while (named[slot] && *lookedUrls[named[slot] - 1] != *assetUrl) slot = (slot + 1) & mask;
        firstNaming.push_back(named[slot] ? named[slot] - 1 : kFirst);
        if (!named[slot]) named[slot] = looked.size() + 1;
        looked.push_back(&asset);
        lookedUrls.push_back(assetUrl);
    }
    const auto found = context->executeFetchRequests(lookups);
    map.reserve(looked.size());
    for (std::size_t i = 0; i < looked.size(); ++i) {
        const BackupAsset* asset = looked[i];
        std::shared_ptr<AssetInfo> record;
        if (found[i]) {
            for (auto it = found[i]->rbegin(); it != found[i]->rend() && !record; ++it)
                record = std::dynamic_pointer_cast<AssetInfo>(*it);   // the last, as findAsset takes
        }
        if (!record && firstNaming[i] != kFirst) {
            if (const auto made = map.find(*looked[firstNaming[i]]); made != map.end()) record = made->second;
        }
        if (!record) record = insertNewAsset(*context, *asset, std::move(lookups[i].value));
        if (!record) continue;
        record->addBelongToGroupObject(groupRecord);
        groupRecord->addContainAssetObject(record);
        map[*asset] = std::move(record);
    }
    saveIfChanged(*context);
    return map;
}

std::shared_ptr<AssetInfo> BackupDatabaseManager::getAssetInfoWitchObjectId(const platform::store::ObjectID& objectId) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context) return nullptr;
    return std::dynamic_pointer_cast<AssetInfo>(context->existingObjectWithID(objectId));
}

bool BackupDatabaseManager::addGroup(const BackupAlbum& group, const std::shared_ptr<AssetInfo>& assetInfo) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !group || !assetInfo) return false;
    auto groupRecord = addContextGroup(group);
    if (!groupRecord) return false;
    assetInfo->addBelongToGroupObject(groupRecord);
    groupRecord->addContainAssetObject(assetInfo);
    return save(*context);
}

bool BackupDatabaseManager::removeAssetInf(const std::shared_ptr<AssetInfo>& assetInfo) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || !assetInfo) return false;
    context->deleteObject(assetInfo);
    return true;
}

bool BackupDatabaseManager::removeByAssetInfs(const std::vector<std::shared_ptr<AssetInfo>>& assetInfos) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || assetInfos.empty()) return false;
    for (const auto& assetInfo : assetInfos) {
        if (!assetInfo) continue;
        if (auto record = context->existingObjectWithID(assetInfo->objectID())) context->deleteObject(record);
    }
    return true;
}

bool BackupDatabaseManager::removeByAsset(const BackupAsset& asset) {
    std::lock_guard lock(mutex_);
    auto record = queryAsssetInfoByAsset(asset);
    if (!record) return false;
    return removeAssetInf(record);
}

bool BackupDatabaseManager::removeByAssetUrl(const std::optional<std::string>& assetUrl) {
    std::lock_guard lock(mutex_);
    auto record = queryAsssetInfoByAssetUrl(assetUrl);
    if (!record) return false;
    removeAssetInf(record);
    return save(*getCurrentManagedObjectContext());
}

bool BackupDatabaseManager::removeByAssetUrls(const std::vector<std::string>& assetUrls) {
    std::lock_guard lock(mutex_);
    auto context = getCurrentManagedObjectContext();
    if (!context || assetUrls.empty()) return false;
    std::vector<std::shared_ptr<AssetInfo>> records;
    for (const auto& url : assetUrls) {
        if (auto record = queryAsssetInfoByAssetUrl(url)) records.push_back(std::move(record));
    }
    removeByAssetInfs(records);
    return save(*context);
}

std::optional<platform::Date> BackupDatabaseManager::getLastModifyDateAfterCreate() {
    const auto path = getSavePath();
    if (!path) return std::nullopt;
    for (const std::string& file : {*path + "-wal", *path}) {
        const auto modified = platform::fs::modificationDate(file);
        const auto created = platform::fs::creationDate(file);
        if (!modified || !created) continue;
        return *modified > *created ? modified : std::nullopt;
    }
    return std::nullopt;
}

// --- Session and merges

void BackupDatabaseManager::processLogout() {
    std::lock_guard lock(mutex_);
    managedObjectContext_.reset();
    heldGroups_.clear();
    persistentStoreCoordinator_.reset();
    managedObjectModel_.reset();
    groupInfoList_.clear();
    sSavePath_.reset();
    sSaveDir_.reset();
    {
        std::lock_guard stateLock(openStateMutex_);
        openError_.reset();
    }
    std::lock_guard idLock(storeIdMutex_);
    storeId_.clear();
}

void BackupDatabaseManager::addNotify() {
    std::lock_guard lock(mutex_);
    if (bAddNotify_) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                        [this](const platform::Notification& n) { LogoutFinishNotification(n); }));
    observers_.push_back(center.observe(platform::store::kManagedObjectContextDidSaveNotification, nullptr,
                                        [this](const platform::Notification& n) { mergeChanges(n); }));
    bAddNotify_ = true;
}

void BackupDatabaseManager::removeNotify() {
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers;
    {
        std::lock_guard lock(mutex_);
        observers.swap(observers_);
        bAddNotify_ = false;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& token : observers) {
        center.remove(token);
    }
}

void BackupDatabaseManager::LogoutFinishNotification(const platform::Notification&) { processLogout(); }

void BackupDatabaseManager::mergeChanges(const platform::Notification& notification) {
    const std::string saved = savedStoreIdentifier(notification);
    {
        // Saves of other stores are none of this manager's business: no wait for its lock.
        std::lock_guard idLock(storeIdMutex_);
        if (saved.empty() || saved != storeId_) return;
    }
    std::lock_guard lock(mutex_);
    if (!managedObjectContext_ || notification.object == managedObjectContext_.get()) return;
    managedObjectContext_->mergeChangesFromContextDidSaveNotification(notification);
}

// --- One context per thread

AutoBackupDatabaseManager& AutoBackupDatabaseManager::instance() {
    static auto* manager = new AutoBackupDatabaseManager();
    return *manager;
}

AutoBackupDatabaseManager::AutoBackupDatabaseManager() = default;
AutoBackupDatabaseManager::~AutoBackupDatabaseManager() = default;

std::shared_ptr<ManagedObjectContext> AutoBackupDatabaseManager::getCurrentManagedObjectContext() {
    return getManagedObjectContextWithThread(std::this_thread::get_id());
}

std::shared_ptr<ManagedObjectContext> AutoBackupDatabaseManager::getManagedObjectContextWithThread(std::thread::id thread) {
    std::lock_guard lock(mutex_);   // before the map's lock, as every operation takes them
    {
        std::lock_guard contextsLock(contextsMutex_);
        if (auto it = contexts_.find(thread); it != contexts_.end()) return it->second.context;
    }
    if (thread != std::this_thread::get_id()) return nullptr;
    auto context = newManagedObjectContext();
    if (!context) return nullptr;
    std::lock_guard contextsLock(contextsMutex_);
    contexts_[thread] = ThreadContext{platform::Thread::current(), context};
    return context;
}

void AutoBackupDatabaseManager::removeManagedObjectContextWithThread(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    std::lock_guard contextsLock(contextsMutex_);
    contexts_.erase(thread);
}

bool AutoBackupDatabaseManager::removeByAssetUrlsIsProcessingInWorkThread(const std::vector<std::string>& assetUrls,
                                                                          bool workThread) {
    const bool removed = removeByAssetUrls(assetUrls);
    if (workThread) removeManagedObjectContextWithThread(std::this_thread::get_id());
    return removed;
}

void AutoBackupDatabaseManager::updateContext(const MergeChangeContext& message) {
    std::fprintf(stderr, "updateContext:%p\n", static_cast<const void*>(message.mergeContext.get()));
    if (message.mergeContext && message.notification) {
        message.mergeContext->mergeChangesFromContextDidSaveNotification(*message.notification);
    }
}

// Takes only the map's lock: a save of another manager may be waiting for this one's.
void AutoBackupDatabaseManager::mergeChanges(const platform::Notification& notification) {
    std::lock_guard contextsLock(contextsMutex_);
    std::shared_ptr<const platform::Notification> shared;
    for (const auto& [thread, entry] : contexts_) {
        if (entry.context.get() == notification.object || !entry.thread) continue;
        if (!shared) shared = std::make_shared<const platform::Notification>(notification);
        MergeChangeContext message{entry.context, shared};
        entry.thread->perform([this, message] { updateContext(message); }, false);
    }
}

void AutoBackupDatabaseManager::processLogout() {
    std::lock_guard lock(mutex_);
    BackupDatabaseManager::processLogout();
    std::lock_guard contextsLock(contextsMutex_);
    contexts_.clear();
}
