/*
 * Builds a small tip panel in code, registers it under the name the constructor gives the base,
 * and fills it with the caller's texts. Creating the controller only stores strings; loading the
 * view runs buildTipLayer, which hands the views to the owner's outlets, and viewDidLoad then
 * copies the stored values into them. Showing goes through the base's centred pop, and the button
 * ends in the base's dismissal with the stored callback.
 */
#include "shell/base/IconTitleTipViewController.h"

#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "shell/base/PopViewManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(IconTitleTipViewController, "IconTitleTipViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

using Tip = IconTitleTipViewController;

// With 260 by 190 the icon spans x 100 to 160 and y 20 to 80, the tip y 90 to 134 and the button y
// 144 to 190. Only the button follows the height.
constexpr double kTipPanelWidth = 260;
constexpr double kTipPanelHeight = 190;

platform::ui::Nib::Objects buildTipLayer(const std::shared_ptr<platform::Object>& owner) {
    const auto [root, mask, panel] =
        Tip::makeCentredLayerViews(Color::black(), 0.4, {kTipPanelWidth, kTipPanelHeight});
    panel->setBackgroundColor(Color::white());
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(kTipPanelWidth / 2 - 30, 20, 60, 60));
    auto tip = std::make_shared<platform::ui::Label>(Rect(15, 90, kTipPanelWidth - 30, 44));
    tip->setFont(platform::Font::system(15));
    tip->setTextAlignment(platform::TextAlignment::Center);
    tip->setNumberOfLines(2);
    auto sure = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                       Rect(0, kTipPanelHeight - 46, kTipPanelWidth, 46));
    sure->setTitle(Tip::kDefaultSureTitle);
    sure->setBackgroundColor(Color::white(0.97));
    panel->addSubview(icon);
    panel->addSubview(tip);
    panel->addSubview(sure);
    // An owner of another class, or none, still gets the root view, but no outlets and no button
    // action.
    if (const auto tipPanel = std::dynamic_pointer_cast<Tip>(owner)) {
        tipPanel->setMaskView(mask);
        tipPanel->setInfoView(panel);
        tipPanel->iconView = icon;
        tipPanel->tipLabel = tip;
        tipPanel->sureBtn = sure;
        // The panel owns the button through sureBtn, so a strong capture in the button's action
        // would keep both alive in a cycle.
        const std::weak_ptr<Tip> weak = tipPanel;
        sure->addTarget(tipPanel, "sureBtnOnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->sureBtnOnClick();
        });
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("IconTitleTipViewController", buildTipLayer);

}  // namespace

IconTitleTipViewController::IconTitleTipViewController() : MaskLayerInfoViewController("IconTitleTipViewController") {}

std::shared_ptr<Tip> IconTitleTipViewController::initWithIconName(const std::string& iconName, const std::string& tip) {
    auto panel = std::make_shared<Tip>();
    panel->setIconName(iconName);
    panel->setTipText(tip);
    return panel;
}

void IconTitleTipViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    if (const auto& info = infoView()) {
        info->setClipsToBounds(true);
        // The radius follows the panel's width: 0.02 * 260 gives 5.2 points.
        info->layer()->setCornerRadius(0.02 * info->frame().size.width);
    }
    const Color accent = Util::colorFromHexRGB("3b8fe5");
    if (tipLabel) {
        tipLabel->setTextColor(accent);
        tipLabel->setText(tip_);
    }
    if (sureBtn) {
        sureBtn->setTitleColor(accent);
        if (!sureBtnTitle_.empty()) sureBtn->setTitle(sureBtnTitle_);
    }
    if (iconView) {
        iconView->setContentMode(platform::ui::ContentMode::Center);
        iconView->setImage(platform::Image::named(iconName_));
    }
}

void IconTitleTipViewController::setSureBtnTitleCallback(const std::string& title, Block callback) {
    setSureBtnTitle(title);
    setSureBtnCallback(std::move(callback));
}

void IconTitleTipViewController::popFillInView(const std::shared_ptr<View>& view) {
    if (!view) return;
    PopViewManager::instance().setCurrentPopConfirm(std::static_pointer_cast<Tip>(shared_from_this()));
    // The root becomes a subview, so it takes the view's bounds, which are in the view's own
    // coordinates, not its frame.
    popInCenterView(view, view->bounds(), true);
}

// Passes a copy of the callback, so it is still stored for a later showing. The panel is already
// off the screen when the callback runs. A tap on the mask goes through clickMask instead and does
// not run it.
void IconTitleTipViewController::sureBtnOnClick() { dismissWithAnimateCompletion(false, callback_); }
