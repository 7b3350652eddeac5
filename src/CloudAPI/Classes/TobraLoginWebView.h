// The operator's web sign-in page: a web view that loads the sign-in page of the cloud service,
// catches the address that hands the new session back ("...?sessionKey=K&sessionSecret=S&
// keepAlive=P#session"), stores that session, fetches the user record and tells its delegate.
// WebViewOrientationHelper tells the page the interface orientation whenever the device turns.
// Main thread, except the user-record answer (on the API queue's thread, forwarded there).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/web/web_view.h"

#include "CAUserInfoTasks.h"

class TobraLoginWebView;

// The sign-in screen; every operation optional.
class CADelegateTobraLogin {
public:
    virtual ~CADelegateTobraLogin() = default;
    // The sign-in page finished loading for the first time.
    virtual void tobraLoginUILoaded(TobraLoginWebView& view) {}
    // The page started its first navigation after being shown.
    virtual void tobraLoginLoading(TobraLoginWebView& view) {}
    // The end of the web sign-in, successful or not (3001 when the page could not be loaded).
    virtual void tobraLoginResponse(TobraLoginWebView& view, std::shared_ptr<CARespUserInfo> userInfo,
                                    const CloudAPIError& error) {}
};

class WebViewOrientationHelper : public platform::Object {
public:
    ~WebViewOrientationHelper() override;

    // Observes the device-orientation change for `webView` (held weakly).
    void start(std::weak_ptr<platform::web::WebView> webView);
    void stop();
    // Tells the page the status bar's orientation, then calls its Brevika_OrientationChange().
    void orientationChanged(const platform::Notification& notification);

    // Portrait 0, upside down 180, landscape right 90, landscape left -90, anything else 0.
    static std::int32_t degreesForOrientation(std::int32_t orientation);

private:
    std::weak_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::NotificationCenter::Token> observation_;
};

class TobraLoginWebView : public platform::web::WebView,
                          public platform::web::WebViewDelegate,
                          public CADelegateGetUserInfo {
public:
    // What the facade's tobraLogin: does: a view with an empty frame and this delegate, loading
    // the sign-in page. The caller holds it.
    static std::shared_ptr<TobraLoginWebView> create(std::shared_ptr<CADelegateTobraLogin> delegate);
    // Builds the view and starts loading the page.
    static std::shared_ptr<TobraLoginWebView> initWithFrame(const platform::Rect& frame);
    ~TobraLoginWebView() override;

    // The sign-in page: the service's configured address + "/client/tobraLogin.action".
    static std::string loginPageUrl();

    std::shared_ptr<CADelegateTobraLogin> delegateTobraLogin() const;
    void setDelegateTobraLogin(std::shared_ptr<CADelegateTobraLogin> delegate);
    // 0 page not yet shown, 1 shown, 2 navigated once after being shown.
    std::int32_t loginState() const { return loginState_; }
    void setLoginState(std::int32_t state) { loginState_ = state; }

    // platform::web::WebViewDelegate
    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;
    // CADelegateGetUserInfo
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;

private:
    struct Token {};   // construction goes through initWithFrame

public:
    TobraLoginWebView(Token, const platform::Rect& frame);

private:
    // Stores the session an address of the sign-in page's origin hands back; false for others.
    bool takeSession(const std::string& url);

    std::int32_t loginState_ = 0;
    mutable std::mutex delegateMutex_;   // the delegate is read on the API queue's thread too
    std::shared_ptr<CADelegateTobraLogin> delegateTobraLogin_;
    std::shared_ptr<WebViewOrientationHelper> orientationHelper_;
};
