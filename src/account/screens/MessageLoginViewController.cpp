#include "account/screens/MessageLoginViewController.h"

#include <utility>

#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/screens/MessageSteps.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

using platform::Color;
using platform::Rect;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// The number, a framed code field with "获取验证码" beside it, and "登录" under them.
CV_REGISTER_NIB("MessageLoginViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const double width = root->bounds().width() - 30;
    auto prompt = std::make_shared<Label>(Rect(15, 72, width, 20));
    prompt->setFont(platform::Font::system(13));
    prompt->setTextColor(Color::rgb(153, 153, 153));
    prompt->setText("验证码已发送至");
    auto number = std::make_shared<Label>(Rect(15, 96, width, 24));
    number->setFont(platform::Font::system(17));
    number->setTextColor(Color::rgb(51, 51, 51));
    auto input = std::make_shared<View>(Rect(15, 132, width - 110, 44));
    input->setBackgroundColor(Color::white());
    auto code = std::make_shared<TextField>(Rect(10, 0, width - 130, 44));
    code->setPlaceholder("请输入验证码");
    code->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    code->setAccessibilityLabel("codeTextField");
    input->addSubview(code);
    auto codeButton = std::make_shared<UIColorButton>(Rect(15 + width - 100, 132, 100, 44), Color::rgb(59, 143, 229));
    codeButton->setTitle("获取验证码");
    codeButton->titleLabel()->setFont(platform::Font::system(14));
    auto login = std::make_shared<UIColorButton>(Rect(15, 196, width, 44));
    login->setTitle("登录");
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{prompt, number, input, codeButton, login})
        root->addSubview(view);
    if (const auto controller = std::dynamic_pointer_cast<MessageLoginViewController>(owner)) {
        controller->msgPromptLab = prompt;
        controller->numberLab = number;
        controller->inputView = input;
        controller->codeTextField = code;
        controller->codeBtn = codeButton;
        controller->loginBtn = login;
        const std::weak_ptr<MessageLoginViewController> weak = controller;
        codeButton->addTarget(controller, "CodeBtn_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->CodeBtn_Click();
        });
        login->addTarget(controller, "LoginBtn_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->LoginBtn_Click();
        });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

std::shared_ptr<MessageLoginViewController> MessageLoginViewController::initMessageLoginView(std::string number) {
    return std::shared_ptr<MessageLoginViewController>(new MessageLoginViewController(std::move(number)));
}

MessageLoginViewController::MessageLoginViewController(std::string number)
    : ViewController("MessageLoginViewController"), userNumber(std::move(number)) {}

void MessageLoginViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    setTitle("填写验证码");
    msgPromptLab->setHidden(true);
    numberLab->setText(userNumber);
    MessageSteps::frameBox(*inputView);
    MessageSteps::styleMainButton(*loginBtn);
}

// The text-message sign-in ends at this step.
void MessageLoginViewController::CodeBtn_Click() {}

void MessageLoginViewController::LoginBtn_Click() {}
