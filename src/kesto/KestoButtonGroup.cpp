/*
 * Builds one button per title and keeps a single check mark image that moves between them. The
 * setters store a value and ask for layout; layoutSubviews() then places the buttons and marks the
 * one whose tag equals selectIndex_. A tap goes through selectedButton() and checked() to the same
 * marking code, and only that path tells the delegate. The group must already be held by a
 * shared_ptr when titles are set, because the tap handlers take a weak reference to it.
 */
#include "kesto/KestoButtonGroup.h"

#include <algorithm>

#include "kesto/KestoViewExtensions.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

using platform::ui::Button;

namespace {

constexpr double kMargin = 13;
constexpr double kGroupButtonHeight = 30;
constexpr double kCheckSide = 15;

}  // namespace

std::shared_ptr<KestoButtonGroup> KestoButtonGroup::buttonGroupWithTitles(const std::vector<std::string>& titles,
                                                                          unsigned groupStyle, bool breakMode,
                                                                          const platform::Rect& groupFrame) {
    auto group = initWithTitles(titles, groupFrame);
    group->setBreakMode(breakMode);
    group->setGroupStyle(groupStyle);
    return group;
}

std::shared_ptr<KestoButtonGroup> KestoButtonGroup::initWithTitles(const std::vector<std::string>& titles,
                                                                   const platform::Rect& frame) {
    auto group = std::make_shared<KestoButtonGroup>(frame);
    group->setTitles(titles);
    return group;
}

KestoButtonGroup::KestoButtonGroup(const platform::Rect& frame) : View(frame) {}

void KestoButtonGroup::setTitles(const std::vector<std::string>& titles) {
    const std::weak_ptr<KestoButtonGroup> weak = std::static_pointer_cast<KestoButtonGroup>(shared_from_this());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The group owns the buttons and they own their handlers, so a strong reference here would
        // be a cycle that keeps the group alive.
        auto button = KestoButton::buttonWithButtonStyle(KestoButton::StyleSelect, [weak](Button& tapped) {
            if (auto group = weak.lock()) group->selectedButton(tapped);
        });
        button->setTitle(titles[i]);
        button->setTag(static_cast<std::int64_t>(i));
        buttons_.push_back(button);
        addSubview(button);
    }
}

void KestoButtonGroup::setGroupStyle(unsigned style) {
    groupStyle_ = style;
    setNeedsLayout();
}

void KestoButtonGroup::setBreakMode(bool breakMode) {
    breakMode_ = breakMode;
    setNeedsLayout();
}

void KestoButtonGroup::setButtonWidth(double width) {
    buttonWidth_ = width;
    setNeedsLayout();
}

void KestoButtonGroup::setSelectIndex(std::int64_t index) {
    // An index that matches no tag moves nothing: the check mark stays on the button that had it.
    selectIndex_ = index;
    setNeedsLayout();
}

const std::shared_ptr<platform::ui::ImageView>& KestoButtonGroup::checkedImageView() {
    if (!checkedImageView_) {
        checkedImageView_ = std::make_shared<platform::ui::ImageView>(platform::Rect{0, 0, kCheckSide, kCheckSide});
        checkedImageView_->setImage(platform::Image::named("KestoButtonGroup.bundle/KestoButtonSelected"));
    }
    return checkedImageView_;
}

void KestoButtonGroup::layoutSubviews() {
    double x = kMargin, y = kMargin;
    // Read once before the loop, because marking a button writes selectIndex_.
    const std::int64_t marked = selectIndex_;
    for (const auto& button : buttons_) {
        // A set button width applies to all buttons; 0 means each is sized to its title.
        const double width = buttonWidth_ != 0 ? buttonWidth_ : KestoButton::buttonWidthWithText(*button, button->title());
        if (groupStyle_ == 1) {
            button->setFrame({x, y, width, kGroupButtonHeight});
            y += kMargin + kGroupButtonHeight;
        } else {
            // In a group 200 wide with buttons of 80, the first two start at 13 and 106; the third
            // would start at 199 and pass the edge, so it goes to x 13, y 56. Without break mode
            // the row just runs on.
            if (breakMode_ && x + width > frame().width()) {
                y += kMargin + kGroupButtonHeight;
                x = kMargin;
            }
            button->setFrame({x, y, width, kGroupButtonHeight});
            x = button->frame().maxX() + kMargin;
        }
        // Comes after the button's frame is set, since the check mark is placed from the button's
        // width.
        if (button->tag() == marked) updateSelectedButtonStatus(*button);
    }
    View::layoutSubviews();
}

void KestoButtonGroup::selectedButton(Button& button) {
    const bool ours = std::any_of(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &button; });
    if (ours) checked(button);
}

void KestoButtonGroup::checked(Button& button) {
    updateSelectedButtonStatus(button);
    // Told after the marking, so selectIndex_ is already the new one. Tapping the marked button
    // again tells the delegate again.
    auto delegate = delegate_.lock();
    if (delegate && delegate->implementsDidSelectButtonIndex()) delegate->buttonGroup(*this, selectIndex_);
}

void KestoButtonGroup::updateSelectedButtonStatus(Button& button) {
    const auto& check = checkedImageView();
    // The check mark's superview serves as the record of the marked button; before the first
    // marking there is none to clear. If it is this same button, it is cleared here and selected
    // again below.
    if (auto holder = std::dynamic_pointer_cast<Button>(check->superview())) {
        holder->setSelected(false);
        check->removeFromSuperview();
    }
    check->setFrame({button.frame().width() - kCheckSide, 0, kCheckSide, kCheckSide});
    button.addSubview(check);
    selectIndex_ = button.tag();
    button.setSelected(true);
}
