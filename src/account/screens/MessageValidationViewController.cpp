#include "account/screens/MessageValidationViewController.h"

#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/screens/MessageLoginViewController.h"
#include "account/screens/MessageSteps.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::ControlEvents;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// A framed number field and "下一步" under it.
CV_REGISTER_NIB("MessageValidationViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const double width = root->bounds().width() - 30;
    auto border = std::make_shared<View>(Rect(15, 84, width, 44));
    border->setBackgroundColor(Color::white());
    border->setAutoresizingMask(View::FlexibleWidth);
    auto number = std::make_shared<TextField>(Rect(10, 0, width - 20, 44));
    number->setPlaceholder("请输入手机号码");
    number->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    number->setAccessibilityLabel("numberField");
    number->setAutoresizingMask(View::FlexibleWidth);
    border->addSubview(number);
    root->addSubview(border);
    auto next = std::make_shared<UIColorButton>(Rect(15, 148, width, 44));
    next->setTitle("下一步");
    next->setEnabled(false);
    next->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(next);
    if (const auto controller = std::dynamic_pointer_cast<MessageValidationViewController>(owner)) {
        controller->borderView = border;
        controller->numberField = number;
        controller->nextBtn = next;
        const std::weak_ptr<MessageValidationViewController> weak = controller;
        next->addTarget(controller, "next_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->next_Click();
        });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

std::shared_ptr<MessageValidationViewController> MessageValidationViewController::initMessageValidationView() {
    return std::shared_ptr<MessageValidationViewController>(new MessageValidationViewController());
}

MessageValidationViewController::MessageValidationViewController()
    : ViewController("MessageValidationViewController") {}

void MessageValidationViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    setTitle("短信认证登陆");
    MessageSteps::frameBox(*borderView);
    numberField->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    const std::weak_ptr<MessageValidationViewController> weak =
        std::static_pointer_cast<MessageValidationViewController>(shared_from_this());
    numberField->addTarget(shared_from_this(), "pwdChanged", ControlEvents::EditingChanged, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->pwdChanged();
    });
    MessageSteps::styleMainButton(*nextBtn);
}

void MessageValidationViewController::pwdChanged() { nextBtn->setEnabled(!Util::isEmptyStr(numberField->text())); }

void MessageValidationViewController::next_Click() {
    const auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(MessageLoginViewController::initMessageLoginView(numberField->text()), true);
}
