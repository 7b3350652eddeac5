#include "account/screens/LoginViewControllerLayout.h"

#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/sso/AurinAccountLoginViewController.h"
#include "kesto/KestoLayout.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

namespace {

using A = KestoLayoutAttribute;

// Tablets: where the logo positions count from, and the form's fixed place, so that the raised
// form (135 points up) stays above a landscape keyboard with the band still in view.
constexpr double kTabletHeaderTop = 140;
constexpr double kTabletFormTop = 380;

std::shared_ptr<TextField> loginField(const std::string& placeholder, bool secure) {
    auto field = std::make_shared<TextField>();
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::system(15));
    field->setTextColor(Color::hex(0x333333));
    field->setSecureTextEntry(secure);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setReturnKeyType(secure ? platform::ui::ReturnKeyType::Go : platform::ui::ReturnKeyType::Next);
    return field;
}

std::shared_ptr<Button> textButton(const std::string& title, Color color, double fontSize) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(platform::Font::system(fontSize));
    return button;
}

// Pins the view's top to the container's top (or to another view's bottom) and its frame otherwise.
std::shared_ptr<KestoLayoutConstraint> pinTop(const View& owner, const std::shared_ptr<View>& view,
                                              const std::shared_ptr<View>& to, A toAttribute, double constant,
                                              const char* identifier = "") {
    auto constraint = KestoLayout::pin(view, A::Top, to, toAttribute, constant);
    constraint.identifier = identifier;
    return KestoLayout::add(owner, std::move(constraint));
}

std::shared_ptr<UIColorButton> colorButton(const std::string& title, Color background, Color titleColor,
                                           double fontSize) {
    auto button = std::make_shared<UIColorButton>(Rect{}, background);
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(platform::Font::system(fontSize));
    return button;
}

template <class T>
std::shared_ptr<T> place(View& parent, std::shared_ptr<T> view, const Rect& frame) {
    view->setFrame(frame);
    parent.addSubview(view);
    return view;
}

}  // namespace

platform::ui::Nib::Objects LoginViewControllerLayout::build(const std::shared_ptr<LoginViewController>& owner,
                                                            bool tablet) {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double width = screen.width();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(Color::white());
    auto mask = place(*root, std::make_shared<View>(), root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::hex(0xF5F7FA));
    auto form = place(*mask, std::make_shared<View>(), mask->bounds());
    form->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    // The logo: an icon on phones, a band with the icon on tablets. The logo positions count from
    // the top of the form on phones, from a header lower down on tablets, whose form rises further.
    auto header = form;
    if (tablet) {
        header = place(*form, std::make_shared<View>(), {0, kTabletHeaderTop, width, 0});
        header->setUserInteractionEnabled(false);
    }
    auto icon = std::make_shared<ImageView>(platform::Image::named("login_logo"));
    icon->setAccessibilityLabel("logo");
    std::shared_ptr<View> logoBackground;
    std::shared_ptr<View> logoHolder = icon;
    if (tablet) {
        logoBackground = place(*form, std::make_shared<View>(), {0, kTabletHeaderTop + 41, width, 110});
        logoBackground->setAccessibilityLabel("logo background");
        place(*logoBackground, icon, {(width - 100) / 2, 5, 100, 100});
        logoHolder = logoBackground;
    } else {
        place(*form, icon, {(width - 60) / 2, 41, 60, 60});
    }
    auto cloud = place(*form, std::make_shared<ImageView>(platform::Image::named("login_cloud")), {0, 168, width, 40});
    cloud->setContentMode(platform::ui::ContentMode::ScaleAspectFit);   // the band in its own shape
    auto logo = place(*form, std::make_shared<Label>(), {0, 171, width, 34});
    logo->setText("Aurin云盘");
    logo->setFont(platform::Font::boldSystem(tablet ? 24 : 20));
    logo->setTextColor(Color::rgb(59, 143, 229));
    logo->setTextAlignment(platform::TextAlignment::Center);

    const double formWidth = tablet ? 400 : width - 40;
    const double left = (width - formWidth) / 2;
    auto fields = place(*form, std::make_shared<View>(), {left, 228, formWidth, 89});
    fields->setBackgroundColor(Color::white());
    fields->layer()->setBorderWidth(1);
    fields->layer()->setBorderColor(Color::rgb(229, 229, 229));
    auto name = place(*fields, loginField("手机号/邮箱/Aurin帐号", false), {0, 0, formWidth, 44});
    auto line = place(*fields, std::make_shared<View>(), {0, 44, formWidth, 1});
    line->setBackgroundColor(Color::rgb(229, 229, 229));
    auto password = place(*fields, loginField("密码", true), {0, 45, formWidth, 44});

    // Phones style the login button in code; tablets keep this look.
    auto login = place(*form, colorButton("登录", Color::rgb(59, 143, 229), Color::white(), 17), {left, 337, formWidth, 44});
    login->setTitleColor(Color::white(0.7), ControlState::Disabled);
    login->setEnabled(false);
    const double half = (formWidth - 10) / 2;
    // The register area: registration and password recovery.
    auto registerArea = place(*form, std::make_shared<View>(), {left, 396, formWidth, 36});
    auto registerButton =
        place(*registerArea, colorButton("注册帐号", Color::white(), Color::hex(0x666666), 15), {0, 0, half, 36});
    auto findPassword = place(*registerArea, textButton("忘记密码?", Color::hex(0x666666), 15), {half + 10, 0, half, 36});
    auto message = place(*form, textButton("短信验证码登录", Color::rgb(59, 143, 229), 14), {left, 442, formWidth, 30});
    auto autoLogin = place(*form, textButton("自动登录", Color::hex(0x999999), 13), {left, 478, 80, 24});
    autoLogin->setHidden(true);

    // Positions that follow the keyboard, then the form below the band (tablets: lower down).
    const auto iconLayout = pinTop(*form, logoHolder, header, A::Top, 41, "logoIconLayout");
    KestoLayout::add(*form, KestoLayout::pin(logoHolder, A::CenterX, form, A::CenterX));
    const auto cloudLayout = pinTop(*form, cloud, header, A::Top, 168, "cloudLayout");
    const auto logoLayout = pinTop(*form, logo, header, A::Top, 171, "logoLayout");
    if (tablet)
        pinTop(*form, fields, form, A::Top, kTabletFormTop);
    else
        pinTop(*form, fields, cloud, A::Bottom, 20);
    pinTop(*form, login, fields, A::Bottom, 20);
    pinTop(*form, registerArea, login, A::Bottom, 15);
    pinTop(*form, message, registerArea, A::Bottom, 10);
    KestoLayout::update(*form);

    if (owner) {
        owner->maskView = mask;
        owner->logingView = form;
        owner->logoIcon = icon;
        owner->logobgView = logoBackground;
        owner->logoView = logo;
        owner->loginView = fields;
        owner->lineView = line;
        owner->text_UserName = name;
        owner->text_Password = password;
        owner->login_Button = login;
        owner->register_Button = registerButton;
        owner->getPWord = findPassword;
        owner->msgLongBtn = message;
        owner->button_AutoLogin = autoLogin;
        if (const auto variant = std::dynamic_pointer_cast<AurinAccountLoginViewController>(owner))
            variant->registerView = registerArea;
        owner->logoIconLayout = iconLayout;
        owner->cloudLayout = cloudLayout;
        owner->logoLayout = logoLayout;
        const std::weak_ptr<LoginViewController> weak = owner;
        const auto action = [&](const std::shared_ptr<Button>& button, const char* selector,
                                void (LoginViewController::*operation)()) {
            button->addTarget(owner, selector, ControlEvents::TouchUpInside, [weak, operation](Control&, const auto*) {
                if (const auto self = weak.lock()) ((*self).*operation)();
            });
        };
        action(login, "click_Login:", &LoginViewController::click_Login);
        action(registerButton, "click_register:", &LoginViewController::click_register);
        action(findPassword, "getPassword:", &LoginViewController::getPassword);
        action(message, "MessageLogin_Click:", &LoginViewController::MessageLogin_Click);
    }
    return {root};
}
