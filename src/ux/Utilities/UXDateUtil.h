// The agent's time texts, in local time: now as "yyyy-MM-dd HH:mm:ss SSS", creation stamps as
// "yyyyMMddHHmmss", request stamps as milliseconds since 1970.
#pragma once

#include <string>

class UXDateUtil {
public:
    static constexpr const char* kNowPattern = "yyyy-MM-dd HH:mm:ss SSS";

    static std::string getCreateTime();
    static std::string getOperaTime();
    static std::string getEnterTimeOrLeaveTime();
    static std::string getCurrentTimeMillis();
    // "" for 0, else the moment (seconds since 1970) in the now form.
    static std::string formatTime(double secondsSince1970);
    // Whole seconds from the first to the second (0 when negative); unreadable texts count as 1970.
    static std::string getTotalTimeForCustomEventFrom(const std::string& begin, const std::string& end);
    // The first moment is not later than the second; false when the first cannot be read.
    static bool isBeginTimeNotAfterEndTime(const std::string& begin, const std::string& end);
};
