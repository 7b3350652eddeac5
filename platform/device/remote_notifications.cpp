/*
 * Keeps one process-wide record of the app's registration requests behind a mutex, while the
 * owner's answer lives apart from it in device_answers. A request that carries a type mask stores
 * the mask and opens the question if no answer is kept. answerOwner closes the question and keeps
 * the resulting mask, which allowedTypes, alertsAllowed and isAskingOwner then read.
 */
#include "platform/device/remote_notifications.h"

#include <mutex>

#include "platform/device/device_answers.h"

namespace platform {

namespace {

struct RegistrationState {
    std::mutex lock;
    // -1 tells "no request yet" from a request for no types, which stores 0.
    int types = -1;
    int registrations = 0;
    int unregistrations = 0;
    bool registered = false;
    bool asking = false;   // the owner's question open
    int askedTypes = 0;
};

RegistrationState& registrationState() {
    // Allocated once and never freed, so the mutex stays usable by threads or static destructors
    // that still run at process exit.
    static auto* const state = new RegistrationState;
    return *state;
}

constexpr int kAllTypes = RemoteNotifications::kTypeBadge | RemoteNotifications::kTypeSound | RemoteNotifications::kTypeAlert;

// Under the state's lock: the owner is asked when nothing is kept for this home.
void askOwnerIfUndecided(RegistrationState& state, int types) {
    // A denial is kept as 0, which is still an answer, so a denied app does not ask again.
    if (device_answers::answer(device_answers::kNotifications)) return;
    state.asking = true;
    // Bits outside the three known types are dropped: 13 & 7 leaves 5, badge and alert. The
    // unmasked value stays in types.
    state.askedTypes = types & kAllTypes;
}

}  // namespace

void RemoteNotifications::registerForRemoteNotificationTypes(int types) {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    state.types = types;
    ++state.registrations;
    state.registered = true;
    askOwnerIfUndecided(state, types);
}

void RemoteNotifications::registerUserNotificationSettings(int types) {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    state.types = types;
    askOwnerIfUndecided(state, types);
}

// Carries no mask, so it neither changes the requested types nor opens the question.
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

std::optional<int> RemoteNotifications::allowedTypes() { return device_answers::answer(device_answers::kNotifications); }

bool RemoteNotifications::isAskingOwner() {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    // The flag alone is not enough: an answer kept in device_answers by another route ends the
    // question too. allowedTypes does not take the state's lock, so calling it here cannot lock
    // twice.
    return state.asking && !allowedTypes();
}

void RemoteNotifications::answerOwner(std::optional<bool> allowed) {
    auto& state = registrationState();
    std::lock_guard guard(state.lock);
    // Must be read before the flag is cleared below; otherwise an allowance would keep all three
    // types instead of those asked for.
    const int asked = state.asking ? state.askedTypes : kAllTypes;
    state.asking = false;
    if (!allowed) {
        device_answers::keep(device_answers::kNotifications, std::nullopt);
        return;
    }
    device_answers::keep(device_answers::kNotifications, *allowed ? asked : 0);
}

bool RemoteNotifications::alertsAllowed() {
    const auto allowed = allowedTypes();
    // With no answer kept, alerts are shown. A kept 3 (badge and sound) gives 3 & 4 = 0, so alerts
    // stay hidden although the owner allowed something.
    return !allowed || (*allowed & kTypeAlert) != 0;
}

void RemoteNotifications::reset() {
    auto& state = registrationState();
    // The fields are reset one by one because the mutex beside them is held and cannot be
    // assigned.
    std::lock_guard guard(state.lock);
    state.types = -1;
    state.registrations = 0;
    state.unregistrations = 0;
    state.registered = false;
    state.asking = false;
    state.askedTypes = 0;
}

std::string deviceTokenDescription(const Data& token) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "<";
    for (std::size_t i = 0; i < token.size(); ++i) {
        // The blank goes before bytes 2, 4, 6 and so on, so none trails: 0a 1b 2c gives "<0a1b
        // 2c>", and an empty token gives "<>".
        if (i > 0 && i % 2 == 0) text += ' ';
        text += kDigits[token[i] >> 4];
        text += kDigits[token[i] & 0x0f];
    }
    text += '>';
    return text;
}

}  // namespace platform
