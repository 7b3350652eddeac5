#include "backup/screens/GuidePageBackUpViewController.h"

#include "CmnLib/UIUtil.h"
#include "backup/PhotoAutoBackupService.h"
#include "platform/device/photo_authorization.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch.h"
#include "storage/Util.h"

namespace {

constexpr std::int64_t kGuideSavedPhotosType = 16;
constexpr int kGuidePhotoAccessAuthorised = 3;

// Returned by reference, so setMarkSetter writes the same object acceptAction reads. Being a local
// static, it is built on first use and does not depend on static initialisation order.
GuidePageBackUpViewController::MarkSetter& guideMarkSetter() {
    static GuidePageBackUpViewController::MarkSetter setter;
    return setter;
}

// Only the root view goes into the result; the controller reaches the inner views through its
// outlets. They are filled when the owner is a GuidePageBackUpViewController, and viewDidLoad uses
// them unchecked.
platform::ui::Nib::Objects buildGuidePage(const std::shared_ptr<platform::Object>& owner) {
    using namespace platform::ui;
    const auto bounds = Screen::main().bounds();
    const double width = bounds.size.width;
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(platform::Color::rgb(242, 242, 242));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    // On a screen 320 wide the panel is 280 wide and its labels 250. Views added to it use
    // coordinates relative to the panel, not the screen.
    auto content = std::make_shared<View>(platform::Rect{20, 70, width - 40, 250});
    content->setBackgroundColor(platform::Color::white());
    const auto label = [&](double y, double height, const std::string& text, double size, int lines) {
        auto view = std::make_shared<Label>(platform::Rect{15, y, content->bounds().size.width - 30, height});
        view->setText(text);
        view->setFont(platform::Font::system(size));
        view->setNumberOfLines(lines);
        view->setTextAlignment(platform::TextAlignment::Center);
        content->addSubview(view);
        return view;
    };
    label(30, 30, "照片自动备份", 20, 1);
    auto detail = label(75, 60, "接入Wi-Fi且电量高于20%时，自动将手机照片备份到云端，换机丢机都不怕", 14, 3);
    detail->setTextColor(platform::Color::rgb(136, 136, 136));
    auto switchText = std::make_shared<Label>(platform::Rect{15, 175, 200, 31});
    switchText->setText("开启自动备份");
    content->addSubview(switchText);
    auto toggle = std::make_shared<Switch>();
    toggle->setFrame({content->bounds().size.width - 15 - Switch::kSize.width, 175, Switch::kSize.width, Switch::kSize.height});
    toggle->setOn(true);
    toggle->setAccessibilityLabel("开启自动备份");
    content->addSubview(toggle);

    auto accept = std::make_shared<Button>(ButtonType::Custom);
    accept->setFrame({20, 350, width - 40, 44});
    accept->setTitle("进入云盘");
    accept->setTitleColor(platform::Color::white());
    accept->setAutoresizingMask(View::FlexibleWidth);

    root->addSubview(content);
    root->addSubview(accept);
    if (const auto guide = std::dynamic_pointer_cast<GuidePageBackUpViewController>(owner)) {
        guide->contentView = content;
        guide->switchPhotoAutoBackup = toggle;
        guide->enterCloudBtn = accept;
        // The guide holds the button and the button holds this action, so a strong pointer here
        // would form a cycle and keep the page alive.
        const std::weak_ptr<GuidePageBackUpViewController> weak = guide;
        accept->addTarget(guide, "acceptAction:", ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->acceptAction();
        });
    }
    return Nib::Objects{root};
}

// The name must stay the one the constructor passes to ViewController, or the page is not found.
CV_REGISTER_NIB(GuidePageBackUpViewController::kNibName, buildGuidePage);

}  // namespace

GuidePageBackUpViewController::GuidePageBackUpViewController() : ViewController(kNibName) {}

GuidePageBackUpViewController::Services& GuidePageBackUpViewController::services() {
    static Services scripted;
    return scripted;
}

void GuidePageBackUpViewController::setMarkSetter(MarkSetter setter) { guideMarkSetter() = std::move(setter); }

void GuidePageBackUpViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    enterCloudBtn->layer()->setCornerRadius(3);
    enterCloudBtn->setClipsToBounds(true);
    const auto size = enterCloudBtn->bounds().size;
    // A button background is set per control state, so each state gets a plain colour image of the
    // button's size. Highlighted repeats the normal colour, which keeps the button from changing
    // while pressed.
    enterCloudBtn->setBackgroundImage(UIUtil::imageWithColor(enableButtonColor(), size));
    enterCloudBtn->setBackgroundImage(UIUtil::imageWithColor(enableButtonColor(), size),
                                      platform::ui::ControlState::Highlighted);
    enterCloudBtn->setBackgroundImage(UIUtil::imageWithColor(disableButtonColor(), size),
                                      platform::ui::ControlState::Disabled);
}

void GuidePageBackUpViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    contentView->setClipsToBounds(true);
    contentView->layer()->setBorderWidth(0.1);
    contentView->layer()->setBorderColor(platform::Color{0.8, 0.8, 0.8, 1});
    // One percent of the width: a panel 280 wide gets a radius of 2.8.
    contentView->layer()->setCornerRadius(contentView->bounds().size.width * 0.01);
}

void GuidePageBackUpViewController::acceptAction() {
    // With no setter installed the mark is not stored, but the page still closes. The service is
    // not touched here, because the pop leads to viewWillDisappear.
    if (const auto& setter = guideMarkSetter()) setter(kGuideMarkTag, 1);
    if (const auto navigation = navigationController()) navigation->popViewController(false);
}

void GuidePageBackUpViewController::viewWillDisappear(bool animated) {
    // A hidden switch offers no choice, so nothing is passed on and the service is not started
    // from here.
    if (!switchPhotoAutoBackup->isHidden()) {
        const auto& scripted = services();
        auto& service = PhotoAutoBackupService::instance();
        if (!Util::isSaveDefineKey(kAutoBackUpPhotoServiceKey)) {
            if (scripted.starWatchDefualtAssestGroup) scripted.starWatchDefualtAssestGroup(kGuideSavedPhotosType);
            else service.starWatchDefualtAssestGroup(kGuideSavedPhotosType);
            // The marker is written only once photo access is granted. Without access the album
            // choice is made again the next time the guide is left.
            if (platform::PhotoLibraryAuthorization::status() == kGuidePhotoAccessAuthorised)
                Util::setDefineKey(kAutoBackUpPhotoServiceKey);
        }
        // Runs on every departure, with or without the marker. The order matters to keep: album
        // choice first, then the on/off state, then InitService.
        if (scripted.setEnableAutoBackup) scripted.setEnableAutoBackup(switchPhotoAutoBackup->isOn());
        else service.setEnableAutoBackup(switchPhotoAutoBackup->isOn());
        if (scripted.InitService) scripted.InitService();
        else service.InitService();
    }
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
}
