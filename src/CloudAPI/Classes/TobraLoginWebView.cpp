#include "TobraLoginWebView.h"

#include <cctype>
#include <cstdio>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http.h"
#include "platform/net/url_parts.h"
#include "platform/ui/screen.h"

#include "APIUtil.h"
#include "CARespUserInfo.h"
#include "CloudAPI.h"
#include "CloudAPIError.h"
#include "CmnLib/CmnFunc.h"

namespace {

constexpr const char* kLoginPagePath = "/client/tobraLogin.action";
constexpr const char* kSessionMark = "#session";
constexpr const char* kTokenCookie = "TobraToken";

// "scheme://host[:port]" of an address, in lower case; empty when it has none.
std::string originOf(const std::string& url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->origin() : std::string();
}

// The address as it may be logged: without its query and fragment, which can carry secrets.
std::string loggable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

// --- Orientation helper

WebViewOrientationHelper::~WebViewOrientationHelper() { stop(); }

void WebViewOrientationHelper::start(std::weak_ptr<platform::web::WebView> webView) {
    webView_ = std::move(webView);
    observation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kDeviceOrientationDidChangeNotification, nullptr,
        [this](const platform::Notification& notification) { orientationChanged(notification); });
}

void WebViewOrientationHelper::stop() { observation_.reset(); }

std::int32_t WebViewOrientationHelper::degreesForOrientation(std::int32_t orientation) {
    switch (orientation) {
    case 1: return 0;
    case 2: return 180;
    case 3: return 90;
    case 4: return -90;
    default: return 0;
    }
}

void WebViewOrientationHelper::orientationChanged(const platform::Notification&) {
    const auto webView = webView_.lock();
    if (!webView) return;
    const auto degrees =
        degreesForOrientation(static_cast<std::int32_t>(platform::ui::Screen::main().orientation()));
    const auto path = platform::Bundle::main().pathForResource("webview", "js");
    const std::string script = path ? platform::fs::readText(*path).value_or("") : std::string();
    webView->evaluateJavaScript("window.__defineGetter__('orientation',function(){return " + std::to_string(degrees) +
                                ";});" + script);
    webView->evaluateJavaScript("Brevika_OrientationChange();");
}

// --- The sign-in page

TobraLoginWebView::TobraLoginWebView(Token, const platform::Rect& frame) : platform::web::WebView(frame) {}

std::shared_ptr<TobraLoginWebView> TobraLoginWebView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<TobraLoginWebView>(Token{}, frame);
    view->setAutoresizingMask(FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin | FlexibleTopMargin |
                              FlexibleHeight | FlexibleBottomMargin);
    view->setDelegate(std::static_pointer_cast<platform::web::WebViewDelegate>(view));
    view->orientationHelper_ = std::make_shared<WebViewOrientationHelper>();
    view->orientationHelper_->start(std::static_pointer_cast<platform::web::WebView>(view));
    // A token of an earlier sign-in must not sign this one in: every such cookie goes.
    platform::http::CookieStore::shared().deleteCookiesNamed(kTokenCookie);
    view->loadRequest(platform::web::URLRequest{loginPageUrl()});
    return view;
}

std::shared_ptr<TobraLoginWebView> TobraLoginWebView::create(std::shared_ptr<CADelegateTobraLogin> delegate) {
    auto view = initWithFrame({});
    view->setDelegateTobraLogin(std::move(delegate));
    return view;
}

TobraLoginWebView::~TobraLoginWebView() {
    orientationHelper_->stop();
    orientationHelper_.reset();
    setDelegateTobraLogin(nullptr);
}

std::string TobraLoginWebView::loginPageUrl() { return APIUtil::getAPIServerUrl() + kLoginPagePath; }

std::shared_ptr<CADelegateTobraLogin> TobraLoginWebView::delegateTobraLogin() const {
    std::lock_guard lock(delegateMutex_);
    return delegateTobraLogin_;
}

void TobraLoginWebView::setDelegateTobraLogin(std::shared_ptr<CADelegateTobraLogin> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegateTobraLogin_ = std::move(delegate);
}

bool TobraLoginWebView::takeSession(const std::string& url) {
    // Only the sign-in page's own server hands a session over.
    if (originOf(url).empty() || originOf(url) != originOf(loginPageUrl())) return false;
    std::fprintf(stderr, "Found session url!!!!!\n");
    const auto queryStart = url.find('?');
    const std::string query =
        queryStart == std::string::npos ? std::string() : url.substr(queryStart + 1, url.find('#') - queryStart - 1);
    const platform::Dictionary values = CmnFunc::urlQueryToDictionary(query);
    APIUtil::setSessionKey(values.at("sessionKey").asText());
    APIUtil::setSessionSecret(values.at("sessionSecret").asText());
    APIUtil::setKeepAlive(static_cast<std::int32_t>(values.at("keepAlive").toInt()));
    CloudAPI::instance().getUserInfo(std::dynamic_pointer_cast<TobraLoginWebView>(shared_from_this()));
    return true;
}

bool TobraLoginWebView::shouldStartLoad(platform::web::WebView&, const platform::web::URLRequest& request,
                                        platform::web::NavigationType) {
    std::fprintf(stderr, "%s\n", loggable(request.url).c_str());
    if (request.url.find(kSessionMark) != std::string::npos) {
        takeSession(request.url);
        return false;   // never loaded, whoever sent it
    }
    if (loginState_ == 1) {
        loginState_ = 2;
        if (const auto delegate = delegateTobraLogin()) delegate->tobraLoginLoading(*this);
    }
    return true;
}

void TobraLoginWebView::didFinishLoad(platform::web::WebView&) {
    if (loginState_ != 0) return;
    loginState_ = 1;
    if (const auto delegate = delegateTobraLogin()) delegate->tobraLoginUILoaded(*this);
}

void TobraLoginWebView::didFailLoad(platform::web::WebView&, const platform::Error& error) {
    // A load stopped or replaced by the next one is not a failed sign-in.
    if (error.code == platform::http::kErrorCancelled) return;
    if (const auto delegate = delegateTobraLogin())
        delegate->tobraLoginResponse(*this, nullptr, CloudAPIError::errorWithCode(CloudAPIError::kRequestConnectFail));
}

void TobraLoginWebView::getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo> userInfo,
                                            const CloudAPIError& error) {
    if (const auto delegate = delegateTobraLogin()) delegate->tobraLoginResponse(*this, std::move(userInfo), error);
}
