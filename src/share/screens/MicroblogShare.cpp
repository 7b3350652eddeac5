#include "share/screens/MicroblogShare.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/cookie_store.h"
#include "platform/net/url_parts.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "share/ShareToasts.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(MicroblogWebViewController, "MicroblogWebViewController", "CustomWebViewController");
CV_REGISTER_CLASS(MicroblogShareViewController, "MicroblogShareViewController", "UIViewController");
CV_REGISTER_CLASS(MicroblogBindController, "MicroblogBindController", "UIViewController");

using platform::Rect;

namespace {

constexpr const char* kBindMark = "#microblogBind";
constexpr const char* kSina = "SINA";
constexpr const char* kAccountKey = "microblog_account";
constexpr const char* kPasswordKey = "microblog_password";
constexpr const char* kKeychainService = "microblog_password";

void onMain(std::function<void()> block) {
    if (platform::RunLoop::isMainThread())
        block();
    else
        platform::RunLoop::main().post(std::move(block));
}

// The host of an address ("" when it has none).
std::string hostOf(const std::string& url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->host : std::string();
}

// The query items of an address, before its fragment.
platform::Dictionary queryOf(const std::string& url) {
    const auto mark = url.find('?');
    if (mark == std::string::npos) return {};
    const auto hash = url.find('#', mark);
    return CmnFunc::urlQueryToDictionary(url.substr(mark + 1, hash == std::string::npos ? std::string::npos : hash - mark - 1));
}

}  // namespace

// --- The page

MicroblogWebViewController::MicroblogWebViewController() : CustomWebViewController(kNibName) {}

MicroblogWebViewController::~MicroblogWebViewController() {
    // Only the sign-in's cookies go; other pages keep theirs.
    if (!cookieDomain.empty()) platform::http::CookieStore::shared().deleteCookiesForDomain(cookieDomain);
}

std::shared_ptr<MicroblogWebViewController> MicroblogWebViewController::initWithDelegate(
    const std::shared_ptr<MicroblogWebViewDelegate>& delegate) {
    auto page = std::make_shared<MicroblogWebViewController>();
    page->_mwvDelegate = delegate;
    return page;
}

void MicroblogWebViewController::viewDidLoad() {
    callSuper(typeid(CustomWebViewController), "viewDidLoad", [&] { CustomWebViewController::viewDidLoad(); });
    setShowPreLoadUI(true);
    if (webView()) webView()->setScalesPageToFit(false);
    auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, 40, 40));
    title->setFont(platform::Font::named("Helvetica", 20));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    title->setTextColor(Util::defaultNavigationTitleColor());
    title->setBackgroundColor(platform::Color::clear());
    title->setText("微博授权");
    navigationItem()->setTitleView(title);
    setTitle("微博授权");
    if (stateLabel) stateLabel->setText("无法连接微博授权页面");
    if (networkTipLabel) networkTipLabel->setText("您必须连接到无线网络\n才能访问在线内容。");
    if (isPopup) {
        const std::weak_ptr<MicroblogWebViewController> weak =
            std::static_pointer_cast<MicroblogWebViewController>(shared_from_this());
        auto back = std::make_shared<platform::ui::BarButtonItem>("返回", platform::ui::BarButtonItemStyle::Plain,
                                                                  [weak](platform::ui::BarButtonItem&) {
                                                                      if (const auto self = weak.lock()) self->close();
                                                                  });
        back->setTintColor(platform::Color::black());
        navigationItem()->setLeftBarButtonItem(back);
    }
}

void MicroblogWebViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CustomWebViewController), "viewWillAppear", [&](bool a) { CustomWebViewController::viewWillAppear(a); }, animated);
    if (_mwvDelegate) _mwvDelegate->microblogWebViewStart();
    if (platform::Device::isTablet())
        if (const auto nav = navigationController())
            nav->navigationBar()->setTitleTextAttributes({std::nullopt, platform::Color::rgb(43, 132, 206)});
}

void MicroblogWebViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CustomWebViewController), "viewDidDisappear", [&](bool a) { CustomWebViewController::viewDidDisappear(a); }, animated);
    if (const auto delegate = _mwvDelegate) delegate->microblogWebViewFinish();
}

void MicroblogWebViewController::close() {
    if (webView()) webView()->stop();
    if (isPopup) {
        dismissViewController(false);
    } else if (const auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

// --- The edit dialog

MicroblogShareViewController::MicroblogShareViewController() : ViewController("MicroblogShareViewController") {}

void MicroblogShareViewController::show(const std::shared_ptr<MicroblogShareViewDelegate>& delegate, const std::string& title,
                                        const std::string& message) {
    auto body = std::make_shared<platform::ui::View>(Rect(0, 0, 250, 110));
    textView = std::make_shared<platform::ui::TextView>(Rect(5, 5, 240, 100));
    textView->setFont(platform::Font::system(14));
    textView->setText(message);
    body->addSubview(textView);
    body->layer()->setCornerRadius(5);
    body->layer()->setBorderWidth(1);
    body->layer()->setBorderColor(platform::Color::rgb(55, 65, 89));
    body->setClipsToBounds(true);
    _delegate = delegate;
    alert = std::make_shared<CustomAlertView>(title, "",
                                              std::static_pointer_cast<MicroblogShareViewController>(shared_from_this()),
                                              "取消", std::vector<std::string>{"发送"});
    alert->setCustomView(body);
    alert->setIndexNotDismiss(1);
    alert->show();
    textView->becomeFirstResponder();
}

void MicroblogShareViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t index) {
    if (index == 1 && textView && !textView->text().empty() && alert) alert->setIndexNotDismiss(-1);
}

void MicroblogShareViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t index) {
    if (textView) textView->resignFirstResponder();
    std::optional<platform::Dictionary> result;
    if (index == 1 && textView && !textView->text().empty()) {
        platform::Dictionary message;
        message.set("displayMessage", platform::Value(textView->text()));
        result = std::move(message);
    }
    const auto delegate = std::exchange(_delegate, nullptr);
    alert.reset();
    if (delegate) delegate->microblogShareViewReturn(result);
}

// --- The account-and-password dialog

MicroblogBindController::MicroblogBindController() : ViewController("MicroblogBindController") {}

MicroblogBindController::~MicroblogBindController() { clear(); }

void MicroblogBindController::clear() {
    microblogBindDelegate.reset();
    sLoginAccount.clear();
}

void MicroblogBindController::show(const std::shared_ptr<MicroblogBindDelegate>& delegate, const std::string& title) {
    microblogBindDelegate = delegate;
    auto body = std::make_shared<platform::ui::View>(Rect(0, 0, 250, 80));
    const auto self = std::static_pointer_cast<MicroblogBindController>(shared_from_this());
    accountField = std::make_shared<platform::ui::TextField>(Rect(5, 4, 240, 34));
    accountField->setTag(1);
    accountField->setPlaceholder("帐号");
    accountField->setDelegate(self);
    passwordField = std::make_shared<platform::ui::TextField>(Rect(5, 42, 240, 34));
    passwordField->setTag(2);
    passwordField->setPlaceholder("密码");
    passwordField->setSecureTextEntry(true);
    passwordField->setDelegate(self);
    body->addSubview(accountField);
    body->addSubview(passwordField);
    body->layer()->setCornerRadius(5);
    body->layer()->setBorderWidth(1);
    body->setClipsToBounds(true);
    if (accountField->text().empty()) accountField->setText(sLoginAccount);
    alert = std::make_shared<CustomAlertView>(title, "", self, "取消", std::vector<std::string>{"确定"});
    alert->setCustomView(body);
    alert->show();
    if (accountField->text().empty())
        accountField->becomeFirstResponder();
    else
        passwordField->becomeFirstResponder();
}

bool MicroblogBindController::textFieldShouldReturn(platform::ui::TextField& field) {
    if (field.tag() == 1) {
        if (passwordField) passwordField->becomeFirstResponder();
    } else if (alert) {
        alert->dismissWithClickedButtonIndex(1, true);
        alertViewDidDismissWithButtonIndex(*alert, 1);
    }
    return true;
}

void MicroblogBindController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t index) {
    if (accountField) accountField->resignFirstResponder();
    if (passwordField) passwordField->resignFirstResponder();
    const auto delegate = microblogBindDelegate.lock();
    std::optional<platform::Dictionary> result;
    if (index == 1 && delegate) {
        const std::string account = accountField ? accountField->text() : std::string();
        sLoginAccount = account;
        platform::Dictionary values;
        values.set("microblogUsername", platform::Value(account));
        values.set("microblogPassword", platform::Value(passwordField ? passwordField->text() : std::string()));
        result = std::move(values);
    }
    if (accountField) accountField->setText("");
    if (passwordField) passwordField->setText("");
    alert.reset();
    if (delegate) delegate->microblogBindReturn(result);
}

// --- The manager

MicroblogShare& MicroblogShare::instance() {
    static auto* const manager = new std::shared_ptr<MicroblogShare>(new MicroblogShare);
    return **manager;
}

std::string MicroblogShare::getMicroblogLoginUrl() const {
    return APIUtil::getAPIServerUrl() + "/microblogOAuthRedirect.action?sessionKey=" +
           CmnFunc::URLEncode(APIUtil::getSessionKey().value_or("")) + "&microblogCode=" + kSina;
}

void MicroblogShare::showMicroblogShare(std::int64_t id) {
    if (isAlertActive) return;
    isAlertActive = true;
    fileId = id;
    showShareProgress("正在获取数据");
    CloudAPI::instance().checkMicroblogBind(self());
}

void MicroblogShare::checkMicroblogBindResponse(CloudAPITask&, const CloudAPIError& error) {
    if (error.code != 0) {
        onMain([this] { popupMicroblogLoginView(); });
        return;
    }
    CloudAPI::instance().listMicroblogBind(self());
}

void MicroblogShare::listMicroblogBindResponse(CloudAPITask&, const std::optional<CAMicroblogBindList>& list,
                                               const CloudAPIError& error) {
    if (error.code == 0 && list && !list->empty() && list->front()) {
        const auto code = list->front()->microblogCode;
        onMain([this, code] {
            microblogCode = std::to_string(code);
            requestShareFileMsg();
        });
        return;
    }
    onMain([this] {
        hideShareProgress();
        showShareTip("获取已绑定微博失败");
        finishFlow();
    });
}

void MicroblogShare::requestShareFileMsg() {
    showShareProgress("正在获取数据");
    CloudAPI::instance().getMicroblogShareFileMsg(fileId, self());
}

void MicroblogShare::getMicroblogShareFileMsgResponse(CloudAPITask&, const std::optional<std::string>& message,
                                                      const CloudAPIError& error) {
    const std::int64_t code = error.code;
    const std::string text = message.value_or("");
    onMain([this, code, text] {
        hideShareProgress();
        if (code != 0) {
            showShareTip("获取数据失败");
            finishFlow();
            return;
        }
        showShareViewController(text);
    });
}

void MicroblogShare::showShareViewController(const std::string& message) {
    microblogShareViewController = std::make_shared<MicroblogShareViewController>();
    microblogShareViewController->show(self(), "微博分享", CmnFunc::URLDecode(message).value_or(message));
}

void MicroblogShare::microblogShareViewReturn(const std::optional<platform::Dictionary>& result) {
    if (customWebViewController) {
        const auto page = customWebViewController;
        page->dismissViewController(false);
    }
    if (result) {
        showShareProgress("正在通过微博发布文件分享");
        CloudAPI::instance().microblogShareFile(result->at("displayMessage").toText(), fileId, self());
    }
    finishFlow();
}

void MicroblogShare::microblogShareFileResponse(CloudAPITask&, const CloudAPIError& error) {
    const std::int64_t code = error.code;
    platform::RunLoop::main().post([this, code] {
        hideShareProgress();
        if (code == 0) {
            showShareToast(ShareToastKind::OK, "分享成功");
            FlowMarketingManager::instance().grantCoin();
        } else if (code == 6106) {
            showShareToast(ShareToastKind::Fail, "您今天分享的次数已达上限");
        } else {
            showShareToast(ShareToastKind::Fail, "分享失败");
        }
    });
}

std::shared_ptr<MicroblogWebViewController> MicroblogShare::makePage(bool popup) {
    auto page = MicroblogWebViewController::initWithDelegate(self());
    page->setDelegate(self());
    page->isPopup = popup;
    page->setShowPreLoadUI(true);
    page->cookieDomain = hostOf(getMicroblogLoginUrl());
    return page;
}

void MicroblogShare::popupMicroblogLoginView() {
    hideShareProgress();
    const auto root = Util::rootViewController();
    if (!root) return;
    customWebViewController = makePage(true);
    if (!navController) navController = CustomBarNavationController::load(root);
    if (!navController) return;
    navController->setViewControllers({customWebViewController}, false);
    navController->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    root->presentViewController(navController, true);
}

void MicroblogShare::pushMicroblogBindToNavigationController(const std::shared_ptr<platform::ui::NavigationController>& nav,
                                                             bool animated) {
    if (isAlertActive || bBind || !nav) return;
    isAlertActive = true;
    bBind = true;
    customWebViewController = makePage(false);
    customWebViewController->setPreferredContentSize({450, 400});
    nav->pushViewController(customWebViewController, animated);
}

void MicroblogShare::showMicroblogBind() {
    if (isAlertActive || bBind) return;
    isAlertActive = true;
    bBind = true;
    popupMicroblogLoginView();
}

void MicroblogShare::microblogWebViewStart() {
    if (!customWebViewController) return;
    if (const auto& web = customWebViewController->webView()) web->setScalesPageToFit(true);
    customWebViewController->loadURLString(getMicroblogLoginUrl());
}

std::optional<bool> MicroblogShare::handleCustomURI(const std::string& url) {
    if (customWebViewController) customWebViewController->setShowLoading(true);
    if (url.find(kBindMark) == std::string::npos) return false;
    // Only the service's own pages may report a binding.
    if (hostOf(url) != hostOf(APIUtil::getAPIServerUrl())) return false;
    const auto query = queryOf(url);
    if (query.at("bindResult").toText() == "1") {
        const std::string code = query.at("microblogCode").toText();
        onMain([this, code] {
            microblogCode = code;
            processBindSuccess();
        });
    } else {
        onMain([this] { processBindFail(); });
    }
    return false;
}

void MicroblogShare::webViewDidFinishLoad(platform::web::WebView& webView) {
    webView.evaluateJavaScript("var meta = document.createElement('meta'); meta.name = 'viewport'; meta.content = 'width=" +
                               std::to_string(static_cast<int>(webView.frame().width())) +
                               "'; document.getElementsByTagName('head')[0].appendChild(meta);");
}

void MicroblogShare::webViewStateChanged(std::int32_t state) { std::fprintf(stderr, "state:%d\n", state); }

void MicroblogShare::processBindSuccess() {
    if (bBind) {
        showShareTip("绑定微博成功");
        bBind = false;
        closePage();
        return;
    }
    requestShareFileMsg();
}

void MicroblogShare::processBindFail() {
    showShareTip("绑定微博失败");
    closePage();
}

void MicroblogShare::closePage() {
    if (customWebViewController) customWebViewController->close();
}

void MicroblogShare::microblogWebViewFinish() {
    hideShareProgress();
    const auto page = std::exchange(customWebViewController, nullptr);
    if (page) page->_mwvDelegate.reset();
    bBind = false;
    finishFlow();
}

void MicroblogShare::finishFlow() {
    isAlertActive = false;
    if (const auto delegate = shareDelegate.lock()) delegate->handleFinish();
}

void MicroblogShare::setupMicroLoginView(const std::string& title) {
    hideShareProgress();
    if (!microblogBindController) microblogBindController = std::make_shared<MicroblogBindController>();
    const std::string account = platform::UserDefaults::standard().objectForKey(kAccountKey).toText();
    if (!account.empty()) microblogBindController->sLoginAccount = account;
    microblogBindController->show(self(), title);
}

std::optional<std::string> MicroblogShare::storedPassword(const std::string& account) {
    const auto data = platform::Keychain::password(kKeychainService, account);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

void MicroblogShare::microblogBindReturn(const std::optional<platform::Dictionary>& result) {
    if (!result) {
        showShareTip("没有已绑定的微博帐号");
        finishFlow();
        return;
    }
    const std::string account = result->at("microblogUsername").toText();
    const std::string password = result->at("microblogPassword").toText();
    auto& defaults = platform::UserDefaults::standard();
    // The password goes to the keychain; the defaults never hold it.
    defaults.removeObjectForKey(kPasswordKey);
    if (!account.empty() && !password.empty()) {
        defaults.setObject(platform::Value(account), kAccountKey);
        platform::Keychain::setPassword(kKeychainService, account, platform::Data(password.begin(), password.end()));
        return;
    }
    if (!account.empty()) platform::Keychain::deletePassword(kKeychainService, account);
    setupMicroLoginView("请正确输入帐号信息");
}

void MicroblogShare::xauthBindMicroblogResponse(CloudAPITask&, const CloudAPIError& error) {
    if (error.code != 0) {
        onMain([this] { setupMicroLoginView("微博帐号验证失败，请重新输入信息"); });
        return;
    }
    onMain([this] {
        microblogCode = kSina;
        requestShareFileMsg();
    });
}

void MicroblogShare::MicroblogShareResponse(const CloudAPIError& error) {
    const std::int64_t code = error.code;
    if (code == 2103) {
        onMain([this] { showShareTip("微博帐号验证失败"); });
    } else if (code != 0) {
        onMain([code] {
            std::make_shared<platform::ui::AlertView>("提醒", "分享失败！错误码 " + std::to_string(code), "关闭")->show();
        });
    }
}

void MicroblogShare::showUtilTip(const std::string& text) {
    if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, 1, "bottom");
}

void MicroblogShare::showShareTip(const std::string& text) {
    if (text.empty()) return;
    std::make_shared<platform::ui::AlertView>(bBind ? "微博绑定" : "微博分享", text, "确认")->show();
}

void MicroblogShare::showShareProgress(const std::string& label) {
    const auto window = Util::mainWindow();
    if (!window) return;
    auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(shareProgressHUD);
    if (!hud) {
        hud = std::make_shared<platform::ui::ProgressHUD>(std::static_pointer_cast<platform::ui::View>(window));
        window->addSubview(hud);
        shareProgressHUD = hud;
    }
    hud->setLabelText(label);
    hud->show(true);
}

void MicroblogShare::hideShareProgress() {
    if (const auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(std::exchange(shareProgressHUD, nullptr))) {
        hud->hide(false);
        hud->removeFromSuperview();
    }
}
