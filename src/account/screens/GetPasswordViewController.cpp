#include "account/screens/GetPasswordViewController.h"

#include "account/AurinAccountManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::TextField;

namespace {

constexpr const char* kAlertTitle = "提示";
constexpr const char* kAlertButton = "好的";
constexpr const char* kGetCodeTitle = "获取验证码";

std::shared_ptr<TextField> codeScreenField(const Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::system(14));
    field->setTextColor(Util::colorFromHexRGB("333333"));
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
    return field;
}

std::shared_ptr<Button> codeScreenButton(const Rect& frame, const std::string& title) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(platform::Image::named("btn_login_default_icon"), ControlState::Normal);
    button->setBackgroundImage(platform::Image::named("btn_login_selected_icon"), ControlState::Highlighted);
    button->setTitle(title);
    return button;
}

std::shared_ptr<platform::ui::Label> codeScreenLabel(const Rect& frame, const char* color, double size,
                                                     std::string text) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setTextColor(Util::colorFromHexRGB(color));
    label->setFont(platform::Font::system(size));
    label->setText(std::move(text));
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

}  // namespace

GetPasswordViewController::GetPasswordViewController() = default;

GetPasswordViewController::~GetPasswordViewController() {
    if (timer) timer->invalidate();
}

void GetPasswordViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    view()->setBackgroundColor(platform::Color::white());
    const auto self = std::static_pointer_cast<GetPasswordViewController>(shared_from_this());
    const std::weak_ptr<GetPasswordViewController> weak = self;

    const Rect app = platform::ui::Screen::main().applicationFrame();
    auto container = std::make_shared<platform::ui::View>(Rect{(app.width() - 320) / 2, 64, 320, 400});
    view()->addSubview(container);
    introLabel = codeScreenLabel({12, 30, 280, 14}, "666666", 14, "注册Aurin帐号,可一号通行多个互联网产品");
    numberLabel = codeScreenLabel({12, 64, 280, 25}, "333333", 25, mobile);
    container->addSubview(introLabel);
    container->addSubview(numberLabel);
    for (const double y : {104.0, 173.0}) {
        auto frame = std::make_shared<platform::ui::ImageView>(platform::Image::named("size_2"));
        frame->setFrame({12, y, 296, 50});
        container->addSubview(frame);
    }
    messagePassword = codeScreenField({25, 104, 163, 50}, "短信验证码");
    messagePassword->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
    userPassword = codeScreenField({25, 173, 283, 50}, "用户密码");
    userPassword->setSecureTextEntry(true);
    for (const auto& field : {messagePassword, userPassword}) {
        field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
        container->addSubview(field);
    }
    getCodeButton = codeScreenButton({188, 104, 120, 50}, kGetCodeTitle);
    getCodeButton->addTarget(self, "getCodeButtonClicked", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control&, const platform::ui::Event*) {
                                 if (const auto screen = weak.lock()) screen->getCodeButtonClicked();
                             });
    confirmButton = codeScreenButton({12, 243, 296, 50}, "确定");
    confirmButton->addTarget(self, "confirmBtnClicked", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control&, const platform::ui::Event*) {
                                 if (const auto screen = weak.lock()) screen->confirmBtnClicked();
                             });
    container->addSubview(getCodeButton);
    container->addSubview(confirmButton);

    if (findsPassword()) {
        setTitle("重置密码");
        userPassword->setPlaceholder(" 新密码");
        introLabel->setHidden(true);
        auto frame = container->frame();
        frame.origin.y -= 44;
        container->setFrame(frame);
    } else {
        setTitle("注 册");
        userPassword->setPlaceholder(" 用户密码");
    }
}

void GetPasswordViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    stopCountDown();
    const std::weak_ptr<GetPasswordViewController> weak =
        std::static_pointer_cast<GetPasswordViewController>(shared_from_this());
    observer_ = platform::NotificationCenter::defaultCenter().observe(
        AAMFinishLodingWithDictrionaryNotification, nullptr, [weak](const platform::Notification& notification) {
            auto answer = [weak, userInfo = notification.userInfo] {
                if (const auto screen = weak.lock()) screen->getResponse(userInfo);
            };
            if (platform::RunLoop::isMainThread())
                answer();
            else
                platform::RunLoop::main().post(std::move(answer));
        });
}

void GetPasswordViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    stopCountDown();
    observer_.reset();
}

void GetPasswordViewController::stopCountDown() {
    if (timer) timer->invalidate();
    timer.reset();
    countDown = kCountDown;
}

void GetPasswordViewController::showProgress(const std::string& label) {
    const auto window = Util::mainWindow();
    if (!window) return;
    progressHUD = std::make_shared<platform::ui::ProgressHUD>(window);
    progressHUD->setRemoveFromSuperViewOnHide(true);
    progressHUD->setLabelText(label);
    window->addSubview(progressHUD);
    progressHUD->show(true);
}

void GetPasswordViewController::alert(const std::string& message, const std::shared_ptr<TextField>& focus) {
    Util::showAlertWithTitleCancelButtonTitle(message, kAlertTitle, kAlertButton);
    if (focus) focus->becomeFirstResponder();
}

void GetPasswordViewController::getCodeButtonClicked() {
    showProgress("获取短信中...");
    AurinAccountManager::instance().getVerifyCodeWithUserName(
        numberLabel->text(), findsPassword() ? kCodeTypeResetPassword : kCodeTypeRegister);
}

bool GetPasswordViewController::checkValidityTextField() {
    const std::string& code = messagePassword->text();
    const std::string& password = userPassword->text();
    if (code.empty()) {
        alert("请输入验证码!", messagePassword);
        return false;
    }
    if (password.empty()) {
        alert("请输入密码", userPassword);
        return false;
    }
    if (platform::text::utf16Length(code) != 6) {
        alert("请输入6位验证码!", messagePassword);
        return false;
    }
    if (platform::text::utf16Length(password) < 6) {
        alert("密码须至少6位", userPassword);
        return false;
    }
    if (platform::text::matchesWhole("^[0-9]*$", password) || platform::text::matchesWhole("^[A-Za-z]+$", password)) {
        alert("密码必须由字母和数字组成", userPassword);
        return false;
    }
    return true;
}

void GetPasswordViewController::confirmBtnClicked() {
    if (!checkValidityTextField()) return;
    view()->endEditing(true);
    showProgress("处理中...");
    if (findsPassword())
        handleFindPassword();
    else
        handleRegister();
}

void GetPasswordViewController::handleRegister() {
    AurinAccountManager::instance().registerNewUser(numberLabel->text(), userPassword->text(), messagePassword->text());
}

void GetPasswordViewController::handleFindPassword() {
    AurinAccountManager::instance().resetPasswordWithUser(numberLabel->text(), userPassword->text(),
                                                          messagePassword->text());
}

void GetPasswordViewController::getResponse(const platform::Dictionary& userInfo) {
    if (progressHUD) {
        progressHUD->hide(true);
        progressHUD.reset();
    }
    const auto error = userInfo.at(AAMErrorKey).asObject<AAMErrorObject>();
    if (error && error->error.code != 0) {
        Util::showAlertWithTitleCancelButtonTitle(error->error.localizedDescription(), kAlertTitle, kAlertButton);
        return;
    }
    const std::string tag = userInfo.at(AAMTagKey).toText();
    if (tag == kAAMRegisterNewUserTag || tag == kAAMResetPasswordTag) {
        jumpToLogin();
    } else if (tag == kAAMGetVerifyCodeTag) {
        if (timer) timer->invalidate();
        const std::weak_ptr<GetPasswordViewController> weak =
            std::static_pointer_cast<GetPasswordViewController>(shared_from_this());
        timer = platform::RunLoop::main().scheduleTimer(1.0, true, [weak](platform::Timer&) {
            if (const auto screen = weak.lock()) screen->timerFired();
        });
        Util::showAlertWithTitleCancelButtonTitle("验证码已经发送到您的手机中!", kAlertTitle, kAlertButton);
    }
}

void GetPasswordViewController::timerFired() {
    getCodeButton->setTitle("重新获取(" + std::to_string(countDown) + ")", ControlState::Disabled);
    getCodeButton->setEnabled(false);
    --countDown;
    if (countDown == 0) {
        if (timer) timer->invalidate();
        timer.reset();
        getCodeButton->setEnabled(true);
        getCodeButton->setTitle(kGetCodeTitle, ControlState::Normal);
        countDown = kCountDown;
    }
}

void GetPasswordViewController::jumpToLogin() {
    auto alert = std::make_shared<platform::ui::AlertView>(
        kAlertTitle, findsPassword() ? "修改密码成功! 请重新登录!" : "注册成功! 请重新登录!",
        std::static_pointer_cast<AlertViewDelegate>(std::static_pointer_cast<GetPasswordViewController>(shared_from_this())),
        kAlertButton, std::vector<std::string>{});
    alert->show();
}

bool GetPasswordViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void GetPasswordViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) {
    if (buttonIndex != 0) return;
    // The flow's navigation layout goes; the login screen under it stays.
    if (const auto navigation = navigationController()) navigation->dismissViewController(true);
}
