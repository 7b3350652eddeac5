/*
 * Plays the system's location service: one shared state holds the authorisation status, the
 * services switch, a request counter and weak references to the managers made by create(). Status
 * changes and fixes first collect the live managers under the lock and then call their delegates
 * without it. A request for authorisation is just counted; the status moves when
 * setAuthorizationStatus or reset is called.
 */
#include "platform/device/location_manager.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct LocationState {
    std::mutex lock;
    int status = kLocationNotDetermined;
    bool enabled = true;
    int requests = 0;
    // Weak, so the list does not keep a manager alive; create() sweeps out the expired entries.
    std::vector<std::weak_ptr<LocationManager>> managers;
};

LocationState& locationState() {
    static auto* const state = new LocationState;   // never destroyed
    return *state;
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() {
    std::shared_ptr<LocationManager> manager(new LocationManager);
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    std::erase_if(s.managers, [](const auto& weak) { return weak.expired(); });
    s.managers.push_back(manager);
    return manager;
}

int LocationManager::authorizationStatus() {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    return s.status;
}

bool LocationManager::locationServicesEnabled() {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    return s.enabled;
}

void LocationManager::setAuthorizationStatus(int status) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        auto& s = locationState();
        std::lock_guard lock(s.lock);
        s.status = std::clamp(status, 0, 4);
        for (const auto& weak : s.managers)
            if (auto manager = weak.lock()) live.push_back(std::move(manager));
    }
    // Called after the lock is released, because a delegate may ask for authorizationStatus(),
    // which takes the same non-recursive mutex.
    for (const auto& manager : live)
        if (auto delegate = manager->delegate()) delegate->locationManagerDidChangeAuthorizationStatus(status);
}

void LocationManager::setLocationServicesEnabled(bool enabled) {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    s.enabled = enabled;
}

// Managers stay registered and their delegates are not told.
void LocationManager::reset() {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    s.status = kLocationNotDetermined;
    s.enabled = true;
    s.requests = 0;
}

int LocationManager::alwaysAuthorizationRequests() {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    return s.requests;
}

int LocationManager::deliverLocation(Location location) {
    std::vector<std::shared_ptr<LocationManager>> live;
    {
        auto& s = locationState();
        std::lock_guard lock(s.lock);
        // When-in-use authorisation is not enough here.
        if (!s.enabled || s.status != kLocationAuthorizedAlways) return 0;
        for (const auto& weak : s.managers)
            if (auto manager = weak.lock(); manager && manager->isUpdatingLocation()) live.push_back(std::move(manager));
    }
    int told = 0;
    // Counts managers with a living delegate: if three are updating and the delegate of one is
    // gone, 2 is returned.
    for (const auto& manager : live)
        if (auto delegate = manager->delegate()) {
            delegate->locationManagerDidUpdateLocations({location});
            ++told;
        }
    return told;
}

void LocationManager::requestAlwaysAuthorization() {
    auto& s = locationState();
    std::lock_guard lock(s.lock);
    ++s.requests;
}

}  // namespace platform
