// The screen that shows the account service's login page: it loads the signed, enciphered page
// address, lets the page talk back through the page script bridge, watches the navigation for the
// service's callback address, deciphers the answer it carries and reports the outcome to its
// delegate once the screen has closed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/sso/AurinAccountAuthorizeViewDelegate.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

class AurinAccountJsBridge;
class AurinAccountModule;

namespace platform::ui {
class ActivityIndicatorView;
}

class AurinAccountAuthorizeViewController : public platform::ui::ViewController,
                                            public platform::web::WebViewDelegate {
public:
    static constexpr const char* kClientType = "30301";
    static constexpr const char* kFormat = "redirect";
    static constexpr double kTimeoutSeconds = 30;

    explicit AurinAccountAuthorizeViewController(platform::Dictionary authParams = {});
    ~AurinAccountAuthorizeViewController() override;

    // The engine's login-page presenter: presents the page in a navigation controller over the
    // facade's root screen (or over the account web page while that is signing in).
    static void presentLoginPage(AurinAccountModule& engine, const platform::Dictionary& authParams, bool isThirdPart);

    void setDelegate(std::weak_ptr<AurinAccountAuthorizeViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setAppId(std::optional<std::string> appId) { appId_ = std::move(appId); }
    void setAppSecret(std::string appSecret) { appSecret_ = std::move(appSecret); }
    void setIsThirdPart(bool isThirdPart) { isThirdPart_ = isThirdPart; }
    void setIsSSL(bool isSSL) { isSSL_ = isSSL; }
    void setCustomTitle(std::string title);
    const std::string& customTitle() const { return customTitle_; }
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    const platform::Dictionary& oauthLoginSuitCallBacks() const { return oauthLoginSuitCallBacks_; }

    void viewDidLoad() override;

    // The one operation bound to the page: "result" -7002 cancels, any other hands over a sign-in
    // through another provider.
    void methodWithJsonPara(const platform::Value& json);

    // True when the request is the service's callback address (the screen then closes).
    bool loginSuccess(const platform::web::URLRequest& request);
    void loginFail(const platform::Error& error);
    void onButtonCancel();
    void onButtonBack();
    void dismissViewControllerWhenCancel();
    void dismissViewControllerWhenSuccess();
    void dismissViewControllerThirdLogin(const platform::Dictionary& info);

    platform::web::URLRequest getRequestForPage() const;
    std::string getLoginUrl() const;
    std::string getParams() const;
    platform::Dictionary handleRequestParams(const platform::Dictionary& params) const;
    // The service's callback page.
    static std::string callbackUrl();

    // platform::web::WebViewDelegate (through the bridge)
    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didStartLoad(platform::web::WebView& webView) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;

private:
    // Closes once; the delegate hears after the dismissal.
    void close(std::function<void(AurinAccountAuthorizeViewDelegate&)> tell);
    void dismissViewControllerWhenInvalidAnswer();

    platform::Dictionary authParams_;
    std::optional<std::string> appId_;
    std::string appSecret_;
    bool isThirdPart_ = false;
    bool isSSL_ = false;
    bool closing_ = false;
    std::string customTitle_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<AurinAccountJsBridge> bridge_;
    platform::Dictionary oauthLoginSuitCallBacks_;
    std::weak_ptr<AurinAccountAuthorizeViewDelegate> delegate_;
};
