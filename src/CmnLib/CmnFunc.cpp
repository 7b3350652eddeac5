#include "CmnLib/CmnFunc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/xml.h"
#include "platform/net/interfaces.h"
#include "platform/net/reachability.h"

namespace fs = platform::fs;

namespace {

constexpr std::string_view kEmailPattern = R"(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)";
constexpr std::string_view kPhonePattern =
    R"(((\d{11})|^((\d{7,8})|(\d{4}|\d{3})-(\d{7,8})|(\d{4}|\d{3})-(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1})|(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1}))$))";
constexpr std::size_t kStreamChunkBytes = 32'768;
constexpr std::string_view kWifiName = "en0";
constexpr std::string_view kMobileName = "pdp_ip0";

std::string libraryDirectoryNamed(std::string_view name) {
    const std::string path = fs::join(platform::Sandbox::library(), name);
    if (!fs::exists(path)) fs::createDirectory(path, true);
    return path;
}

// An XML name without a prefix, so it can only stand as one name test in a query. Bytes of
// non-ASCII characters are name characters: XPath gives them no other meaning.
bool isXmlName(std::string_view key) {
    if (key.empty() || !platform::text::isValidUtf8(key)) return false;
    const auto isStart = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    };
    if (!isStart(static_cast<unsigned char>(key.front()))) return false;
    for (unsigned char c : key) {
        if (!isStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    }
    return true;
}

std::optional<std::string> propertyFromFile(std::string_view key) {
    const std::string path = CmnFunc::GetPropertyFilePath();
    if (!isXmlName(key) || !fs::exists(path)) return std::nullopt;
    const auto text = fs::readText(path);
    if (!text) return std::nullopt;
    const auto document = platform::XmlDocument::parse(*text);
    const auto root = document ? document->root() : std::nullopt;
    if (!root) return std::nullopt;
    const auto nodes = root->xpath("//properties/" + std::string(key));
    if (nodes.empty()) return std::nullopt;
    return nodes.front().text();
}

float diskSpace(std::optional<std::uint64_t> (*space)(const std::string&)) {
    errno = 0;
    const auto bytes = space(CmnFunc::getDocumentDirectory());
    if (!bytes) {
        std::fprintf(stderr, "Error Obtaining File System Info: Domain = %s, Code = %d\n", "NSPOSIXErrorDomain", errno);
        return 0;
    }
    return static_cast<float>(*bytes);
}

struct CurrentConfig {
    std::mutex mutex;
    std::string name;
};

CurrentConfig& currentConfig() {
    static CurrentConfig* const config = new CurrentConfig();   // read by any thread until the end
    return *config;
}

}  // namespace

std::string CmnFunc::getDocumentDirectory() { return platform::Sandbox::documents(); }

std::string CmnFunc::getLibraryDirectory() { return platform::Sandbox::library(); }

std::string CmnFunc::getCachesDirectory() { return platform::Sandbox::caches(); }

std::string CmnFunc::getPrivateDocumentDirectory() { return libraryDirectoryNamed("Private Documents"); }

std::string CmnFunc::getUserManagerDirectory() { return libraryDirectoryNamed("UserManager Documents"); }

std::string CmnFunc::GetSettingPath() {
    const std::string path = fs::join(getDocumentDirectory(), "Setting");
    fs::createDirectory(path, false);
    return path;
}

std::string CmnFunc::GetPropertyFilePath() { return fs::join(GetSettingPath(), "Property.xml"); }

bool CmnFunc::SaveProperty(const platform::Value& value, std::string_view key) {
    auto& defaults = platform::UserDefaults::standard();
    const bool stored = defaults.setObject(value, key);
    return defaults.synchronize() && stored;
}

std::optional<std::string> CmnFunc::GetPropertyWithKey(std::string_view key) {
    if (auto value = platform::UserDefaults::standard().stringForKey(key)) return value;
    std::fprintf(stderr, "GetPropertyWithKey\n");
    return propertyFromFile(key);
}

float CmnFunc::getTotalDiskSpaceInBytes() { return diskSpace(&fs::totalSpace); }

float CmnFunc::getFreeDiskSpaceInBytes() { return diskSpace(&fs::freeSpace); }

std::string CmnFunc::URLEncode(std::string_view text) { return platform::text::percentEncode(text); }

std::optional<std::string> CmnFunc::URLDecode(std::string_view text) {
    return platform::text::percentDecode(platform::text::replaceAll(text, "+", " "));
}

platform::Dictionary CmnFunc::urlQueryToDictionary(std::string_view query) {
    platform::Dictionary result;
    for (const auto& component : platform::text::split(query, "&")) {
        const auto pieces = platform::text::split(component, "=");
        if (pieces.size() < 2) continue;
        result.set(pieces[0], pieces[1]);
    }
    return result;
}

bool CmnFunc::isEmail(std::string_view text) { return platform::text::containsMatch(kEmailPattern, text); }

bool CmnFunc::isPhoneNumber(std::string_view text) { return platform::text::containsMatch(kPhonePattern, text); }

void CmnFunc::setCurrentConfig(std::string name) {
    auto& config = currentConfig();
    std::lock_guard lock(config.mutex);
    config.name = std::move(name);
}

std::optional<platform::Dictionary> CmnFunc::getCurrentConfigDictionary() {
    std::string name;
    {
        auto& config = currentConfig();
        std::lock_guard lock(config.mutex);
        name = config.name;
    }
    const auto* dictionary = platform::Bundle::main().objectForInfoDictionaryKey(name).asDictionary();
    if (!dictionary) return std::nullopt;
    return *dictionary;
}

bool CmnFunc::checkWifiConnect() {
    return platform::Reachability::forInternetConnection().currentStatus() == platform::NetworkStatus::ReachableViaWiFi;
}

bool CmnFunc::checkCanUseWifi() {
    return platform::Reachability::forLocalWiFi().currentStatus() == platform::NetworkStatus::ReachableViaWiFi;
}

bool CmnFunc::checkCanUseNetwork() {
    return platform::Reachability::forInternetConnection().currentStatus() != platform::NetworkStatus::NotReachable;
}

std::optional<DeviceFlow> CmnFunc::currentDeviceFlow() {
    const auto interfaces = platform::NetworkInterfaces::list();
    if (!interfaces) return std::nullopt;
    DeviceFlow flow;
    for (const auto& entry : *interfaces) {
        if (!(entry.up || entry.running) || !entry.hasStatistics) continue;
        if (!entry.name.starts_with("lo")) {
            flow.networkReceived += entry.bytesReceived;
            flow.networkSent += entry.bytesSent;
            flow.lastChangeTime = entry.lastChange;
        }
        if (entry.name == kWifiName) {
            flow.wifiReceived += entry.bytesReceived;
            flow.wifiSent += entry.bytesSent;
        } else if (entry.name == kMobileName) {
            flow.wwanReceived += entry.bytesReceived;
            flow.wwanSent += entry.bytesSent;
        }
    }
    return flow;
}

std::string CmnFunc::inputStreamMD5(const StreamRead& read) {
    std::vector<std::uint8_t> buffer(kStreamChunkBytes);
    platform::crypto::Md5 digest;
    for (;;) {
        const std::int64_t count = read(buffer);
        if (count < 0) return {};
        if (count == 0) break;
        digest.update({buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(count), buffer.size())});
    }
    return toHexString(digest.finish());
}

std::uint32_t CmnFunc::countCores() { return platform::Device::profile().processorCount; }

bool CmnFunc::isBelowiOS8() { return platform::Device::systemVersionNumber() < 8.0; }

bool CmnFunc::addSkipBackupAttributeToItemAtURL(const std::string& path) {
    return fs::setExtendedAttribute(path, "com.apple.MobileBackup", platform::Data{1});
}
