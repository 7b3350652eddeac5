// The system volume (0 ... 1) and the volume view through which apps set it: a view holding a slider
// whose class is "MPVolumeSlider". The slider follows the volume; a touch-up-inside on it applies
// its value. Every change of the volume posts "AVSystemController_SystemVolumeDidChangeNotification"
// with the new level as a real number under "AVSystemController_AudioVolumeNotificationParameter".
// Main thread only.
#pragma once

#include <memory>

#include "platform/ui/slider.h"
#include "platform/ui/view.h"

namespace platform {

inline constexpr const char* kSystemVolumeDidChangeNotification = "AVSystemController_SystemVolumeDidChangeNotification";
inline constexpr const char* kSystemVolumeParameterKey = "AVSystemController_AudioVolumeNotificationParameter";

class SystemVolume {
public:
    static double value();
    // Clamped to 0 ... 1; posts the notification when the level changes.
    static void setValue(double volume);
    static void reset();   // 0.5 without a notification (tests)
};

class VolumeSlider final : public ui::Slider {
public:
    VolumeSlider();
};

class VolumeView final : public ui::View {
public:
    VolumeView();
    explicit VolumeView(const Rect& frame);
    const std::shared_ptr<VolumeSlider>& volumeSlider() const { return slider_; }

private:
    void build();
    std::shared_ptr<VolumeSlider> slider_;
    std::shared_ptr<void> observer_;
};

}  // namespace platform
