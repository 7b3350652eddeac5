#include "CmnLib/GCDTimer.h"

#include <cmath>

#include "platform/foundation/dispatch.h"

namespace {
constexpr double kNanosPerSecond = 1'000'000'000.0;
}

GCDTimer::GCDTimer(Key, std::shared_ptr<platform::DispatchQueue> queue, std::uint64_t leeway, std::string name)
    : timer_(platform::DispatchTimerSource::create(std::move(queue))), name_(std::move(name)), leeway_(leeway) {}

GCDTimer::~GCDTimer() { invalidate(); }

std::shared_ptr<GCDTimer> GCDTimer::timerOnQueueWithLeewayName(std::shared_ptr<platform::DispatchQueue> queue,
                                                               std::uint64_t leeway, std::string name) {
    return std::make_shared<GCDTimer>(Key{}, std::move(queue), leeway, std::move(name));
}

std::shared_ptr<GCDTimer> GCDTimer::timerOnQueueWithName(std::shared_ptr<platform::DispatchQueue> queue,
                                                         std::string name) {
    return timerOnQueueWithLeewayName(std::move(queue), kDefaultLeeway, std::move(name));
}

std::shared_ptr<GCDTimer> GCDTimer::timerOnQueue(std::shared_ptr<platform::DispatchQueue> queue) {
    return timerOnQueueWithName(std::move(queue), {});
}

std::shared_ptr<GCDTimer> GCDTimer::timerOnMainQueueWithLeeway(std::uint64_t leeway, std::string name) {
    return timerOnQueueWithLeewayName(platform::DispatchQueue::main(), leeway, std::move(name));
}

std::shared_ptr<GCDTimer> GCDTimer::timerOnMainQueueWithName(std::string name) {
    return timerOnMainQueueWithLeeway(kDefaultLeeway, std::move(name));
}

std::shared_ptr<GCDTimer> GCDTimer::timerOnMainQueue() { return timerOnMainQueueWithName({}); }

void GCDTimer::scheduleBlockAfterInterval(std::function<void()> block, double seconds) {
    scheduleBlockAfterIntervalRepeat(std::move(block), seconds, false);
}

void GCDTimer::scheduleBlockAfterIntervalRepeat(std::function<void()> block, double seconds, bool repeat) {
    std::lock_guard lock(mutex_);
    if (isValid_) {
        platform::Dictionary userInfo;
        if (!name_.empty()) userInfo.set(GCDTimerException::kNameKey, name_);
        throw GCDTimerException("Attempt to schedule block while timer is valid.", std::move(userInfo));
    }
    // Whole nanoseconds, as the timer source counts them.
    const double nanos = seconds > 0 ? std::trunc(seconds * kNanosPerSecond) : 0;
    const double interval = nanos / kNanosPerSecond;
    timer_->setTimer(interval, interval, leeway_, leeway_ >= kWallClockLeeway);

    std::weak_ptr<GCDTimer> weak = weak_from_this();
    timer_->setEventHandler([weak, block = std::move(block), repeat] {
        const auto self = weak.lock();
        if (!self) return;
        if (!repeat) self->invalidate();
        block();
    });
    isValid_ = true;
    // A source cancelled by an earlier schedule never fires again: it must not keep the timer alive.
    if (!timer_->isCancelled()) self_ = shared_from_this();
    timer_->resume();
}

void GCDTimer::invalidate() {
    std::shared_ptr<platform::DispatchTimerSource> cancelled;
    std::shared_ptr<GCDTimer> released;   // may be the last owner: dropped last
    {
        std::lock_guard lock(mutex_);
        if (isValid_) {
            isValid_ = false;
            cancelled = timer_;
        }
        released = std::move(self_);
    }
    // Outside the lock: a handler running meanwhile may be invalidating this timer itself.
    if (cancelled) cancelled->cancel();
}

bool GCDTimer::isValid() const {
    std::lock_guard lock(mutex_);
    return isValid_;
}

void GCDTimer::setIsValid(bool valid) {
    std::lock_guard lock(mutex_);
    isValid_ = valid;
}

std::string GCDTimer::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void GCDTimer::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::shared_ptr<platform::DispatchTimerSource> GCDTimer::timer() const {
    std::lock_guard lock(mutex_);
    return timer_;
}

void GCDTimer::setTimer(std::shared_ptr<platform::DispatchTimerSource> timer) {
    std::lock_guard lock(mutex_);
    timer_ = std::move(timer);
}

std::uint64_t GCDTimer::leeway() const {
    std::lock_guard lock(mutex_);
    return leeway_;
}

void GCDTimer::setLeeway(std::uint64_t leeway) {
    std::lock_guard lock(mutex_);
    leeway_ = leeway;
}
