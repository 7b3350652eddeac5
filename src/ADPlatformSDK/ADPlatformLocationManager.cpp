#include "ADPlatformSDK/ADPlatformLocationManager.h"

#include <cstdio>

#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/net/http.h"

ADPlatformLocationManager& ADPlatformLocationManager::standardADPlatformLocationManager() {
    static auto* shared = new std::shared_ptr<ADPlatformLocationManager>(std::make_shared<ADPlatformLocationManager>());
    return **shared;
}

void ADPlatformLocationManager::setupLocationManager() {
    auto manager = platform::LocationManager::create();
    if (platform::LocationManager::locationServicesEnabled()) {
        manager->setDelegate(weak_from_this());
        manager->desiredAccuracy = 1000;   // kilometre accuracy
        manager->startUpdatingLocation();
    } else {
        ADPlatformUtil::debugLog("Cannot Starting CLLocationManager");
    }
    std::lock_guard lock(mutex_);
    locationManager_ = std::move(manager);
}

void ADPlatformLocationManager::locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    {
        std::lock_guard lock(mutex_);
        checkinLocation_ = locations.front();
    }
    stopUpdateLocations();
}

void ADPlatformLocationManager::stopUpdateLocations() {
    std::lock_guard lock(mutex_);
    if (!locationManager_) return;
    locationManager_->stopUpdatingLocation();
    locationManager_->setDelegate({});
    locationManager_.reset();
}

std::optional<platform::Location> ADPlatformLocationManager::getLocation() const {
    std::lock_guard lock(mutex_);
    return checkinLocation_;
}

std::string ADPlatformLocationManager::getLocationByString() const {
    const auto location = getLocation().value_or(platform::Location{});
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f,%f", location.longitude, location.latitude);
    return buffer;
}

void ImageDownloader::load(const std::optional<std::string>& address, Completion completion) {
    ImageDownloader().startLoading(address, std::move(completion));
}

void ImageDownloader::startLoading(const std::optional<std::string>& address, Completion completion) {
    if (!address) return;
    platform::http::Request request;
    request.url = *address;
    platform::http::Exchange exchange;
    auto result = exchange.perform(request);
    if (!completion) return;
    if (result.error) {
        completion(std::nullopt, result.error);
        return;
    }
    completion(std::move(result.body), std::nullopt);
}
