// Local notifications: the application schedules them and cancels them; the list of scheduled ones
// is process-wide, for tests and the host. Nothing fires by itself here: the host opens one, which
// hands its userInfo to the application delegate. One with an alert is neither scheduled nor shown
// once the owner has denied the app's alerts (RemoteNotifications::alertsAllowed()). Thread-safe.
#pragma once

#include <cstdint>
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
    std::int64_t applicationIconBadgeNumber = 0;   // 0: the badge is left as it is
    bool hasAction = true;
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

    // Shows the notification at once (it is not scheduled); the host and tests read what was shown,
    // oldest first, and open one as the user would.
    static void presentLocalNotificationNow(const std::shared_ptr<const LocalNotification>& notification);
    static std::vector<std::shared_ptr<const LocalNotification>> presentedLocalNotifications();
    // Nothing scheduled, nothing shown (tests).
    static void reset();
};

}  // namespace platform
