/*
 * Shows a cached splash image at launch and renews the cache for later launches. The orientation
 * notification leads to changeFrames and checkAndShowSplashImage, which picks a record, presents
 * the controller and schedules startupNextUI; with or without an image it then queues
 * loadSplashConfigOnThread on the worker. There a new stamp clears the record list and posts
 * requestWorkThread, which fetches each entry's image document and passes its records to
 * onGetSplashImageInfo for storing. The two sides meet in the cache file: the main thread reads it
 * before it queues the refresh.
 */
#include "shell/SplashImageManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/thread.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "shell/SplashViewController.h"
#include "storage/UtilUI.h"

namespace {

// These strings are both the element names looked up in an image document and the type stored in
// the cache records. SplashViewController repeats the two tablet keys as literals, so a change
// here has to be made there too.
constexpr const char* kLandscapeKey = "iPadLandscapeUrl";
constexpr const char* kPortraitKey = "iPadPortraitUrl";
constexpr const char* kTallPhoneKey = "iPhoneUrl_2x568";
constexpr const char* kPhoneKey = "iPhoneUrl_2x";

void log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Cache file names come from the service: only an MD5 digest in hexadecimal is taken as one.
bool isDigestName(const std::string& md5) {
    // Hexadecimal digits include no slash or dot, so a name that passes stays a single component
    // when appended to the library directory. The parameter is unsigned char because isxdigit is
    // undefined for negative values.
    return md5.size() == 32 && std::all_of(md5.begin(), md5.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<platform::Date> parseTime(const std::string& text) {
    static const platform::DateFormatter formatter(SplashImageManager::kDateFormat);
    return formatter.date(text);
}

}  // namespace

SplashImageManager& SplashImageManager::instance() {
    static auto* const manager = new SplashImageManager;   // never destroyed
    return *manager;
}

SplashImageManager::SplashImageManager()
    : imgView_(std::make_shared<RemoteImageView>()), workThread_(std::make_unique<CLWorkingThread>(kWorkerName)) {}

void SplashImageManager::setGuidance(SplashGuidance guidance) { guidance_ = std::move(guidance); }

void SplashImageManager::performOnWorker(std::function<void()> fn, bool waitUntilDone) {
    // When the worker does not take the block, it runs at once on the calling thread, even if
    // waitUntilDone is false.
    if (!workThread_->perform(fn, waitUntilDone)) fn();
}

void SplashImageManager::addNotifactionInSplashImageManager() {
    // The token also serves as the mark that the orientation change is still to be handled;
    // changeFrames resets it.
    orientationToken_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kDeviceOrientationDidChangeNotification, nullptr,
        [](const platform::Notification&) { SplashImageManager::instance().changeFrames(); });
}

void SplashImageManager::changeFrames() {
    // Off the main thread the call is posted to the main run loop and starts over there. Several
    // posts may queue up; the token test below lets only the first of them through.
    if (!platform::RunLoop::isMainThread()) {
        platform::RunLoop::main().post([] { SplashImageManager::instance().changeFrames(); });
        return;
    }
    if (!orientationToken_) return;   // already handled once
    checkAndShowSplashImage();
    platform::NotificationCenter::defaultCenter().remove(orientationToken_);
    orientationToken_.reset();
}

void SplashImageManager::checkAndShowSplashImage() {
    const auto records = readCacheFile();
    long index = -1;
    if (!records.empty()) {
        // A tablet starts with the landscape key whatever its current orientation, which fits the
        // landscape mask in SplashViewController. This differs from getDeviceType, which follows
        // the orientation.
        const char* key = platform::Device::isTablet() ? kLandscapeKey : isRunningOniPhone5() ? kTallPhoneKey : kPhoneKey;
        index = hasTypeSplashImage(records, key);
    }
    const auto root = Util::rootViewController();
    // The guide pages start directly when there is no usable record, when a splash is already up,
    // or when there is no root controller to present from.
    if (records.empty() || index < 0 || svCtrl_ || !root) {
        if (guidance_.showHelpView) guidance_.showHelpView(true, nullptr);
    } else {
        platform::ui::Screen::main().setStatusBarHidden(true);
        svCtrl_ = std::make_shared<SplashViewController>();
        if (!svCtrl_->imgInfo) {
            // The controller gets its record before it is presented, because its viewDidLoad shows
            // no server image without one.
            svCtrl_->imgInfo = records[static_cast<std::size_t>(index)];
            log("splash image: " + svCtrl_->imgInfo->imgUrl + " cached at " + svCtrl_->imgInfo->imgCacheUrl);
        }
        // Set before the presentation, so a thread that asks isActive() meanwhile already sees the
        // splash as up.
        active_.store(true);
        svCtrl_->splashImgArr = records;
        // The launch image covers the root view until the presentation completes, so the root's
        // own content does not flash up. The completion block holds the cover and removes it.
        auto cover = std::make_shared<platform::ui::ImageView>(platform::Image::named("LaunchImage"));
        cover->setFrame(root->view()->bounds());
        root->view()->addSubview(cover);
        root->presentViewController(svCtrl_, false, [cover] { cover->removeFromSuperview(); });
        // The time runs from this call, not from the moment the image has loaded.
        platform::RunLoop::main().postDelayed(kShowSeconds, [] { SplashImageManager::instance().startupNextUI(); });
    }
    // Queued in both cases, and after the records were read, so clearing the cache on the worker
    // does not touch the list being shown.
    workThread_->perform([] { SplashImageManager::instance().loadSplashConfigOnThread(); }, false);
}

void SplashImageManager::startupNextUI() {
    platform::ui::Screen::main().setStatusBarHidden(false);
    active_.store(false);
    // Moving the pointer out empties the member before the dismissal runs, while the local one
    // keeps the controller alive through it. A second call finds nothing to dismiss.
    if (const auto splash = std::move(svCtrl_)) splash->dismissViewController(false);
    svCtrl_.reset();
}

void SplashImageManager::loadSplashConfigOnThread() {
    dictConfigInfo_ = splashConfig_.reqSplashConfigFile();
    if (!dictConfigInfo_) return;
    const auto stamp = dictConfigInfo_->lastupdateTime.value_or("");
    // True means the stamp is unchanged and the cached records stay. With "7" stored and "8"
    // fetched the answer is false and the refresh goes on.
    if (splashConfig_.cacheTimeIsOutOfDate(stamp)) return;
    clearPlistContent();
    splashConfig_.setCacheFileUpdateTime(stamp);
    // The entries are copied into the block, which runs as a separate task after this method has
    // returned and so does not depend on dictConfigInfo_ staying as it is.
    workThread_->thread()->runLoop().post(
        [entries = dictConfigInfo_->configArray] { SplashImageManager::instance().requestWorkThread(entries); });
}

void SplashImageManager::requestWorkThread(const std::vector<SplashModel>& entries) {
    for (const auto& entry : entries) {
        const auto body = splashHttpGet(platform::text::trimWhitespaceAndNewlines(entry.url));
        // A failed download or a malformed document skips this entry alone; the remaining ones are
        // still fetched.
        if (!body || body->empty()) {
            log("configXML-file is empty.");
            continue;
        }
        const auto xml = SplashConfigManager::responseSplashData(*body);
        if (!xml) continue;
        log("splash image document: " + std::string(body->begin(), body->end()));
        const auto records = setSplashImageInfo(*xml);
        if (!records) continue;
        for (const auto& record : *records) onGetSplashImageInfo(nullptr, *record, entry);
    }
}

std::optional<std::vector<std::shared_ptr<CARespGetSplashImageInfo>>> SplashImageManager::setSplashImageInfo(
    const SplashXml& xml) {
    const auto containers = xml.root.xpath("//splash");
    if (containers.size() != 1) return std::nullopt;
    std::vector<std::shared_ptr<CARespGetSplashImageInfo>> records;
    for (const auto& key : getTotalDeviceType()) {
        auto record = std::make_shared<CARespGetSplashImageInfo>();
        std::vector<platform::XmlNode> matches;
        for (const auto& child : containers[0].children())
            if (child.name() == key) matches.push_back(child);
        // A key that is absent or occurs twice leaves its record empty, and onGetSplashImageInfo
        // then ignores it for lack of an image address. A document with just one "iPhoneUrl_2x"
        // gives four records, of which the second is filled.
        if (matches.size() == 1) {
            record->md5 = matches[0].attribute("md5").value_or("");
            record->imageUrl = matches[0].text();
            record->type = key;
        }
        records.push_back(std::move(record));
    }
    return records;
}

void SplashImageManager::onGetSplashImageInfo(const platform::Error* error, const CARespGetSplashImageInfo& record,
                                              const SplashModel& entry) {
    if (!record.imageUrl.empty()) {
        if (!isDigestName(record.md5)) {
            log("splash image skipped: its md5 is no digest");
            return;
        }
        const auto cachePath = CmnFunc::getLibraryDirectory() + "/" + record.md5;
        // Only the image for the current device type is loaded now. Records for the other types
        // are stored all the same, with the path their image would have.
        if (record.type == getDeviceType()) imgView_->loadImageFromURLWithCacheURLShowLoading(record.imageUrl, cachePath, false);
        auto info = std::make_shared<CachecdSplashImgInfo>();
        info->imgUrl = record.imageUrl;
        info->imgCacheUrl = cachePath;
        info->startTime = entry.startTime;
        info->endTime = entry.endTime;
        info->type = record.type;
        auto cached = readCacheFile();
        // The comparison includes the full cache path. It works across launches because
        // readCacheFile rebuilds that path for the current library directory.
        if (!isContainsObject(cached, *info)) {
            cached.push_back(std::move(info));
            if (!writeCacheFile(cached)) {
                log("Cannot create&write to splash plist file");
                return;
            }
        }
    }
    if (error && error->code != 0) std::fprintf(stderr, "Get splash image error: %ld\n", static_cast<long>(error->code));
}

std::string SplashImageManager::getDeviceType() {
    if (platform::Device::isTablet())
        return platform::ui::isLandscape(platform::ui::Screen::main().orientation()) ? kLandscapeKey : kPortraitKey;
    return isRunningOniPhone5() ? kTallPhoneKey : kPhoneKey;
}

std::vector<std::string> SplashImageManager::getTotalDeviceType() {
    return {kTallPhoneKey, kPhoneKey, kPortraitKey, kLandscapeKey};
}

long SplashImageManager::hasTypeSplashImage(const SplashImgList& records, const std::string& key) {
    const bool any = std::any_of(records.begin(), records.end(), [&](const auto& r) { return r && r->type == key; });
    // The answer is -1 in two cases: no record has the key, or none of those that have it is valid
    // now.
    return any ? getSplashImageLocation(records, key) : -1;
}

long SplashImageManager::getSplashImageLocation(const SplashImgList& records, const std::string& key) {
    std::vector<long> valid;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i] && records[i]->type == key && !checkupSplashImageDate(*records[i]))
            valid.push_back(static_cast<long>(i));
    if (valid.empty()) return -1;
    if (valid.size() == 1) return valid.front();
    // Each thread has its own generator, seeded once, so no lock is needed. With valid positions 1
    // and 4, a draw of 7 gives 7 % 2 = 1 and so position 4.
    static thread_local std::mt19937 random{std::random_device{}()};
    return valid[random() % valid.size()];
}

bool SplashImageManager::checkupSplashImageDate(const CachecdSplashImgInfo& record) {
    const auto start = parseTime(record.startTime);
    const auto end = parseTime(record.endTime);
    if (!start || !end) return true;
    const auto now = platform::currentDate();
    // Both ends belong to the period: a record is still valid at exactly its start or end time.
    return now < *start || now > *end;
}

bool SplashImageManager::isContainsObject(const SplashImgList& records, const CachecdSplashImgInfo& record) {
    return std::any_of(records.begin(), records.end(), [&](const auto& r) {
        return r && r->startTime == record.startTime && r->endTime == record.endTime &&
               r->imgCacheUrl == record.imgCacheUrl && r->imgUrl == record.imgUrl;
    });
}

void SplashImageManager::clearPlistContent() {
    // An empty or missing list is not written again. Only the records go; the image files in the
    // library directory are left alone.
    if (readCacheFile().empty()) return;
    log(writeCacheFile({}) ? "splash cache cleared" : "splash cache could not be cleared");
}

platform::Rect SplashImageManager::rectForView() {
    // The screen's bounds already follow the orientation: sideways on a tablet they are swapped.
    return platform::ui::Screen::main().bounds();
}

std::string SplashImageManager::cacheFilePath() { return CmnFunc::getPrivateDocumentDirectory() + "/splash.plist"; }

// The cache file names an image's cache by its name in the library directory alone, so that a home
// copied to another folder keeps its splash records; in memory a record holds the full path in this
// home. A full path in the file (written before, or in another folder) is read as its last name.
SplashImgList SplashImageManager::readCacheFile() {
    SplashImgList records;
    // The class name has to match the one registered for the record type in
    // SplashConfigManager.cpp.
    const auto array = platform::readArrayFromArchiveFile(cacheFilePath(), platform::ArchiveReading{{"CachecdSplashImgInfo"}, 1});
    if (!array) return records;
    for (const auto& value : *array)
        if (auto record = value.asObject<CachecdSplashImgInfo>()) {
            if (!record->imgCacheUrl.empty()) {
                auto inThisHome = std::make_shared<CachecdSplashImgInfo>(*record);
                inThisHome->imgCacheUrl =
                    CmnFunc::getLibraryDirectory() + "/" + platform::fs::lastComponent(record->imgCacheUrl);
                record = std::move(inThisHome);
            }
            records.push_back(std::move(record));
        }
    return records;
}

bool SplashImageManager::writeCacheFile(const SplashImgList& records) {
    platform::Array array;
    for (const auto& record : records) {
        if (record && !record->imgCacheUrl.empty()) {
            // The path is shortened on a copy, because the caller's records are shared pointers
            // and must keep their full path. A path ending in "/Library/ab12" is stored as "ab12".
            auto stored = std::make_shared<CachecdSplashImgInfo>(*record);
            stored->imgCacheUrl = platform::fs::lastComponent(record->imgCacheUrl);
            array.push_back(platform::Value(stored));
        } else {
            array.push_back(platform::Value(record));
        }
    }
    return platform::writeArrayToArchiveFile(cacheFilePath(), array);
}
