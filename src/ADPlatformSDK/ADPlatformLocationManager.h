// The SDK's location store, fed once by the platform's location manager after setupLocationManager.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/location_manager.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class ADPlatformLocationManager : public platform::LocationManagerDelegate,
                                  public std::enable_shared_from_this<ADPlatformLocationManager> {
public:
    // The SDK's; a store is held by a shared pointer.
    static ADPlatformLocationManager& standardADPlatformLocationManager();

    void setupLocationManager();
    void locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) override;
    void locationManagerDidChangeAuthorizationStatus(int) override {}
    void stopUpdateLocations();
    std::optional<platform::Location> getLocation() const;
    // "%f,%f" of longitude then latitude; both 0 without a location.
    std::string getLocationByString() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    std::optional<platform::Location> checkinLocation_;
};

// Fetches an address with one synchronous GET on the calling thread.
class ImageDownloader {
public:
    using Completion = std::function<void(const std::optional<platform::Data>& data, const std::optional<platform::Error>& error)>;
    static void load(const std::optional<std::string>& address, Completion completion);
    void startLoading(const std::optional<std::string>& address, Completion completion);
    void startLoading(const std::optional<std::string>& address) { startLoading(address, nullptr); }
};
