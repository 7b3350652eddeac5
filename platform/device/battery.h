// The device battery and the background refresh status: process-wide values that the host and
// tests set. While monitoring is off the battery reads as not reported (state 0, level -1).
#pragma once

namespace platform {

inline constexpr const char* UIDeviceBatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";
inline constexpr const char* UIDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";

enum class BatteryState : int { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };
enum class BackgroundRefreshStatus : int { Restricted = 0, Denied = 1, Available = 2 };

class Battery {
public:
    static void setMonitoringEnabled(bool enabled);
    static bool isMonitoringEnabled();
    // What the device reports while monitored.
    static BatteryState state();
    static double level();
    // The device's own values (state clamped to 0..3, level to -1 or 0..1); each change posts its
    // notification (no sender) on the calling thread while monitoring is on.
    static void setDeviceState(BatteryState state);
    static void setDeviceLevel(double level);
    // Unplugged at full level, monitoring off, refresh available (tests).
    static void reset();

    static BackgroundRefreshStatus backgroundRefreshStatus();
    static void setBackgroundRefreshStatus(BackgroundRefreshStatus status);
};

}  // namespace platform
