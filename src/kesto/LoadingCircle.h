// A ring spinner: a thin ring, opaque on its left and fading to transparent on its right, turning
// once every 1.5 s while started, invisible while stopped.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform::ui {
class GradientLayer;
class ShapeLayer;
}  // namespace platform::ui

class LoadingCircle : public platform::ui::View {
public:
    static constexpr const char* kAnimationKey = "loadingCircleAnimation";

    LoadingCircle();

    // The gradient of the colour from alpha 1 down to 0 in steps of 0.2.
    void setRingColor(platform::Color color);
    platform::Color ringColor() const { return ringColor_; }
    // Do nothing when the ring already is in that state.
    void startAnimation();
    void stopAnimation();

    bool isAnimation() const { return isAnimation_; }
    void setIsAnimation(bool animating) { isAnimation_ = animating; }
    // Take effect on the circle path at the next start.
    double r() const { return r_; }
    void setR(double radius) { r_ = radius; }
    double ringWidth() const { return ringWidth_; }
    void setRingWidth(double width) { ringWidth_ = width; }
    const std::shared_ptr<platform::ui::ShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const std::shared_ptr<platform::ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

private:
    void initLayer();
    void updateSubLayerFrame();

    bool isAnimation_ = false;
    double r_ = 20;
    double ringWidth_ = 2;
    platform::Color ringColor_ = platform::Color::white();
    std::shared_ptr<platform::ui::ShapeLayer> shapeLayer_;
    std::shared_ptr<platform::ui::GradientLayer> gradientLayer_;
};
