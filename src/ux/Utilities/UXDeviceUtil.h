// Device facts as the agent's records carry them, all as texts; the location source; and the
// reachability tests that decide between sending and caching.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/device/location_manager.h"
#include "ux/Utilities/UXStringUtil.h"

class UXDeviceUtil {
public:
    static constexpr const char* kProbeHost = "uxprobe.cloudvelto.example";

    static std::string getImei();
    static UXText getMac();
    static std::string getApmid(const UXText& installationId);
    static std::string getOsVersion();
    static std::string getOsType();
    static std::string getBrand();
    static std::string getDeviceName();
    static std::string getDeviceName2();
    static std::string getPhoneNum();
    static std::string getImsi();
    static std::string getOperator();
    static std::string getImeiMac();
    static std::string getScreenSize();
    static std::string getScreenResolution();
    static std::string getNetType();
    static std::string getFreeMemory();
    static std::string getTotalMemory();
    static std::string getProcessMemory();
    static std::string getProcessCpu();
    static std::string getTotalCpu();
    static std::string getBattery();
    static std::string getSDKVersion();

    // Kilobytes; 2^63 when the figure cannot be read.
    static double totalMemory();
    static double availableMemory();
    static double usedMemory();
    // Percent of one core; -1 when it cannot be read.
    static float cpu_usage();

    static bool isEnableNetwork();
    static bool isEnableWIFI();

    // The model text of a machine identifier (unknown ones unchanged).
    static std::string deviceNameOfMachine(const std::string& machine);
    // The carrier of a mobile network code; "Unknow" for a missing or unknown one.
    static std::string operatorOfNetworkCode(const std::string& code);
};

// The location source: one instance, made on first use, that asks for updates only when location
// services are on and the app is authorised at all times.
class UXLocationUtil : public platform::LocationManagerDelegate, public std::enable_shared_from_this<UXLocationUtil> {
public:
    static std::shared_ptr<UXLocationUtil> getInstance();

    static UXText getLatitude();
    static UXText getLongitude();
    static UXText getCoordinate() { return std::nullopt; }
    static UXText getProvince() { return std::nullopt; }
    static UXText getCity() { return std::nullopt; }
    static UXText getCountry() { return std::nullopt; }
    static UXText getCounty() { return std::nullopt; }

    void locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) override;
    void locationManagerDidChangeAuthorizationStatus(int) override {}

    std::shared_ptr<platform::LocationManager> locationManager() const { return locationManager_; }

private:
    UXLocationUtil() = default;
    mutable std::mutex mutex_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    UXText latitude_, longitude_;
};
