// The launch splash: on the first device-orientation change of the process the manager shows, for
// 3.0 s, a cached server image that is valid now for the device, then hands over to the guide pages;
// in the same launch its worker thread "SplashImageManager" fetches the splash configuration and
// refreshes the cache ("splash.plist" in the private documents directory, the images in the
// library directory) for the next launch. Show and take-down on the main thread; the refresh on the
// worker.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/geometry.h"
#include "shell/SplashConfigManager.h"

namespace platform {
struct Error;
namespace ui {
class View;
}
}  // namespace platform

class CARespGetSplashImageInfo;
class CLWorkingThread;
class RemoteImageView;
class SplashViewController;

using SplashImgList = std::vector<std::shared_ptr<CachecdSplashImgInfo>>;

// The guide pages the splash hands over to; a part left empty is skipped.
struct SplashGuidance {
    // HelpManager.showHelpViewWithVersionCheck:preSnapshot:
    std::function<void(bool versionCheck, const std::shared_ptr<platform::ui::View>& snapshot)> showHelpView;
    // UserGuidanceManager.addGuidanceSnapShotViewForRootWithView:
    std::function<std::shared_ptr<platform::ui::View>(const std::shared_ptr<platform::ui::View>& view)> addSnapshot;
};

class SplashImageManager {
public:
    static constexpr double kShowSeconds = 3.0;
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";
    static constexpr const char* kWorkerName = "SplashImageManager";

    static SplashImageManager& instance();

    void setGuidance(SplashGuidance guidance);
    const SplashGuidance& guidance() const { return guidance_; }

    // Whether the splash is presented (read by the launch sign-in from any thread).
    bool isActive() const { return active_.load(); }
    const std::shared_ptr<SplashViewController>& svCtrl() const { return svCtrl_; }

    // Observes the next device-orientation change (once per process: the observer goes after it).
    void addNotifactionInSplashImageManager();
    void changeFrames();
    void checkAndShowSplashImage();
    void startupNextUI();
    void loadSplashConfigOnThread();
    void requestWorkThread(const std::vector<SplashModel>& entries);
    // The image records of an image document, one per device key in getTotalDeviceType() order
    // (empty for a missing key); none unless "//splash" matches exactly one node.
    static std::optional<std::vector<std::shared_ptr<CARespGetSplashImageInfo>>> setSplashImageInfo(const SplashXml& xml);
    void onGetSplashImageInfo(const platform::Error* error, const CARespGetSplashImageInfo& record,
                              const SplashModel& entry);

    static std::string getDeviceType();
    static std::vector<std::string> getTotalDeviceType();
    // -1 when no record has the key, else getSplashImageLocation().
    static long hasTypeSplashImage(const SplashImgList& records, const std::string& key);
    // A record of the key valid now: -1 for none; one of several at random.
    static long getSplashImageLocation(const SplashImgList& records, const std::string& key);
    // YES when the record is not valid now (or its times do not parse).
    static bool checkupSplashImageDate(const CachecdSplashImgInfo& record);
    static bool isContainsObject(const SplashImgList& records, const CachecdSplashImgInfo& record);
    void clearPlistContent();
    static platform::Rect rectForView();

    // The cache file and its records (none when missing or unreadable).
    static std::string cacheFilePath();
    static SplashImgList readCacheFile();
    static bool writeCacheFile(const SplashImgList& records);

    // Runs `fn` on the worker after what was queued before it and waits for it (tests and the host).
    void performOnWorker(std::function<void()> fn, bool waitUntilDone);

    SplashImageManager(const SplashImageManager&) = delete;
    SplashImageManager& operator=(const SplashImageManager&) = delete;

private:
    SplashImageManager();

    std::shared_ptr<SplashViewController> svCtrl_;
    std::atomic<bool> active_{false};
    std::shared_ptr<RemoteImageView> imgView_;
    SplashConfigManager splashConfig_;
    std::unique_ptr<CLWorkingThread> workThread_;
    std::optional<SplashConfigInfo> dictConfigInfo_;   // worker only
    std::shared_ptr<platform::NotificationCenter::Token> orientationToken_;
    SplashGuidance guidance_;
};
