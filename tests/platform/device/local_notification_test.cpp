/*
 * Checks the lists of scheduled and presented notifications, the bookkeeping of push registration,
 * and the text form of a device token. Notifications are held as shared pointers and told apart by
 * identity, not by their fields. Scheduling and presenting feed two separate lists, which one
 * reset empties together. Lists and registration counts are static, so the fixture resets both
 * centres after each test, and the expected counts rely on that.
 */
#include "platform/device/local_notification.h"
#include "platform/device/remote_notifications.h"

#include <gtest/gtest.h>

namespace {

class LocalNotificationTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::LocalNotificationCenter::reset();
        platform::RemoteNotifications::reset();
    }
};

TEST_F(LocalNotificationTest, SchedulesOnceAndCancelsByIdentity) {
    using platform::LocalNotificationCenter;
    auto first = std::make_shared<platform::LocalNotification>();
    first->alertBody = "one";
    first->repeatInterval = platform::LocalNotification::Repeat::Day;
    first->userInfo = {{"LocalNotificationAction", platform::Value(1)}};
    // A copy has its own address, so the centre treats it as another notification, whatever its
    // fields hold.
    auto second = std::make_shared<platform::LocalNotification>(*first);   // equal fields, another notification
    second->alertBody = "two";

    // Four calls leave two entries: the repeated pointer is not added again and null is ignored.
    // The order of scheduling is kept.
    LocalNotificationCenter::scheduleLocalNotification(first);
    LocalNotificationCenter::scheduleLocalNotification(first);
    LocalNotificationCenter::scheduleLocalNotification(second);
    LocalNotificationCenter::scheduleLocalNotification(nullptr);
    auto list = LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->alertBody, "one");
    EXPECT_EQ(list[1]->alertBody, "two");
    EXPECT_EQ(list[0]->userInfo.at("LocalNotificationAction").toInt(), 1);

    LocalNotificationCenter::cancelLocalNotification(first);
    // Cancelling one that is no longer in the list changes nothing; in particular it does not
    // remove the second.
    LocalNotificationCenter::cancelLocalNotification(first);
    list = LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    // Compares pointers, so the list must hold the very object that was scheduled and not a copy.
    EXPECT_EQ(list[0], second);
}

TEST_F(LocalNotificationTest, ShownAtOnceIsNotScheduledAndResetForgetsBoth) {
    using platform::LocalNotificationCenter;
    auto shown = std::make_shared<platform::LocalNotification>();
    shown->applicationIconBadgeNumber = 3;
    LocalNotificationCenter::presentLocalNotificationNow(shown);
    LocalNotificationCenter::presentLocalNotificationNow(nullptr);
    // Gives the scheduled list an entry of its own, so that the reset below has something to clear
    // in both lists.
    LocalNotificationCenter::scheduleLocalNotification(std::make_shared<platform::LocalNotification>());
    ASSERT_EQ(LocalNotificationCenter::presentedLocalNotifications().size(), 1u);
    EXPECT_EQ(LocalNotificationCenter::presentedLocalNotifications()[0], shown);
    EXPECT_EQ(LocalNotificationCenter::scheduledLocalNotifications().size(), 1u);
    LocalNotificationCenter::reset();
    EXPECT_TRUE(LocalNotificationCenter::presentedLocalNotifications().empty());
    EXPECT_TRUE(LocalNotificationCenter::scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationTest, PushRegistrationRequestsAndTokenTexts) {
    using platform::RemoteNotifications;
    // -1 means nothing was requested yet, which keeps it apart from 0, a request for no types.
    EXPECT_EQ(RemoteNotifications::requestedTypes(), -1);
    // This call both stores the types and registers, so it accounts for the first request. The
    // settings call then replaces 7 with 3 and leaves the count at 1.
    RemoteNotifications::registerForRemoteNotificationTypes(7);
    RemoteNotifications::registerUserNotificationSettings(3);   // settings alone register nothing
    EXPECT_EQ(RemoteNotifications::requestedTypes(), 3);
    EXPECT_EQ(RemoteNotifications::registrationRequests(), 1);
    // Registers without naming types and raises the count to 2. Requests and unregistrations are
    // counted separately.
    RemoteNotifications::registerForRemoteNotifications();
    EXPECT_EQ(RemoteNotifications::registrationRequests(), 2);
    EXPECT_TRUE(RemoteNotifications::isRegistered());
    RemoteNotifications::unregisterForRemoteNotifications();
    EXPECT_FALSE(RemoteNotifications::isRegistered());
    EXPECT_EQ(RemoteNotifications::unregistrationRequests(), 1);

    struct Case {
        platform::Data token;
        const char* text;
    };
    // Bytes are written as two lower-case hex digits each, with a space after every second byte
    // except at the end. The five bytes ff 00 ab cd 01 give two full groups and a short one, and
    // the zero byte keeps both its digits. An empty token is just the brackets.
    for (const Case& c : {Case{{}, "<>"}, Case{{0x0a}, "<0a>"}, Case{{0x0a, 0x1b, 0x2c}, "<0a1b 2c>"},
                          Case{{0x0a, 0x1b, 0x2c, 0x3d}, "<0a1b 2c3d>"}, Case{{0xff, 0x00, 0xab, 0xcd, 0x01}, "<ff00 abcd 01>"}})
        EXPECT_EQ(platform::deviceTokenDescription(c.token), c.text);
}

}  // namespace
