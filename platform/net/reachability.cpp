#include "reachability.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/notification_center.h"

namespace platform {

namespace {

struct State {
    std::mutex mutex;
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    std::map<std::string, NetworkStatus> hosts;
    std::optional<std::string> radioTechnology;
};

State& state() {
    static auto* s = new State;
    return *s;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

void announceChange() { NotificationCenter::defaultCenter().postOnMain(kNetworkReachabilityChangedNotification); }

}  // namespace

Reachability Reachability::forHostName(std::string hostName) { return {Kind::Host, lowerCase(std::move(hostName))}; }
Reachability Reachability::forInternetConnection() { return {Kind::Internet, {}}; }
Reachability Reachability::forLocalWiFi() { return {Kind::LocalWiFi, {}}; }

NetworkStatus Reachability::currentStatus() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    switch (kind_) {
    case Kind::Host:
        if (const auto it = s.hosts.find(hostName_); it != s.hosts.end()) return it->second;
        return s.status;
    case Kind::Internet:
        return s.status;
    case Kind::LocalWiFi:
        return s.status == NetworkStatus::ReachableViaWiFi ? NetworkStatus::ReachableViaWiFi
                                                           : NetworkStatus::NotReachable;
    }
    return NetworkStatus::NotReachable;
}

void Reachability::setNetworkStatus(NetworkStatus status) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.status == status) return;
        s.status = status;
    }
    announceChange();
}

NetworkStatus Reachability::networkStatus() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.status;
}

void Reachability::setHostStatus(const std::string& hostName, std::optional<NetworkStatus> status) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto key = lowerCase(hostName);
        const auto it = s.hosts.find(key);
        const std::optional<NetworkStatus> previous =
            it == s.hosts.end() ? std::nullopt : std::optional<NetworkStatus>(it->second);
        if (previous == status) return;
        if (status)
            s.hosts[std::move(key)] = *status;
        else
            s.hosts.erase(it);
    }
    announceChange();
}

void Reachability::setRadioAccessTechnology(std::optional<std::string> technology) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.radioTechnology = std::move(technology);
}

std::optional<std::string> Reachability::radioAccessTechnology() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.status != NetworkStatus::ReachableViaWWAN) return std::nullopt;
    return s.radioTechnology;
}

void Reachability::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.status = NetworkStatus::ReachableViaWiFi;
    s.hosts.clear();
    s.radioTechnology.reset();
}

}  // namespace platform
