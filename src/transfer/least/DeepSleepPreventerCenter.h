// Least form of the keep-awake centre, until the backup engine lands: the set of objects that want
// the application kept running (the keep-alive itself comes with the backup engine).
#pragma once

#include <mutex>
#include <set>

class DeepSleepPreventerCenter {
public:
    static DeepSleepPreventerCenter& instance();

    void startPreventSleep(const void* requester);
    void stopPreventSleep(const void* requester);
    bool isPreventing(const void* requester) const;
    std::size_t requesterCount() const;

private:
    DeepSleepPreventerCenter() = default;

    mutable std::mutex mutex_;
    std::set<const void*> requesters_;
};
