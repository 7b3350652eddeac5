#include "shell/base/CloudWaitProgressViewController.h"

#include "CmnLib/UIUtil.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(CloudWaitProgressViewController, "CloudWaitProgressViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kWaitPanelWidth = 160;
constexpr double kWaitPanelHeight = 100;

platform::ui::Nib::Objects buildWaitProgressLayer(const std::shared_ptr<platform::Object>& owner) {
    const auto [root, mask, panel] =
        CloudWaitProgressViewController::makeCentredLayerViews(Color::black(), 0.3, {kWaitPanelWidth, kWaitPanelHeight});
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(kWaitPanelWidth / 2 - 20, 6, 40, 40));
    auto background = std::make_shared<View>(Rect(0, 56, kWaitPanelWidth, 36));
    background->setBackgroundColor(Color::white());
    auto message = std::make_shared<platform::ui::Label>(Rect(8, 56, kWaitPanelWidth - 16, 36));
    message->setFont(platform::Font::system(14));
    message->setTextAlignment(platform::TextAlignment::Center);
    panel->addSubview(icon);
    panel->addSubview(background);
    panel->addSubview(message);
    if (const auto wait = std::dynamic_pointer_cast<CloudWaitProgressViewController>(owner)) {
        wait->setMaskView(mask);
        wait->setInfoView(panel);
        wait->message = message;
        wait->loadingIcon = icon;
        wait->setInfoBgView(background);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("CloudWaitProgressViewController", buildWaitProgressLayer);

}  // namespace

CloudWaitProgressViewController::CloudWaitProgressViewController()
    : MaskLayerInfoViewController("CloudWaitProgressViewController") {}

CloudWaitProgressViewController::~CloudWaitProgressViewController() {
    // The view may outlive the controller in its host: the icon stops there.
    if (loadingIcon) {
        loadingIcon->stopAnimating();
        loadingIcon->removeFromSuperview();
    }
}

std::shared_ptr<CloudWaitProgressViewController> CloudWaitProgressViewController::initWithView(
    const std::shared_ptr<View>& view) {
    auto wait = std::make_shared<CloudWaitProgressViewController>();
    wait->loadViewIfNeeded();
    wait->setNoDimissForMaskClick(true);
    wait->superView_ = view;
    return wait;
}

void CloudWaitProgressViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    if (message) message->setTextColor(Color::rgb(59, 143, 229));
    if (loadingIcon)
        if (auto image = UIUtil::imageWithName(kLoadingImageName)) loadingIcon->setImage(std::move(image));
    if (const auto background = infoBgView()) {
        background->layer()->setCornerRadius(kMessageCornerRadius);
        background->setClipsToBounds(true);
    }
    if (const auto& info = infoView())
        if (const auto& root = viewIfLoaded()) root->bringSubviewToFront(info.get());
}

std::shared_ptr<CloudWaitProgress> CloudWaitProgressViewController::getDismissable() {
    return std::static_pointer_cast<CloudWaitProgressViewController>(shared_from_this());
}

void CloudWaitProgressViewController::showMessage(const std::string& text, bool animated) {
    const auto& root = view();
    if (!root->superview()) {
        const auto host = superView_.lock();
        if (!host) return;
        popInCenterView(host, host->bounds(), animated);
    }
    const bool empty = text.empty();
    if (const auto& mask = maskView()) mask->setBackgroundColor(empty ? Color::white() : Color::black());
    if (message) {
        message->setText(text);
        message->setHidden(empty);
    }
    if (const auto background = infoBgView()) background->setHidden(empty);
}

void CloudWaitProgressViewController::dismiss(bool animated, std::function<void()> completion) {
    dismissWithAnimateCompletion(animated, std::move(completion));
}

std::shared_ptr<CloudWaitProgress> getWaitProgress(const std::shared_ptr<View>& view) {
    return CloudWaitProgressViewController::initWithView(view)->getDismissable();
}
