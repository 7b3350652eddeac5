#include "platform/device/remote_notifications.h"

#include <mutex>

namespace platform {

namespace {

struct RegistrationState {
    std::mutex lock;
    int types = -1;
    int registrations = 0;
    int unregistrations = 0;
    bool registered = false;
};

RegistrationState& registrationState() {
    static auto* const state = new RegistrationState;
    return *state;
}

}  // namespace

void RemoteNotifications::registerForRemoteNotificationTypes(int types) {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    state.types = types;
    ++state.registrations;
    state.registered = true;
}

void RemoteNotifications::registerUserNotificationSettings(int types) {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    state.types = types;
}

void RemoteNotifications::registerForRemoteNotifications() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    ++state.registrations;
    state.registered = true;
}

void RemoteNotifications::unregisterForRemoteNotifications() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    ++state.unregistrations;
    state.registered = false;
}

int RemoteNotifications::requestedTypes() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    return state.types;
}

int RemoteNotifications::registrationRequests() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    return state.registrations;
}

int RemoteNotifications::unregistrationRequests() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    return state.unregistrations;
}

bool RemoteNotifications::isRegistered() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    return state.registered;
}

void RemoteNotifications::reset() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    state.types = -1;
    state.registrations = 0;
    state.unregistrations = 0;
    state.registered = false;
}

std::string deviceTokenDescription(const Data& token) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "<";
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 2 == 0) text += ' ';
        text += kDigits[token[i] >> 4];
        text += kDigits[token[i] & 0x0f];
    }
    text += '>';
    return text;
}

}  // namespace platform
