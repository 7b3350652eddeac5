#include "ADPlatformSDK/ADplatformStartupCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformModel.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"

namespace {

// The lock on the store class: it serialises the retry files.
std::recursive_mutex& storeLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

std::optional<platform::Dictionary> readDictionary(const std::string& path) {
    if (!platform::fs::exists(path)) return std::nullopt;
    const auto value = platform::plist::readFile(path);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value->dictionary();
}

std::vector<std::string> readList(const std::string& path) {
    std::vector<std::string> list;
    if (!platform::fs::exists(path)) return list;
    const auto value = platform::plist::readFile(path);
    if (!value || !value->isArray()) return list;
    for (const auto& entry : value->array())
        if (const auto text = entry.asText()) list.push_back(*text);
    return list;
}

bool writeList(const std::string& path, const std::vector<std::string>& list) {
    if (list.empty()) return platform::fs::removeItem(path);
    platform::Array array;
    for (const auto& entry : list) array.emplace_back(entry);
    return platform::plist::writeFile(path, platform::Value(std::move(array)));
}

// Drops the first entries of the file that equal `sent`, in order: what a successful send delivered.
void removeDelivered(const std::string& path, const std::vector<std::string>& sent) {
    std::lock_guard lock(storeLock());
    auto list = readList(path);
    std::size_t matched = 0;
    while (matched < sent.size() && matched < list.size() && list[matched] == sent[matched]) ++matched;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(matched));
    writeList(path, list);
}

void removeOneUrl(const std::string& url) {
    std::lock_guard lock(storeLock());
    const auto path = ADplatformStartupCache::filePath(ADplatformStartupCache::kUrlFile);
    auto list = readList(path);
    if (const auto it = std::find(list.begin(), list.end(), url); it != list.end()) {
        list.erase(it);
        writeList(path, list);
    }
}

}  // namespace

std::string ADplatformStartupCache::path() { return platform::Sandbox::documents(); }

std::string ADplatformStartupCache::filePath(const std::string& name) { return path() + name; }

bool ADplatformStartupCache::validUrl(const std::optional<std::string>& url) const {
    if (!url) return false;
    const auto creatives = ADPlatformCreativeModel::getCreativeInfos(platform::Value(json));
    if (creatives.empty()) return false;
    const auto media = creatives.front()->getMediaFile(0);
    return media && media->url.asText() == url;
}

bool ADplatformStartupCache::saveADJosn(const platform::Value& reply, const std::string& file) {
    return platform::plist::writeFile(filePath(file), reply);
}

bool ADplatformStartupCache::saveADImageData(const platform::Data& bytes, const std::string& file, bool canCache) {
    if (!canCache) return true;
    if (platform::RunLoop::isMainThread())
        platform::DispatchQueue::global()->async([bytes, file] { runSaveADImageEx(bytes, file); });
    else
        runSaveADImageEx(bytes, file);
    return true;
}

void ADplatformStartupCache::runSaveADImageEx(const platform::Data& bytes, const std::string& file) {
    platform::Dictionary stored;
    stored.set("data", bytes);
    stored.set("requesttime", platform::Date{platform::Clock::current().now()});
    platform::plist::writeFile(filePath(file), platform::Value(std::move(stored)));
}

std::shared_ptr<ADplatformStartupCache> ADplatformStartupCache::loadAd(const std::string& replyFile, const std::string& imageFile) {
    const auto reply = readDictionary(filePath(replyFile));
    const auto stored = readDictionary(filePath(imageFile));
    if (!reply || !stored) return nullptr;
    const auto* bytes = stored->find("data");
    if (!bytes || !bytes->isData()) return nullptr;
    auto record = create(*reply, bytes->data());
    if (record) record->valid = isInValidDuration(*reply, *stored);
    return record;
}

std::shared_ptr<ADplatformStartupCache> ADplatformStartupCache::create(const platform::Dictionary& reply, const platform::Data& bytes) {
    const auto type = mimeTypeByGuessingFromData(bytes);
    if (type.rfind("image", 0) != 0) return nullptr;
    auto record = std::make_shared<ADplatformStartupCache>();
    record->json = reply;
    record->data = bytes;
    record->mimeType = type;
    return record;
}

bool ADplatformStartupCache::isInValidDuration(const platform::Dictionary& reply, const platform::Dictionary& stored) {
    const double lifetime = static_cast<double>(platform::Value(reply)["position"]["cacheExpire"].toInt());
    const auto* when = stored.find("requesttime");
    const double storedAt = when && when->isDate() ? when->date().secondsSince1970 : 0;
    const double elapsed = platform::Clock::current().now() - storedAt;
    return elapsed < lifetime;
}

void ADplatformStartupCache::cleanJson(const std::string& replyFile, const std::string& imageFile) {
    platform::fs::removeItem(filePath(replyFile));
    platform::fs::removeItem(filePath(imageFile));
}

bool ADplatformStartupCache::isImageData(const platform::Data& data) {
    return mimeTypeByGuessingFromData(data).rfind("image", 0) == 0;
}

std::string ADplatformStartupCache::mimeTypeByGuessingFromData(const platform::Data& data) {
    std::uint8_t b[12] = {};
    if (!data.empty()) std::memcpy(b, data.data(), std::min<std::size_t>(data.size(), sizeof b));
    const auto starts = [&b](std::initializer_list<int> bytes) {
        std::size_t i = 0;
        for (const int v : bytes)
            if (b[i++] != v) return false;
        return true;
    };
    if (starts({0x42, 0x4D})) return "image/x-ms-bmp";
    if (starts({0x47, 0x49, 0x46})) return "image/gif";
    if (starts({0xFF, 0xD8, 0xFF})) return "image/jpeg";
    if (starts({0x38, 0x42, 0x50, 0x53})) return "image/psd";
    if (starts({0x46, 0x4F, 0x52, 0x4D})) return "image/iff";
    if (starts({0x52, 0x49, 0x46, 0x46})) return "image/webp";
    if (starts({0x00, 0x00, 0x01, 0x00})) return "image/vnd.microsoft.icon";
    if (starts({0x49, 0x49, 0x2A, 0x00}) || starts({0x4D, 0x4D, 0x00, 0x2A})) return "image/tiff";
    if (starts({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return "image/png";
    if (starts({0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A})) return "image/jp2";
    return "application/octet-stream";
}

bool ADplatformStartupCache::saveEvent(const std::string& event) {
    std::lock_guard lock(storeLock());
    const auto file = filePath(kEventFile);
    auto list = readList(file);
    list.push_back(event);
    return writeList(file, list);
}

std::optional<std::string> ADplatformStartupCache::loadEvent() {
    std::lock_guard lock(storeLock());
    const auto list = readList(filePath(kEventFile));
    if (list.empty()) return std::nullopt;
    std::string joined;
    for (const auto& entry : list) joined += (joined.empty() ? "" : ";") + entry;
    return joined;
}

void ADplatformStartupCache::cleanEvent() {
    std::lock_guard lock(storeLock());
    platform::fs::removeItem(filePath(kEventFile));
}

void ADplatformStartupCache::requestWithappId(const std::string& appId, bool test) {
    std::lock_guard lock(storeLock());
    const auto file = filePath(kEventFile);
    const auto kept = readList(file);
    if (kept.empty()) return;
    std::string joined;
    for (const auto& entry : kept) joined += (joined.empty() ? "" : ";") + entry;
    const auto params = ADPlatformUtil::getRequestAdCtrackParam(joined, appId, test);
    ADPlatformClientAPI::postWithPath("client/ctrack", params,
                                      [file, kept](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
                                          ADPlatformUtil::debugLog("client/ctrack = " + (reply ? reply->toJson() : std::string("(null)")));
                                          // Kept texts go only once the server has them.
                                          if (reply && !error) removeDelivered(file, kept);
                                      });
}

bool ADplatformStartupCache::saveUrls(const std::vector<std::string>& urls) {
    if (urls.empty()) return true;
    std::lock_guard lock(storeLock());
    const auto file = filePath(kUrlFile);
    auto list = readList(file);
    list.insert(list.end(), urls.begin(), urls.end());
    return writeList(file, list);
}

std::optional<std::vector<std::string>> ADplatformStartupCache::loadUrls() {
    std::lock_guard lock(storeLock());
    auto list = readList(filePath(kUrlFile));
    if (list.empty()) return std::nullopt;
    return list;
}

void ADplatformStartupCache::cleanUrls() {
    std::lock_guard lock(storeLock());
    platform::fs::removeItem(filePath(kUrlFile));
}

void ADplatformStartupCache::requestUrls() {
    std::lock_guard lock(storeLock());
    const auto urls = readList(filePath(kUrlFile));
    for (const auto& url : urls) {
        platform::DispatchQueue::global()->async([url] {
            platform::http::Request request;
            request.url = url;
            platform::http::Exchange exchange;
            const auto result = exchange.perform(request);
            // A kept address goes only once its GET got an answer.
            if (result.ok() && result.response && result.response->status < 400) removeOneUrl(url);
        });
    }
}

bool ADplatformStartupCache::saveADJosn(const platform::Value& reply) { return saveADJosn(reply, kDefaultReplyFile); }

std::optional<platform::Dictionary> ADplatformStartupCache::loadADJson() { return loadADJson(kDefaultReplyFile); }

std::optional<platform::Dictionary> ADplatformStartupCache::loadADJson(const std::string& file) {
    return readDictionary(filePath(file));
}

std::shared_ptr<ADplatformStartupCache> ADplatformStartupCache::loadAd() { return loadAd(kDefaultReplyFile, kDefaultImageFile); }

void ADplatformStartupCache::clean() { cleanJson(kDefaultReplyFile, kDefaultImageFile); }
