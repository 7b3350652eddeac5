#include "backup/BackgroundLocationRunner.h"

#include <cstdio>

#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"

void BackgroundLocationRunner::onMain(std::function<void(BackgroundLocationRunner&)> step) {
    if (platform::RunLoop::isMainThread()) return step(*this);
    platform::RunLoop::main().post([weak = weak_from_this(), step = std::move(step)] {
        if (auto self = weak.lock()) step(*self);
    });
}

const std::shared_ptr<platform::LocationManager>& BackgroundLocationRunner::getLocationManager() {
    if (!locationManager_) {
        locationManager_ = platform::LocationManager::create();
        locationManager_->setDelegate(weak_from_this());
        locationManager_->desiredAccuracy = platform::kLocationAccuracyBestForNavigation;
        locationManager_->distanceFilter = platform::kLocationDistanceFilterNone;
        locationManager_->pausesLocationUpdatesAutomatically = false;
        if (platform::Device::systemVersionAtLeast("9.0")) locationManager_->allowsBackgroundLocationUpdates = true;
    }
    return locationManager_;
}

void BackgroundLocationRunner::requestAuthorization(AuthorizationBlock onAuthorizationResult) {
    onMain([block = std::move(onAuthorizationResult)](BackgroundLocationRunner& self) {
        const int status = platform::LocationManager::authorizationStatus();
        if (!platform::LocationManager::locationServicesEnabled()) {
            self.processNoAuthToUserLocation("定位服务当前可能尚未打开，请设置打开！");
            if (block) block(status, false);
            return;
        }
        if (status == platform::kLocationDenied) {
            self.processNoAuthToUserLocation("没有权限使用定位服务");
            if (block) block(status, true);
            return;
        }
        if (status != platform::kLocationNotDetermined) return;
        if (!platform::Device::systemVersionAtLeast("8.0")) {
            if (block) block(status, true);
            return;
        }
        self.onAuthorizationResult_ = block;
        self.getLocationManager()->requestAlwaysAuthorization();
    });
}

void BackgroundLocationRunner::startUpadteLocation() {
    onMain([](BackgroundLocationRunner& self) {
        const int status = platform::LocationManager::authorizationStatus();
        if (status != platform::kLocationNotDetermined && status != platform::kLocationDenied)
            self.getLocationManager()->startUpdatingLocation();
    });
}

void BackgroundLocationRunner::stopUpadteLocation() {
    onMain([](BackgroundLocationRunner& self) {
        const int status = platform::LocationManager::authorizationStatus();
        if (status != platform::kLocationNotDetermined && status != platform::kLocationDenied)
            self.getLocationManager()->stopUpdatingLocation();
    });
}

void BackgroundLocationRunner::processNoAuthToUserLocation(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void BackgroundLocationRunner::locationManagerDidFailWithError(const platform::Error& error) {
    std::fprintf(stderr, "error == %s\n", error.localizedDescription().c_str());
}

void BackgroundLocationRunner::locationManagerDidChangeAuthorizationStatus(int status) {
    if (status == platform::kLocationNotDetermined || !onAuthorizationResult_) return;
    auto block = std::move(onAuthorizationResult_);
    onAuthorizationResult_ = nullptr;
    block(status, platform::LocationManager::locationServicesEnabled());
}
