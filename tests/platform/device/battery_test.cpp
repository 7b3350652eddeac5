/*
 * Sets battery values as the device would and checks what a reader and an observer get from them.
 * The values are held apart from the reported ones: while monitoring is off, reads give Unknown
 * and -1.0 and no notification goes out, and switching it on reveals what was set before. This
 * state is static, so the fixture resets it after each test. The remaining tests cover the
 * background refresh and photo library statuses, which can be set the same way.
 */
#include "platform/device/battery.h"
#include "platform/device/photo_authorization.h"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"

namespace {

class BatteryTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Battery::reset(); }
};

TEST_F(BatteryTest, ReportsOnlyWhileMonitoredAndNotifiesChanges) {
    using platform::Battery;
    using platform::BatteryState;
    int states = 0;
    int levels = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto stateToken = center.observe(platform::UIDeviceBatteryStateDidChangeNotification, nullptr,
                                     [&](const platform::Notification&) { ++states; });
    auto levelToken = center.observe(platform::UIDeviceBatteryLevelDidChangeNotification, nullptr,
                                     [&](const platform::Notification&) { ++levels; });

    Battery::setDeviceState(BatteryState::Charging);
    Battery::setDeviceLevel(0.5);
    EXPECT_EQ(Battery::state(), BatteryState::Unknown);
    EXPECT_EQ(Battery::level(), -1.0);
    EXPECT_EQ(states + levels, 0);

    // Charging and 0.5 were set while monitoring was off and appear now without being set again.
    // Switching on posts nothing for them, or the counts of 1 below would be higher.
    Battery::setMonitoringEnabled(true);
    EXPECT_EQ(Battery::state(), BatteryState::Charging);
    EXPECT_EQ(Battery::level(), 0.5);
    Battery::setDeviceState(BatteryState::Full);
    Battery::setDeviceState(BatteryState::Full);   // no change, no notification
    // Limited to 1.0, so the level goes from 0.5 to 1.0 and counts as one change.
    Battery::setDeviceLevel(2.0);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(Battery::level(), 1.0);
    // Negative levels all read as -1.0, the same value as an unknown level.
    Battery::setDeviceLevel(-3);
    EXPECT_EQ(Battery::level(), -1.0);
    // 7 is no named state and reads as Unknown.
    Battery::setDeviceState(static_cast<BatteryState>(7));
    EXPECT_EQ(Battery::state(), BatteryState::Unknown);
}

TEST_F(BatteryTest, BackgroundRefreshStatusIsSettable) {
    using platform::BackgroundRefreshStatus;
    EXPECT_EQ(platform::Battery::backgroundRefreshStatus(), BackgroundRefreshStatus::Available);
    platform::Battery::setBackgroundRefreshStatus(BackgroundRefreshStatus::Denied);
    EXPECT_EQ(platform::Battery::backgroundRefreshStatus(), BackgroundRefreshStatus::Denied);
}

TEST_F(BatteryTest, PhotoLibraryIsAuthorisedUntilSetOtherwise) {
    using platform::PhotoLibraryAuthorization;
    EXPECT_EQ(PhotoLibraryAuthorization::status(), 3);
    PhotoLibraryAuthorization::setStatus(2);
    EXPECT_EQ(PhotoLibraryAuthorization::status(), 2);
    // The fixture resets only the battery, so the default of 3 is put back by hand.
    PhotoLibraryAuthorization::setStatus(3);
}

}  // namespace
