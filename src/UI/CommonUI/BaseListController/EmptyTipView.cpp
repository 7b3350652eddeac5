/*
 * Builds two placeholder views from nibs registered in code, and fills them with text, icon and
 * button title. The factories load a nib by name, cast its last object to the expected class and
 * return null when that fails, so callers must check the result. A tap on the button goes through
 * stateBtnOnClick() to the stored callback. EmptyTipView owns its parts through its outlets, while
 * StateView refers to them weakly and relies on its subviews to keep them alive.
 */
#include "UI/CommonUI/BaseListController/EmptyTipView.h"

#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(EmptyTipView, "EmptyTipView", "UIView");
CV_REGISTER_CLASS(StateView, "StateView", "UIView");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;

namespace {

// Shared by both nibs so that the tips look alike; 0 lines means no limit, so a long tip wraps as
// far as the label's height allows.
std::shared_ptr<Label> tipLabel(const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", 14));
    label->setTextColor(Color::rgb(153, 153, 153));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(Color::clear());
    return label;
}

}  // namespace

// The icon above a two-line text.
CV_REGISTER_NIB("EmptyTipView", [](const auto&) {
    // The icon is centred: (240 - 80) / 2 = 80. The text starts at 96, which leaves 16 points
    // below the icon.
    auto view = std::make_shared<EmptyTipView>(Rect(0, 0, 240, 160));
    view->setBackgroundColor(Color::clear());
    view->imageView = std::make_shared<ImageView>(Rect(80, 0, 80, 80));
    view->imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    view->addSubview(view->imageView);
    view->tipsLabel = tipLabel({0, 96, 240, 44});
    view->addSubview(view->tipsLabel);
    return Nib::Objects{view};
});

// The icon, the text and a button below them.
CV_REGISTER_NIB("StateView", [](const auto&) {
    // The parts are stacked and centred in 320: the icon ends at 100, the text runs from 110 to
    // 154 and the button starts at 170.
    auto view = std::make_shared<StateView>(Rect(0, 0, 320, 240));
    view->setBackgroundColor(Color::clear());
    auto image = std::make_shared<ImageView>(Rect(120, 20, 80, 80));
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    image->setAutoresizingMask(1 | 4);
    view->addSubview(image);
    auto label = tipLabel({20, 110, 280, 44});
    label->setAutoresizingMask(2);
    view->addSubview(label);
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(100, 170, 120, 36));
    button->setBackgroundColor(Color::rgb(59, 143, 229));
    button->setTitleColor(Color::white());
    button->setAutoresizingMask(1 | 4);
    // The view holds the button and the button holds this action, so a strong capture would keep
    // the view alive for good.
    const std::weak_ptr<StateView> weak = view;
    button->addAction("stateBtnOnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->stateBtnOnClick();
    });
    view->addSubview(button);
    // Set after the parts were added as subviews: these outlets are weak, and only the view
    // hierarchy holds the parts once the locals are gone.
    view->stateImageView = image;
    view->stateLabel = label;
    view->stateBtn = button;
    return Nib::Objects{view};
});

std::shared_ptr<EmptyTipView> EmptyTipView::initWithTipStr(const std::string& tip) {
    const auto objects = Nib::load("EmptyTipView");
    if (objects.empty()) return nullptr;
    auto view = std::dynamic_pointer_cast<EmptyTipView>(objects.back());
    if (view) view->setTipsString(tip);
    return view;
}

// A null view from the first step is passed on, and the icon is then not looked up.
std::shared_ptr<EmptyTipView> EmptyTipView::initWithTipStrTipsIcon(const std::string& tip, const std::string& iconName) {
    auto view = initWithTipStr(tip);
    if (view && !iconName.empty()) view->setTipsIcon(platform::Image::named(iconName));
    return view;
}

void EmptyTipView::setTipsString(const std::string& tip) {
    if (tipsLabel) tipsLabel->setText(tip);
}

void EmptyTipView::setTipsIcon(const platform::Image& image) {
    if (imageView) imageView->setImage(image);
}

// Any outlet that is gone is skipped, so the view is still returned without that part filled in.
std::shared_ptr<StateView> StateView::initWithFrame(const Rect&, const platform::Image& image, const std::string& tipText,
                                                    const std::string& buttonText, Callback btnCallback) {
    const auto objects = Nib::load("StateView");
    if (objects.empty()) return nullptr;
    auto view = std::dynamic_pointer_cast<StateView>(objects.back());
    if (!view) return nullptr;
    if (const auto imageView = view->stateImageView.lock()) imageView->setImage(image);
    if (const auto label = view->stateLabel.lock()) label->setText(tipText);
    if (const auto button = view->stateBtn.lock()) {
        button->setTitle(buttonText);
        button->layer()->setCornerRadius(5);
    }
    // The callback lives as long as the view unless it is replaced, so whatever it captures
    // strongly is kept alive too; capturing the view itself that way would form a cycle.
    view->btnOnClickCallback = std::move(btnCallback);
    return view;
}

// An empty callback is allowed and makes the tap do nothing; calling an empty std::function would
// throw.
void StateView::stateBtnOnClick() {
    if (btnOnClickCallback) btnOnClickCallback();
}

void StateView::setStateBtnHidden(bool hidden) {
    if (const auto button = stateBtn.lock()) button->setHidden(hidden);
}
