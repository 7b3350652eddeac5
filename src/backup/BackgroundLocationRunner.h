// A holder of a location manager that can ask for location authorisation at all times and run
// continuous updates in the background. Works on the main thread; reasons for not running go to
// the log and to the authorisation callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device/location_manager.h"

class BackgroundLocationRunner : public platform::LocationManagerDelegate,
                                 public std::enable_shared_from_this<BackgroundLocationRunner> {
public:
    // The status (0 to 4) and whether location services are enabled.
    using AuthorizationBlock = std::function<void(std::int32_t status, bool enabled)>;

    // On the main thread.
    void requestAuthorization(AuthorizationBlock onAuthorizationResult);
    void startUpadteLocation();
    void stopUpadteLocation();
    // Made on first use: navigation accuracy, no distance filter, no automatic pausing, background
    // updates allowed from system 9.0 on.
    const std::shared_ptr<platform::LocationManager>& getLocationManager();

    void processNoAuthToUserLocation(const std::string& text);
    void locationManagerDidFailWithError(const platform::Error& error) override;
    void locationManagerDidChangeAuthorizationStatus(int status) override;

private:
    void onMain(std::function<void(BackgroundLocationRunner&)> step);

    std::shared_ptr<platform::LocationManager> locationManager_;
    AuthorizationBlock onAuthorizationResult_;
};
