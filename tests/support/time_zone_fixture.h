// The process's zone (TZ, read by the C library and the emulator) and the platform's default zone,
// set together for as long as the object lives; both are put back after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/foundation/date.h"

namespace testsupport {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", zone, 1);
        ::tzset();
        set_ = platform::setDefaultTimeZone(zone);
    }
    ~ScopedTimeZone() {
        platform::setDefaultTimeZone("");
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Whether the platform knows the zone.
    bool isSet() const { return set_; }

private:
    std::optional<std::string> saved_;
    bool set_ = false;
};

}  // namespace testsupport
