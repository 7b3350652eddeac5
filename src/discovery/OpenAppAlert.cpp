/*
 * Cancels the scheduled local notifications whose user info text matches one of two reminder
 * names, and leaves those with empty user info or another value.
 */
#include "discovery/OpenAppAlert.h"

#include "platform/device/local_notification.h"

OpenAppAlert& OpenAppAlert::instance() {
    static auto* const alert = new OpenAppAlert();   // never destroyed
    return *alert;
}

void OpenAppAlert::removeAllOpenAlert() {
    // The loop walks this list, fetched once before the first cancel.
    const auto scheduled = platform::LocalNotificationCenter::scheduledLocalNotifications();
    for (const auto& notification : scheduled) {
        if (!notification || notification->userInfo.empty()) continue;
        const auto& key = notification->userInfo.at(kOpenAppAlertKey);
        if (!key.isText()) continue;
        if (key.text() == kThreeDayAlert || key.text() == kLoginedAlert)
            platform::LocalNotificationCenter::cancelLocalNotification(notification);
    }
}
