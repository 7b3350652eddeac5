// The splash configuration the service publishes: the top document ("splashconfigs" with its
// publication stamp and entries), one entry (SplashModel), and the cached image records
// (CachecdSplashImgInfo) kept in "splash.plist". SplashConfigManager fetches and parses the top
// document and keeps the last seen stamp under "cacheLastUpdateTime". Worker-thread safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/value.h"
#include "platform/foundation/xml.h"

// One entry of the top document.
struct SplashModel {
    std::string url;
    std::string startTime;
    std::string endTime;
};

// The parsed top document.
struct SplashConfigInfo {
    std::optional<std::string> lastupdateTime;   // "lastupdated"
    std::vector<SplashModel> configArray;
};

// One cached image record, archived with the keys "type", "imgUrl", "imgCacheUrl", "start", "end".
class CachecdSplashImgInfo : public platform::ArchivableObject {
public:
    std::string type;          // the device key
    std::string imgUrl;
    std::string imgCacheUrl;   // the library directory, "/", and the image's md5 (in the cache file the md5 alone)
    std::string startTime;
    std::string endTime;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    // Records are equal when their image addresses are.
    bool isEqual(const CachecdSplashImgInfo& other) const { return imgUrl == other.imgUrl; }
};

// A parsed XML document with the element the parse found (the document owns the node).
struct SplashXml {
    std::unique_ptr<platform::XmlDocument> document;
    platform::XmlNode root;
};

class SplashConfigManager {
public:
    static constexpr const char* kConfigPath = "/include/splash/splashconfig.xml";
    static constexpr const char* kCacheLastUpdateTimeKey = "cacheLastUpdateTime";

    // The web host the top document is fetched from: the cloud service's address unless one is set
    // (empty: back to it). Thread-safe.
    static void setHost(std::string url);
    static std::string configUrl();

    // Synchronous GET of the top document; none when the answer is empty or not a configuration.
    std::optional<SplashConfigInfo> reqSplashConfigFile() const;
    // The root element of the data after trimming white space and line ends; none when empty or no XML.
    static std::optional<SplashXml> responseSplashData(const platform::Data& data);
    // None unless "//splashconfigs" matches exactly one node.
    static std::optional<SplashConfigInfo> getSplashConfigInfo(const SplashXml& xml);
    void setCacheFileUpdateTime(const std::string& stamp) const;
    // YES when the stored stamp equals the trimmed one (nothing new); with none stored, stores it
    // and answers NO.
    bool cacheTimeIsOutOfDate(const std::string& stamp) const;
};

// The body of a synchronous GET; none when the exchange failed or the status is not 2xx.
std::optional<platform::Data> splashHttpGet(const std::string& url);
