#include "account/screens/QuickLoginViewController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/AurinAccountManager.h"
#include "account/UserManager.h"
#include "account/sso/AurinAccountLoginInfo.h"
#include "kesto/KestoLayout.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr const char* kCheckingText = "帐号安全检测中...";
constexpr const char* kReadyText = "正在使用Aurin帐号登录";
constexpr const char* kIdentityFormat = "登录身份：";

// The animation, the status line and the identity button stacked in the middle of the content
// view; "使用其他帐号登录" under them.
CV_REGISTER_NIB("QuickLoginViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    auto content = std::make_shared<View>(Rect(0, 0, root->bounds().width(), 300));
    content->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(content);
    auto image = std::make_shared<ImageView>(Rect(0, 0, 60, 60));
    image->setAccessibilityLabel("QuickLoginAnimation");
    auto prompt = std::make_shared<Label>(Rect(0, 0, 280, 24));
    prompt->setFont(platform::Font::system(15));
    prompt->setTextColor(Color::rgb(102, 102, 102));
    prompt->setTextAlignment(platform::TextAlignment::Center);
    auto identity = std::make_shared<UIColorButton>(Rect(0, 0, 260, 44));
    identity->titleLabel()->setFont(platform::Font::system(17));
    auto other = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 200, 30));
    other->setTitle("使用其他帐号登录");
    other->setTitleColor(Color::rgb(59, 143, 229));
    other->titleLabel()->setFont(platform::Font::system(14));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{image, prompt, identity, other})
        content->addSubview(view);

    using A = KestoLayoutAttribute;
    const auto centre = [&](const std::shared_ptr<View>& view, double top) {
        KestoLayout::add(*content, KestoLayout::pin(view, A::CenterX, content, A::CenterX));
        KestoLayout::add(*content, KestoLayout::pin(view, A::Top, content, A::Top, top));
    };
    centre(image, 40);
    centre(prompt, 116);
    centre(identity, 160);
    centre(other, 236);
    KestoLayout::add(*root, KestoLayout::pin(content, A::CenterY, root, A::CenterY));
    KestoLayout::update(*root);
    KestoLayout::update(*content);

    if (const auto controller = std::dynamic_pointer_cast<QuickLoginViewController>(owner)) {
        controller->contentView = content;
        controller->LoginImage = image;
        controller->promptLab = prompt;
        controller->quickLoginBtn = identity;
        const std::weak_ptr<QuickLoginViewController> weak = controller;
        identity->addTarget(controller, "quickLogin_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->quickLogin_Click();
        });
        other->addTarget(controller, "switchAccount_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->switchAccount_Click();
        });
    }
    return platform::ui::Nib::Objects{root};
});

[[maybe_unused]] const bool quickLoginFactoryInstalled = (QuickLoginViewController::install(), true);

}  // namespace

void QuickLoginViewController::install() {
    UserManager::setQuickLoginScreenFactory(
        [](std::weak_ptr<QuickLoginViewDelegate> delegate, const std::string& token) {
            return std::static_pointer_cast<platform::ui::ViewController>(
                initQuickLoginView(std::move(delegate), token));
        });
}

std::shared_ptr<QuickLoginViewController> QuickLoginViewController::initQuickLoginView(
    std::weak_ptr<QuickLoginViewDelegate> delegate, std::string token) {
    std::shared_ptr<QuickLoginViewController> screen(new QuickLoginViewController());
    screen->delegate = std::move(delegate);
    screen->quickLoginToken = std::move(token);
    return screen;
}

QuickLoginViewController::QuickLoginViewController() : ViewController("QuickLoginViewController") {}

std::shared_ptr<UserManager> QuickLoginViewController::sessionManager() const {
    if (auto manager = std::dynamic_pointer_cast<UserManager>(delegate.lock())) return manager;
    return UserManager::instance().shared_from_this();
}

void QuickLoginViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // The session manager keeps this screen between presentations: the token is the one it holds now.
    if (const auto manager = std::dynamic_pointer_cast<UserManager>(delegate.lock());
        manager && !manager->getQuickLoginUserToken().empty())
        quickLoginToken = manager->getQuickLoginUserToken();
    initLoginImageAnimating();
    if (Util::isEmptyStr(quickLoginToken)) {
        checkQuickLogin();
    } else {
        quickLogin();
    }
}

void QuickLoginViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    quickLoginBtn->setHidden(true);
    promptLab->setText(kCheckingText);
    LoginImage->setHidden(false);
    LoginImage->startAnimating();
}

void QuickLoginViewController::initLoginImageAnimating() {
    LoginImage->setHidden(true);
    LoginImage->setImage(platform::Image::named("QuickLoginAniIcon1"));
    LoginImage->setAnimationImages({platform::Image::named("QuickLoginAniIcon1"),
                                    platform::Image::named("QuickLoginAniIcon2"),
                                    platform::Image::named("QuickLoginAniIcon3")});
    LoginImage->setAnimationDuration(0.5);
    LoginImage->stopAnimating();
}

void QuickLoginViewController::checkQuickLogin() {
    const std::weak_ptr<QuickLoginViewController> weak =
        std::static_pointer_cast<QuickLoginViewController>(shared_from_this());
    AurinAccountManager::instance().authorizeLogin(
        [weak](const std::shared_ptr<AurinAccountLoginInfo>& info, const std::optional<platform::Error>& error) {
            const auto self = weak.lock();
            if (!self) return;
            if (!error && info && !info->accessToken.empty()) {
                self->quickLoginToken = info->accessToken;
                self->quickLogin();
            } else if (const auto delegate = self->delegate.lock()) {
                delegate->notQuickLogin();
            }
        });
}

void QuickLoginViewController::quickLogin() {
    const std::weak_ptr<QuickLoginViewController> weak =
        std::static_pointer_cast<QuickLoginViewController>(shared_from_this());
    const std::string token = quickLoginToken;
    CALoginByOpenVeltoAccessTokenBlock().loginByOpenVeltoAccessToken(
        token, [weak, token](std::shared_ptr<UserSessionInfo> session, const CloudAPIError& error) {
            platform::DispatchQueue::main()->async([weak, token, session = std::move(session), error] {
                const auto self = weak.lock();
                if (!self) return;
                if (error.code != CloudAPIError::kSuccess) {
                    if (const auto delegate = self->delegate.lock()) delegate->quickLoginError(error);
                    return;
                }
                if (session) {
                    APIUtil::setSessionKey(session->sessionKey);
                    APIUtil::setSessionSecret(session->sessionSecret);
                    APIUtil::setKeepAlive(session->keepAlive);
                }
                APIUtil::setEAccessToken(token);
                self->sessionManager()->saveLoginName(Util::getAccountPreStr(session ? session->loginName : ""));
                CloudAPI::instance().getUserInfoExt(self);
            });
        });
}

void QuickLoginViewController::getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                                      const CloudAPIError& error) {
    const std::weak_ptr<QuickLoginViewController> weak =
        std::static_pointer_cast<QuickLoginViewController>(shared_from_this());
    platform::DispatchQueue::main()->async([weak, userInfoExt = std::move(userInfoExt), error] {
        const auto self = weak.lock();
        if (!self) return;
        if (error.code != CloudAPIError::kSuccess) {
            if (const auto delegate = self->delegate.lock()) delegate->quickLoginError(error);
            return;
        }
        if (!userInfoExt) return;   // stays checking
        APIUtil::setUserInfoExt(userInfoExt);
        self->showIdentity();
    });
}

void QuickLoginViewController::showIdentity() {
    LoginImage->stopAnimating();
    LoginImage->setHidden(true);
    quickLoginBtn->setHidden(false);
    promptLab->setText(kReadyText);
    const auto& button = quickLoginBtn;
    button->setContentEdgeInsets({0, 15, 0, 15});
    button->titleLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    const std::string title = getCurUserName().value_or("");
    const platform::Size size = button->frame().size;
    const platform::Image background = UIUtil::imageWithColor(Color::rgb(59, 143, 229), size);
    for (const ControlState state : {ControlState::Normal, ControlState::Highlighted}) {
        button->setTitle(title, state);
        button->setBackgroundImage(background, state);
        button->setTitleColor(Color::white(), state);
    }
    button->layer()->setMasksToBounds(true);
    button->layer()->setCornerRadius(size.width * 0.02);
}

std::optional<std::string> QuickLoginViewController::getCurUserName() const {
    const auto record = APIUtil::getUserInfoExt();
    if (!record) return std::nullopt;
    std::string name;
    if (!record->nickname.empty()) {
        name = Util::isPureNumandCharacters(record->nickname) ? Util::securityCenterPhone(record->nickname)
                                                              : record->nickname;
    } else if (!record->loginName.empty()) {
        name = Util::securityCenterPhone(Util::getAccountPreStr(record->loginName));
    }
    // Without a nickname or a login name the label stands alone.
    return kIdentityFormat + name;
}

void QuickLoginViewController::quickLogin_Click() {
    const auto manager = sessionManager();
    APIUtil::setAccountToken(quickLoginToken, manager->getSavedLoginName().value_or(""));
    manager->userQuickLogin();
}

void QuickLoginViewController::switchAccount_Click() {
    bClickSwitchAccount = true;
    if (const auto delegate = this->delegate.lock()) delegate->switchAccount();
}

unsigned QuickLoginViewController::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(nullptr);
}
