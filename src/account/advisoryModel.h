// Whether the service-terms page is on screen, as the sign-in decision reads it. The least form of
// the settings subsystem's service-terms manager: the page sets the flag while it shows.
#pragma once

#include <atomic>

class advisoryModel {
public:
    static advisoryModel& instance();

    bool isAdvisoryActivity() const { return advisoryActivity_.load(); }
    void setAdvisoryActivity(bool active) { advisoryActivity_.store(active); }

private:
    advisoryModel() = default;
    std::atomic<bool> advisoryActivity_{false};
};
