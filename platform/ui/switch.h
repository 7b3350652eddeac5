// Switches: an on/off control. A tap (a touch lifted inside) flips it and sends value-changed;
// setting it in code sends nothing. Always 51 × 31 points. Main thread only.
#pragma once

#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"

namespace platform::ui {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    Switch();
    explicit Switch(const Rect& frame);
    ~Switch() override;

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    // The track while on (green at first) and the thumb (white at first).
    Color onTintColor() const { return onTintColor_; }
    void setOnTintColor(Color color);
    Color thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(Color color);

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override { return kSize; }
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // "on" or "off", after the control's states.
    std::string displayedState() const override;

private:
    bool on_ = false;
    Color onTintColor_ = Color::rgb(76, 217, 100);
    Color thumbTintColor_ = Color::white();
};

}   // namespace platform::ui
