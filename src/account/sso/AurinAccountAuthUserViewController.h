// The screen of the operator account's self-service web pages (the start page and five sub-pages):
// it puts the signed-in user's page cookies into the cookie store, loads the page, titles itself
// from it and obeys the page's commands through the page script bridge: close, sign out and show
// the page signed out, or sign in again through the login page and reload with fresh cookies.
// The account host's cookies go when the screen is made, closed or destroyed; other cookies stay.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "account/sso/AurinAccountDelegate.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

class AurinAccountJsBridge;
class AurinAccountModule;

namespace platform::ui {
class ActivityIndicatorView;
}

class AurinAccountAuthUserViewController : public platform::ui::ViewController,
                                           public platform::web::WebViewDelegate,
                                           public AurinAccountDelegate {
public:
    // What to do when the next load ends.
    enum FunctionType : std::int64_t { kFunctionNone = 0, kFunctionLogin = 1, kFunctionLogout = 2 };
    static constexpr double kTimeoutSeconds = 60;

    using Cookies = std::optional<platform::Array>;

    AurinAccountAuthUserViewController();
    ~AurinAccountAuthUserViewController() override;

    // The page of the type (0 to 5); null for any other type.
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyPage(const Cookies& cookies, std::int64_t type);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyPage(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyAccountCheck(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMySecurityCenter(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyAccountInfo(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyDiscover(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openMyAbout(const Cookies& cookies);
    static std::shared_ptr<AurinAccountAuthUserViewController> openCommon(const Cookies& cookies, std::string url,
                                                                          std::string title);

    void setModule(std::weak_ptr<AurinAccountModule> module) { module_ = std::move(module); }
    const std::string& customTitle() const { return customTitle_; }
    void setCustomTitle(std::string title) { customTitle_ = std::move(title); }
    const std::string& requestPage() const { return requestPage_; }
    const std::optional<std::string>& currentPage() const { return currentPage_; }
    std::int64_t functionType() const { return functionType_; }
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

    void viewDidLoad() override;

    // Page commands.
    void methodWithJsonPara(const platform::Value& json);
    void loginOut(const platform::Value& argument);
    void myPageColse(const platform::Value& argument);

    void startRequest();
    platform::web::URLRequest getRequestForPage() const;
    bool isStartPage() const;
    void onButtonBack();
    void onButtonCancel();

    // AurinAccountDelegate, while the engine treats the screen as its my-page delegate.
    void aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) override;
    void aurinAccountFinishLodingWithResult(AurinAccount& account, const platform::Value& result,
                                            const std::string& tag) override;
    void aurinAccountFailLodingWithError(AurinAccount& account, const platform::Error& error,
                                         const std::string& tag) override;

    // platform::web::WebViewDelegate (through the bridge)
    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didStartLoad(platform::web::WebView& webView) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;

private:
    std::shared_ptr<AurinAccountAuthUserViewController> self();
    void loadContent();
    void loadFunctionWhenLoadFinish();
    void loadFunctionWhenLoadFail();
    void runJavaScriptClose();
    void runJavaScriptLogin();
    void runJavaScriptLogout();
    void dismissViewControllerWhenCancel();

    std::string customTitle_;
    std::weak_ptr<AurinAccountModule> module_;
    std::string requestPage_;
    std::optional<std::string> currentPage_;
    Cookies cookies_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView_;
    std::int64_t functionType_ = kFunctionNone;
    std::shared_ptr<AurinAccountJsBridge> bridge_;
};
