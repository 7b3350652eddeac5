// The backup engine's view of the device photo library: prepares watching with one pass over the
// albums, keeps the watched albums (by URL), turns the library's change notifications into passes
// over single albums or scans of all watched albums, hands the assets of watched albums to its
// delegate in batches of 50, counts the albums being read, and deletes local photos on request.
// Delegate callbacks come on the library's thread; the owners move the work onto their own threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform {
struct Asset;
struct AssetsGroup;
struct Notification;
class PhotoLibrary;
}  // namespace platform

// The deletion report and its userInfo keys.
inline constexpr const char* ALAssetsDeletedNotification = "ALAssetsDeletedNotification";
inline constexpr const char* ALContextObjectKey = "ALContextObjectKey";
inline constexpr const char* ALAssetsDeleteResultKey = "ALAssetsDeleteResultKey";
// The library's error as {"domain", "code", "userInfo"}.
inline constexpr const char* ALAssetsDeleteErrorKey = "ALAssetsDeleteErrorKey";

class AssetsLibraryWatcherDelegate {
public:
    using Asset = std::shared_ptr<const platform::Asset>;
    using Group = std::shared_ptr<const platform::AssetsGroup>;

    virtual ~AssetsLibraryWatcherDelegate() = default;
    // A deleted album; `watch` when it was watched (it has been removed from the list).
    virtual void onDeleteAssetsGroupUrl(const std::string& groupUrl, bool watch) = 0;
    // An album looked up for an insert pass or a scan (null when the library has none of that URL);
    // `watch` when its assets follow.
    virtual void onInsertAssetsGroup(const Group& group, bool watch) = 0;
    // Assets of a watched album in the library's order: 50 at a time, the last batch the rest.
    virtual void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) = 0;
    virtual void onWatchPrepare() = 0;
    virtual void onDefaultWatchGroup(const Group& group) = 0;
    virtual void onEndChecking() = 0;
    virtual void onStartChecking() = 0;
};

class AssetsLibraryWatcher : public std::enable_shared_from_this<AssetsLibraryWatcher> {
public:
    enum WatchState : std::int32_t { Stopped = 0, Preparing = 1, Watching = 2, Paused = 3 };
    static constexpr std::size_t kBatchSize = 50;
    // Album types of the preparation pass: albums, events, faces and saved photos.
    static constexpr unsigned kPrepareGroupTypes = 30;

    // The start of one pass over an album: its time, and which pass it was.
    struct PassStamp {
        platform::Date date;
        std::uint64_t pass = 0;
        friend bool operator==(const PassStamp&, const PassStamp&) = default;
    };
    using DeleteResult = std::function<void(bool success, const std::optional<platform::Error>& error)>;

    static std::shared_ptr<AssetsLibraryWatcher> create();
    ~AssetsLibraryWatcher();
    AssetsLibraryWatcher(const AssetsLibraryWatcher&) = delete;
    AssetsLibraryWatcher& operator=(const AssetsLibraryWatcher&) = delete;

    // Always false; a stopped watcher starts preparing.
    bool StartWatch();
    // True when watching (a scan starts unless one runs).
    bool StartScan();
    bool PauseWatch();
    bool ResumeWatch();
    // Always false; a preparing or watching watcher stops (a paused one stays paused).
    bool StopWatch();
    bool isCheking() const;

    std::vector<std::string> ChangeAssetsGroupsWithUrls(const std::vector<std::string>& urls);
    std::vector<std::string> AddAssetGroupsWithUrls(const std::vector<std::string>& urls, bool shouldScan);
    std::vector<std::string> RemoveAssetGroupsWithUrls(const std::vector<std::string>& urls);

    // Deletes the assets in one library change, after the user's confirmation; reports once by
    // ALAssetsDeletedNotification (no object) or through the callback, on a library thread. None
    // of the URLs in the library: a failure, reported once.
    void deleteLocalAssets(const std::vector<std::string>& assetUrls, platform::Value contextObj);
    void deleteLocalAssets(const std::vector<std::string>& assetUrls, DeleteResult resultBlock);
    void deleteLocalAssetUrl(const std::string& assetUrl);

    std::shared_ptr<platform::PhotoLibrary> assetsLibrary();
    std::vector<std::string> assetsGroups() const;
    std::int32_t watchState() const;
    std::weak_ptr<AssetsLibraryWatcherDelegate> delegate;
    std::int32_t lastState() const;
    std::int64_t nScanNum() const { return nScanNum_; }
    std::int64_t defGroupTypesFlag() const { return defGroupTypesFlag_; }
    void setDefGroupTypesFlag(std::int64_t flag) { defGroupTypesFlag_ = flag; }
    std::map<std::string, PassStamp> scanningFlagDic() const;
    std::int64_t checkingGroupNum() const;
    bool bAddLibraryWatch() const { return bAddLibraryWatch_; }

    // The library-changed notification of assetsLibrary().
    void assetsLibraryChanged(const platform::Notification& notification);

protected:
    AssetsLibraryWatcher() = default;

private:
    struct PreparePass;

    void enumAllGroupsAndAssetsForWatch();
    void completePreparation();
    void addAssetsLibraryChangedNotification();
    void removeAssetsLibraryChangedNotification();
    void processAssetsGroupInsertWithUrl(const std::string& url);
    void processAssetsGroupUpdateWithUrl(const std::string& url);
    void processAssetsGroupDeleteWithUrl(const std::string& url);
    void endPendingUpdate(const std::string& url);
    void enumGroupsForScan();
    void enumGroupUrl(const std::string& url, bool watch, bool forScan);
    // Reads the album's assets in batches; the pass ends when the watcher stops or pauses, or a
    // newer pass of the album began.
    void readAssets(const std::shared_ptr<const platform::AssetsGroup>& group, const std::string& url,
                    PassStamp stamp, bool forScan);
    PassStamp stampPass(const std::string& url);
    void lowerScanNum();
    void increseCheckNum();
    void decreseChekNum();
    bool isWatchedUrl(const std::string& url) const;
    bool isStoppedOrPaused() const;
    void report(const std::function<void(AssetsLibraryWatcherDelegate&)>& call) const;
    void deleteAssets(const std::vector<std::string>& assetUrls,
                      std::function<void(bool, const std::optional<platform::Error>&)> report);

    mutable std::recursive_mutex mutex_;         // state, lastState, checkingGroupNum
    mutable std::recursive_mutex groupsMutex_;   // the watched list
    mutable std::recursive_mutex stampsMutex_;   // scanningFlagDic
    std::shared_ptr<platform::PhotoLibrary> assetsLibrary_;
    std::vector<std::string> assetsGroups_;
    std::int32_t watchState_ = Stopped;
    std::atomic<bool> bAddLibraryWatch_{false};
    std::int32_t lastState_ = Stopped;
    std::atomic<std::int64_t> nScanNum_{0};
    std::atomic<std::int64_t> defGroupTypesFlag_{0};
    std::map<std::string, PassStamp> scanningFlagDic_;
    std::uint64_t passCount_ = 0;
    std::int64_t checkingGroupNum_ = 0;
    std::shared_ptr<void> libraryObserver_;
    std::mutex pendingMutex_;
    std::set<std::string> pendingUpdates_;   // albums whose update lookup has not answered yet
};

// The selection mark of an album on the album choice screens; false until set.
namespace AssetsGroupPhotoList {
bool isSelect(const std::shared_ptr<const platform::AssetsGroup>& group);
void setIsSelect(const std::shared_ptr<const platform::AssetsGroup>& group, bool select);
}  // namespace AssetsGroupPhotoList
