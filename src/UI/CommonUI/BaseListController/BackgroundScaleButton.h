// A button that gives touch feedback with a picture behind it: on touch-down the picture, an image
// view placed in the button's superview directly below the button, grows from a quarter of the
// button's size to its full size while fading in to half opacity; an ending or leaving touch hides
// it. Interface thread only.
#pragma once

#include <memory>

#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"

namespace platform::ui {
class ImageView;
}

class BackgroundScaleButton : public platform::ui::Button, public platform::ui::AnimationDelegate {
public:
    static constexpr const char* kAnimationKey = "scaleBgImgView";
    static constexpr double kDuration = 0.1;

    // A custom button with its touch actions registered.
    static std::shared_ptr<BackgroundScaleButton> make(const platform::Rect& frame = {});
    using Button::Button;

    void setScaleBackgroundImage(const platform::Image& image);
    void initScaleBackground();
    void didMoveToSuperview() override;
    void touch_down();
    void touch_cancel();

    void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override;
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;

    const std::shared_ptr<platform::ui::ImageView>& scaleBgImgView() const { return scaleBgImgView_; }

private:
    void registerActions();

    std::shared_ptr<platform::ui::ImageView> scaleBgImgView_;
};
