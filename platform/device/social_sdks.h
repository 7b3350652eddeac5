// Stand-ins of the sharing SDKs of three social apps (WeChat, YiXin, QQ) whose outside side the
// host and tests play. Each app is installed while its URL scheme is installed in UrlSchemes
// ("weixin", "yixin", "mqq"); an installed app may be marked too old for the sharing interface.
// Requests that the app sent are recorded in order. The apps answer through call-back URLs that
// reach the app delegate like any opened URL: an SDK claims only URLs of its own scheme (the
// registered app id, or "tencent<app id>" for QQ). Thread-safe; delegates are called on the
// calling thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform {

// What a social app handed back.
struct SharingSDKMessage {
    std::string url;
    int errCode = 0;
};

// One message sent to a social app. Scenes: 0 chat, 1 timeline (QQ: 0 chat, 1 QZone); a request
// that sets no scene keeps -1, the SDK's default.
struct SocialShareRequest {
    int scene = -1;
    bool bText = false;
    std::string text;
    std::string title;
    std::string description;
    std::string webpageUrl;    // a web-page message; empty otherwise
    Data thumbData;            // the preview given as data
    Image thumbImage;          // the preview given as an image
    Data imageData;            // an image message's full image
};

class SocialApp {
public:
    static SocialApp& weChat();
    static SocialApp& yiXin();
    static SocialApp& qq();

    const std::string& scheme() const { return scheme_; }
    bool isInstalled() const;
    // An installed app too old for the sharing interface answers false (default true).
    bool supportsApi() const;
    void setSupportsApi(bool supports);

    // Records the request; whether an installed app took it.
    bool send(const SocialShareRequest& request);
    std::vector<SocialShareRequest> requests() const;
    // Forgets the requests and the registration, supports the interface again (tests).
    void reset();

    void setRegisteredAppId(const std::string& appId);
    std::string registeredAppId() const;

    SocialApp(const SocialApp&) = delete;
    SocialApp& operator=(const SocialApp&) = delete;

private:
    explicit SocialApp(std::string scheme);
    struct State;
    std::string scheme_;
    State* state_;
};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const SharingSDKMessage& request) = 0;
    virtual void onResp(const SharingSDKMessage& response) = 0;
};

class YXApiDelegate {
public:
    virtual ~YXApiDelegate() = default;
    virtual void onReceiveRequest(const SharingSDKMessage& request) = 0;
    virtual void onReceiveResponse(const SharingSDKMessage& response) = 0;
};

// A call-back URL "<appId>://host?query": with the host "request" a request from the social app,
// any other a response whose "errCode" query item (0 when absent) is its result.
class WXApi {
public:
    WXApi() = delete;
    static bool registerApp(const std::string& appId);
    static std::string registeredAppId();
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    static bool sendReq(const SocialShareRequest& request);
    // YES when the URL is this SDK's callback; the delegate then hears it.
    static bool handleOpenURL(const std::string& url, WXApiDelegate& delegate);
};

class YXApi {
public:
    YXApi() = delete;
    static bool registerApp(const std::string& appId);
    static std::string registeredAppId();
    static bool isYXAppInstalled();
    static bool isYXAppSupportApi();
    static bool sendReq(const SocialShareRequest& request);
    static bool handleOpenURL(const std::string& url, YXApiDelegate& delegate);
};

// QQ sign-in. authorize() records the permissions asked; the QQ app answers with the call-back URL
// "tencent<app id>://qzapp/...?access_token=..&openid=..&expires_in=..&nickname=..&figureurl=.."
// (a sign-in) or "...?cancelled=1" / "...?error=1" (none); the profile of a signed-in user comes back
// from getUserInfo() at once.
class TencentSessionDelegate {
public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() = 0;
    virtual void tencentDidNotLogin(bool cancelled) = 0;
    virtual void tencentDidNotNetWork() = 0;
    virtual void getUserInfoResponse(const Dictionary& profile) = 0;
};

class TencentOAuth {
public:
    TencentOAuth(std::string appId, TencentSessionDelegate* delegate);
    ~TencentOAuth();
    TencentOAuth(const TencentOAuth&) = delete;
    TencentOAuth& operator=(const TencentOAuth&) = delete;
    const std::string& appId() const { return appId_; }
    void authorize(const std::vector<std::string>& permissions, bool inSafari);
    bool getUserInfo();
    const std::string& accessToken() const { return accessToken_; }
    const std::string& openId() const { return openId_; }
    std::optional<double> expirationDate() const { return expirationDate_; }   // seconds since 1970

    static bool iphoneQQInstalled();
    static bool iphoneQZoneInstalled();
    // The sign-in hand-back; answers whether the URL was a sign-in call-back of the current object.
    static bool HandleOpenURL(const std::string& url);
    // The permissions of the last authorize() (tests, host).
    static std::vector<std::string> lastPermissions();

private:
    std::string appId_;
    TencentSessionDelegate* delegate_;
    std::string accessToken_;
    std::string openId_;
    std::optional<double> expirationDate_;
    Dictionary profile_;
};

class QQApiInterfaceDelegate {
public:
    virtual ~QQApiInterfaceDelegate() = default;
    // `errorDescription` is empty on success.
    virtual void onResp(const std::string& errorDescription) = 0;
};

// Send results: 0 sent, -1 failed, 1 QQ missing, 2 interface unsupported, 3 to 5 bad parameters,
// 6 app not registered.
class QQApiInterface {
public:
    QQApiInterface() = delete;
    static bool isQQInstalled();
    static int sendReq(const SocialShareRequest& request);
    static int SendReqToQZone(const SocialShareRequest& request);
    // A share answer "tencent<app id>://response?error_description=.."; the delegate hears it.
    static bool handleOpenURL(const std::string& url, QQApiInterfaceDelegate& delegate);
    // The result the next send answers instead of its own (tests); nullopt: none.
    static void setNextSendResult(std::optional<int> result);
};

// Every app: no requests, no registration, no forced result (tests).
void resetSocialSDKs();

}  // namespace platform
