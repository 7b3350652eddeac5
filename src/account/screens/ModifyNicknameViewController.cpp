#include "account/screens/ModifyNicknameViewController.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// One white row with the nickname field under the navigation bar.
CV_REGISTER_NIB("ModifyNicknameViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto row = std::make_shared<View>(Rect(0, 84, root->bounds().width(), 44));
    row->setBackgroundColor(Color::white());
    row->setAutoresizingMask(View::FlexibleWidth);
    auto field = std::make_shared<TextField>(Rect(15, 0, row->bounds().width() - 30, 44));
    field->setPlaceholder("请输入昵称");
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setAccessibilityLabel("nickname");
    field->setAutoresizingMask(View::FlexibleWidth);
    row->addSubview(field);
    root->addSubview(row);
    if (const auto controller = std::dynamic_pointer_cast<ModifyNicknameViewController>(owner))
        controller->nickname = field;
    return platform::ui::Nib::Objects{root};
});

}  // namespace

std::shared_ptr<ModifyNicknameViewController> ModifyNicknameViewController::create() {
    return std::shared_ptr<ModifyNicknameViewController>(new ModifyNicknameViewController());
}

ModifyNicknameViewController::ModifyNicknameViewController() : CloudBaseController("ModifyNicknameViewController") {}

void ModifyNicknameViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("昵称");
    const std::weak_ptr<ModifyNicknameViewController> weak =
        std::static_pointer_cast<ModifyNicknameViewController>(shared_from_this());

    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 60, 44));
    cancel->setTitle("取消");
    cancel->setTitleColor(Util::defaultNavigationTitleColor());
    cancel->setContentMode(platform::ui::ContentMode::Center);
    cancel->addTarget(shared_from_this(), "backAction", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->backAction();
    });
    auto container = std::make_shared<View>(Rect(0, 0, 60, 44));
    container->addSubview(cancel);
    navigationItem()->setLeftBarButtonItems(
        {BarButtonItem::fixedSpace(-16), std::make_shared<BarButtonItem>(container)});

    auto save = std::make_shared<BarButtonItem>("保存", platform::ui::BarButtonItemStyle::Bordered,
                                                [weak](BarButtonItem&) {
                                                    if (const auto self = weak.lock()) self->saveNickname();
                                                });
    save->setTintColor(platform::Device::systemVersionAtLeast("7.0") ? Util::defaultNavigationTitleColor()
                                                                      : Util::defaultNavigationBarColor());
    navigationItem()->setRightBarButtonItem(save);
}

void ModifyNicknameViewController::saveNickname() {
    CAReqUpdateUserInfoExt request;
    request.nickname = nickname->text();
    CloudAPI::instance().updateUserInfoExt(
        request, std::dynamic_pointer_cast<ModifyNicknameViewController>(shared_from_this()));
}

void ModifyNicknameViewController::backAction() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void ModifyNicknameViewController::updateUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt>,
                                                             const CloudAPIError& error) {
    const bool success = error.code == CloudAPIError::kSuccess;
    const auto self = std::static_pointer_cast<ModifyNicknameViewController>(shared_from_this());
    platform::DispatchQueue::main()->after(kResultDelay, [self, success] { self->ShowVerifyResult(success); });
}

void ModifyNicknameViewController::ShowVerifyResult(bool success) {
    Util::showAlertWithTitle(success ? "您的昵称已成功修改" : "修改失败", "修改昵称");
}
