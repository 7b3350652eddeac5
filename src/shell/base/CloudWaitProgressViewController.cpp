#include "shell/base/CloudWaitProgressViewController.h"

#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(CloudWaitProgressViewController, "CloudWaitProgressViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

CV_REGISTER_NIB("CloudWaitProgressViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.3);
    auto panel = std::make_shared<View>(Rect(0, 0, 140, 100));
    auto background = std::make_shared<View>(panel->bounds());
    background->setBackgroundColor(Color::white());
    background->layer()->setCornerRadius(5);
    auto message = std::make_shared<platform::ui::Label>(Rect(8, 60, 124, 30));
    message->setFont(platform::Font::system(14));
    message->setTextColor(Color::rgb(59, 143, 229));
    message->setTextAlignment(platform::TextAlignment::Center);
    panel->addSubview(background);
    panel->addSubview(message);
    root->addSubview(mask);
    root->addSubview(panel);
    if (const auto wait = std::dynamic_pointer_cast<CloudWaitProgressViewController>(owner)) {
        wait->setMaskView(mask);
        wait->setInfoView(panel);
        wait->messageLabel = message;
        wait->messageBackground = background;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

CloudWaitProgressViewController::CloudWaitProgressViewController()
    : MaskLayerInfoViewController("CloudWaitProgressViewController") {
    setNoDimissForMaskClick(true);
}

std::shared_ptr<CloudWaitProgressViewController> CloudWaitProgressViewController::initWithView(
    const std::shared_ptr<View>& view) {
    auto wait = std::make_shared<CloudWaitProgressViewController>();
    wait->boundView_ = view;
    return wait;
}

void CloudWaitProgressViewController::showMessage(const std::string& message, bool animated) {
    const auto& root = view();
    if (!root->superview()) {
        if (const auto bound = boundView_.lock()) {
            root->setFrame(bound->bounds());
            popInCenterView(bound, bound->bounds(), animated);
        }
    }
    const bool empty = message.empty();
    maskView()->setBackgroundColor(empty ? Color::white() : Color::black());
    messageLabel->setText(message);
    messageLabel->setHidden(empty);
    messageBackground->setHidden(empty);
}

void CloudWaitProgressViewController::dismiss(bool animated, std::function<void()> completion) {
    dismissWithAnimateCompletion(animated, std::move(completion));
}

std::shared_ptr<CloudWaitProgress> getWaitProgress(const std::shared_ptr<View>& view) {
    return CloudWaitProgressViewController::initWithView(view);
}
