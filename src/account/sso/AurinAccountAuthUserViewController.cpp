#include "account/sso/AurinAccountAuthUserViewController.h"

#include <algorithm>
#include <cctype>

#include "account/sso/AurinAccountJsBridge.h"
#include "account/sso/AurinAccountModule.h"
#include "account/sso/AurinAccountPageViews.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountUtil.h"
#include "account/sso/AurinAccountWebHost.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"

namespace {

enum : std::int64_t { kLogin = -7003, kStartPageClose = -7002, kLogout = -7001, kClose = -5001 };

struct Page {
    const char* path;
    const char* title;
};
constexpr Page kPages[] = {{"sdk/wap/index.do", "我的"},          {"sdk/wap/accountCheck.do", "帐号检测"},
                           {"sdk/wap/securityCenter.do", "安全中心"}, {"sdk/wap/accountInfo.do", "帐号资料"},
                           {"sdk/wap/discover.do", "发现"},        {"sdk/wap/about.do", "关于"}};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

AurinAccountAuthUserViewController::AurinAccountAuthUserViewController() : customTitle_("我的") {
    AurinAccountWebHost::clearCookies();
}

AurinAccountAuthUserViewController::~AurinAccountAuthUserViewController() {
    if (webView_) webView_->setDelegate({});
    if (bridge_) bridge_->unbind();
    AurinAccountWebHost::clearCookies();
}

std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyPage(
    const Cookies& cookies, std::int64_t type) {
    if (type < 0 || type >= static_cast<std::int64_t>(std::size(kPages))) return nullptr;
    const Page& page = kPages[type];
    return openCommon(cookies, AurinAccountWebHost::webBaseUrl() + page.path, page.title);
}

std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyPage(const Cookies& c) {
    return openMyPage(c, 0);
}
std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyAccountCheck(
    const Cookies& c) {
    return openMyPage(c, 1);
}
std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMySecurityCenter(
    const Cookies& c) {
    return openMyPage(c, 2);
}
std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyAccountInfo(
    const Cookies& c) {
    return openMyPage(c, 3);
}
std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyDiscover(
    const Cookies& c) {
    return openMyPage(c, 4);
}
std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openMyAbout(const Cookies& c) {
    return openMyPage(c, 5);
}

std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::openCommon(
    const Cookies& cookies, std::string url, std::string title) {
    auto screen = std::make_shared<AurinAccountAuthUserViewController>();
    screen->requestPage_ = std::move(url);
    screen->cookies_ = cookies;
    screen->customTitle_ = std::move(title);
    return screen;
}

std::shared_ptr<AurinAccountAuthUserViewController> AurinAccountAuthUserViewController::self() {
    return std::static_pointer_cast<AurinAccountAuthUserViewController>(shared_from_this());
}

void AurinAccountAuthUserViewController::viewDidLoad() {
    setTitle(customTitle_);
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        "返回", platform::ui::BarButtonItemStyle::Plain, [this](platform::ui::BarButtonItem&) { onButtonBack(); }));

    auto [webView, indicatorView] = addAurinAccountPageViews(*view());
    webView_ = std::move(webView);
    indicatorView_ = std::move(indicatorView);

    const auto me = self();
    bridge_ = AurinAccountJsBridge::bridgeForWebView(webView_, me);
    AurinAccountAuthUserViewController* const raw = this;
    bridge_->bind(me, {{"methodWithJsonPara:", [raw](const platform::Value& v) { raw->methodWithJsonPara(v); }},
                       {"loginOut:", [raw](const platform::Value& v) { raw->loginOut(v); }},
                       {"myPageColse:", [raw](const platform::Value& v) { raw->myPageColse(v); }}});
    startRequest();
}

// Loading.

void AurinAccountAuthUserViewController::startRequest() {
    if (webView_) webView_->loadRequest(getRequestForPage());
}

platform::web::URLRequest AurinAccountAuthUserViewController::getRequestForPage() const {
    AurinAccountWebHost::storeCookies(cookies_ ? &*cookies_ : nullptr);
    return {requestPage_, platform::web::CachePolicy::ReturnCacheDataElseLoad, kTimeoutSeconds};
}

bool AurinAccountAuthUserViewController::shouldStartLoad(platform::web::WebView&,
                                                         const platform::web::URLRequest& request,
                                                         platform::web::NavigationType) {
    std::string url = lower(request.url);
    if (url.starts_with("http")) currentPage_ = std::move(url);
    return true;
}

void AurinAccountAuthUserViewController::didStartLoad(platform::web::WebView&) { indicatorView_->startAnimating(); }

void AurinAccountAuthUserViewController::didFinishLoad(platform::web::WebView&) {
    loadContent();
    loadFunctionWhenLoadFinish();
    indicatorView_->stopAnimating();
}

void AurinAccountAuthUserViewController::didFailLoad(platform::web::WebView&, const platform::Error&) {
    loadFunctionWhenLoadFail();
    indicatorView_->stopAnimating();
}

// "Site-Page" titles the screen "Page".
void AurinAccountAuthUserViewController::loadContent() {
    const std::string title = webView_->evaluateJavaScript("document.title");
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dash; (dash = title.find('-', start)) != std::string::npos; start = dash + 1)
        parts.push_back(title.substr(start, dash - start));
    parts.push_back(title.substr(start));
    if (parts.size() < 2) {
        setTitle(title.empty() ? customTitle_ : title);
    } else {
        setTitle(parts[1]);
    }
}

void AurinAccountAuthUserViewController::loadFunctionWhenLoadFinish() {
    if (functionType_ != kFunctionLogin && functionType_ != kFunctionLogout) return;
    const std::int64_t type = functionType_;
    functionType_ = kFunctionNone;
    const auto module = module_.lock();
    if (!module) return;
    module->setAurinAccountDelegate();
    if (type == kFunctionLogin) {
        module->loginSuccessMyPage();
    } else {
        module->authorizeLogOut();
    }
}

void AurinAccountAuthUserViewController::loadFunctionWhenLoadFail() {
    if (functionType_ == kFunctionLogin) AurinAccountParam::removeAuthParam();
}

// Page commands.

void AurinAccountAuthUserViewController::methodWithJsonPara(const platform::Value& json) {
    const auto value = AurinAccountUtil::getDictionary(json.toText());
    const platform::Dictionary* command = value ? value->asDictionary() : nullptr;
    if (!command) return;
    switch (command->at("result").toInt()) {
    case kLogin: runJavaScriptLogin(); break;
    case kStartPageClose:
        if (isStartPage()) myPageColse({});
        break;
    case kLogout: loginOut({}); break;
    case kClose: myPageColse({}); break;
    default: break;
    }
}

void AurinAccountAuthUserViewController::loginOut(const platform::Value&) { runJavaScriptLogout(); }

void AurinAccountAuthUserViewController::myPageColse(const platform::Value&) { runJavaScriptClose(); }

void AurinAccountAuthUserViewController::runJavaScriptLogin() {
    AurinAccountWebHost::clearCookies();
    const auto module = module_.lock();
    if (!module) return;
    module->setMyPageDelegate(self());
    module->authorizeLogin(0, false, "", "");
}

void AurinAccountAuthUserViewController::runJavaScriptLogout() {
    functionType_ = kFunctionLogout;
    cookies_.reset();
    AurinAccountWebHost::clearCookies();
    startRequest();
}

void AurinAccountAuthUserViewController::runJavaScriptClose() {
    AurinAccountWebHost::clearCookies();
    onButtonBack();
}

// The start page's address, compared past its "http://".
bool AurinAccountAuthUserViewController::isStartPage() const {
    if (!currentPage_) return true;
    const std::string page = lower(requestPage_);
    return lower(*currentPage_).find(page.size() > 7 ? page.substr(7) : std::string()) != std::string::npos;
}

void AurinAccountAuthUserViewController::onButtonBack() { dismissViewControllerWhenCancel(); }

void AurinAccountAuthUserViewController::onButtonCancel() { dismissViewControllerWhenCancel(); }

void AurinAccountAuthUserViewController::dismissViewControllerWhenCancel() {
    if (webView_) {
        webView_->setDelegate({});
        webView_->stop();
    }
    dismissViewController(true);
}

// The engine's callbacks while the page signs in.

void AurinAccountAuthUserViewController::aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) {
    const auto* token = callBack.find("accessToken");
    const auto module = module_.lock();
    if (!token || !module) return;
    module->setMyPageDelegate(self());
    module->reopenMyPage(token->toText());
}

void AurinAccountAuthUserViewController::aurinAccountFinishLodingWithResult(AurinAccount&,
                                                                            const platform::Value& result,
                                                                            const std::string& tag) {
    const auto module = module_.lock();
    if (tag != AurinAccountModule::kReopenMyPageTag || !module) return;
    const platform::Dictionary* answer = result.asDictionary();
    cookies_ = answer ? AurinAccountParam::makeUserCookies(*answer, module->appSecret()) : std::nullopt;
    functionType_ = kFunctionLogin;
    startRequest();
}

void AurinAccountAuthUserViewController::aurinAccountFailLodingWithError(AurinAccount&, const platform::Error&,
                                                                         const std::string& tag) {
    if (tag == AurinAccountModule::kReopenMyPageTag) AurinAccountParam::removeAuthParam();
}
