// Local notifications: the application schedules them and cancels them; the list of scheduled ones
// is process-wide, for tests and the host. Nothing fires by itself here: the host opens one, which
// hands its userInfo to the application delegate. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

inline constexpr const char* UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

struct LocalNotification {
    enum class Repeat { None, Day };

    std::optional<Date> fireDate;    // none: at once
    std::string timeZone;            // empty: the default time zone
    Repeat repeatInterval = Repeat::None;
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    Dictionary userInfo;
};

class LocalNotificationCenter {
public:
    // Adds the notification to the scheduled list (once: a scheduled one is not added again).
    static void scheduleLocalNotification(const std::shared_ptr<const LocalNotification>& notification);
    // Removes that notification (by identity); nothing when it is not scheduled.
    static void cancelLocalNotification(const std::shared_ptr<const LocalNotification>& notification);
    static void cancelAllLocalNotifications();
    // Oldest first.
    static std::vector<std::shared_ptr<const LocalNotification>> scheduledLocalNotifications();
};

}  // namespace platform
