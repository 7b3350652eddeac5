/*
 * Simulates the biometric prompt: a context checks the policy and the device's condition, then
 * opens a prompt that waits in the shared device until answer supplies a result code. At most one
 * prompt is pending, and its reply is stored beside it under the same mutex. Replies go out
 * through the global dispatch queue after the lock is released, whether they report success,
 * refusal or cancellation.
 */
#include "platform/device/local_auth.h"

#include <mutex>
#include <utility>

#include "platform/foundation/dispatch.h"

namespace platform {

namespace {

Error localAuthError(std::int64_t code) {
    // A code not listed here falls through to the retry limit text, while the error still carries
    // the code as given.
    const char* text = code == LocalAuthContext::kNotAvailable   ? "Biometry is not available on this device."
                       : code == LocalAuthContext::kNotEnrolled  ? "No fingers are enrolled."
                       : code == LocalAuthContext::kLockout      ? "Biometry is locked out."
                       : code == LocalAuthContext::kUserCancel   ? "Canceled by user."
                       : code == LocalAuthContext::kUserFallback ? "Fallback authentication mechanism selected."
                       : code == LocalAuthContext::kSystemCancel ? "Canceled by another authentication."
                                                                 : "Application retry limit exceeded.";
    Dictionary info;
    info.set(Error::kLocalizedDescriptionKey, Value(std::string(text)));
    return Error{LocalAuthContext::kErrorDomain, code, std::move(info)};
}

// Code 0 means success and carries no error; any other code becomes one. An empty reply is
// dropped. Because the call is queued, a reply may open another prompt without meeting a lock held
// by the sender.
void deliver(LocalAuthContext::Reply reply, std::int64_t code) {
    if (!reply) return;
    DispatchQueue::global()->async([reply = std::move(reply), code] {
        if (code == 0)
            reply(true, std::nullopt);
        else
            reply(false, localAuthError(code));
    });
}

}  // namespace

// Prompt and reply are set and cleared together under the mutex; whether a prompt is pending is
// judged by the prompt, since the reply may be empty.
struct LocalAuthDevice::State {
    mutable std::mutex mutex;
    bool hardware = true;
    bool enrolled = true;
    bool lockedOut = false;
    std::optional<Prompt> prompt;
    LocalAuthContext::Reply reply;
};

LocalAuthDevice& LocalAuthDevice::shared() {
    static auto* const device = new LocalAuthDevice();
    return *device;
}

LocalAuthDevice::State& LocalAuthDevice::state() const {
    static auto* const s = new State();
    return *s;
}

// The order decides which refusal is reported when several apply: missing hardware hides missing
// enrolment, which hides a lockout. It takes the lock itself, so it must not be called with the
// lock held.
std::optional<Error> LocalAuthDevice::unavailable() const {
    std::lock_guard lock(state().mutex);
    if (!state().hardware) return localAuthError(LocalAuthContext::kNotAvailable);
    if (!state().enrolled) return localAuthError(LocalAuthContext::kNotEnrolled);
    if (state().lockedOut) return localAuthError(LocalAuthContext::kLockout);
    return std::nullopt;
}

void LocalAuthDevice::setHardware(bool present) {
    std::lock_guard lock(state().mutex);
    state().hardware = present;
}

void LocalAuthDevice::setEnrolled(bool enrolled) {
    std::lock_guard lock(state().mutex);
    state().enrolled = enrolled;
}

void LocalAuthDevice::setLockedOut(bool lockedOut) {
    std::lock_guard lock(state().mutex);
    state().lockedOut = lockedOut;
}

bool LocalAuthDevice::enrolled() const {
    std::lock_guard lock(state().mutex);
    return state().enrolled;
}

std::optional<LocalAuthDevice::Prompt> LocalAuthDevice::pendingPrompt() const {
    std::lock_guard lock(state().mutex);
    return state().prompt;
}

void LocalAuthDevice::open(Prompt prompt, LocalAuthContext::Reply reply) {
    LocalAuthContext::Reply previous;
    {
        std::lock_guard lock(state().mutex);
        // Opening over a pending prompt displaces it. Its reply is moved out before being
        // overwritten and is then told of a system cancel; with no prompt pending, previous stays
        // empty and deliver does nothing.
        if (state().prompt) previous = std::move(state().reply);
        state().prompt = std::move(prompt);
        state().reply = std::move(reply);
    }
    deliver(std::move(previous), LocalAuthContext::kSystemCancel);
}

bool LocalAuthDevice::answer(std::int64_t code) {
    LocalAuthContext::Reply reply;
    {
        std::lock_guard lock(state().mutex);
        // Clearing the prompt under the lock means that of two competing answers one wins and the
        // other gets false, so a reply is delivered once.
        if (!state().prompt) return false;
        state().prompt.reset();
        reply = std::move(state().reply);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        state().reply = nullptr;
    }
    deliver(std::move(reply), code);
    return true;
}

// A pending reply is discarded here without being called, unlike when another prompt displaces it.
void LocalAuthDevice::reset() {
    std::lock_guard lock(state().mutex);
    state().hardware = true;
    state().enrolled = true;
    state().lockedOut = false;
    state().prompt.reset();
    state().reply = nullptr;
}

bool LocalAuthContext::canEvaluatePolicy(int policy, Error* error) const {
    std::optional<Error> refusal =
        policy == kPolicyBiometrics ? LocalAuthDevice::shared().unavailable() : localAuthError(kNotAvailable);
    if (!refusal) return true;
    // Written on refusal only; on success the caller's error keeps its former contents.
    if (error) *error = std::move(*refusal);
    return false;
}

void LocalAuthContext::evaluatePolicy(int policy, const std::string& localizedReason, Reply reply) {
    Error error;
    if (!canEvaluatePolicy(policy, &error)) {
        // The refusal reaches the caller through the reply, by its code, and no prompt opens, so
        // one already pending is left alone.
        deliver(std::move(reply), error.code);
        return;
    }
    LocalAuthDevice::shared().open(LocalAuthDevice::Prompt{localizedReason, fallbackTitle_}, std::move(reply));
}

}  // namespace platform
