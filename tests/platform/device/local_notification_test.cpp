#include "platform/device/local_notification.h"

#include <gtest/gtest.h>

namespace {

class LocalNotificationTest : public ::testing::Test {
protected:
    void TearDown() override { platform::LocalNotificationCenter::cancelAllLocalNotifications(); }
};

TEST_F(LocalNotificationTest, SchedulesOnceAndCancelsByIdentity) {
    using platform::LocalNotificationCenter;
    auto first = std::make_shared<platform::LocalNotification>();
    first->alertBody = "one";
    first->repeatInterval = platform::LocalNotification::Repeat::Day;
    first->userInfo = {{"LocalNotificationAction", platform::Value(1)}};
    auto second = std::make_shared<platform::LocalNotification>(*first);   // equal fields, another notification
    second->alertBody = "two";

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
    LocalNotificationCenter::cancelLocalNotification(first);
    list = LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], second);
}

}  // namespace
