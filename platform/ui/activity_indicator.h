// Activity indicators: a ring of twelve spokes whose bright spoke turns one step every kStepInterval
// on the platform clock while animating. Hidden while stopped when it hides when stopped (at
// first). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

// In the platform's numbering.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View, public TextProvider {
public:
    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / kSpokes;

    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorViewStyle style() const { return style_; }
    // Also sets the colour and size of the style (37 points large, else 20).
    void setStyle(ActivityIndicatorViewStyle style);
    Color color() const { return color_; }
    void setColor(Color color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The bright spoke, 0 .. kSpokes - 1 (0 straight up, then clockwise).
    int step() const { return step_; }

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    std::string displayedText() const override { return {}; }
    std::string displayedState() const override { return isAnimating() ? "animating" : ""; }

private:
    ActivityIndicatorViewStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    int step_ = 0;
    std::shared_ptr<Timer> timer_;
};

}   // namespace platform::ui
