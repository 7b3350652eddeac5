// The device's screen: size and scale of the device class chosen at start, the interface
// orientation and the status bar. Readers are thread-safe; changes belong to the main thread and
// post the platform's notifications (on the main thread, synchronously).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace platform::ui {

// In the platform's numbering (the device orientations use the same numbers).
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
enum class StatusBarStyle { Default = 0, LightContent = 1 };

inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// Posted around a change of orientation (user info: the new orientation before, the old one after).
inline constexpr const char* kStatusBarWillChangeOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr const char* kStatusBarDidChangeOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr const char* kStatusBarOrientationUserInfoKey = "UIApplicationStatusBarOrientationUserInfoKey";
// Posted around a change of the status bar's frame (user info: the new frame before, the old one
// after, as its "{{x, y}, {w, h}}" text).
inline constexpr const char* kStatusBarWillChangeFrameNotification = "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr const char* kStatusBarDidChangeFrameNotification = "UIApplicationDidChangeStatusBarFrameNotification";
inline constexpr const char* kStatusBarFrameUserInfoKey = "UIApplicationStatusBarFrameUserInfoKey";
// Posted after each change of orientation, and once after the first window shows.
inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

class Screen {
public:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kOrientationAnimationDuration = 0.3;

    // The main screen: at first the "tablet" class on a tablet device profile, else "phone".
    static Screen& main();

    // Device classes: "phone" 320×568 points at scale 2, "phone-4.7" 375×667 at 2, "phone-5.5"
    // 414×736 at 3 (portrait sizes), "tablet" 768×1024 at 2. A phone is held in portrait, the tablet
    // in landscape right (1024×768). Selecting one also sets the device profile's idiom and the image
    // scale preferred for named images, and turns to the way the class is held. False, and no change,
    // for an unknown name.
    bool selectDevice(std::string_view deviceClass);
    std::string deviceClass() const;

    // In points, shaped by the orientation (wider than tall in landscape).
    Rect bounds() const;
    double scale() const;
    // The bounds less the status bar.
    Rect applicationFrame() const;
    double brightness() const;
    void setBrightness(double brightness);   // clamped to 0..1

    InterfaceOrientation orientation() const;
    // Rotates: windows that filled the screen take its new bounds. Unknown is ignored.
    void setOrientation(InterfaceOrientation orientation);

    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style);
    // Across the top of the bounds; the zero rectangle while hidden.
    Rect statusBarFrame() const;

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

private:
    Screen();
    Rect boundsLocked() const;
    Rect statusBarFrameLocked() const;

    mutable std::mutex mutex_;
    std::size_t device_;   // index in the table of device classes
    InterfaceOrientation orientation_;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    double brightness_ = 0.5;
};

}  // namespace platform::ui
