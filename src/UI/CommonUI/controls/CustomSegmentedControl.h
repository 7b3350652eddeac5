// A segmented control of buttons that its delegate supplies, side by side with a divider image
// between neighbours. Each touch leaves exactly the touched button selected and tells the delegate
// which segment was touched. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
}

class CustomSegmentedControl;

class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;
    // The button of a segment, already sized.
    virtual std::shared_ptr<platform::ui::Button> buttonFor(CustomSegmentedControl& control, std::uint64_t index) = 0;
    virtual void touchDownAtSegmentIndex(std::uint64_t index) {}
    virtual void touchUpInsideSegmentIndex(std::uint64_t index) {}
};

class CustomSegmentedControl : public platform::ui::View {
public:
    using View::View;

    static std::shared_ptr<CustomSegmentedControl> initWithSegmentCount(
        std::uint64_t count, platform::Size segmentsize, const platform::Image& dividerImage, std::int64_t tag,
        const std::shared_ptr<CustomSegmentedControlDelegate>& delegate);

    // Every form ends here: a null divider image adds no dividers.
    void setWithSegmentCount(std::uint64_t count, platform::Size segmentsize, const platform::Image& dividerImage,
                             std::int64_t tag, const std::shared_ptr<CustomSegmentedControlDelegate>& delegate,
                             double x = 0, double y = 0);
    void setWithSegmentCount(std::uint64_t count, platform::Size segmentsize, std::int64_t tag,
                             const std::shared_ptr<CustomSegmentedControlDelegate>& delegate, double x = 0,
                             double y = 0);

    // Ignored for an index beyond the buttons.
    void setTitleTextColor(std::uint64_t index, platform::Color color);

    void touchDownAction(platform::ui::Button& button);
    void touchUpInsideAction(platform::ui::Button& button);
    void otherTouchesAction(platform::ui::Button& button);
    void dimAllButtonsExcept(const platform::ui::Button& button);

    // Held weakly and checked before each call.
    std::shared_ptr<CustomSegmentedControlDelegate> delegate() const { return delegate_.lock(); }
    const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }

private:
    std::optional<std::uint64_t> indexOf(const platform::ui::Button& button) const;

    std::weak_ptr<CustomSegmentedControlDelegate> delegate_;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};
