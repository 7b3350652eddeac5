/*
 * Simulates the battery with independent process-wide atomics: the device's own state and level
 * are stored at all times, and the monitoring switch decides whether readers see them and whether
 * a change is announced. Switching monitoring on therefore reveals values set earlier, without a
 * notification for them. The refresh status stands apart from the switch and posts nothing.
 */
#include "battery.h"

#include <atomic>

#include "platform/foundation/notification_center.h"

namespace platform {

namespace {

std::atomic<bool> gBatteryMonitoring{false};
std::atomic<int> gBatteryState{static_cast<int>(BatteryState::Unplugged)};
std::atomic<double> gBatteryLevel{1.0};
std::atomic<int> gRefreshStatus{static_cast<int>(BackgroundRefreshStatus::Available)};

}  // namespace

void Battery::setMonitoringEnabled(bool enabled) { gBatteryMonitoring = enabled; }
bool Battery::isMonitoringEnabled() { return gBatteryMonitoring; }

BatteryState Battery::state() {
    return gBatteryMonitoring ? static_cast<BatteryState>(gBatteryState.load()) : BatteryState::Unknown;
}

double Battery::level() { return gBatteryMonitoring ? gBatteryLevel.load() : -1.0; }

void Battery::setDeviceState(BatteryState state) {
    int value = static_cast<int>(state);
    if (value < 0 || value > 3) value = 0;
    // The exchange stores and compares in one step, so setting Charging twice posts once. It comes
    // first in the condition because the value must be stored even while monitoring is off.
    if (gBatteryState.exchange(value) != value && gBatteryMonitoring) {
        NotificationCenter::defaultCenter().post(UIDeviceBatteryStateDidChangeNotification);
    }
}

void Battery::setDeviceLevel(double level) {
    // A plain "level < 0" would let NaN through.
    if (!(level >= 0)) level = -1;   // negatives and NaN: not reported
    if (level > 1) level = 1;
    if (gBatteryLevel.exchange(level) != level && gBatteryMonitoring) {
        NotificationCenter::defaultCenter().post(UIDeviceBatteryLevelDidChangeNotification);
    }
}

void Battery::reset() {
    gBatteryMonitoring = false;
    gBatteryState = static_cast<int>(BatteryState::Unplugged);
    gBatteryLevel = 1.0;
    gRefreshStatus = static_cast<int>(BackgroundRefreshStatus::Available);
}

BackgroundRefreshStatus Battery::backgroundRefreshStatus() {
    return static_cast<BackgroundRefreshStatus>(gRefreshStatus.load());
}

void Battery::setBackgroundRefreshStatus(BackgroundRefreshStatus status) { gRefreshStatus = static_cast<int>(status); }

}  // namespace platform
