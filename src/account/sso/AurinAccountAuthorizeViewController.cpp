#include "account/sso/AurinAccountAuthorizeViewController.h"

#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountJsBridge.h"
#include "account/sso/AurinAccountModule.h"
#include "account/sso/AurinAccountPageViews.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSDKError.h"
#include "account/sso/AurinAccountSettings.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_controller.h"

namespace {

constexpr std::int64_t kCancelResult = -7002;
constexpr std::int64_t kInvalidAuthorizeAnswerCode = -1;

platform::Error invalidAnswerError() {
    return AurinAccountSDKError::errorWithCode(kInvalidAuthorizeAnswerCode, std::nullopt, {{"error", "invalid sign-in answer"}});
}

// The callback's query: pieces split at their first "="; a piece without a value is skipped.
platform::Dictionary callbackQuery(std::string_view url) {
    platform::Dictionary pairs;
    const auto question = url.find('?');
    if (question == std::string_view::npos) return pairs;
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::string_view piece = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), piece.size() + 1));
        const auto equals = piece.find('=');
        if (equals == std::string_view::npos || equals + 1 == piece.size()) continue;
        pairs.set(std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)));
    }
    return pairs;
}

}  // namespace

AurinAccountAuthorizeViewController::AurinAccountAuthorizeViewController(platform::Dictionary authParams)
    : authParams_(std::move(authParams)) {
    setCustomTitle("登录");
}

AurinAccountAuthorizeViewController::~AurinAccountAuthorizeViewController() {
    if (bridge_) bridge_->unbind();
    if (webView_) {
        webView_->setDelegate({});
        webView_->stop();
    }
}

void AurinAccountAuthorizeViewController::presentLoginPage(AurinAccountModule& engine,
                                                           const platform::Dictionary& authParams, bool isThirdPart) {
    const auto account = engine.account();
    const std::shared_ptr<platform::ui::ViewController> parent =
        engine.accountDelegateIsValid() ? (account ? account->rootViewController : nullptr) : engine.myPageControler();
    if (!parent) {
        engine.authorizeViewDidFailWithErrorInfo(
            AurinAccountSDKError::errorWithCode(kInvalidAuthorizeAnswerCode, std::nullopt, {{"error", "no login page"}}));
        return;
    }
    auto page = std::make_shared<AurinAccountAuthorizeViewController>(authParams);
    page->setDelegate(std::static_pointer_cast<AurinAccountAuthorizeViewDelegate>(engine.shared_from_this()));
    page->setAppId(engine.appKey());
    page->setAppSecret(engine.appSecret());
    page->setIsThirdPart(isThirdPart);
    parent->presentViewController(std::make_shared<platform::ui::NavigationController>(page), true);
}

void AurinAccountAuthorizeViewController::setCustomTitle(std::string title) {
    customTitle_ = std::move(title);
    setTitle(customTitle_);
}

void AurinAccountAuthorizeViewController::viewDidLoad() {
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    auto [webView, indicatorView] = addAurinAccountPageViews(*view());
    webView_ = std::move(webView);
    indicatorView_ = std::move(indicatorView);

    const auto self = std::static_pointer_cast<AurinAccountAuthorizeViewController>(shared_from_this());
    bridge_ = AurinAccountJsBridge::bridgeForWebView(webView_, self);
    AurinAccountAuthorizeViewController* const raw = this;
    bridge_->bind(self, {{"methodWithJsonPara:", [raw](const platform::Value& json) { raw->methodWithJsonPara(json); }}});
    webView_->loadRequest(getRequestForPage());
}

// Page address.

std::string AurinAccountAuthorizeViewController::callbackUrl() {
    return AurinAccountSettings::secureApiBaseUrl() + "oauthLoginSuitCallBack.jsp";
}

std::string AurinAccountAuthorizeViewController::getLoginUrl() const {
    const std::string base = isSSL_ ? AurinAccountSettings::secureApiBaseUrl() : AurinAccountSettings::apiBaseUrl();
    return base + (isThirdPart_ ? "clientSuit/wapLogin4third.do" : "clientSuit/wapLogin4corva.do");
}

platform::Dictionary AurinAccountAuthorizeViewController::handleRequestParams(const platform::Dictionary& params) const {
    const auto paras =
        AurinAccountEncryptorXXTEA::XXTEAEncryptStr(AurinAccountParam::joinParams(params, true), appSecret_);
    const std::string version = AurinAccountParam::getServerVersion();
    const std::string appId = appId_.value_or("");
    platform::Dictionary result;
    if (appId_) result.set("appId", appId);
    if (paras) result.set("paras", *paras);
    result.set("sign", AurinAccountUtil::hmacSha1WithKey(appSecret_, appId + kClientType + kFormat + version +
                                                                         paras.value_or("")));
    result.set("clientType", kClientType);
    result.set("format", kFormat);
    result.set("version", version);
    return result;
}

std::string AurinAccountAuthorizeViewController::getParams() const {
    std::string query;
    for (const auto& [key, value] : handleRequestParams(authParams_))
        query += key + "=" + AurinAccountUtil::URLEncode(value.toText()) + "&";
    return query;
}

platform::web::URLRequest AurinAccountAuthorizeViewController::getRequestForPage() const {
    std::string url = getLoginUrl() + "?" + getParams();
    url.pop_back();
    return {url, platform::web::CachePolicy::ReloadIgnoringCache, kTimeoutSeconds};
}

// Outcomes.

bool AurinAccountAuthorizeViewController::loginSuccess(const platform::web::URLRequest& request) {
    const std::string prefix = callbackUrl();
    const std::string& url = request.url;
    if (!url.starts_with(prefix) || (url.size() > prefix.size() && url[prefix.size()] != '?' && url[prefix.size()] != '#'))
        return false;
    const platform::Dictionary query = callbackQuery(url);
    const auto plain = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(query.at("paras").toText(), appSecret_);
    if (!plain) {
        // Nothing the service said: a failure, never a sign-in.
        dismissViewControllerWhenInvalidAnswer();
        return true;
    }
    oauthLoginSuitCallBacks_ = AurinAccountUtil::getParamValueFromUrl(*plain);
    dismissViewControllerWhenSuccess();
    return true;
}

void AurinAccountAuthorizeViewController::loginFail(const platform::Error& error) {
    if (indicatorView_) indicatorView_->stopAnimating();
    if (const auto delegate = delegate_.lock()) delegate->authorizeViewDidFailWithErrorInfo(error);
}

void AurinAccountAuthorizeViewController::methodWithJsonPara(const platform::Value& json) {
    const auto value = AurinAccountUtil::getDictionary(json.toText());
    const platform::Dictionary* info = value ? value->asDictionary() : nullptr;
    if (!info) return;   // not a call the page can make
    if (info->at("result").toInt() == kCancelResult) {
        onButtonCancel();
    } else {
        dismissViewControllerThirdLogin(*info);
    }
}

void AurinAccountAuthorizeViewController::onButtonCancel() { dismissViewControllerWhenCancel(); }

void AurinAccountAuthorizeViewController::onButtonBack() {
    if (webView_ && webView_->canGoBack()) {
        webView_->goBack();
    } else {
        onButtonCancel();
    }
}

void AurinAccountAuthorizeViewController::close(std::function<void(AurinAccountAuthorizeViewDelegate&)> tell) {
    if (closing_) return;
    closing_ = true;
    if (webView_) {
        webView_->setDelegate({});
        webView_->stop();
    }
    dismissViewController(true, [delegate = delegate_, tell = std::move(tell)] {
        if (const auto target = delegate.lock()) tell(*target);
    });
}

void AurinAccountAuthorizeViewController::dismissViewControllerWhenSuccess() {
    close([info = oauthLoginSuitCallBacks_](AurinAccountAuthorizeViewDelegate& d) {
        d.authorizeViewDidRecieveAuthorizationInfo(info);
    });
}

void AurinAccountAuthorizeViewController::dismissViewControllerThirdLogin(const platform::Dictionary& info) {
    close([info](AurinAccountAuthorizeViewDelegate& d) { d.authorizeViewDidRecieveThirdLogin(info); });
}

void AurinAccountAuthorizeViewController::dismissViewControllerWhenCancel() {
    close([](AurinAccountAuthorizeViewDelegate& d) { d.authorizeViewDidCancel(); });
}

void AurinAccountAuthorizeViewController::dismissViewControllerWhenInvalidAnswer() {
    close([](AurinAccountAuthorizeViewDelegate& d) { d.authorizeViewDidFailWithErrorInfo(invalidAnswerError()); });
}

// Web view events.

bool AurinAccountAuthorizeViewController::shouldStartLoad(platform::web::WebView&,
                                                          const platform::web::URLRequest& request,
                                                          platform::web::NavigationType) {
    // The callback address carries the answer: it is read here and never fetched.
    return !loginSuccess(request);
}

void AurinAccountAuthorizeViewController::didStartLoad(platform::web::WebView&) { indicatorView_->startAnimating(); }

void AurinAccountAuthorizeViewController::didFinishLoad(platform::web::WebView&) { indicatorView_->stopAnimating(); }

void AurinAccountAuthorizeViewController::didFailLoad(platform::web::WebView&, const platform::Error& error) {
    loginFail(error);
}
