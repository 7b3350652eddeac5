/*
 * Fetches the published splash configuration and turns it into a SplashConfigInfo, and keeps the
 * stamp last taken over in the user defaults. reqSplashConfigFile chains the steps: configUrl
 * builds the address, splashHttpGet gets the body, responseSplashData parses it and
 * getSplashConfigInfo reads the entries; a step without a result ends the chain with nullopt. The
 * host override is process-wide and is read and written under hostMutex.
 */
#include "shell/SplashConfigManager.h"

#include <mutex>

#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"

CV_REGISTER_CLASS(CachecdSplashImgInfo, "CachecdSplashImgInfo", "NSObject");

void CachecdSplashImgInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // These keys are the archive format: initWithCoder reads the same five, and "start" and "end"
    // differ from the field names.
    coder.encodeText("type", type);
    coder.encodeText("imgUrl", imgUrl);
    coder.encodeText("imgCacheUrl", imgCacheUrl);
    coder.encodeText("start", startTime);
    coder.encodeText("end", endTime);
}

bool CachecdSplashImgInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A key missing from the archive reads as an empty string; false comes back only when the
    // coder itself reports a failure.
    type = coder.decodeText("type").value_or("");
    imgUrl = coder.decodeText("imgUrl").value_or("");
    imgCacheUrl = coder.decodeText("imgCacheUrl").value_or("");
    startTime = coder.decodeText("start").value_or("");
    endTime = coder.decodeText("end").value_or("");
    return !coder.failed();
}

std::optional<platform::Data> splashHttpGet(const std::string& url) {
    platform::http::Exchange exchange;   // keeps no response cache: every GET reaches the host
    auto result = exchange.perform(platform::http::Request{.url = url});
    // A 204 passes this test and a 304 does not, so callers still have to check for an empty body.
    if (!result.ok() || !result.response || result.response->status < 200 || result.response->status >= 300)
        return std::nullopt;
    return std::move(result.body);
}

namespace {

std::mutex hostMutex;
std::string& hostOverride() {
    static auto* host = new std::string;
    return *host;
}

}  // namespace

void SplashConfigManager::setHost(std::string url) {
    std::lock_guard lock(hostMutex);
    hostOverride() = std::move(url);
}

std::string SplashConfigManager::configUrl() {
    std::string host;
    {
        // The lock covers only the copy; serverUrl() is called after it is released.
        std::lock_guard lock(hostMutex);
        host = hostOverride();
    }
    return (host.empty() ? CloudAPI::instance().serverUrl() : host) + kConfigPath;
}

std::optional<SplashConfigInfo> SplashConfigManager::reqSplashConfigFile() const {
    const auto body = splashHttpGet(configUrl());
    if (!body || body->empty()) return std::nullopt;
    const auto xml = responseSplashData(*body);
    return xml ? getSplashConfigInfo(*xml) : std::nullopt;
}

std::optional<SplashXml> SplashConfigManager::responseSplashData(const platform::Data& data) {
    const auto text = platform::text::trimWhitespaceAndNewlines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (text.empty()) return std::nullopt;
    auto document = platform::XmlDocument::parse(text);
    if (!document) return std::nullopt;
    auto root = document->root();
    if (!root) return std::nullopt;
    // The node belongs to the document, so both travel together; moving the pointer leaves the
    // document where it is and the node valid.
    return SplashXml{std::move(document), *root};
}

std::optional<SplashConfigInfo> SplashConfigManager::getSplashConfigInfo(const SplashXml& xml) {
    const auto containers = xml.root.xpath("//splashconfigs");
    if (containers.size() != 1) return std::nullopt;
    SplashConfigInfo info;
    // A missing or empty stamp leaves lastupdateTime unset.
    if (const auto stamp = containers[0].child("lastupdated"); stamp && !stamp->text().empty())
        info.lastupdateTime = stamp->text();
    for (const auto& entry : containers[0].children()) {
        if (entry.name() != "splashconfig") continue;
        SplashModel model;
        std::vector<platform::XmlNode> urls;
        for (const auto& child : entry.children())
            if (child.name() == "url") urls.push_back(child);
        // With no "url" child, or with two, the address stays empty, but the entry is still added.
        if (urls.size() == 1) model.url = urls[0].text();
        if (const auto start = entry.child("start")) model.startTime = start->text();
        if (const auto end = entry.child("end")) model.endTime = end->text();
        info.configArray.push_back(std::move(model));
    }
    return info;
}

void SplashConfigManager::setCacheFileUpdateTime(const std::string& stamp) const {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(platform::text::trimWhitespaceAndNewlines(stamp), kCacheLastUpdateTimeKey);
    defaults.synchronize();
}

bool SplashConfigManager::cacheTimeIsOutOfDate(const std::string& stamp) const {
    const auto trimmed = platform::text::trimWhitespaceAndNewlines(stamp);
    // The stored stamp was trimmed when written, so both sides compare alike: stored "7" against "
    // 7\n" gives true, against "8" false.
    if (const auto stored = platform::UserDefaults::standard().stringForKey(kCacheLastUpdateTimeKey))
        return *stored == trimmed;
    setCacheFileUpdateTime(trimmed);
    return false;
}
