/*
 * Keeps two process-wide lists behind one lock, the scheduled notifications and the shown ones,
 * and hands out copies of them. Scheduling and presenting pass the same filter first, which drops
 * null and alerts the owner does not allow. Nothing moves from one list to the other.
 */
#include "platform/device/local_notification.h"

#include <algorithm>
#include <mutex>

#include "platform/device/remote_notifications.h"

namespace platform {

namespace {

std::mutex& localNotificationLock() {
    static std::mutex lock;
    return lock;
}

// Allocated once and not destroyed, so the list is still there for code that runs while the
// process exits.
std::vector<std::shared_ptr<const LocalNotification>>& localNotificationList() {
    static auto* const list = new std::vector<std::shared_ptr<const LocalNotification>>;
    return *list;
}

std::vector<std::shared_ptr<const LocalNotification>>& presentedList() {
    static auto* const list = new std::vector<std::shared_ptr<const LocalNotification>>;
    return *list;
}

// The device drops an alert its owner does not allow.
bool withheld(const LocalNotification& notification) {
    // A notification without alert text, such as one that just sets the badge, passes whatever the
    // owner chose.
    return !notification.alertBody.empty() && !RemoteNotifications::alertsAllowed();
}

}  // namespace

void LocalNotificationCenter::presentLocalNotificationNow(const std::shared_ptr<const LocalNotification>& notification) {
    if (!notification || withheld(*notification)) return;
    std::lock_guard lock(localNotificationLock());
    // Unlike scheduling, the same object presented twice is listed twice.
    presentedList().push_back(notification);
}

std::vector<std::shared_ptr<const LocalNotification>> LocalNotificationCenter::presentedLocalNotifications() {
    std::lock_guard lock(localNotificationLock());
    return presentedList();
}

void LocalNotificationCenter::reset() {
    std::lock_guard lock(localNotificationLock());
    localNotificationList().clear();
    presentedList().clear();
}

void LocalNotificationCenter::scheduleLocalNotification(const std::shared_ptr<const LocalNotification>& notification) {
    if (!notification || withheld(*notification)) return;
    std::lock_guard lock(localNotificationLock());
    auto& list = localNotificationList();
    // Compared by pointer: two separate objects with equal contents are both kept.
    if (std::find(list.begin(), list.end(), notification) == list.end()) list.push_back(notification);
}

void LocalNotificationCenter::cancelLocalNotification(const std::shared_ptr<const LocalNotification>& notification) {
    std::lock_guard lock(localNotificationLock());
    auto& list = localNotificationList();
    // Null or an unscheduled notification matches nothing, as the list holds no null.
    list.erase(std::remove(list.begin(), list.end(), notification), list.end());
}

void LocalNotificationCenter::cancelAllLocalNotifications() {
    std::lock_guard lock(localNotificationLock());
    localNotificationList().clear();
}

std::vector<std::shared_ptr<const LocalNotification>> LocalNotificationCenter::scheduledLocalNotifications() {
    std::lock_guard lock(localNotificationLock());
    return localNotificationList();
}

}  // namespace platform
