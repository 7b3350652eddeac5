/*
 * Builds a row of buttons supplied by the delegate and keeps the touched one selected. Setup
 * stores the delegate, asks it for the buttons one by one, wires their touch events to the control
 * and places them left to right with dividers between. A touch then runs through a weak handler to
 * an action method, which updates the selection and, for touch down and touch up inside, passes
 * the button's position in buttons_ to the delegate. The control must be owned by a shared_ptr
 * before setup, because setup calls shared_from_this.
 */
#include "UI/CommonUI/controls/CustomSegmentedControl.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

using namespace platform::ui;

std::shared_ptr<CustomSegmentedControl> CustomSegmentedControl::initWithSegmentCount(
    std::uint64_t count, platform::Size segmentsize, const platform::Image& dividerImage, std::int64_t tag,
    const std::shared_ptr<CustomSegmentedControlDelegate>& delegate) {
    auto control = std::make_shared<CustomSegmentedControl>();
    control->setWithSegmentCount(count, segmentsize, dividerImage, tag, delegate);
    return control;
}

void CustomSegmentedControl::setWithSegmentCount(std::uint64_t count, platform::Size segmentsize, std::int64_t tag,
                                                 const std::shared_ptr<CustomSegmentedControlDelegate>& delegate,
                                                 double x, double y) {
    setWithSegmentCount(count, segmentsize, platform::Image(), tag, delegate, x, y);
}

void CustomSegmentedControl::setWithSegmentCount(std::uint64_t count, platform::Size segmentsize,
                                                 const platform::Image& dividerImage, std::int64_t tag,
                                                 const std::shared_ptr<CustomSegmentedControlDelegate>& delegate,
                                                 double x, double y) {
    setTag(tag);
    delegate_ = delegate;
    // A null divider counts as zero wide, so the sums below serve both cases.
    const platform::Size divider = dividerImage ? dividerImage.size() : platform::Size{};
    const double n = static_cast<double>(count);
    // Three segments 100 wide with a divider of 2 give 3 * 100 + 2 * 2 = 304. Zero is tested
    // because n - 1 would then be -1 and could make the width negative.
    setFrame({x, y, n * segmentsize.width + (count > 0 ? (n - 1) * divider.width : 0), segmentsize.height});
    buttons_.clear();
    const std::weak_ptr<CustomSegmentedControl> weak = std::static_pointer_cast<CustomSegmentedControl>(shared_from_this());
    // Turns an action method into a button handler. The control owns the buttons and they own
    // their handlers, so a strong capture here would form a cycle that keeps them all alive.
    const auto forward = [weak](void (CustomSegmentedControl::*action)(Button&)) {
        return [weak, action](Control& sender, const Event*) {
            if (const auto control = weak.lock()) (control.get()->*action)(static_cast<Button&>(sender));
        };
    };
    double offset = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        const auto owner = delegate_.lock();
        auto button = owner ? owner->buttonFor(*this, k) : nullptr;
        if (!button) continue;
        button->addAction("touchDownAction:", ControlEvents::TouchDown, forward(&CustomSegmentedControl::touchDownAction));
        button->addAction("touchUpInsideAction:", ControlEvents::TouchUpInside,
                          forward(&CustomSegmentedControl::touchUpInsideAction));
        button->addAction("otherTouchesAction:",
                          ControlEvents::TouchUpOutside | ControlEvents::TouchDragOutside | ControlEvents::TouchDragInside,
                          forward(&CustomSegmentedControl::otherTouchesAction));
        buttons_.push_back(button);
        const auto size = button->frame().size;
        // Only the origin changes; the button keeps the size it came with. With segments of 100
        // and dividers of 2, buttons start at 0, 102 and 204, and dividers at 100 and 202.
        button->setFrame({offset, 0, size.width, size.height});
        addSubview(button);
        if (k + 1 < count && dividerImage) {
            auto dividerView = std::make_shared<ImageView>(dividerImage);
            dividerView->setFrame({offset + segmentsize.width, 0, divider.width, divider.height});
            addSubview(dividerView);
        }
        offset += segmentsize.width + divider.width;
    }
}

void CustomSegmentedControl::setTitleTextColor(std::uint64_t index, platform::Color color) {
    if (index < buttons_.size()) buttons_[index]->setTitleColor(color, ControlState::Normal);
}

// Compares by identity. For a button outside buttons_ there is no index, and the touch actions
// then skip the delegate.
std::optional<std::uint64_t> CustomSegmentedControl::indexOf(const Button& button) const {
    const auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &button; });
    if (it == buttons_.end()) return std::nullopt;
    return static_cast<std::uint64_t>(it - buttons_.begin());
}

void CustomSegmentedControl::dimAllButtonsExcept(const Button& button) {
    for (const auto& b : buttons_) {
        b->setSelected(b.get() == &button);
        b->setHighlighted(false);
    }
}

void CustomSegmentedControl::touchDownAction(Button& button) {
    dimAllButtonsExcept(button);
    const auto index = indexOf(button);
    if (const auto owner = delegate_.lock(); owner && index) owner->touchDownAtSegmentIndex(*index);
}

void CustomSegmentedControl::touchUpInsideAction(Button& button) {
    dimAllButtonsExcept(button);
    const auto index = indexOf(button);
    if (const auto owner = delegate_.lock(); owner && index) owner->touchUpInsideSegmentIndex(*index);
}

// Drags and a release outside only renew the selection; the delegate hears nothing of them.
void CustomSegmentedControl::otherTouchesAction(Button& button) { dimAllButtonsExcept(button); }
