// A one-block timer on a dispatch queue, one-shot or repeating. A timer is scheduled once: a
// one-shot timer is invalid by the time its block runs, and callers make a new timer for each
// schedule. While valid, the timer keeps itself alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class DispatchQueue;
class DispatchTimerSource;
}  // namespace platform

// Raised when a valid timer is scheduled again: name "GCDTimerException", the timer's name (when
// it has one) under "GCDTimerNameKey" of the user information.
class GCDTimerException : public std::logic_error {
public:
    static constexpr const char* kName = "GCDTimerException";
    static constexpr const char* kNameKey = "GCDTimerNameKey";

    GCDTimerException(const std::string& reason, platform::Dictionary userInfo)
        : std::logic_error(reason), userInfo_(std::move(userInfo)) {}
    std::string name() const { return kName; }
    std::string reason() const { return what(); }
    const platform::Dictionary& userInfo() const { return userInfo_; }

private:
    platform::Dictionary userInfo_;
};

class GCDTimer : public std::enable_shared_from_this<GCDTimer> {
public:
    static constexpr std::uint64_t kDefaultLeeway = 100'000'000;   // 0.1 s
    // A leeway of this much or more starts the timer on the wall clock.
    static constexpr std::uint64_t kWallClockLeeway = 1'000'000'000;

    ~GCDTimer();   // invalidates
    GCDTimer(const GCDTimer&) = delete;
    GCDTimer& operator=(const GCDTimer&) = delete;

    // A new timer, not scheduled; `name` may be empty.
    static std::shared_ptr<GCDTimer> timerOnQueueWithLeewayName(std::shared_ptr<platform::DispatchQueue> queue,
                                                                std::uint64_t leeway, std::string name);
    static std::shared_ptr<GCDTimer> timerOnQueueWithName(std::shared_ptr<platform::DispatchQueue> queue,
                                                          std::string name);
    static std::shared_ptr<GCDTimer> timerOnQueue(std::shared_ptr<platform::DispatchQueue> queue);
    static std::shared_ptr<GCDTimer> timerOnMainQueueWithLeeway(std::uint64_t leeway, std::string name);
    static std::shared_ptr<GCDTimer> timerOnMainQueueWithName(std::string name);
    static std::shared_ptr<GCDTimer> timerOnMainQueue();

    // One-shot.
    void scheduleBlockAfterInterval(std::function<void()> block, double seconds);
    // Throws GCDTimerException when the timer is valid; nothing is scheduled then.
    // The block runs on the timer's queue; a one-shot timer invalidates itself before running it.
    void scheduleBlockAfterIntervalRepeat(std::function<void()> block, double seconds, bool repeat);
    // Harmless when not valid.
    void invalidate();

    bool isValid() const;
    void setIsValid(bool valid);
    std::string name() const;
    void setName(std::string name);
    std::shared_ptr<platform::DispatchTimerSource> timer() const;
    void setTimer(std::shared_ptr<platform::DispatchTimerSource> timer);
    std::uint64_t leeway() const;
    void setLeeway(std::uint64_t leeway);

private:
    struct Key {};   // timers are made by the factories only, so they are always shared

public:
    GCDTimer(Key, std::shared_ptr<platform::DispatchQueue> queue, std::uint64_t leeway, std::string name);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<platform::DispatchTimerSource> timer_;
    std::string name_;
    std::uint64_t leeway_;
    bool isValid_ = false;
    std::shared_ptr<GCDTimer> self_;   // set while a live schedule runs
};
