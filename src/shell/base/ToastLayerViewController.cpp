#include "shell/base/ToastLayerViewController.h"

#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "shell/base/PopViewManager.h"

CV_REGISTER_CLASS(ToastLayerViewController, "ToastLayerViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kPanelWidth = 200;
constexpr double kPanelHeight = 100;

Color tipColor(int toastType) {
    return toastType == ToastLayerViewController::Success ? Color::rgb(59, 143, 229) : Color::rgb(255, 121, 74);
}

CV_REGISTER_NIB("ToastLayerViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::clear());
    auto panel = std::make_shared<View>(Rect(0, 0, kPanelWidth, kPanelHeight));
    panel->setBackgroundColor(Color::white(1, 0.95));
    panel->layer()->setCornerRadius(3);
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(kPanelWidth / 2 - 16, 14, 32, 32));
    auto tip = std::make_shared<platform::ui::Label>(Rect(8, 56, kPanelWidth - 16, 30));
    tip->setFont(platform::Font::system(15));
    tip->setTextAlignment(platform::TextAlignment::Center);
    panel->addSubview(icon);
    panel->addSubview(tip);
    root->addSubview(mask);
    root->addSubview(panel);
    if (const auto toast = std::dynamic_pointer_cast<ToastLayerViewController>(owner)) {
        toast->setMaskView(mask);
        toast->setInfoView(panel);
        toast->tipLabel = tip;
        toast->iconView = icon;
    }
    return platform::ui::Nib::Objects{root};
});

void showToast(const std::shared_ptr<View>& view, const std::string& text, int type) {
    CloudToast::makeToast(view, ToastLayerViewController::initWithTips(text, type));
}

}  // namespace

ToastLayerViewController::ToastLayerViewController() : MaskLayerInfoViewController("ToastLayerViewController") {}

std::shared_ptr<ToastLayerViewController> ToastLayerViewController::initToast() {
    auto toast = std::make_shared<ToastLayerViewController>();
    toast->loadViewIfNeeded();
    return toast;
}

std::shared_ptr<ToastLayerViewController> ToastLayerViewController::initWithTips(const std::string& tips,
                                                                                 int toastType) {
    auto toast = initToast();
    toast->setTips(tips, toastType);
    return toast;
}

void ToastLayerViewController::setTips(const std::string& tips, int toastType) {
    loadViewIfNeeded();
    tipLabel->setText(tips);
    static const char* const icons[] = {"toast_success", "toast_fail", "toast_warning"};
    const bool known = toastType >= Success && toastType <= Warning;
    iconView->setImage(known ? platform::Image::named(icons[toastType]) : platform::Image());
    if (known) tipLabel->setTextColor(tipColor(toastType));
}

void ToastLayerViewController::setTipsWithIconName(const std::string& tips, const std::string& iconName) {
    loadViewIfNeeded();
    tipLabel->setText(tips);
    iconView->setImage(platform::Image::named(iconName));
    tipLabel->setTextColor(tipColor(Success));
}

void ToastLayerViewController::popFillInView(const std::shared_ptr<View>& view) {
    if (!view) return;
    this->view()->setFrame(view->bounds());
    popInCenterView(view, view->bounds(), true);
}

void ToastLayerViewController::clickMask() {
    dismissWithAnimate(true);
    if (clickMaskCancelBlock_) clickMaskCancelBlock_();
}

double CloudToast::getDefaultToastDuration() { return 2.0; }

void CloudToast::makeOKToast(const std::shared_ptr<View>& view, const std::string& text) {
    showToast(view, text, ToastLayerViewController::Success);
}

void CloudToast::makeFailToast(const std::shared_ptr<View>& view, const std::string& text) {
    showToast(view, text, ToastLayerViewController::Fail);
}

void CloudToast::makeWarningToast(const std::shared_ptr<View>& view, const std::string& text) {
    showToast(view, text, ToastLayerViewController::Warning);
}

void CloudToast::makeStateToast(const std::shared_ptr<View>& view, const std::string& text,
                                const std::string& iconName) {
    auto toast = ToastLayerViewController::initToast();
    toast->setTipsWithIconName(text, iconName);
    makeToast(view, toast);
}

void CloudToast::makeToast(const std::shared_ptr<View>& view, const std::shared_ptr<ToastLayerViewController>& toast) {
    if (!view || !toast) return;
    toast->view()->setFrame(view->bounds());
    PopViewManager::instance().setCurrentPopToast(toast->view());
    toast->popInCenterView(view, view->bounds(), true);
    // The toast stays alive until its time is up; a later toast may have taken it off already.
    platform::RunLoop::main().postDelayed(getDefaultToastDuration(), [toast] { toast->clear(); });
}
