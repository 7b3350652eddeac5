#include "backup/AssetsLibraryWatcher.h"

#include <algorithm>

#include "platform/device/photo_library.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "storage/Util.h"

namespace {

std::vector<std::string> watcherUrlList(const platform::Value& value) {
    std::vector<std::string> urls;
    if (const auto* array = value.asArray())
        for (const auto& item : *array)
            if (auto url = item.asText()) urls.push_back(std::move(*url));
    return urls;
}

}  // namespace

// What the preparation pass counts of its own.
struct AssetsLibraryWatcher::PreparePass {
    std::int64_t started = 0;
    std::int64_t finished = 0;
    bool enumerationOver = false;
    bool stopped = false;     // told to stop: it never completes
    bool completed = false;
};

std::shared_ptr<AssetsLibraryWatcher> AssetsLibraryWatcher::create() {
    return std::shared_ptr<AssetsLibraryWatcher>(new AssetsLibraryWatcher());
}

AssetsLibraryWatcher::~AssetsLibraryWatcher() { removeAssetsLibraryChangedNotification(); }

std::shared_ptr<platform::PhotoLibrary> AssetsLibraryWatcher::assetsLibrary() {
    std::lock_guard lock(mutex_);
    if (!assetsLibrary_) assetsLibrary_ = std::make_shared<platform::PhotoLibrary>();
    return assetsLibrary_;
}

std::vector<std::string> AssetsLibraryWatcher::assetsGroups() const {
    std::lock_guard lock(groupsMutex_);
    return assetsGroups_;
}

std::int32_t AssetsLibraryWatcher::watchState() const {
    std::lock_guard lock(mutex_);
    return watchState_;
}

std::int32_t AssetsLibraryWatcher::lastState() const {
    std::lock_guard lock(mutex_);
    return lastState_;
}

std::map<std::string, AssetsLibraryWatcher::PassStamp> AssetsLibraryWatcher::scanningFlagDic() const {
    std::lock_guard lock(stampsMutex_);
    return scanningFlagDic_;
}

std::int64_t AssetsLibraryWatcher::checkingGroupNum() const {
    std::lock_guard lock(mutex_);
    return checkingGroupNum_;
}

void AssetsLibraryWatcher::report(const std::function<void(AssetsLibraryWatcherDelegate&)>& call) const {
    if (const auto receiver = delegate.lock()) call(*receiver);
}

bool AssetsLibraryWatcher::StartWatch() {
    std::lock_guard lock(mutex_);
    if (watchState_ == Stopped) {
        watchState_ = Preparing;
        enumAllGroupsAndAssetsForWatch();
    }
    return false;
}

bool AssetsLibraryWatcher::StartScan() {
    {
        std::lock_guard lock(mutex_);
        if (watchState_ != Watching) return false;
    }
    enumGroupsForScan();
    return true;
}

bool AssetsLibraryWatcher::PauseWatch() {
    std::lock_guard lock(mutex_);
    if (watchState_ != Preparing && watchState_ != Watching) return false;
    lastState_ = watchState_;
    watchState_ = Paused;
    return true;
}

bool AssetsLibraryWatcher::ResumeWatch() {
    {
        std::lock_guard lock(mutex_);
        if (watchState_ != Paused) return false;
        watchState_ = lastState_;
    }
    StartScan();
    return true;
}

bool AssetsLibraryWatcher::StopWatch() {
    {
        std::lock_guard lock(stampsMutex_);
        scanningFlagDic_.clear();
    }
    std::lock_guard lock(mutex_);
    if (watchState_ == Preparing || watchState_ == Watching) watchState_ = Stopped;
    checkingGroupNum_ = 0;
    return false;
}

bool AssetsLibraryWatcher::isCheking() const {
    std::lock_guard lock(mutex_);
    return checkingGroupNum_ > 0;
}

bool AssetsLibraryWatcher::isStoppedOrPaused() const {
    std::lock_guard lock(mutex_);
    return watchState_ == Stopped || watchState_ == Paused;
}

std::vector<std::string> AssetsLibraryWatcher::ChangeAssetsGroupsWithUrls(const std::vector<std::string>& urls) {
    std::lock_guard lock(groupsMutex_);
    assetsGroups_ = urls;
    return assetsGroups_;
}

std::vector<std::string> AssetsLibraryWatcher::AddAssetGroupsWithUrls(const std::vector<std::string>& urls,
                                                                      bool shouldScan) {
    std::lock_guard lock(groupsMutex_);
    for (const auto& url : urls)
        if (!Util::findGroupUrl(url, assetsGroups_)) assetsGroups_.push_back(url);
    if (shouldScan)
        for (const auto& url : urls) processAssetsGroupInsertWithUrl(url);
    return assetsGroups_;
}

std::vector<std::string> AssetsLibraryWatcher::RemoveAssetGroupsWithUrls(const std::vector<std::string>& urls) {
    std::lock_guard lock(groupsMutex_);
    for (const auto& url : urls) Util::removeGroupUrl(url, assetsGroups_);
    return assetsGroups_;
}

bool AssetsLibraryWatcher::isWatchedUrl(const std::string& url) const {
    std::lock_guard lock(groupsMutex_);
    return std::find(assetsGroups_.begin(), assetsGroups_.end(), url) != assetsGroups_.end();
}

void AssetsLibraryWatcher::enumAllGroupsAndAssetsForWatch() {
    const auto library = assetsLibrary();
    const auto pass = std::make_shared<PreparePass>();
    const std::weak_ptr<AssetsLibraryWatcher> weakSelf = weak_from_this();
    const auto finishIfDone = [weakSelf, pass] {
        if (pass->stopped || pass->completed || !pass->enumerationOver || pass->started != pass->finished) return;
        pass->completed = true;
        if (const auto self = weakSelf.lock()) self->completePreparation();
    };
    library->enumerateGroupsWithTypes(
        kPrepareGroupTypes,
        [weakSelf, library, pass, finishIfDone](std::shared_ptr<const platform::AssetsGroup> group, bool* stop) {
            const auto self = weakSelf.lock();
            if (!self) {
                pass->stopped = *stop = true;
                return;
            }
            if (!group) {
                pass->enumerationOver = true;
                finishIfDone();
                return;
            }
            if (group->type & static_cast<unsigned>(self->defGroupTypesFlag_))
                self->report([&](AssetsLibraryWatcherDelegate& d) { d.onDefaultWatchGroup(group); });
            ++pass->started;
            self->increseCheckNum();
            library->enumerateAssets(
                group,
                [weakSelf, pass, finishIfDone](std::shared_ptr<const platform::Asset> asset, std::size_t, bool* stop) {
                    const auto self = weakSelf.lock();
                    if (!asset) {
                        ++pass->finished;
                        finishIfDone();
                        if (self) self->decreseChekNum();
                        return;
                    }
                    if (!self || self->watchState() == Stopped) pass->stopped = *stop = true;
                },
                [weakSelf](const platform::Error&) {
                    if (const auto self = weakSelf.lock()) self->decreseChekNum();
                });
            if (self->watchState() == Stopped) pass->stopped = *stop = true;
        },
        // Refused (no access to photos): the watcher stays preparing.
        [](const platform::Error&) {});
}

void AssetsLibraryWatcher::completePreparation() {
    {
        std::lock_guard lock(mutex_);
        if (watchState_ == Paused) lastState_ = Watching;
        if (watchState_ == Preparing) watchState_ = Watching;
    }
    addAssetsLibraryChangedNotification();
    report([](AssetsLibraryWatcherDelegate& d) { d.onWatchPrepare(); });
}

void AssetsLibraryWatcher::addAssetsLibraryChangedNotification() {
    defGroupTypesFlag_ = 0;
    if (bAddLibraryWatch_) return;
    const std::weak_ptr<AssetsLibraryWatcher> weakSelf = weak_from_this();
    libraryObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kAssetsLibraryChangedNotification, assetsLibrary().get(),
        [weakSelf](const platform::Notification& notification) {
            if (const auto self = weakSelf.lock()) self->assetsLibraryChanged(notification);
        });
    bAddLibraryWatch_ = true;
}

void AssetsLibraryWatcher::removeAssetsLibraryChangedNotification() {
    libraryObserver_.reset();
    bAddLibraryWatch_ = false;
}

void AssetsLibraryWatcher::assetsLibraryChanged(const platform::Notification& notification) {
    const auto& info = notification.userInfo;
    if (info.empty()) {
        enumGroupsForScan();
        return;
    }
    const auto updatedAssets = watcherUrlList(info.at(platform::kAssetLibraryUpdatedAssetsKey));
    const auto updatedGroups = watcherUrlList(info.at(platform::kAssetLibraryUpdatedAssetGroupsKey));
    for (const auto& url : watcherUrlList(info.at(platform::kAssetLibraryInsertedAssetGroupsKey)))
        processAssetsGroupInsertWithUrl(url);
    for (const auto& url : updatedGroups) processAssetsGroupUpdateWithUrl(url);
    for (const auto& url : watcherUrlList(info.at(platform::kAssetLibraryDeletedAssetGroupsKey)))
        processAssetsGroupDeleteWithUrl(url);
    if (!updatedAssets.empty() && updatedGroups.empty()) enumGroupsForScan();
}

void AssetsLibraryWatcher::processAssetsGroupUpdateWithUrl(const std::string& url) {
    if (!isWatchedUrl(url)) return;
    // A burst of changes of one album reads it once: while its lookup waits on the library's thread
    // (where the changes arrive too), later changes ride on it, as it reads the folder when it runs.
    {
        std::lock_guard lock(pendingMutex_);
        if (!pendingUpdates_.insert(url).second) return;
    }
    const std::weak_ptr<AssetsLibraryWatcher> weakSelf = weak_from_this();
    assetsLibrary()->groupForURL(
        url,
        [weakSelf, url](std::shared_ptr<const platform::AssetsGroup> group) {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->endPendingUpdate(url);
            if (!group) return;
            const PassStamp stamp = self->stampPass(url);
            if (group->type == platform::AssetsGroup::PhotoStream) return;
            self->increseCheckNum();
            self->readAssets(group, url, stamp, false);
        },
        [weakSelf, url](const platform::Error&) {
            if (const auto self = weakSelf.lock()) self->endPendingUpdate(url);
        });
}

void AssetsLibraryWatcher::endPendingUpdate(const std::string& url) {
    std::lock_guard lock(pendingMutex_);
    pendingUpdates_.erase(url);
}

void AssetsLibraryWatcher::processAssetsGroupInsertWithUrl(const std::string& url) {
    enumGroupUrl(url, isWatchedUrl(url), false);
}

void AssetsLibraryWatcher::processAssetsGroupDeleteWithUrl(const std::string& url) {
    bool removed = false;
    {
        std::lock_guard lock(groupsMutex_);
        if (const auto it = std::find(assetsGroups_.begin(), assetsGroups_.end(), url); it != assetsGroups_.end()) {
            assetsGroups_.erase(it);
            removed = true;
        }
    }
    report([&](AssetsLibraryWatcherDelegate& d) { d.onDeleteAssetsGroupUrl(url, removed); });
}

void AssetsLibraryWatcher::enumGroupsForScan() {
    std::lock_guard lock(groupsMutex_);
    if (nScanNum_ > 0) return;
    nScanNum_ = static_cast<std::int64_t>(assetsGroups_.size());
    for (const auto& url : assetsGroups_) enumGroupUrl(url, true, true);
}

void AssetsLibraryWatcher::lowerScanNum() {
    std::int64_t count = nScanNum_;
    while (count >= 1 && !nScanNum_.compare_exchange_weak(count, count - 1)) {
    }
}

AssetsLibraryWatcher::PassStamp AssetsLibraryWatcher::stampPass(const std::string& url) {
    std::lock_guard lock(stampsMutex_);
    const PassStamp stamp{platform::Date{platform::Clock::current().now()}, ++passCount_};
    scanningFlagDic_[url] = stamp;
    return stamp;
}

void AssetsLibraryWatcher::enumGroupUrl(const std::string& url, bool watch, bool forScan) {
    const std::weak_ptr<AssetsLibraryWatcher> weakSelf = weak_from_this();
    assetsLibrary()->groupForURL(
        url,
        [weakSelf, url, watch, forScan](std::shared_ptr<const platform::AssetsGroup> group) {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->report([&](AssetsLibraryWatcherDelegate& d) { d.onInsertAssetsGroup(group, watch); });
            if (!group) {
                if (forScan) self->lowerScanNum();
                return;
            }
            if (!watch) return;
            const PassStamp stamp = self->stampPass(url);
            if (group->type == platform::AssetsGroup::PhotoStream) {
                --self->nScanNum_;   // never read; may go below 0, which reads as no scan running
                return;
            }
            self->increseCheckNum();
            self->readAssets(group, url, stamp, forScan);
        },
        [weakSelf, forScan](const platform::Error&) {
            if (const auto self = weakSelf.lock(); self && forScan) self->lowerScanNum();
        });
}

void AssetsLibraryWatcher::readAssets(const std::shared_ptr<const platform::AssetsGroup>& group, const std::string& url,
                                      PassStamp stamp, bool forScan) {
    using Batch = std::vector<std::shared_ptr<const platform::Asset>>;
    struct Pass {
        Batch batch;
        bool stopped = false;
    };
    const auto pass = std::make_shared<Pass>();
    const std::weak_ptr<AssetsLibraryWatcher> weakSelf = weak_from_this();
    assetsLibrary()->enumerateAssets(
        group,
        [weakSelf, group, url, stamp, forScan, pass](std::shared_ptr<const platform::Asset> asset, std::size_t,
                                                     bool* stop) {
            const auto self = weakSelf.lock();
            if (!self) {
                *stop = true;
                return;
            }
            if (!asset) {
                // A stopped pass did its scan accounting when it stopped; its rest is not handed on.
                if (!pass->stopped) {
                    if (!pass->batch.empty())
                        self->report([&](AssetsLibraryWatcherDelegate& d) { d.onNewAssetsArray(pass->batch, group); });
                    if (forScan) self->lowerScanNum();
                }
                self->decreseChekNum();
                return;
            }
            pass->batch.push_back(std::move(asset));
            if (pass->batch.size() == kBatchSize) {
                const Batch batch = std::move(pass->batch);
                pass->batch.clear();
                self->report([&](AssetsLibraryWatcherDelegate& d) { d.onNewAssetsArray(batch, group); });
            }
            {
                std::lock_guard lock(self->mutex_);
                if (self->watchState_ == Stopped || self->watchState_ == Paused) {
                    pass->stopped = *stop = true;
                    if (forScan) self->nScanNum_ = 0;
                    return;
                }
            }
            std::lock_guard lock(self->stampsMutex_);
            const auto it = self->scanningFlagDic_.find(url);
            if (it == self->scanningFlagDic_.end() || !(it->second == stamp)) {
                pass->stopped = *stop = true;
                if (forScan) self->lowerScanNum();
            }
        },
        [weakSelf](const platform::Error&) {
            if (const auto self = weakSelf.lock()) self->decreseChekNum();
        });
}

void AssetsLibraryWatcher::increseCheckNum() {
    std::lock_guard lock(mutex_);
    if (watchState_ == Preparing || watchState_ == Watching) ++checkingGroupNum_;
    if (checkingGroupNum_ > 0) report([](AssetsLibraryWatcherDelegate& d) { d.onStartChecking(); });
}

void AssetsLibraryWatcher::decreseChekNum() {
    std::lock_guard lock(mutex_);
    if (checkingGroupNum_ > 0) --checkingGroupNum_;
    if (checkingGroupNum_ == 0) report([](AssetsLibraryWatcherDelegate& d) { d.onEndChecking(); });
}

void AssetsLibraryWatcher::deleteAssets(const std::vector<std::string>& assetUrls,
                                        std::function<void(bool, const std::optional<platform::Error>&)> report) {
    // Reported once: a change that finds none of the photos fails at once, and its empty completion
    // (a success) is not reported again.
    const auto reported = std::make_shared<bool>(false);
    assetsLibrary()->performChanges(
        [assetUrls, report, reported](platform::PhotoLibraryChange& change) {
            const auto assets = change.fetchAssets(assetUrls);
            if (!assets.empty()) {
                change.deleteAssets(assets);
                return;
            }
            *reported = true;
            report(false, std::nullopt);
        },
        [report, reported](bool success, const std::optional<platform::Error>& error) {
            if (!*reported) report(success, error);
        });
}

void AssetsLibraryWatcher::deleteLocalAssets(const std::vector<std::string>& assetUrls, platform::Value contextObj) {
    deleteAssets(assetUrls, [contextObj](bool success, const std::optional<platform::Error>& error) {
        platform::Dictionary info;
        if (!contextObj.isNull()) info.set(ALContextObjectKey, contextObj);
        info.set(ALAssetsDeleteResultKey, platform::Value(success));
        if (error)
            info.set(ALAssetsDeleteErrorKey, platform::Value(platform::Dictionary{{"domain", platform::Value(error->domain)},
                                                                                 {"code", platform::Value(error->code)},
                                                                                 {"userInfo", platform::Value(error->userInfo)}}));
        platform::NotificationCenter::defaultCenter().post(ALAssetsDeletedNotification, nullptr, std::move(info));
    });
}

void AssetsLibraryWatcher::deleteLocalAssets(const std::vector<std::string>& assetUrls, DeleteResult resultBlock) {
    deleteAssets(assetUrls, [resultBlock](bool success, const std::optional<platform::Error>& error) {
        if (resultBlock) resultBlock(success, error);
    });
}

void AssetsLibraryWatcher::deleteLocalAssetUrl(const std::string&) {}

namespace {

struct AlbumSelections {
    std::mutex mutex;
    std::map<const platform::AssetsGroup*, std::pair<std::weak_ptr<const platform::AssetsGroup>, bool>> marks;
};

AlbumSelections& albumSelections() {
    static auto* selections = new AlbumSelections;
    return *selections;
}

}  // namespace

bool AssetsGroupPhotoList::isSelect(const std::shared_ptr<const platform::AssetsGroup>& group) {
    auto& selections = albumSelections();
    std::lock_guard lock(selections.mutex);
    const auto it = selections.marks.find(group.get());
    // A reused address inherits nothing: the mark belongs to the album object it was set on.
    return it != selections.marks.end() && it->second.first.lock() == group && it->second.second;
}

void AssetsGroupPhotoList::setIsSelect(const std::shared_ptr<const platform::AssetsGroup>& group, bool select) {
    if (!group) return;
    auto& selections = albumSelections();
    std::lock_guard lock(selections.mutex);
    std::erase_if(selections.marks, [](const auto& entry) { return entry.second.first.expired(); });
    selections.marks[group.get()] = {group, select};
}
