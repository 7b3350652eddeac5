#include "account/screens/LoginViewController.h"

#include <string_view>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/AnimationBlocks.h"
#include "CmnLib/Swizzle.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "transfer/engine/AllowTransferCls.h"
#include "account/AurinAccountManager.h"
#include "account/UserManager.h"
#include "account/screens/LoginViewControllerLayout.h"
#include "account/screens/RegisterViewController.h"
#include "account/screens/RetrivePasswordViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "kesto/KestoLayout.h"
#include "kesto/KestoLoading.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "security/TouchIDManager.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::TextField;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

constexpr const char* kLoginTitle = "登录";
constexpr const char* kShowLogoKey = "ShowLogImage_key";
constexpr const char* kHideLogoKey = "HideLogImage_key";
constexpr const char* kSlideDownKey = "ShowAllView";
constexpr const char* kSlideUpKey = "ShowLogingAnimation_key";

CV_REGISTER_NIB(LoginViewController::kPhoneNibName, [](const std::shared_ptr<platform::Object>& owner) {
    return LoginViewControllerLayout::build(std::dynamic_pointer_cast<LoginViewController>(owner), false);
});
CV_REGISTER_NIB(LoginViewController::kTabletNibName, [](const std::shared_ptr<platform::Object>& owner) {
    return LoginViewControllerLayout::build(std::dynamic_pointer_cast<LoginViewController>(owner), true);
});
[[maybe_unused]] const bool loginScreenMakerInstalled = (LoginViewController::install(), true);

bool isTablet() { return platform::Device::isTablet(); }
bool systemSeven() { return platform::Device::systemVersionAtLeast("7.0"); }

// Spaces and tabs off both ends; line breaks stay.
std::string trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

void setHiddenIfAny(const std::shared_ptr<View>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

}  // namespace

void LoginViewController::install() {
    UserManager::setLoginScreenMaker([](const std::string& nibName, const std::weak_ptr<UserManager>& manager) {
        return std::make_shared<LoginViewController>(nibName, manager);
    });
}

CV_REGISTER_CLASS(LoginViewController, "LoginViewController", "UIViewController");
CV_DECLARE_METHODS("LoginViewController::click_register", "LoginViewController::getPassword");

LoginViewController::LoginViewController(std::string nibName, std::weak_ptr<UserManager> manager)
    : ViewController(std::move(nibName)), manager_(std::move(manager)) {
    CAAnimationBlocks::initBlocks();
}

LoginViewController::~LoginViewController() = default;

std::shared_ptr<UserManager> LoginViewController::manager() const {
    if (auto manager = manager_.lock()) return manager;
    return UserManager::instance().shared_from_this();
}

// --- Loading and appearing.

void LoginViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    const auto self = selfRef();
    if (nibName().empty()) {
        tobraLoginView_ = CloudAPI::instance().tobraLogin(std::static_pointer_cast<CADelegateTobraLogin>(self));
        if (tobraLoginView_) {
            view()->addSubview(tobraLoginView_);
            tobraLoginView_->setFrame(view()->bounds());
        }
    }
    const double padding = isTablet() ? 17 : 16;
    for (const auto& field : {text_UserName, text_Password}) {
        if (!field) continue;
        auto pad = std::make_shared<platform::ui::Label>(platform::Rect{0, 0, padding, 25});
        pad->setBackgroundColor(Color::clear());
        field->setLeftView(pad);
        field->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
        field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
        field->addTarget(self, "pwdChanged", platform::ui::ControlEvents::EditingChanged,
                         [this](platform::ui::Control&, const platform::ui::Event*) { pwdChanged(); });
    }
    if (!systemSeven() && logoIcon) {
        auto frame = logoIcon->frame();
        frame.origin.y -= 20;
        logoIcon->setFrame(frame);
    }
    isBoardWillShow_ = false;
    if (!maskShortPressGesture_) {
        maskShortPressGesture_ = std::make_shared<platform::ui::LongPressGestureRecognizer>();
        maskShortPressGesture_->addTarget(self, [this](platform::ui::GestureRecognizer& r) { handleLongPress(r); });
        maskShortPressGesture_->setCancelsTouchesInView(false);
        maskShortPressGesture_->setMinimumPressDuration(0.02);
        if (maskView) maskView->addGestureRecognizer(maskShortPressGesture_);
    } else if (!maskShortPressGesture_->view() && maskView) {
        maskView->addGestureRecognizer(maskShortPressGesture_);
    }
    bAppear_ = true;
    if (!isTablet()) styleLoginButton(3);
    if (register_Button) {
        register_Button->layer()->setMasksToBounds(true);
        register_Button->layer()->setCornerRadius(4);
        register_Button->layer()->setBorderWidth(1);
        register_Button->layer()->setBorderColor(Color::rgb(200, 200, 200));
    }
}

void LoginViewController::styleLoginButton(double cornerRadius) {
    if (!login_Button) return;
    const auto size = login_Button->frame().size;
    login_Button->layer()->setMasksToBounds(true);
    login_Button->layer()->setCornerRadius(cornerRadius);
    login_Button->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(255, 132, 0), size), ControlState::Normal);
    login_Button->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(229, 95, 0), size), ControlState::Highlighted);
    login_Button->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(238, 238, 238), size), ControlState::Disabled);
    login_Button->setTitleColor(Color::white(), ControlState::Normal);
    login_Button->setTitleColor(Color::white(), ControlState::Highlighted);
    login_Button->setTitleColor(Color::rgb(188, 188, 188), ControlState::Disabled);
}

void LoginViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<LoginViewController> weak = selfRef();
    observers_.clear();
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr, [weak](const auto& n) {
        // The record may live only while the announcement is delivered.
        const auto* user = static_cast<const CARespUserInfo*>(n.object);
        const auto record = user ? std::make_shared<CARespUserInfo>(*user) : nullptr;
        platform::DispatchQueue::main()->async([weak, record] {
            if (const auto self = weak.lock()) self->processOnMainThread(record);
        });
    }));
    observers_.push_back(center.observe(platform::ui::kKeyboardWillShowNotification, nullptr, [weak](const auto&) {
        if (const auto self = weak.lock()) self->boardWillShow();
    }));
    observers_.push_back(center.observe(platform::ui::kKeyboardWillHideNotification, nullptr, [weak](const auto&) {
        if (const auto self = weak.lock()) self->boardWillHide();
    }));
    observers_.push_back(center.observe(AAMUserNamePasswordErrorLodingNotification, nullptr, [weak](const auto&) {
        platform::DispatchQueue::main()->async([weak] {
            if (const auto self = weak.lock()) self->hideWaitProgress();
        });
    }));
}

void LoginViewController::viewDidAppear(bool animated) {
    callSuper(typeid(ViewController), "viewDidAppear", [&](bool a) { ViewController::viewDidAppear(a); }, animated);
    // A stored sign-in that could not be read (its store was set aside) is why the user is asked
    // to sign in: said once a launch.
    static std::uint64_t toldOf = 0;
    if (const std::uint64_t setAside = platform::Keychain::setAsideCount(); setAside > toldOf) {
        toldOf = setAside;
        platform::ui::ToastOverlay::makeToast(view(), kUnreadableSignInText, 3, "center");
    }
    if (!text_UserName || !text_Password) return;
    const auto name = manager()->getSavedLoginName();
    if (name && !name->empty()) {
        text_UserName->setText(*name);
        text_Password->becomeFirstResponder();
    } else {
        text_UserName->becomeFirstResponder();
    }
}

void LoginViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewDidDisappear", [&](bool a) { ViewController::viewDidDisappear(a); }, animated);
    observers_.clear();
}

void LoginViewController::viewDidLayoutSubviews() {
    callSuper(typeid(ViewController), "viewDidLayoutSubviews", [&] { ViewController::viewDidLayoutSubviews(); });
    if (logingView) KestoLayout::update(*logingView);
}

unsigned LoginViewController::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(nullptr);
}

// --- The form.

void LoginViewController::pwdChanged() {
    if (!login_Button || !text_UserName || !text_Password) return;
    login_Button->setEnabled(!Util::isEmptyStr(text_UserName->text()) && !Util::isEmptyStr(text_Password->text()));
}

bool LoginViewController::textFieldShouldReturn(TextField& field) {
    if (&field == text_UserName.get()) {
        if (text_Password) text_Password->becomeFirstResponder();
    } else if (&field == text_Password.get()) {
        click_Login();
    }
    return true;
}

void LoginViewController::showAlert(const std::string& message, const std::shared_ptr<TextField>& focus) {
    Util::showAlertWithTitle(message, kLoginTitle);
    if (focus) focus->becomeFirstResponder();
}

void LoginViewController::click_Login() {
    if (!text_UserName || !text_Password) return;
    const std::string name = trimSpacesAndTabs(text_UserName->text());
    const std::string password = text_Password->text();
    if (name.empty()) {
        showAlert("请填写Aurin帐号", text_UserName);
        return;
    }
    if (password.empty()) {
        showAlert("请填写密码", text_Password);
        return;
    }
    if (!checkLegalUserName(name)) return;
    text_UserName->resignFirstResponder();
    text_Password->resignFirstResponder();
    manager()->userLoginPassword(name, password);
    showWaitProgress();
    TouchIDManager::instance().setUserFirstLogin(true);
}

void LoginViewController::btnClickEvent() {
    if (text_UserName) text_UserName->resignFirstResponder();
    if (text_Password) text_Password->resignFirstResponder();
}

void LoginViewController::handleLongPress(platform::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == platform::ui::GestureState::Began) btnClickEvent();
}

void LoginViewController::showWaitProgress() { KestoLoading::showLoadingWithText("正在登录"); }

void LoginViewController::hideWaitProgress() { KestoLoading::dismiss(); }

// --- The outcome.

void LoginViewController::processOnMainThread(const std::shared_ptr<CARespUserInfo>& userInfo) {
    if (!userInfo) {
        hideWaitProgress();
        return;
    }
    if (const auto delegate = delegate_.lock()) delegate->loginSuccess(userInfo);
    manager()->savePassword(text_Password ? std::optional(text_Password->text()) : std::nullopt);
    AllowTransferCls::instance().setFinishedLogin(true);
    const std::weak_ptr<LoginViewController> weak = selfRef();
    platform::RunLoop::main().postDelayed(kCloseDelay, [weak] {
        if (const auto self = weak.lock()) self->dissmiss();
    });
}

void LoginViewController::dissmiss() {
    hideWaitProgress();
    if (!isViewLoaded()) return;
    btnClickEvent();
    const std::weak_ptr<LoginViewController> weak = selfRef();
    if (presentingViewController()) {
        dismissViewController(true, [weak] {
            if (const auto self = weak.lock()) self->setView(nullptr);
        });
        return;
    }
    // Placed in a host view: taken out of it.
    view()->removeFromSuperview();
    setView(nullptr);
}

void LoginViewController::tobraLoginResponse(TobraLoginWebView&, std::shared_ptr<CARespUserInfo> userInfo,
                                             const CloudAPIError& error) {
    if (!userInfo || error.code != 0) return;
    const std::weak_ptr<LoginViewController> weak = selfRef();
    platform::DispatchQueue::main()->async([weak] {
        if (const auto self = weak.lock()) self->dissmiss();
    });
}

void LoginViewController::getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                                              const CloudAPIError& error) {
    manager()->getUserInfoResponse(task, std::move(userInfo), error);
}

void LoginViewController::hudWasHidden(platform::ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
    progressHUD.reset();
}

// --- Keyboard.

double LoginViewController::getViewHeight() const {
    if (isTablet()) return systemSeven() ? 135 : 155;
    return systemSeven() ? 16 : 36;
}

std::shared_ptr<View> LoginViewController::logoTarget() const {
    return isTablet() ? logobgView : std::static_pointer_cast<View>(logoIcon);
}

void LoginViewController::moveForm(double dy) {
    if (!logingView) return;
    auto frame = logingView->frame();
    frame.origin.y += dy;
    logingView->setFrame(frame);
}

void LoginViewController::boardWillShow() {
    const bool editing =
        (text_UserName && text_UserName->isFirstResponder()) || (text_Password && text_Password->isFirstResponder());
    if (!editing || isBoardWillShow_) return;
    isBoardWillShow_ = true;
    const double height = getViewHeight();
    if (bAppear_) {
        bAppear_ = false;
        setHiddenIfAny(logoTarget(), true);
        moveForm(-height);
        updateLayout(false);
        return;
    }
    const std::weak_ptr<LoginViewController> weak = selfRef();
    View::animate(
        kSlideDuration,
        [weak, height] {
            if (const auto self = weak.lock()) {
                self->ShowHidelogoIconAnimation(false);
                self->moveForm(-height);
                self->updateLayout(false);
            }
        },
        [weak](bool) {
            if (const auto self = weak.lock()) setHiddenIfAny(self->logoTarget(), true);
        });
}

void LoginViewController::boardWillHide() {
    if (!isBoardWillShow_) return;
    isBoardWillShow_ = false;
    const double height = getViewHeight();
    const std::weak_ptr<LoginViewController> weak = selfRef();
    View::animate(
        kSlideDuration,
        [weak, height] {
            if (const auto self = weak.lock()) {
                self->ShowHidelogoIconAnimation(true);
                self->moveForm(height);
                self->updateLayout(true);
            }
        },
        [weak](bool) {
            if (const auto self = weak.lock()) setHiddenIfAny(self->logoTarget(), false);
        });
}

void LoginViewController::updateLayout(bool keyboardHidden) {
    const std::weak_ptr<LoginViewController> weak = selfRef();
    platform::DispatchQueue::main()->async([weak, keyboardHidden] {
        const auto self = weak.lock();
        if (!self) return;
        const bool largePhone = isRunningOniPhone6() || isRunningOniPhone6Plus();
        const double cloud = keyboardHidden ? 168 : largePhone ? 100 : 61;
        const double logo = keyboardHidden ? 171 : largePhone ? 104 : 64;
        const double icon = keyboardHidden ? 41 : -25;
        if (self->cloudLayout) self->cloudLayout->constant = cloud;
        if (self->logoLayout) self->logoLayout->constant = logo;
        if (self->logoIconLayout) self->logoIconLayout->constant = icon;
        if (self->logingView) KestoLayout::update(*self->logingView);
    });
}

void LoginViewController::ShowHidelogoIconAnimation(bool show) {
    const auto target = logoTarget();
    if (!target) return;
    using platform::ui::AnimationGroup;
    using platform::ui::BasicAnimation;
    using platform::ui::KeyframeAnimation;
    auto hidden = std::make_shared<KeyframeAnimation>("hidden");
    hidden->calculationMode = KeyframeAnimation::CalculationMode::Discrete;
    hidden->values = {false, true};
    hidden->keyTimes = {0, kSlideDuration};
    hidden->duration = kSlideDuration;
    auto opacity = std::make_shared<BasicAnimation>("opacity");
    opacity->fromValue = show ? 0.0 : 1.0;
    opacity->toValue = show ? 1.0 : 0.0;
    opacity->duration = kSlideDuration;
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {hidden, opacity};
    group->duration = kSlideDuration;
    group->removedOnCompletion = false;
    group->autoreverses = false;
    const std::string key = show ? kShowLogoKey : kHideLogoKey;
    const std::weak_ptr<View> weakTarget = target;
    addAnimation(
        *target->layer(), group, key,
        [weakTarget, show] {
            if (const auto view = weakTarget.lock()) view->setHidden(!show);
        },
        [weakTarget, key](bool) {
            if (const auto view = weakTarget.lock()) view->layer()->removeAnimationForKey(key);
        });
}

void LoginViewController::ShowLogingAnimation(bool down) {
    if (!logingView) return;
    using platform::ui::AnimationGroup;
    using platform::ui::KeyframeAnimation;
    const double distance = down ? getViewHeight() : -getViewHeight();
    auto slide = std::make_shared<KeyframeAnimation>("position.y");
    double y = logingView->center().y;
    for (int i = 0; i < 11; ++i) {
        slide->values.emplace_back(y);
        y = static_cast<double>(static_cast<long long>(y + distance / 10));
    }
    slide->duration = kSlideDuration;
    slide->timingFunctions = {platform::ui::TimingFunction::easeOut()};
    slide->removedOnCompletion = false;
    slide->fillMode = platform::ui::FillMode::Forwards;
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {slide};
    group->duration = kSlideDuration;
    group->removedOnCompletion = false;
    group->autoreverses = false;
    const std::string key = down ? kSlideDownKey : kSlideUpKey;
    const std::weak_ptr<LoginViewController> weak = selfRef();
    addAnimation(
        *logingView->layer(), group, key,
        [weak, down] {
            const auto self = weak.lock();
            if (self && down) setHiddenIfAny(self->logoIcon, false);
        },
        [weak, key, down](bool) {
            const auto self = weak.lock();
            if (!self || !self->logingView) return;
            self->logingView->layer()->removeAnimationForKey(key);
            if (down) setHiddenIfAny(self->logoIcon, false);
            auto frame = self->logingView->frame();
            frame.origin.y = down ? 0 : -self->getViewHeight();
            self->logingView->setFrame(frame);
        });
}

// --- Registration, password recovery and web pages.

std::shared_ptr<platform::ui::NavigationController> LoginViewController::presentInNavigation(
    const std::shared_ptr<ViewController>& screen) {
    const auto navigation = CustomBarNavationController::load(shared_from_this());
    navigation->setViewControllers({screen});
    if (systemSeven())
        navigation->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    else
        navigation->navigationBar()->setTintColor(Util::defaultNavigationBarColor());
    // Over whatever the root screen presents, this screen among them: a screen that already
    // presents one cannot present another.
    auto presenter = Util::rootViewController();
    while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
    if (presenter) presenter->presentViewController(navigation, true);
    return navigation;
}

void LoginViewController::click_register() {
    platform::Interceptors::run<void(LoginViewController&)>(
        className(), "LoginViewController::click_register",
        [](LoginViewController& self) { self.presentInNavigation(std::make_shared<RegisterViewController>()); }, *this);
}

void LoginViewController::getPassword() {
    platform::Interceptors::run<void(LoginViewController&)>(
        className(), "LoginViewController::getPassword",
        [](LoginViewController& self) { self.presentInNavigation(std::make_shared<RetrivePasswordViewController>()); },
        *this);
}

void LoginViewController::openURLByWebBrowser(const std::string& url) {
    auto web = std::make_shared<CustomWebViewController>(CustomWebViewController::kNibName);
    web->loadURL(url);
    web->setShowLoading(true);
    web->setShowPreLoadUI(true);
    if (url == AurinAccountManager::getRegisterUrl())
        web->setTitle("注册Aurin帐号");
    else if (url == AurinAccountManager::getPasswordUrl())
        web->setTitle("找回密码");
    auto close = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    close->setImage(platform::Image::named("clickd.png"));
    close->sizeToFit();
    const std::weak_ptr<LoginViewController> weak = selfRef();
    close->addAction("dismissSquare", platform::ui::ControlEvents::TouchUpInside,
                     [weak](platform::ui::Control&, const platform::ui::Event*) {
                         if (const auto self = weak.lock()) self->dismissSquare();
                     });
    web->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(close));
    webNavigation_ = presentInNavigation(web);
}

void LoginViewController::dismissSquare() {
    // The page's navigation layout goes; the screens under it stay.
    if (const auto navigation = webNavigation_.lock()) navigation->dismissViewController(true);
}

std::optional<std::string> LoginViewController::getShowWebUrl(const std::optional<std::string>& url) const {
    if (!url) return std::nullopt;
    return *url + "?hideTop=true&appKey=" + appKey();
}

std::string LoginViewController::appKey() {
    const auto key = platform::Bundle::main().objectForInfoDictionaryKey(isTablet() ? "AccountAppKeyTablet"
                                                                                     : "AccountAppKeyPhone");
    return key.asText().value_or("");
}

void LoginViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) {
    const char* key = buttonIndex == 1 ? "Register_Url" : buttonIndex == 2 ? "Register_Url_Other" : nullptr;
    if (!key) return;
    const auto url = platform::Bundle::main().objectForInfoDictionaryKey(key).asText();
    if (url && !url->empty()) platform::UrlSchemes::openURL(*url);
}
