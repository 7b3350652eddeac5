#include "shell/base/ConfirmMenuViewController.h"

#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(ConfirmMenuViewController, "ConfirmMenuViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

constexpr double kPanelWidth = 300;
constexpr double kPanelHeight = 120;

std::shared_ptr<Button> menuButton(const Rect& frame, Color titleColor) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitleColor(titleColor);
    button->setBackgroundColor(Color::white(0.96));
    return button;
}

CV_REGISTER_NIB("ConfirmMenuViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.4);
    auto panel = std::make_shared<View>(Rect(0, 0, kPanelWidth, kPanelHeight));
    panel->setBackgroundColor(Color::white());
    panel->layer()->setCornerRadius(4);
    auto content = std::make_shared<platform::ui::Label>(Rect(12, 10, kPanelWidth - 24, 56));
    content->setFont(platform::Font::system(15));
    content->setTextAlignment(platform::TextAlignment::Center);
    content->setNumberOfLines(2);
    auto cancel = menuButton(Rect(10, 74, kPanelWidth / 2 - 15, 36), Color::rgb(102, 102, 102));
    auto confirm = menuButton(Rect(kPanelWidth / 2 + 5, 74, kPanelWidth / 2 - 15, 36), Color::rgb(59, 143, 229));
    panel->addSubview(content);
    panel->addSubview(cancel);
    panel->addSubview(confirm);
    root->addSubview(mask);
    root->addSubview(panel);
    if (const auto menu = std::dynamic_pointer_cast<ConfirmMenuViewController>(owner)) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->contentLabel = content;
        menu->cancelButton = cancel;
        menu->confirmButton = confirm;
        const std::weak_ptr<ConfirmMenuViewController> weak = menu;
        cancel->addTarget(menu, "clickCancel:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickCancel();
        });
        confirm->addTarget(menu, "clickConfirm:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickConfirm();
        });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

ConfirmMenuViewController::ConfirmMenuViewController() : MaskLayerInfoViewController("ConfirmMenuViewController") {}

std::shared_ptr<ConfirmMenuViewController> ConfirmMenuViewController::initWithCancelBlock(Block cancel, Block confirm) {
    auto menu = std::make_shared<ConfirmMenuViewController>();
    menu->loadViewIfNeeded();
    menu->setCancelBlock(std::move(cancel), std::move(confirm));
    return menu;
}

std::shared_ptr<ConfirmMenuViewController> ConfirmMenuViewController::initWithContent(
    const std::string& content, const std::string& cancelTitle, const std::string& confirmTitle, Block cancel,
    Block confirm) {
    auto menu = initWithCancelBlock(std::move(cancel), std::move(confirm));
    menu->setContent(content, cancelTitle, confirmTitle);
    return menu;
}

void ConfirmMenuViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    applyTexts();
}

void ConfirmMenuViewController::setContent(const std::string& content, const std::string& cancelTitle,
                                           const std::string& confirmTitle) {
    currentContent_ = content;
    currentCancelTitle_ = cancelTitle;
    currentConfirmTitle_ = confirmTitle;
    if (isViewLoaded()) applyTexts();
}

void ConfirmMenuViewController::setCancelBlock(Block cancel, Block confirm) {
    onClickCancel_ = std::move(cancel);
    onClickConfirm_ = std::move(confirm);
}

void ConfirmMenuViewController::pushFillInView(const std::shared_ptr<View>& view, int transition) {
    if (!view) return;
    const Rect bounds = view->bounds();
    const Rect root(bounds.origin.x, 0, bounds.size.width, bounds.size.height);
    this->view()->setFrame(root);
    const auto [w, h] = getInfoViewOriSize();
    const double cx = root.origin.x + root.size.width / 2;
    const double cy = root.origin.y + root.size.height / 2;
    Rect end(0, 0, w, h);
    switch (transition) {
        case EdgeLeft: end = Rect(0, cy - h / 2, w, h); break;
        case EdgeTop: end = Rect(cx - w / 2, 0, w, h); break;
        case EdgeRight: end = Rect(bounds.size.width - w, cy - h / 2, w, h); break;
        case EdgeBottom: end = Rect(cx - w / 2, bounds.size.height - h, w, h); break;
        default: break;
    }
    pushInViewTransition(view, root, end, transition);
}

void ConfirmMenuViewController::clickCancel() {
    if (onClickCancel_) onClickCancel_();
}

void ConfirmMenuViewController::clickConfirm() {
    if (onClickConfirm_) onClickConfirm_();
}

void ConfirmMenuViewController::applyTexts() {
    if (contentLabel) contentLabel->setText(currentContent_);
    if (const auto button = cancelButton.lock()) button->setTitle(currentCancelTitle_);
    if (const auto button = confirmButton.lock()) button->setTitle(currentConfirmTitle_);
}
