#include "screen.h"

#include <algorithm>
#include <iterator>

#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

struct DeviceClass {
    const char* name;
    double width, height, scale;   // portrait, in points
    DeviceIdiom idiom;
    InterfaceOrientation held;     // how the device is held at start
};

constexpr DeviceClass kDeviceClasses[] = {
    {"phone", 320, 568, 2, DeviceIdiom::Phone, InterfaceOrientation::Portrait},
    {"phone-4.7", 375, 667, 2, DeviceIdiom::Phone, InterfaceOrientation::Portrait},
    {"phone-5.5", 414, 736, 3, DeviceIdiom::Phone, InterfaceOrientation::Portrait},
    {"tablet", 768, 1024, 2, DeviceIdiom::Pad, InterfaceOrientation::LandscapeRight},
};
constexpr std::size_t kPhone = 0;
constexpr std::size_t kTablet = 3;

void post(const char* name, Dictionary userInfo = {}) {
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// Gives the device profile the idiom of the class, leaving the model and name to follow it when
// they were the defaults of the old idiom.
void setDeviceIdiom(DeviceIdiom idiom) {
    DeviceProfile profile = Device::profile();
    if (profile.idiom == idiom) return;
    const std::string defaultModel = profile.idiom == DeviceIdiom::Pad ? "iPad" : "iPhone";
    if (profile.name == profile.model && profile.model == defaultModel) profile.name.clear();
    if (profile.model == defaultModel) profile.model.clear();
    profile.idiom = idiom;
    Device::setProfile(std::move(profile));
}

}  // namespace

Screen::Screen() : device_(Device::isTablet() ? kTablet : kPhone), orientation_(kDeviceClasses[device_].held) {
    Image::setScreenScale(kDeviceClasses[device_].scale);
}

Screen& Screen::main() {
    static auto* screen = new Screen();
    return *screen;
}

bool Screen::selectDevice(std::string_view deviceClass) {
    const auto* found = std::find_if(std::begin(kDeviceClasses), std::end(kDeviceClasses),
                                     [deviceClass](const DeviceClass& c) { return deviceClass == c.name; });
    if (found == std::end(kDeviceClasses)) return false;
    {
        std::lock_guard lock(mutex_);
        device_ = static_cast<std::size_t>(found - std::begin(kDeviceClasses));
        orientation_ = found->held;
    }
    setDeviceIdiom(found->idiom);
    Image::setScreenScale(found->scale);
    return true;
}

std::string Screen::deviceClass() const {
    std::lock_guard lock(mutex_);
    return kDeviceClasses[device_].name;
}

Rect Screen::boundsLocked() const {
    const DeviceClass& c = kDeviceClasses[device_];
    return isLandscape(orientation_) ? Rect(0, 0, c.height, c.width) : Rect(0, 0, c.width, c.height);
}

Rect Screen::statusBarFrameLocked() const {
    return statusBarHidden_ ? Rect{} : Rect(0, 0, boundsLocked().width(), kStatusBarHeight);
}

Rect Screen::bounds() const {
    std::lock_guard lock(mutex_);
    return boundsLocked();
}

double Screen::scale() const {
    std::lock_guard lock(mutex_);
    return kDeviceClasses[device_].scale;
}

Rect Screen::applicationFrame() const {
    std::lock_guard lock(mutex_);
    const Rect bounds = boundsLocked();
    const double bar = statusBarFrameLocked().height();
    return {0, bar, bounds.width(), bounds.height() - bar};
}

double Screen::brightness() const {
    std::lock_guard lock(mutex_);
    return brightness_;
}

void Screen::setBrightness(double brightness) {
    std::lock_guard lock(mutex_);
    brightness_ = std::clamp(brightness, 0.0, 1.0);
}

InterfaceOrientation Screen::orientation() const {
    std::lock_guard lock(mutex_);
    return orientation_;
}

void Screen::setOrientation(InterfaceOrientation orientation) {
    CV_ASSERT_MAIN_THREAD();
    const bool known = orientation >= InterfaceOrientation::Portrait && orientation <= InterfaceOrientation::LandscapeLeft;
    InterfaceOrientation old;
    Rect oldBounds, oldBar, newBar;
    {
        std::lock_guard lock(mutex_);
        if (!known || orientation == orientation_) return;
        old = orientation_;
        oldBounds = boundsLocked();
        oldBar = statusBarFrameLocked();
        orientation_ = orientation;
        newBar = statusBarFrameLocked();
        orientation_ = old;
    }
    post(kStatusBarWillChangeOrientationNotification, {{kStatusBarOrientationUserInfoKey, static_cast<int>(orientation)}});
    post(kStatusBarWillChangeFrameNotification, {{kStatusBarFrameUserInfoKey, toString(newBar)}});
    {
        std::lock_guard lock(mutex_);
        orientation_ = orientation;
    }
    const Rect newBounds = bounds();
    for (const auto& window : Application::instance().windows())
        if (window->frame() == oldBounds) window->setFrame(newBounds);
    post(kStatusBarDidChangeOrientationNotification, {{kStatusBarOrientationUserInfoKey, static_cast<int>(old)}});
    post(kStatusBarDidChangeFrameNotification, {{kStatusBarFrameUserInfoKey, toString(oldBar)}});
    post(kDeviceOrientationDidChangeNotification);
}

bool Screen::isStatusBarHidden() const {
    std::lock_guard lock(mutex_);
    return statusBarHidden_;
}

void Screen::setStatusBarHidden(bool hidden) {
    CV_ASSERT_MAIN_THREAD();
    Rect oldBar, newBar;
    {
        std::lock_guard lock(mutex_);
        if (hidden == statusBarHidden_) return;
        oldBar = statusBarFrameLocked();
        statusBarHidden_ = hidden;
        newBar = statusBarFrameLocked();
        statusBarHidden_ = !hidden;
    }
    post(kStatusBarWillChangeFrameNotification, {{kStatusBarFrameUserInfoKey, toString(newBar)}});
    {
        std::lock_guard lock(mutex_);
        statusBarHidden_ = hidden;
    }
    post(kStatusBarDidChangeFrameNotification, {{kStatusBarFrameUserInfoKey, toString(oldBar)}});
}

StatusBarStyle Screen::statusBarStyle() const {
    std::lock_guard lock(mutex_);
    return statusBarStyle_;
}

void Screen::setStatusBarStyle(StatusBarStyle style) {
    std::lock_guard lock(mutex_);
    statusBarStyle_ = style;
}

Rect Screen::statusBarFrame() const {
    std::lock_guard lock(mutex_);
    return statusBarFrameLocked();
}

}  // namespace platform::ui
