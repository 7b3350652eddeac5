/*
 * Keeps one process-wide volume level and ties a slider to it in both directions. A touch-up on
 * the slider calls SystemVolume::setValue, which stores the level and posts a notification; each
 * view's observer then copies the posted level into its own slider, so several views stay in step.
 */
#include "platform/media/volume.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"

namespace platform {

CV_REGISTER_CLASS(VolumeSlider, "MPVolumeSlider", "UISlider");
CV_REGISTER_CLASS(VolumeView, "MPVolumeView", "UIView");

namespace {
std::atomic<double> gVolume{0.5};
}

double SystemVolume::value() { return gVolume.load(); }

void SystemVolume::setValue(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    // exchange() hands back the old level, so storing an equal one posts nothing: 1.7 at full
    // volume clamps to 1.0 and ends here.
    if (gVolume.exchange(volume) == volume) return;
    NotificationCenter::defaultCenter().post(kSystemVolumeDidChangeNotification, nullptr,
                                             {{kSystemVolumeParameterKey, Value(volume)}});
}

void SystemVolume::reset() { gVolume = 0.5; }

VolumeSlider::VolumeSlider() {
    setValue(SystemVolume::value());
    addAction("applyVolume:", ui::ControlEvents::TouchUpInside,
              [](ui::Control& sender, const ui::Event*) { SystemVolume::setValue(static_cast<ui::Slider&>(sender).value()); });
}

VolumeView::VolumeView() { build(); }
VolumeView::VolumeView(const Rect& frame) : ui::View(frame) { build(); }

void VolumeView::build() {
    slider_ = std::make_shared<VolumeSlider>();
    slider_->setFrame(Rect(0, 0, frame().width(), ui::Slider::kHeight));
    addSubview(slider_);
    // The callback holds the slider weakly, so the registration does not keep it alive and a late
    // notification finds nothing to update.
    std::weak_ptr<VolumeSlider> weak = slider_;
    observer_ = NotificationCenter::defaultCenter().observe(kSystemVolumeDidChangeNotification, nullptr,
                                                            [weak](const Notification& note) {
                                                                if (auto slider = weak.lock())
                                                                    slider->setValue(note.userInfo.at(kSystemVolumeParameterKey).toDouble());
                                                            });
}

}  // namespace platform
