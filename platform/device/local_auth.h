// Local authentication with the device owner's fingerprint: a context asks whether a policy can be
// evaluated and evaluates it with a reason and a fallback title; the reply comes on a global queue,
// never on the main thread. The device side (hardware, enrolment, lock-out, the finger on the
// sensor) is played by the host and the tests through LocalAuthDevice. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.h"

namespace platform {

class LocalAuthContext {
public:
    // Device-owner authentication with biometrics.
    static constexpr int kPolicyBiometrics = 1;
    static constexpr const char* kErrorDomain = "LocalAuthentication";
    // The error codes of the platform's local authentication.
    static constexpr std::int64_t kAuthenticationFailed = -1;
    static constexpr std::int64_t kUserCancel = -2;
    static constexpr std::int64_t kUserFallback = -3;
    static constexpr std::int64_t kSystemCancel = -4;
    static constexpr std::int64_t kNotAvailable = -6;
    static constexpr std::int64_t kNotEnrolled = -7;
    static constexpr std::int64_t kLockout = -8;

    // The reply: no error on success.
    using Reply = std::function<void(bool success, const std::optional<Error>& error)>;

    // The empty title hides the fallback button; none set shows the platform's own.
    void setLocalizedFallbackTitle(std::string title) { fallbackTitle_ = std::move(title); }
    const std::optional<std::string>& localizedFallbackTitle() const { return fallbackTitle_; }

    // Whether the policy can be evaluated now; else `error` (when given) says why: not available,
    // not enrolled or locked out. An unknown policy is not available.
    bool canEvaluatePolicy(int policy, Error* error) const;
    // Shows the prompt; a prompt still open is cancelled by the system first (-4). A policy that
    // cannot be evaluated replies at once with its error.
    void evaluatePolicy(int policy, const std::string& localizedReason, Reply reply);

private:
    std::optional<std::string> fallbackTitle_;
};

// The outside side: the sensor and the person in front of it.
class LocalAuthDevice {
public:
    static LocalAuthDevice& shared();

    struct Prompt {
        std::string reason;
        std::optional<std::string> fallbackTitle;
    };

    void setHardware(bool present);
    void setEnrolled(bool enrolled);
    void setLockedOut(bool lockedOut);
    bool enrolled() const;
    // The open prompt, if any.
    std::optional<Prompt> pendingPrompt() const;
    // Answers the open prompt: 0 success, or an error code (-1 a wrong finger, -2, -3, -4, ...).
    // False when no prompt is open.
    bool answer(std::int64_t code);
    // Hardware present, a finger enrolled, not locked out, no prompt (tests).
    void reset();

    LocalAuthDevice(const LocalAuthDevice&) = delete;
    LocalAuthDevice& operator=(const LocalAuthDevice&) = delete;

private:
    friend class LocalAuthContext;
    LocalAuthDevice() = default;
    struct State;
    State& state() const;
    std::optional<Error> unavailable() const;
    void open(Prompt prompt, LocalAuthContext::Reply reply);
};

}  // namespace platform
