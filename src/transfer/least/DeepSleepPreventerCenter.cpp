/*
 * Tracks requesters as a set of addresses under one mutex and never dereferences them.
 */
#include "transfer/least/DeepSleepPreventerCenter.h"

DeepSleepPreventerCenter& DeepSleepPreventerCenter::instance() {
    static auto* center = new DeepSleepPreventerCenter;
    return *center;
}

void DeepSleepPreventerCenter::startPreventSleep(const void* requester) {
    std::lock_guard lock(mutex_);
    requesters_.insert(requester);
}

void DeepSleepPreventerCenter::stopPreventSleep(const void* requester) {
    std::lock_guard lock(mutex_);
    // A set, not a counter: two starts by one requester are undone by one stop, and a stop without
    // a start does nothing.
    requesters_.erase(requester);
}

bool DeepSleepPreventerCenter::isPreventing(const void* requester) const {
    std::lock_guard lock(mutex_);
    return requesters_.contains(requester);
}

std::size_t DeepSleepPreventerCenter::requesterCount() const {
    std::lock_guard lock(mutex_);
    return requesters_.size();
}
