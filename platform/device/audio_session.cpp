/*
 * Keeps one category and one active flag for the whole process behind a mutex, and turns an
 * interruption into a notification. The setters, getters and reset go through that shared state,
 * while posting an interruption neither reads nor changes it, so the active flag stays as it was
 * unless somebody calls setActive.
 */
#include "platform/device/audio_session.h"

#include <mutex>

#include "platform/foundation/notification_center.h"

namespace platform {
namespace {

struct AudioSessionState {
    std::mutex lock;
    std::string category;
    bool active = false;
};

AudioSessionState& sessionState() {
    static auto* const state = new AudioSessionState;   // never destroyed
    return *state;
}

}  // namespace

AudioSession& AudioSession::sharedInstance() {
    static auto* const session = new AudioSession;
    return *session;
}

void AudioSession::setCategory(const std::string& category) {
    auto& s = sessionState();
    std::lock_guard lock(s.lock);
    s.category = category;
}

std::string AudioSession::category() const {
    auto& s = sessionState();
    std::lock_guard lock(s.lock);
    return s.category;
}

void AudioSession::setActive(bool active) {
    auto& s = sessionState();
    std::lock_guard lock(s.lock);
    s.active = active;
}

bool AudioSession::isActive() const {
    auto& s = sessionState();
    std::lock_guard lock(s.lock);
    return s.active;
}

// Takes no lock, so an observer run by the post may call back into the session. Type 1 without an
// option yields the type key alone; observers must expect the option key to be absent.
void AudioSession::postInterruption(int type, std::optional<int> option) {
    Dictionary info{{kAudioSessionInterruptionTypeKey, Value(type)}};
    if (option) info.set(kAudioSessionInterruptionOptionKey, Value(*option));
    NotificationCenter::defaultCenter().post(kAudioSessionInterruptionNotification, nullptr, std::move(info));
}

void AudioSession::reset() {
    auto& s = sessionState();
    std::lock_guard lock(s.lock);
    s.category.clear();
    s.active = false;
}

}  // namespace platform
