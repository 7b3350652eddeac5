// The location manager as far as the app uses it today: the process-wide authorisation status
// (0 not determined, 1 restricted, 2 denied, 3 always, 4 when in use) and services switch, the
// request for authorisation at all times, and starting and stopping updates. The host and tests
// play the system: they set the switch and answer requests by changing the status, which every
// live manager's delegate hears on the calling thread. Fixes come from the host and tests too: a
// delivered fix reaches the delegates of the managers that are updating, while location services
// are on and the app is authorised at all times.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.h"

namespace platform {

enum LocationAuthorizationStatus : int {
    kLocationNotDetermined = 0,
    kLocationRestricted = 1,
    kLocationDenied = 2,
    kLocationAuthorizedAlways = 3,
    kLocationAuthorizedWhenInUse = 4,
};

// The accuracy value of navigation and the "no filter" distance.
inline constexpr double kLocationAccuracyBestForNavigation = -2;
inline constexpr double kLocationDistanceFilterNone = -1;

struct Location {
    double latitude = 0;
    double longitude = 0;
};

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(const std::vector<Location>&) {}
    virtual void locationManagerDidFailWithError(const Error&) {}
    virtual void locationManagerDidChangeAuthorizationStatus(int status) = 0;
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();

    static int authorizationStatus();
    static bool locationServicesEnabled();
    // The system's side: changing the status tells every live manager's delegate.
    static void setAuthorizationStatus(int status);
    static void setLocationServicesEnabled(bool enabled);
    // Not determined, enabled, no request recorded (tests).
    static void reset();
    // How many requests for authorisation at all times were made since the last reset.
    static int alwaysAuthorizationRequests();
    // The system's side: a new fix; the number of managers told.
    static int deliverLocation(Location location);

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }

    double desiredAccuracy = 0;
    double distanceFilter = 0;
    bool pausesLocationUpdatesAutomatically = true;
    bool allowsBackgroundLocationUpdates = false;

    void requestAlwaysAuthorization();
    void startUpdatingLocation() { updating_ = true; }
    void stopUpdatingLocation() { updating_ = false; }
    bool isUpdatingLocation() const { return updating_; }

private:
    LocationManager() = default;

    std::weak_ptr<LocationManagerDelegate> delegate_;
    bool updating_ = false;
};

}  // namespace platform
