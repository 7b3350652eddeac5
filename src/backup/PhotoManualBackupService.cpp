/*
 * Keeps a user's decision per photo (back up, later, delete) and turns back-up decisions into
 * upload tasks. The decisions live in three maps by asset id, saved to one file each; a query
 * walks the photo library, looks each photo up in the database and sorts it by those maps into the
 * lists handed to callers. Maps and lists are touched in jobs on one serial queue, and answers
 * from the watcher, the database and the task manager are posted back to it. The service state
 * follows the user's start or stop and the network. Loading at sign-in must come before work on
 * the maps, and clearing at sign-out lets the next user load.
 */
#include "backup/PhotoManualBackupService.h"

#include <algorithm>
#include <set>
#include <utility>

#include "backup/BackupDatabaseRecords.h"
#include "backup/ManualBackupAssetsLibraryWatcher.h"
#include "backup/PhotoBackupDataCenter.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

namespace {

// The spelling of this key and the next is part of the stored setting's name, so correcting it
// would leave values already saved unread. settingKey adds the user's tag.
constexpr const char* kManualNetWorkTypeKey = "ManulBackupSupportNetWorkTypeKey";
constexpr const char* kManualUserActionKey = "ManulBackupUserActionBackupState";
// Directory and file names under which saved decisions are found again; a changed name makes
// readMap return an empty map for existing users.
constexpr const char* kManualBackupDirectory = "ManualPhotoBakup";
constexpr const char* kManualShouldBackupFile = "shouldBackupDictionary.plist";
constexpr const char* kManualWaitFile = "waitDictionary.plist";
constexpr const char* kManualShouldDeleteFile = "shouldDeleteDictionary.plist";
// Delay before a query that found the watcher unprepared tries again; the retry repeats until
// onWatchPrepare has set the flag or a cancel stops it.
constexpr double kManualQueryRetry = 3;

// The asset's URL: the last value of its URL dictionary, or the first one for deletions.
std::optional<std::string> manualAssetUrl(const std::shared_ptr<const platform::Asset>& asset, bool first) {
    if (!asset) return std::nullopt;
    const platform::Dictionary urls = asset->urls();
    if (urls.empty()) return std::nullopt;
    // std::prev needs a non-empty dictionary, which the check above ensures. With a single entry
    // both choices give the same URL; a value that is not text ends as no URL.
    auto url = (first ? urls.begin()->second : std::prev(urls.end())->second).asText();
    if (!url || url->empty()) return std::nullopt;
    return url;
}

// The photo's asset id; none without one.
std::optional<std::string> manualAssetId(const std::shared_ptr<const platform::Asset>& asset) {
    // An empty id is turned into none, so that callers test one condition and photos without an id
    // never share the key "" in the decision maps.
    auto id = Util::getAssetIdWihtUrl(manualAssetUrl(asset, false));
    if (!id || id->empty()) return std::nullopt;
    return id;
}

// Compares pointers, not contents. Each query makes new records, so a record kept from an earlier
// query does not match the one now listed for the same photo.
bool manualListHolds(const PhotoManualBackupService::InformationList& list, const PhotoManualBackupService::Information& info) {
    return std::find(list.begin(), list.end(), info) != list.end();
}

void manualListRemove(PhotoManualBackupService::InformationList& list, const PhotoManualBackupService::Information& info) {
    std::erase(list, info);
}

}  // namespace

// One query with rescan: its completion, the open database lookups and the end of the enumeration.
struct PhotoManualBackupService::Query {
    // Its own completion, after those of the queries it replaced.
    std::vector<ListsBlock> resultBlocks;
    // Counts database lookups not yet answered. It is changed on the work queue alone, as are the
    // two flags, and so needs no lock.
    std::int64_t lookups = 0;
    bool finished = false;
    bool over = false;   // answered, cancelled or replaced: classifies and answers nothing more
};

// --- Creation.

PhotoManualBackupService& PhotoManualBackupService::instance() {
    static auto* const service = new std::shared_ptr<PhotoManualBackupService>(create());   // never destroyed
    return **service;
}

// Creation takes two steps because weak_from_this() yields an empty pointer inside a constructor,
// before a shared_ptr owns the object. init hands such weak pointers to the task manager, the
// watcher and the queue, so it must run after the line that makes the shared_ptr.
std::shared_ptr<PhotoManualBackupService> PhotoManualBackupService::create() {
    std::shared_ptr<PhotoManualBackupService> service(new PhotoManualBackupService());
    service->init();
    return service;
}

PhotoManualBackupService::PhotoManualBackupService()
    : workQueue_(platform::DispatchQueue::serial("PhotoManualBackupService")) {}

void PhotoManualBackupService::init() {
    backupTaskManager_ = ManualBackupTaskManager::create();
    backupTaskManager_->setBackupDelegate(weak_from_this());
    // The watcher exists before the loading posted next rebuilds the tasks with it.
    initAssetsWatcher();
    initUserData();
    // Registered after the loading has been posted, so that the resume or pause caused by a
    // network change runs behind it on the serial queue and meets the loaded state.
    addNotify();
}

PhotoManualBackupService::~PhotoManualBackupService() {
    removeNotify();
    if (assetsWatcher_) assetsWatcher_->StopWatch();
}

// A second call does nothing. The delegate is set before the start, so that a report made while
// the watch starts, such as onWatchPrepare, already reaches this service.
void PhotoManualBackupService::initAssetsWatcher() {
    if (assetsWatcher_) return;
    assetsWatcher_ = ManualBackupAssetsLibraryWatcher::create();
    assetsWatcher_->setDefGroupTypesFlag(platform::AssetsGroup::SavedPhotos);
    assetsWatcher_->delegate = weak_from_this();
    assetsWatcher_->StartWatch();
}

// The job holds the service weakly while it waits and strongly while it runs. That is why jobs may
// capture a bare `this`. When the service is gone the job is dropped, and a callback inside it is
// not called.
void PhotoManualBackupService::onQueue(std::function<void()> fn) {
    workQueue_->async([weak = weak_from_this(), fn = std::move(fn)] {
        if (const auto self = weak.lock()) fn();
    });
}

// Call it on the work queue, where the lists change. The callback tells the five lists apart by
// position alone: not backed up, undecided, later, back up, delete.
void PhotoManualBackupService::answerLists(const ListsBlock& block) const {
    if (block)
        block(currentUnBackupList_, currentPendingList_, currentWaitList_, currentShouldBakcupList_, currentShouldDeleteList_);
}

// --- Settings.

std::string PhotoManualBackupService::getUserTag() {
    // The first non-empty tag is kept until clearUserData empties it. Without a signed-in user
    // nothing is kept, so each call asks again and picks up a sign-in.
    std::lock_guard lock(pathMutex_);
    if (sUserTag_.empty()) sUserTag_ = Util::userTag().value_or("");
    return sUserTag_;
}

// Settings are separate per user: with the tag "u1" the second key becomes
// "ManulBackupUserActionBackupState_u1".
std::string PhotoManualBackupService::settingKey(const char* name) { return std::string(name) + "_" + getUserTag(); }

// Reading also refreshes the cached field that canUseNetWork tests; loadUserData calls it for that
// effect and ignores the result. Without a user it answers 0 and leaves the field as it was.
std::int32_t PhotoManualBackupService::supportNetWorkType() {
    if (getUserTag().empty()) return 0;
    const auto type = static_cast<std::int32_t>(platform::UserDefaults::standard().integerForKey(settingKey(kManualNetWorkTypeKey)));
    supportNetWorkType_ = type;
    return type;
}

void PhotoManualBackupService::setSupportNetWorkType(std::int32_t type) {
    if (getUserTag().empty()) return;
    // The cached value is set before processNetworkChange, because the resume posted from there
    // tests it in canUseNetWork and would otherwise judge by the old rule.
    supportNetWorkType_ = type;
    platform::UserDefaults::standard().setInteger(type, settingKey(kManualNetWorkTypeKey));
    processNetworkChange();
}

// 1 means the user stopped the backup and 0 that it may run; stopBackup and startBackup write
// these values. Like the network setting, reading it refreshes the cached field.
std::int64_t PhotoManualBackupService::userActionBackupState() {
    if (getUserTag().empty()) return 0;
    const auto state = platform::UserDefaults::standard().integerForKey(settingKey(kManualUserActionKey));
    userActionBackupState_ = state;
    return state;
}

void PhotoManualBackupService::setUserActionBackupState(std::int64_t state) {
    if (getUserTag().empty()) return;
    userActionBackupState_ = state;
    platform::UserDefaults::standard().setInteger(state, settingKey(kManualUserActionKey));
}

// --- The list files.

std::optional<std::string> PhotoManualBackupService::cacheDirectory() {
    // Without a signed-in user there is no user's directory to keep decisions in.
    const auto tag = Util::userTag();
    // Asks Util directly instead of getUserTag, which would take pathMutex_ a second time while
    // cachePath holds it.
    if (!tag || tag->empty()) return std::nullopt;
    const std::string directory = Util::currentUserAppDataDirectory() + "/" + kManualBackupDirectory;
    platform::fs::createDirectory(directory, true);
    // Tested after the creation instead of relying on its result: this covers a failed creation as
    // well as a plain file that occupies the name.
    if (!platform::fs::isDirectory(directory)) return std::nullopt;
    return directory;
}

// The path is kept in `field` after the first success. A failure is not kept, so a call made
// before sign-in does not spoil later ones. clearUserData resets the fields, otherwise the next
// user's decisions would go to the previous user's files.
std::optional<std::string> PhotoManualBackupService::cachePath(std::optional<std::string>& field, const char* fileName) {
    std::lock_guard lock(pathMutex_);
    if (field && !field->empty()) return field;
    const auto directory = cacheDirectory();
    if (!directory) return std::nullopt;
    field = *directory + "/" + fileName;
    return field;
}

std::optional<std::string> PhotoManualBackupService::getShouldBackupCachePath() {
    return cachePath(shouldBackupCachePath_, kManualShouldBackupFile);
}
std::optional<std::string> PhotoManualBackupService::getWaitCachePath() { return cachePath(waitCachePath_, kManualWaitFile); }
std::optional<std::string> PhotoManualBackupService::getShouldDeleteCachePath() {
    return cachePath(shouldDeleteCachePath_, kManualShouldDeleteFile);
}

// Returns the live map, not a copy, so use it on the work queue. The delete case leaves the switch
// to reach the final return, which gives the function a result on each path.
PhotoManualBackupService::DecisionMap& PhotoManualBackupService::mapOf(MapKind kind) {
    switch (kind) {
        case MapKind::Wait: return waitDict_;
        case MapKind::ShouldBackup: return shouldBackupDict_;
        case MapKind::ShouldDelete: break;
    }
    return shouldDeleteDict_;
}

std::optional<std::string> PhotoManualBackupService::pathOf(MapKind kind) {
    switch (kind) {
        case MapKind::Wait: return getWaitCachePath();
        case MapKind::ShouldBackup: return getShouldBackupCachePath();
        case MapKind::ShouldDelete: break;
    }
    return getShouldDeleteCachePath();
}

// Writes the whole map anew. An empty map is written too: that is how the removal of the last
// decision reaches the file, and skipping it would bring the decision back at the next load.
// Without a user directory the change stays in memory.
void PhotoManualBackupService::writeMap(MapKind kind) {
    const auto path = pathOf(kind);
    if (!path) return;
    platform::Dictionary root;
    for (const auto& [assetId, info] : mapOf(kind)) root.set(assetId, platform::Value(info));
    // A failed write leaves the file as it was; the map in memory stays.
    platform::KeyedArchiver::archiveToFile(*path, platform::Value(std::move(root)));
}

// A missing file, an unreadable archive or a root that is not a dictionary gives an empty map, the
// same as no decisions yet. Single entries that are not a BackupPhotoInfo are skipped and the rest
// is kept.
PhotoManualBackupService::DecisionMap PhotoManualBackupService::readMap(MapKind kind) {
    DecisionMap map;
    const auto path = pathOf(kind);
    if (!path || !platform::fs::exists(*path)) return map;
    const auto root = platform::KeyedUnarchiver::unarchiveFile(*path, platform::ArchiveReading{{"BackupPhotoInfo"}, 1});
    const platform::Dictionary* entries = root ? root->asDictionary() : nullptr;
    if (!entries) return map;
    for (const auto& [assetId, value] : *entries)
        if (auto info = value.asObject<BackupPhotoInfo>()) map.emplace(assetId, std::move(info));
    return map;
}

// Stores URLs instead of the photo and group objects, since the decision has to survive in a file;
// initBackupTask finds the objects again from these URLs. The record must not be null, which
// moveRecords checks for its steps. Without a group the group URL stays unset.
std::shared_ptr<BackupPhotoInfo> PhotoManualBackupService::newDecision(const Information& information) const {
    auto info = std::make_shared<BackupPhotoInfo>();
    info->assetUrl = manualAssetUrl(information->asset, false);
    if (information->group && !information->group->url.empty()) info->groupUrl = information->group->url;
    return info;
}

// --- Queries.

void PhotoManualBackupService::queryPhotoBackupList(ListsBlock resultBlock, bool reScan) {
    onQueue([this, resultBlock = std::move(resultBlock), reScan] {
        if (reScan) {
            runQuery(resultBlock);
        } else {
            // Answers at once with the lists as they stand. While a query runs they may be only
            // partly filled, because each lookup adds its photo separately.
            answerLists(resultBlock);
        }
    });
}

void PhotoManualBackupService::getPhotoBackupList(ListsBlock resultBlock) {
    if (!resultBlock) return;
    onQueue([this, resultBlock = std::move(resultBlock)] { answerLists(resultBlock); });
}

void PhotoManualBackupService::cancelQueryPhotoBackupList() {
    onQueue([this] { processCancelQueryPhotoBackupList(); });
}

void PhotoManualBackupService::processCancelQueryPhotoBackupList() {
    // A query waiting for its delayed retry has no Query object that could be stopped, so this
    // flag tells the retry to give up. The retry clears it again, and so does a query that
    // finishes.
    cancelQuery_ = true;
    stopQueryPhotoBackupList();
}

void PhotoManualBackupService::stopQueryPhotoBackupList() {
    // Marked before the pointer is dropped: lookups still under way hold the query themselves and
    // see from this flag that their answers no longer count. Its callbacks are not called unless a
    // newer query has taken them over.
    if (currentQuery_) currentQuery_->over = true;
    currentQuery_.reset();
    assetsWatcher_->cancelEnumWatchGroupAssets();
    pendingQuery_ = false;
}

// Empties what a query builds, but not the three decision maps: those outlive queries and are what
// the next one sorts by.
void PhotoManualBackupService::clearAllCurrentList() {
    assetInfomationDict_.clear();
    currentUnBackupList_.clear();
    currentPendingList_.clear();
    currentWaitList_.clear();
    currentShouldBakcupList_.clear();
    currentShouldDeleteList_.clear();
}

// The wait happens on the main queue, the block itself runs on the work queue. The weak pointer
// keeps a waiting retry from prolonging the service's life.
void PhotoManualBackupService::delayRunBlock(std::function<void()> block) {
    if (!block) return;
    platform::DispatchQueue::main()->after(kManualQueryRetry, [weak = weak_from_this(), block = std::move(block)] {
        if (const auto self = weak.lock()) self->onQueue(block);
    });
}

void PhotoManualBackupService::runQuery(ListsBlock resultBlock) {
    // The watcher cannot enumerate before it has reported itself prepared. Until then the start is
    // requested again and the same call repeated later; nothing is cleared yet, so the old lists
    // stay available meanwhile.
    if (!prepareWatch_) {
        assetsWatcher_->StartWatch();
        delayRunBlock([this, resultBlock = std::move(resultBlock)] {
            if (cancelQuery_) {
                cancelQuery_ = false;
                return;
            }
            runQuery(resultBlock);
        });
        return;
    }
    const auto query = std::make_shared<Query>();
    // A query replaced while it runs answers with the one that replaces it.
    if (currentQuery_ && !currentQuery_->over) query->resultBlocks = std::move(currentQuery_->resultBlocks);
    if (resultBlock) query->resultBlocks.push_back(std::move(resultBlock));
    // Must follow the takeover of the callbacks, because it drops currentQuery_. Example: query A
    // with callback a is running when B arrives with b; B then holds {a, b}, A is marked over, and
    // both callbacks get B's lists once.
    if (pendingQuery_) stopQueryPhotoBackupList();
    pendingQuery_ = true;
    // Needed before the enumeration, since didQueryAsssetInfo skips ids already in the dictionary;
    // old entries would keep their photos out of the new lists.
    clearAllCurrentList();
    currentQuery_ = query;
    const std::weak_ptr<PhotoManualBackupService> weak = weak_from_this();
    assetsWatcher_->enumWatchGroupAssets(
        [weak, query](const ManualBackupAssetsLibraryWatcher::Asset& asset, const ManualBackupAssetsLibraryWatcher::Group& group) {
            const auto self = weak.lock();
            if (!self) return;
            // The addition is queued before the lookup's answer can be.
            self->onQueue([query] { ++query->lookups; });
            PhotoBackupDataCenter::instance().queryAsssetInfoByAsset(asset, [weak, query, asset, group](std::shared_ptr<AssetInfo> info) {
                // The record is read on the data centre's queue.
                const std::optional<std::int64_t> status = info ? std::optional<std::int64_t>(info->status()) : std::nullopt;
                const auto self = weak.lock();
                if (!self) return;
                // The bare pointer is enough, because onQueue holds the service while the job
                // runs. Only the copied status travels on, so the database record is not read off
                // its own queue.
                self->onQueue([self = self.get(), query, status, asset, group] {
                    --query->lookups;
                    if (!query->over) self->didQueryAsssetInfo(status, asset, group);
                    self->finishTest(query);
                });
            });
        },
        [weak, query](bool cancelled) {
            // A cancelled enumeration has not seen the whole library, so it must not count as the
            // end; its query stays unanswered here.
            if (cancelled) return;
            if (const auto self = weak.lock()) {
                self->onQueue([self = self.get(), query] {
                    query->finished = true;
                    self->finishTest(query);
                });
            }
        });
}

// Called after each lookup and after the enumeration, as either may come last. With two photos and
// an early end, the calls see 2, 1 and then 0 open lookups, and the last one answers. In an empty
// library the end alone does. `over` is set before the callbacks, so the query answers once.
void PhotoManualBackupService::finishTest(const std::shared_ptr<Query>& query) {
    if (query->over || !query->finished || query->lookups != 0 || query->resultBlocks.empty()) return;
    query->over = true;
    if (currentQuery_ == query) currentQuery_.reset();
    pendingQuery_ = true;
    cancelQuery_ = false;
    for (const auto& block : query->resultBlocks) answerLists(block);
}

void PhotoManualBackupService::didQueryAsssetInfo(std::optional<std::int64_t> status, const Asset& asset, const Group& group) {
    // No record counts as 0. The states 0, 2 and -1 mean not backed up, 1 means backed up, and a
    // photo with another state, such as 3, appears in no list.
    const std::int64_t state = status.value_or(0);
    const bool notBackedUp = state == 0 || state == 2 || state == -1;
    if (!notBackedUp && state != 1) return;
    const auto assetId = manualAssetId(asset);
    // The first sighting of an id wins: a photo that is in two groups is listed once, with the
    // group enumerated first.
    if (!assetId || assetInfomationDict_.contains(*assetId)) return;
    const auto info = std::make_shared<BackupAssetInformation>(BackupAssetInformation{asset, group, state});
    assetInfomationDict_.emplace(*assetId, info);
    if (notBackedUp) {
        currentUnBackupList_.push_back(info);
        // Besides the list of photos not backed up, the record enters exactly one of these four.
        // The order settles conflicts: an id in both the back-up and the delete map is listed as
        // to be backed up.
        if (shouldBackupDict_.contains(*assetId)) {
            currentShouldBakcupList_.push_back(info);
        } else if (waitDict_.contains(*assetId)) {
            currentWaitList_.push_back(info);
        } else if (shouldDeleteDict_.contains(*assetId)) {
            currentShouldDeleteList_.push_back(info);
        } else {
            currentPendingList_.push_back(info);
        }
        return;
    }
    // Backed up: the later and delete decisions are done with.
    if (shouldBackupDict_.contains(*assetId)) {
        currentShouldBakcupList_.push_back(info);
    } else if (shouldDeleteDict_.erase(*assetId) > 0) {
        writeMap(MapKind::ShouldDelete);
        waitDict_.erase(*assetId);
        writeMap(MapKind::Wait);
    } else if (waitDict_.erase(*assetId) > 0) {
        writeMap(MapKind::Wait);
    }
}

// Answers with the records the latest query found, in the order of the request. Photos without an
// id or unknown to that query are left out, so the result can be shorter than the input and must
// not be matched by index.
void PhotoManualBackupService::getInformationsForAssets(std::vector<std::shared_ptr<const platform::Asset>> assets,
                                                        std::function<void(InformationList)> resultBlock) {
    if (!resultBlock) return;
    onQueue([this, assets = std::move(assets), resultBlock = std::move(resultBlock)] {
        InformationList found;
        for (const auto& asset : assets) {
            const auto assetId = manualAssetId(asset);
            if (!assetId) continue;
            if (const auto it = assetInfomationDict_.find(*assetId); it != assetInfomationDict_.end()) found.push_back(it->second);
        }
        resultBlock(std::move(found));
    });
}

// --- Moves.

void PhotoManualBackupService::createBackupTask(const Asset& asset, const Group& group) {
    if (!asset) return;
    const std::weak_ptr<PhotoManualBackupService> weak = weak_from_this();
    // The manager answers with URLs; didCreateBackupTaskWithAssetUrls then starts the next task
    // and announces the list.
    backupTaskManager_->createBackupTaskWithAssets({asset}, group, [weak](std::vector<std::string> urls) {
        if (const auto self = weak.lock()) self->didCreateBackupTaskWithAssetUrls(urls);
    });
}

// Shared frame of the four moves: `step` changes lists and maps for one photo and notes the
// changed maps in `changed`. `writeOrder` must name each map the step can change, or that change
// stays in memory and is lost at the next load. The answer comes after the writes. Photos without
// an id are passed over.
void PhotoManualBackupService::moveRecords(InformationList assets, ListsBlock resultBlock, std::vector<MapKind> writeOrder,
                                           MoveStep step) {
    onQueue([this, assets = std::move(assets), resultBlock = std::move(resultBlock), writeOrder = std::move(writeOrder),
             step = std::move(step)] {
        std::set<MapKind> changed;
        for (const auto& info : assets) {
            if (!info) continue;
            if (const auto assetId = manualAssetId(info->asset)) step(info, *assetId, changed);
        }
        // Each changed map is written once per call.
        for (const MapKind kind : writeOrder)
            if (changed.contains(kind)) writeMap(kind);
        answerLists(resultBlock);
    });
}

void PhotoManualBackupService::toBackupAssets(InformationList assets, ListsBlock resultBlock) {
    // The map that gains the photo is written first. If the process ends between the writes, the
    // photo is in both files, and didQueryAsssetInfo then lets the back-up decision win.
    moveRecords(std::move(assets), std::move(resultBlock), {MapKind::ShouldBackup, MapKind::ShouldDelete, MapKind::Wait},
                [this](const Information& info, const std::string& assetId, std::set<MapKind>& changed) {
                    manualListRemove(currentPendingList_, info);
                    if (!manualListHolds(currentShouldBakcupList_, info)) currentShouldBakcupList_.push_back(info);
                    // Already decided: a repeated call must not create a second task for the
                    // photo.
                    if (shouldBackupDict_.contains(assetId)) return;
                    if (const auto it = shouldDeleteDict_.find(assetId); it != shouldDeleteDict_.end()) {
                        // Copied before the erase, which ends the iterator. The decision keeps the
                        // URLs it was made with; one coming from the later map is made anew
                        // instead.
                        shouldBackupDict_[assetId] = it->second;
                        shouldDeleteDict_.erase(it);
                        manualListRemove(currentShouldDeleteList_, info);
                        changed.insert(MapKind::ShouldDelete);
                    } else {
                        if (waitDict_.erase(assetId) > 0) {
                            manualListRemove(currentWaitList_, info);
                            changed.insert(MapKind::Wait);
                        }
                        shouldBackupDict_[assetId] = newDecision(info);
                    }
                    changed.insert(MapKind::ShouldBackup);
                    // Every new back-up decision gets its task now, also one that was a delete decision.
                    createBackupTask(info->asset, info->group);
                });
}

void PhotoManualBackupService::toWaitWithAsset(InformationList assets, ListsBlock resultBlock) {
    moveRecords(std::move(assets), std::move(resultBlock), {MapKind::Wait},
                [this](const Information& info, const std::string& assetId, std::set<MapKind>& changed) {
                    manualListRemove(currentPendingList_, info);
                    // A photo already waiting goes to the end, a new one to the front. From [A,
                    // B], postponing A gives [B, A]; postponing C instead gives [C, A, B]. New
                    // photos of one call therefore end up in reverse order.
                    if (manualListHolds(currentWaitList_, info)) {
                        manualListRemove(currentWaitList_, info);
                        currentWaitList_.push_back(info);
                    } else {
                        currentWaitList_.insert(currentWaitList_.begin(), info);
                    }
                    // A mere change of order keeps the decision and leaves the file unwritten.
                    if (waitDict_.contains(assetId)) return;
                    waitDict_[assetId] = newDecision(info);
                    changed.insert(MapKind::Wait);
                });
}

// Makes photos undecided again by withdrawing a later or delete decision. A back-up decision and
// its task are not touched here.
void PhotoManualBackupService::toProcessAsset(InformationList assets, ListsBlock resultBlock) {
    moveRecords(std::move(assets), std::move(resultBlock), {MapKind::Wait, MapKind::ShouldDelete},
                [this](const Information& info, const std::string& assetId, std::set<MapKind>& changed) {
                    if (!manualListHolds(currentPendingList_, info)) currentPendingList_.insert(currentPendingList_.begin(), info);
                    if (waitDict_.erase(assetId) > 0) {
                        manualListRemove(currentWaitList_, info);
                        changed.insert(MapKind::Wait);
                    } else if (shouldDeleteDict_.erase(assetId) > 0) {
                        manualListRemove(currentShouldDeleteList_, info);
                        changed.insert(MapKind::ShouldDelete);
                    }
                });
}

// Records the wish to delete and nothing more; the photo leaves the library through deleteAssets.
// A later decision is carried over with its URLs, and then both files are written.
void PhotoManualBackupService::toRemoveAsset(InformationList assets, ListsBlock resultBlock) {
    moveRecords(std::move(assets), std::move(resultBlock), {MapKind::Wait, MapKind::ShouldDelete},
                [this](const Information& info, const std::string& assetId, std::set<MapKind>& changed) {
                    manualListRemove(currentPendingList_, info);
                    if (!manualListHolds(currentShouldDeleteList_, info)) currentShouldDeleteList_.push_back(info);
                    if (shouldDeleteDict_.contains(assetId)) return;
                    if (const auto it = waitDict_.find(assetId); it != waitDict_.end()) {
                        shouldDeleteDict_[assetId] = it->second;
                        waitDict_.erase(it);
                        manualListRemove(currentWaitList_, info);
                        changed.insert(MapKind::Wait);
                    } else {
                        shouldDeleteDict_[assetId] = newDecision(info);
                    }
                    changed.insert(MapKind::ShouldDelete);
                });
}

// --- Running.

bool PhotoManualBackupService::canUseNetWork() {
    // Status 1 is enough by itself, while 2 also needs the user's setting to be 1. With status 2
    // and setting 0 the answer is false and the service waits. Uses the cached setting, so
    // loadUserData has to refresh it first.
    switch (NetWorkManager::instance().networkStatus()) {
        case 1: return true;
        case 2: return supportNetWorkType_ == 1;
        default: return false;
    }
}

void PhotoManualBackupService::processNetworkChange() {
    if (canBackup()) {
        resumeBackup();
    } else {
        pauseBackup();
    }
}

void PhotoManualBackupService::addNotify() {
    // The exchange tests and sets in one step, so that two concurrent calls register one observer.
    // removeNotify reverses it the same way.
    if (addNty_.exchange(true)) return;
    networkObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kNetworkStatusChangeNotification, nullptr, [weak = weak_from_this()](const platform::Notification&) {
            if (const auto self = weak.lock()) self->processNetworkChange();
        });
}

void PhotoManualBackupService::removeNotify() {
    if (!addNty_.exchange(false)) return;
    networkObserver_.reset();
}

void PhotoManualBackupService::startBackup(StateBlock resultBlock) {
    onQueue([this, resultBlock = std::move(resultBlock)] {
        // Cleared even when the service is not stopped. It must be 0 for resumeBackup to wake the
        // task manager later, and it makes the next load start running or waiting instead of
        // stopped.
        setUserActionBackupState(0);
        if (serviceState_ == Stopped) {
            // Only a network the rule allows lets the task manager run.
            if (canUseNetWork()) {
                backupTaskManager_->resumeBackup();
                serviceState_ = BackingUp;
            } else {
                backupTaskManager_->pauseBackup();
                serviceState_ = Waiting;
            }
        }
        if (resultBlock) resultBlock(serviceState_);
    });
}

void PhotoManualBackupService::stopBackup(StateBlock resultBlock) {
    onQueue([this, resultBlock = std::move(resultBlock)] {
        // Saved, so that the stop lasts beyond the process: setFirstState reads it at the next
        // load.
        setUserActionBackupState(1);
        if (serviceState_ == BackingUp || serviceState_ == Waiting) {
            backupTaskManager_->pauseBackup();
            serviceState_ = Stopped;
        }
        if (resultBlock) resultBlock(serviceState_);
    });
}

void PhotoManualBackupService::getBackupState(StateBlock resultBlock) {
    if (!resultBlock) return;
    onQueue([this, resultBlock = std::move(resultBlock)] { resultBlock(serviceState_); });
}

void PhotoManualBackupService::resumeBackup() {
    onQueue([this] {
        const std::int64_t state = serviceState_;
        // A stop by the user outranks the network: only startBackup, or loading user data again,
        // leaves this state.
        if (state == Stopped) return;
        if (!canUseNetWork()) {
            // Still not allowed: the task manager stays paused.
            if (state == Waiting) {
                backupTaskManager_->pauseBackup();
                announceTaskList();
            }
            return;
        }
        if (userActionBackupState_ != 1) backupTaskManager_->resumeBackup();
        // The list is announced when the state really changes. While already BackingUp the task
        // manager is merely told to resume again, as happens right after loading.
        if (state == Waiting) {
            serviceState_ = BackingUp;
            announceTaskList();
        }
    });
}

void PhotoManualBackupService::pauseBackup() {
    onQueue([this] {
        // Keeps Stopped from turning into Waiting, which the next usable network would resume
        // against the user's wish.
        if (serviceState_ == Stopped) return;
        backupTaskManager_->pauseBackup();
        serviceState_ = Waiting;
        announceTaskList();
    });
}

void PhotoManualBackupService::startNextBackupTask() {
    if (serviceState_ == BackingUp) backupTaskManager_->startNextTask();
}

void PhotoManualBackupService::didCreateBackupTaskWithAssetUrls(const std::vector<std::string>& assetUrls) {
    if (assetUrls.empty()) return;
    // Queued ahead of the list query below, so that the manager is asked for its tasks after it
    // was told to start the next one.
    onQueue([this] { startNextBackupTask(); });
    announceTaskList();
}

void PhotoManualBackupService::queryPhotoBackupTaskList(std::function<void(TaskList)> resultBlock) {
    if (!resultBlock) return;
    onQueue([this, resultBlock = std::move(resultBlock)] {
        backupTaskManager_->queryBackupTaskList(
            [weak = weak_from_this(), resultBlock](TaskList pending, TaskList processing) {
                const auto self = weak.lock();
                if (!self) return;
                // The manager's answer is brought back to the work queue before the callback;
                // announceTaskList relies on this when it uses its bare `this`. Running tasks come
                // before pending ones.
                self->onQueue([resultBlock, pending = std::move(pending), processing = std::move(processing)] {
                    TaskList list = processing;
                    list.insert(list.end(), pending.begin(), pending.end());
                    resultBlock(std::move(list));
                });
            });
    });
}

void PhotoManualBackupService::announceTaskList() {
    queryPhotoBackupTaskList([this](TaskList list) {
        auto taskList = std::make_shared<PhotoManualBackupTaskList>();
        taskList->tasks = std::move(list);
        platform::NotificationCenter::defaultCenter().post(
            PhotoManualBackupTaskListChangedNotification, nullptr,
            platform::Dictionary{{PhotoManualBackupTaskListKey, platform::Value(std::move(taskList))},
                                 {PhotoManualBackupStateKey, platform::Value(static_cast<long long>(serviceState_.load()))}});
    });
}

void PhotoManualBackupService::onTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>& rule) {
    const auto asset = task ? task->asset() : nullptr;
    // Taken from the rule before the job is posted, so a later change to the rule does not matter.
    // A missing rule gives -1, which does not count as success.
    const std::int32_t taskState = rule ? rule->taskState : -1;
    onQueue([this, asset, taskState] {
        const auto assetId = manualAssetId(asset);
        // Only state 1 settles the photo's decisions. The maps are updated even when no query has
        // listed the photo, so its record may be absent.
        if (assetId && taskState == 1) {
            if (const auto it = assetInfomationDict_.find(*assetId); it != assetInfomationDict_.end()) {
                const auto& info = it->second;
                info->backupState = 1;
                for (auto* list : {&currentUnBackupList_, &currentPendingList_, &currentShouldDeleteList_, &currentWaitList_})
                    manualListRemove(*list, info);
            }
            if (!shouldBackupDict_.contains(*assetId)) {
                if (shouldDeleteDict_.erase(*assetId) > 0) {
                    writeMap(MapKind::ShouldDelete);
                } else if (waitDict_.erase(*assetId) > 0) {
                    writeMap(MapKind::Wait);
                }
            }
        }
        // Outside the success branch on purpose: a failed task, or one without a photo, must not
        // hold up those behind it.
        startNextBackupTask();
    });
    announceTaskList();
}

void PhotoManualBackupService::onDiscardUploadError(const std::optional<platform::Error>&, const std::shared_ptr<AutoBackupTask>&) {
    onQueue([this] { startNextBackupTask(); });
    announceTaskList();
}

// --- Deletion.

void PhotoManualBackupService::deleteAssets(std::vector<std::shared_ptr<const platform::Asset>> assets, DeleteBlock finishBlock) {
    onQueue([this, assets = std::move(assets), finishBlock = std::move(finishBlock)] {
        // One deletion runs at a time; a second request is refused at once, not queued, and the
        // caller may repeat it later.
        if (isLocalAssetsDeleting_) {
            if (finishBlock) finishBlock(AnotherDeletionRuns, currentShouldDeleteList_);
            return;
        }
        isLocalAssetsDeleting_ = true;
        std::vector<std::string> urls;
        // Deletion uses the first URL of the photo, whereas ids are taken from the last one.
        // Photos without a URL are skipped.
        for (const auto& asset : assets)
            if (auto url = manualAssetUrl(asset, true)) urls.push_back(std::move(*url));
        if (urls.empty()) {
            isLocalAssetsDeleting_ = false;
            if (finishBlock) finishBlock(NothingDeleted, currentShouldDeleteList_);
            return;
        }
        // One answer per deletion, whatever the library reports.
        const auto answered = std::make_shared<bool>(false);
        const std::weak_ptr<PhotoManualBackupService> weak = weak_from_this();
        assetsWatcher_->deleteLocalAssets(
            urls, AssetsLibraryWatcher::DeleteResult([weak, urls, finishBlock, answered](bool success, const std::optional<platform::Error>&) {
                const auto self = weak.lock();
                if (!self) return;
                // Back on the work queue, so repeated reports come one after another and
                // `answered` needs no lock.
                self->onQueue([self = self.get(), urls, finishBlock, answered, success] {
                    if (*answered) return;
                    *answered = true;
                    // Done before the callback, so that the delete list passed on no longer holds
                    // the deleted photos. After a failure the decisions stay and the deletion can
                    // be tried again.
                    if (success) self->removeLocalDataByAssetUrls(urls);
                    self->isLocalAssetsDeleting_ = false;
                    if (finishBlock) finishBlock(success ? Deleted : NothingDeleted, self->currentShouldDeleteList_);
                });
            }));
    });
}

void PhotoManualBackupService::removeLocalDataByAssetUrls(const std::vector<std::string>& assetUrls) {
    PhotoBackupDataCenter::instance().removeByAssetUrls(assetUrls, [](bool) {});
    bool deleteChanged = false;
    bool backupChanged = false;
    for (const auto& url : assetUrls) {
        const auto assetId = Util::getAssetIdWihtUrl(url);
        if (!assetId || assetId->empty()) continue;
        if (const auto it = assetInfomationDict_.find(*assetId); it != assetInfomationDict_.end()) {
            // Copied, because the erase below destroys the dictionary's own pointer while the
            // lists still have to be searched for this record.
            const auto info = it->second;
            assetInfomationDict_.erase(it);
            for (auto* list : {&currentShouldDeleteList_, &currentShouldBakcupList_, &currentUnBackupList_})
                manualListRemove(*list, info);
        }
        if (shouldDeleteDict_.erase(*assetId) > 0) {
            deleteChanged = true;
        } else if (shouldBackupDict_.erase(*assetId) > 0) {
            backupChanged = true;
        }
    }
    // Written after the loop, so that deleting many photos costs at most one write per map.
    if (deleteChanged) writeMap(MapKind::ShouldDelete);
    if (backupChanged) writeMap(MapKind::ShouldBackup);
}

// --- Sign-in and sign-out.

void PhotoManualBackupService::initUserData() {
    onQueue([this] { loadUserData(); });
}

void PhotoManualBackupService::loadUserData() {
    // Loaded only for a signed-in user, so that the next sign-in loads that user's files.
    if (isUserDataLoad_ || getUserTag().empty()) return;
    isUserDataLoad_ = true;
    // This call and the next are made to fill the cached fields, which setFirstState reads below.
    // The maps must likewise be read before initBackupTask walks one of them.
    userActionBackupState();
    supportNetWorkType();
    shouldBackupDict_ = readMap(MapKind::ShouldBackup);
    shouldDeleteDict_ = readMap(MapKind::ShouldDelete);
    waitDict_ = readMap(MapKind::Wait);
    setFirstState();
    initBackupTask();
}

void PhotoManualBackupService::setFirstState() {
    // A saved stop wins over any network. With a saved 0, network status 2 and setting 0 the
    // service starts as Waiting.
    if (userActionBackupState_ == 1) {
        serviceState_ = Stopped;
    } else {
        serviceState_ = canUseNetWork() ? BackingUp : Waiting;
    }
}

// Tasks are rebuilt from the saved back-up decisions at each load. Decisions without a photo URL
// cannot be looked up and get no task.
void PhotoManualBackupService::initBackupTask() {
    resumeBackup();
    const std::weak_ptr<PhotoManualBackupService> weak = weak_from_this();
    for (const auto& [assetId, info] : shouldBackupDict_) {
        if (!info || !info->assetUrl) continue;
        const auto key = Util::persistentIdForGroupURL(info->groupUrl);
        // A group known from earlier jobs saves its lookup, and only the photo is asked for. The
        // dictionary does not grow during this loop, since processCreateBackup posts its work
        // behind the current job.
        const auto known = key ? groupDict_.find(*key) : groupDict_.end();
        if (known != groupDict_.end()) {
            assetsWatcher_->queryAsset(*info->assetUrl, [weak, group = known->second](ManualBackupAssetsLibraryWatcher::Asset asset) {
                const auto self = weak.lock();
                if (self && asset) self->createBackupTask(asset, group);
            });
            continue;
        }
        assetsWatcher_->queryInformationForAssetUrl(
            *info->assetUrl, info->groupUrl.value_or(""),
            [weak](ManualBackupAssetsLibraryWatcher::Asset asset, ManualBackupAssetsLibraryWatcher::Group group) {
                if (const auto self = weak.lock()) self->processCreateBackup(asset, group);
            });
    }
}

void PhotoManualBackupService::processCreateBackup(const Asset& asset, const Group& group) {
    onQueue([this, asset, group] {
        saveTempGroup(group);
        // The group is remembered even when the photo was not found; the photo then gets no task
        // and its decision stays in the map.
        if (!asset) return;
        if (group) {
            createBackupTask(asset, group);
            return;
        }
        // The photo exists but its group was not found, so the saved photos group stands in. If
        // that is missing too, no task is made.
        assetsWatcher_->querySavedPhotosGroup([weak = weak_from_this(), asset](ManualBackupAssetsLibraryWatcher::Group saved) {
            const auto self = weak.lock();
            if (!self || !saved) return;
            self->onQueue([self = self.get(), asset, saved] {
                self->saveTempGroup(saved);
                self->createBackupTask(asset, saved);
            });
        });
    });
}

void PhotoManualBackupService::saveTempGroup(const Group& group) {
    if (!group) return;
    const auto key = Util::persistentIdForGroupURL(group->url);
    // Keyed by the group's persistent id, the same key initBackupTask looks up; a newer object for
    // the same group replaces the older one.
    if (key && !key->empty()) groupDict_[*key] = group;
}

// Forgets the user in memory and leaves the files alone, so the decisions return at that user's
// next sign-in. The maps are cleared without writeMap, which would overwrite the files with
// nothing.
void PhotoManualBackupService::clearUserData() {
    onQueue([this] {
        userActionBackupState_ = 0;
        {
            std::lock_guard lock(pathMutex_);
            shouldDeleteDict_.clear();
            shouldDeleteCachePath_.reset();
            waitDict_.clear();
            waitCachePath_.reset();
            shouldBackupDict_.clear();
            shouldBackupCachePath_.reset();
        }
        // Called between the two locked blocks, so that pathMutex_ is not held while the manager
        // stops its tasks.
        backupTaskManager_->stopAllTask();
        {
            std::lock_guard lock(pathMutex_);
            sUserTag_.clear();
        }
        // Lets loadUserData run again; without this reset the next user would start with empty
        // maps.
        isUserDataLoad_ = false;
        serviceState_ = Stopped;
    });
}

// --- The library watcher's reports.

void PhotoManualBackupService::onDeleteAssetsGroupUrl(const std::string&, bool) {}
// Library reports change nothing here; the lists take up new or removed photos at the next query
// with rescan.
void PhotoManualBackupService::onInsertAssetsGroup(const Group&, bool) {}
void PhotoManualBackupService::onNewAssetsArray(const std::vector<Asset>&, const Group&) {}
void PhotoManualBackupService::onEndChecking() {}
void PhotoManualBackupService::onStartChecking() {}

void PhotoManualBackupService::onWatchPrepare() {
    // Opens the way for queries: one waiting in runQuery goes ahead at its next retry.
    onQueue([this] { prepareWatch_ = true; });
}

void PhotoManualBackupService::onDefaultWatchGroup(const Group& group) {
    if (!group || group->url.empty()) return;
    // The URL is copied into the job, which therefore does not depend on the group object still
    // being there when it runs.
    onQueue([this, url = group->url] { assetsWatcher_->AddAssetGroupsWithUrls({url}, false); });
}
