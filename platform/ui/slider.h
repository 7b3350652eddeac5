// Sliders: a value between a minimum and a maximum, set by dragging the thumb along the track. A
// touch that begins on the thumb (or within kThumbSlop points of it) moves it; a continuous slider
// sends value-changed at each move, another once when the touch lifts. Setting the value in code
// sends nothing. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform::ui {

class Slider : public Control {
public:
    static constexpr double kThumbSize = 28;
    static constexpr double kThumbSlop = 10;
    static constexpr double kHeight = 31;

    Slider();
    explicit Slider(const Rect& frame);
    ~Slider() override;

    // Clamped to the limits.
    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    // Changing a limit clamps the value; a maximum below the minimum is raised to it.
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    // The track left of the thumb (the tint colour at first) and right of it; the thumb.
    Color minimumTrackTintColor() const { return minimumTrackTint_.value_or(tintColor()); }
    void setMinimumTrackTintColor(Color color);
    Color maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(Color color);
    // Drawn in place of the round thumb.
    const Image& thumbImage() const { return thumbImage_; }
    void setThumbImage(Image image);

    // The images beside the track's two ends (empty when none); kept for the slider's owner to
    // place, as the track keeps the bounds.
    const Image& minimumValueImage() const { return minimumValueImage_; }
    void setMinimumValueImage(Image image) { minimumValueImage_ = std::move(image); }
    const Image& maximumValueImage() const { return maximumValueImage_; }
    void setMaximumValueImage(Image image) { maximumValueImage_ = std::move(image); }

    // Where the thumb is for a value, in the bounds.
    Rect thumbRectForValue(double value) const;

    Size sizeThatFits(Size size) const override { return {bounds().width(), kHeight}; }
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // The value, after the control's states.
    std::string displayedState() const override;

private:
    double valueAt(double x) const;
    Size thumbSize() const;

    double value_ = 0, minimum_ = 0, maximum_ = 1;
    bool continuous_ = true;
    bool moved_ = false;
    double grab_ = 0;   // where on the thumb the touch holds it, from its centre
    std::optional<Color> minimumTrackTint_;
    Color maximumTrackTint_ = Color::rgb(183, 183, 183);
    Image thumbImage_;
    Image minimumValueImage_, maximumValueImage_;
};

}   // namespace platform::ui
