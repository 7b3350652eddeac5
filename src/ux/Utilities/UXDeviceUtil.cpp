#include "ux/Utilities/UXDeviceUtil.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/crypto/crypto.h"
#include "platform/device/battery.h"
#include "platform/device/device.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/interfaces.h"
#include "platform/net/reachability.h"
#include "platform/ui/screen.h"
#include "ux/ApplicationUtil.h"
#include "ux/UedApplicationData.h"
#include "ux/Utilities/UXCiphers.h"
#include "ux/Utilities/UXDateUtil.h"

namespace {

constexpr double kUnreadable = 9223372036854775808.0;   // 2^63

std::string longText(double value) {
    // "%ld" of the double: saturates at the largest 64-bit integer.
    if (!(value < kUnreadable)) return "9223372036854775807";
    return std::to_string(static_cast<long>(value));
}

platform::NetworkStatus probeStatus() {
    return platform::Reachability::forHostName(UXDeviceUtil::kProbeHost).currentStatus();
}

}  // namespace

std::string UXDeviceUtil::getImei() { return platform::crypto::uuidString(); }

UXText UXDeviceUtil::getMac() {
    const auto address = platform::NetworkInterfaces::hardwareAddress("en0");
    if (!address) {
        std::printf("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*address)[0], (*address)[1], (*address)[2],
                  (*address)[3], (*address)[4], (*address)[5]);
    return std::string(text);
}

std::string UXDeviceUtil::getApmid(const UXText& installationId) {
    const std::string text = UXStringUtil::getString(ApplicationUtil::getAppId(), "") +
                             UXStringUtil::getString(getMac(), "") + UXStringUtil::getString(installationId, "") +
                             UXStringUtil::getString(UXDateUtil::getCreateTime(), "");
    return UXHMACSHA1::getSignatureWithText(text, ApplicationUtil::getAppKey().value_or(""));
}

std::string UXDeviceUtil::getOsVersion() { return platform::Device::profile().systemVersion; }
std::string UXDeviceUtil::getOsType() { return "2"; }
std::string UXDeviceUtil::getBrand() { return platform::Device::profile().model; }
std::string UXDeviceUtil::getDeviceName() { return deviceNameOfMachine(platform::Device::profile().machine); }
std::string UXDeviceUtil::getDeviceName2() { return platform::Device::profile().name; }

std::string UXDeviceUtil::getPhoneNum() {
    return platform::UserDefaults::standard().objectForKey("SBFormattedPhoneNumber").toText();
}

std::string UXDeviceUtil::getImsi() { return platform::Device::persistentIdentifier(); }
std::string UXDeviceUtil::getOperator() { return operatorOfNetworkCode(platform::Device::profile().mobileNetworkCode); }

std::string UXDeviceUtil::getImeiMac() {
    return UedApplicationData::getInstance().imei().value_or("") + getMac().value_or("");
}

std::string UXDeviceUtil::getScreenSize() {
    const auto& screen = platform::ui::Screen::main();
    const auto bounds = screen.bounds();
    char text[48];
    std::snprintf(text, sizeof text, "%dX%d", int(bounds.size.width * screen.scale()),
                  int(bounds.size.height * screen.scale()));
    return text;
}

std::string UXDeviceUtil::getScreenResolution() {
    const auto bounds = platform::ui::Screen::main().bounds();
    char text[48];
    std::snprintf(text, sizeof text, "%dX%d", int(bounds.size.width), int(bounds.size.height));
    return text;
}

std::string UXDeviceUtil::getNetType() {
    switch (probeStatus()) {
        case platform::NetworkStatus::ReachableViaWiFi: return "WiFi";
        case platform::NetworkStatus::ReachableViaWWAN: return "WWAN";
        default: return "Unknow";
    }
}

std::string UXDeviceUtil::getFreeMemory() { return longText(availableMemory()); }
std::string UXDeviceUtil::getTotalMemory() { return longText(totalMemory()); }
std::string UXDeviceUtil::getProcessMemory() { return longText(usedMemory()); }

std::string UXDeviceUtil::getProcessCpu() {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", double(cpu_usage()));
    return text;
}

std::string UXDeviceUtil::getTotalCpu() { return {}; }

std::string UXDeviceUtil::getBattery() {
    platform::Battery::setMonitoringEnabled(true);
    const double level = platform::Battery::level();
    return std::to_string(static_cast<long>(std::lround(level * 100))) + "%";
}

std::string UXDeviceUtil::getSDKVersion() { return "1.4.3"; }

double UXDeviceUtil::totalMemory() {
    const auto stats = platform::Device::memoryStatistics();
    if (!stats) return kUnreadable;
    return double(stats->freePages + stats->activePages + stats->inactivePages + stats->wiredPages) *
           double(stats->pageSize) / 1024;
}

double UXDeviceUtil::availableMemory() {
    const auto stats = platform::Device::memoryStatistics();
    if (!stats) return kUnreadable;
    return double((stats->freePages * stats->pageSize) >> 10);
}

double UXDeviceUtil::usedMemory() {
    const auto resident = platform::Device::residentBytes();
    return resident ? double(*resident / 1024) : kUnreadable;
}

float UXDeviceUtil::cpu_usage() {
    const auto percent = platform::Device::processCpuPercent();
    return percent ? float(*percent) : -1.0f;
}

bool UXDeviceUtil::isEnableNetwork() { return probeStatus() != platform::NetworkStatus::NotReachable; }
bool UXDeviceUtil::isEnableWIFI() { return probeStatus() == platform::NetworkStatus::ReachableViaWiFi; }

std::string UXDeviceUtil::deviceNameOfMachine(const std::string& machine) {
    static const std::map<std::string, std::string> kModels = {
        {"iPhone1,1", "iPhone 2G (A1203)"},
        {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
        {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
        {"iPhone3,1", "iPhone 4 (A1332)"},
        {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone3,3", "iPhone 4 (A1349)"},
        {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
        {"iPhone5,1", "iPhone 5 (A1428)"},
        {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
        {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
        {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
        {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
        {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
        {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
        {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
        {"iPod1,1", "iPod Touch 1G (A1213)"},
        {"iPod2,1", "iPod Touch 2G (A1288)"},
        {"iPod3,1", "iPod Touch 3G (A1318)"},
        {"iPod4,1", "iPod Touch 4G (A1367)"},
        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
        {"iPad1,1", "iPad 1G (A1219/A1337)"},
        {"iPad2,1", "iPad 2 (A1395)"},
        {"iPad2,2", "iPad 2 (A1396)"},
        {"iPad2,3", "iPad 2 (A1397)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"iPad2,5", "iPad Mini 1G (A1432)"},
        {"iPad2,6", "iPad Mini 1G (A1454)"},
        {"iPad2,7", "iPad Mini 1G (A1455)"},
        {"iPad3,1", "iPad 3 (A1416)"},
        {"iPad3,2", "iPad 3 (A1403)"},
        {"iPad3,3", "iPad 3 (A1430)"},
        {"iPad3,4", "iPad 4 (A1458)"},
        {"iPad3,5", "iPad 4 (A1459)"},
        {"iPad3,6", "iPad 4 (A1460)"},
        {"iPad4,1", "iPad Air (A1474)"},
        {"iPad4,2", "iPad Air (A1475)"},
        {"iPad4,3", "iPad Air (A1476)"},
        {"iPad4,4", "iPad Mini 2G (A1489)"},
        {"iPad4,5", "iPad Mini 2G (A1490)"},
        {"iPad4,6", "iPad Mini 2G (A1491)"},
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
    };
    const auto it = kModels.find(machine);
    return it == kModels.end() ? machine : it->second;
}

std::string UXDeviceUtil::operatorOfNetworkCode(const std::string& code) {
    static const std::map<std::string, std::string> kCarriers = {
        {"00", "Carrier A"}, {"02", "Carrier A"}, {"07", "Carrier A"}, {"01", "Carrier B"},
        {"06", "Carrier B"}, {"03", "Carrier C"}, {"05", "Carrier C"}, {"20", "Carrier D"},
    };
    const auto it = kCarriers.find(code);
    return it == kCarriers.end() ? "Unknow" : it->second;
}

// --- Location

std::shared_ptr<UXLocationUtil> UXLocationUtil::getInstance() {
    static std::mutex creation;
    static std::shared_ptr<UXLocationUtil>* instance = nullptr;   // never destroyed
    std::lock_guard lock(creation);
    if (!instance) {
        instance = new std::shared_ptr<UXLocationUtil>(new UXLocationUtil);
        auto& self = **instance;
        self.locationManager_ = platform::LocationManager::create();
        self.locationManager_->setDelegate(*instance);
        self.locationManager_->desiredAccuracy = 3000;
        self.locationManager_->distanceFilter = 1000;
        if (platform::LocationManager::locationServicesEnabled() &&
            platform::LocationManager::authorizationStatus() == platform::kLocationAuthorizedAlways)
            self.locationManager_->startUpdatingLocation();
    }
    return *instance;
}

UXText UXLocationUtil::getLatitude() {
    auto self = getInstance();
    std::lock_guard lock(self->mutex_);
    return self->latitude_;
}

UXText UXLocationUtil::getLongitude() {
    auto self = getInstance();
    std::lock_guard lock(self->mutex_);
    return self->longitude_;
}

void UXLocationUtil::locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    char latitude[48], longitude[48];
    std::snprintf(latitude, sizeof latitude, "%f", locations.front().latitude);
    std::snprintf(longitude, sizeof longitude, "%f", locations.front().longitude);
    std::lock_guard lock(mutex_);
    latitude_ = latitude;
    longitude_ = longitude;
}
