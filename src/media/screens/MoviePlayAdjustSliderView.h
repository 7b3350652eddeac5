// The small upright level indicator of the movie player's controls: volume (type 0) or brightness
// (type 1). Setting a value shows it; it hides itself 2 s after the last change. Moving its own
// slider reports the value through the block. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/view.h"

class GCDTimer;
namespace platform::ui {
class ImageView;
class Slider;
}  // namespace platform::ui

class MoviePlayAdjustSliderView : public platform::ui::View {
public:
    enum AdjustType : std::int64_t { Volume = 0, Brightness = 1 };
    static constexpr double kWidth = 36, kHeight = 150;

    // Made from the layout "MoviePlayAdjustSliderView", centred at the point.
    static std::shared_ptr<MoviePlayAdjustSliderView> initWithAdjustType(std::int64_t adjustType, platform::Point positionCenter,
                                                                         std::function<void(float)> valueChangedBlock);
    MoviePlayAdjustSliderView();
    ~MoviePlayAdjustSliderView() override;

    void awakeFromNib();
    void setValue(float value);
    float value() const { return value_; }
    void hideAfterInterVal(double seconds);
    void stopTimer();
    // Control actions of the indicator's slider.
    void sliderValueChanged();
    void progressSliderDragInside() { stopTimer(); }
    void progressSliderTouchUpInside() { hideAfterInterVal(2.0); }

    std::int64_t adjustType() const { return adjustType_; }
    bool hasPendingHide() const { return timer_ != nullptr; }

    std::weak_ptr<platform::ui::ImageView> iconView;
    std::weak_ptr<platform::ui::Slider> slider;

private:
    std::int64_t adjustType_ = Volume;
    float value_ = 0;
    std::function<void(float)> valueChangedBlock_;
    std::shared_ptr<GCDTimer> timer_;
};
