// The bridge to QQ (sign-in and sharing to a chat or QZone) and to the operator's sign-on client:
// it routes the call-back URLs that come back to the app and turns the answers into delegate calls
// with the platform number 3 (QQ) or 41 (operator sign-on). Its Help operations build messages and
// read answers. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"
#include "share/SocialSenders.h"

class AurinAccount;

namespace platform::ui {
class MailComposeViewController;
class MessageComposeViewController;
class ViewController;
enum class MailComposeResult;
enum class MessageComposeResult;
}

namespace platform {
class TencentOAuth;
struct SocialShareRequest;
}

class BNShareContentDelegate {
public:
    virtual ~BNShareContentDelegate() = default;
    virtual void shareSDKResponse(int platformType, bool success) = 0;
};

class BNShareAuthDelegate {
public:
    virtual ~BNShareAuthDelegate() = default;
    // `info` is null on failure.
    virtual void shareSDKLoginResponse(int platformType, const std::optional<platform::Dictionary>& info, bool success) = 0;
};

class BNShareModifyUserInfoDelegate {
public:
    virtual ~BNShareModifyUserInfoDelegate() = default;
    virtual void modifyShareResponse(int platformType, bool success) = 0;
};

class BNShareManager {
public:
    static constexpr int kPlatformQQ = 3;
    static constexpr int kPlatformAurin = 41;

    static BNShareManager& sharedInstance();

    // The QQ app id and the operator sign-on application id, from the app's settings
    // ("QQAppId", "AurinSignOnAppId" of the bundle's information).
    static std::string qqAppId();
    static std::string aurinAppId();

    static void connectQZone();
    static void registerShareKey() { connectQZone(); }
    static void loginWithQQWithDelegate(const std::shared_ptr<BNShareAuthDelegate>& delegate);
    static BNShareContent content(const std::string& description, const platform::Image& image, const std::string& title,
                                  const std::string& url);
    static BNShareContent content(const std::string& description, const platform::Image& image, const std::string& title,
                                  const std::string& url, const platform::Image& shareImage);
    // Type 3 a QQ chat, 4 QZone; any other sends nothing.
    static void shareContent(const BNShareContent& content, int shareType, const std::shared_ptr<BNShareContentDelegate>& delegate);
    static void shareToQQText(const std::string& text);
    static void handleSendResult(int code);
    // YES when a handler took the URL.
    static bool handleOpenURL(const std::string& url);
    // The QQ sign-in call-backs.
    static void tencentDidLogin();
    static void tencentDidNotLogin(bool cancelled);
    static void tencentDidNotNetWork();
    static void getUserInfoResponse(const platform::Dictionary& profile);

    // The QQ app's answer to a share; an empty error description is a success.
    void onResp(const std::string& errorDescription);
    // The operator sign-on's result.
    void aurinAccountDidAuthCallBack(const platform::Dictionary& result);
    void authorizeViewDidFailWithErrorInfo();
    void resetShareContent(const BNShareContent& content) { shareContent_ = content; }

    // Help.
    static std::string aurinForHandleURLPrefix();
    static platform::SocialShareRequest qqMessageFrom(const BNShareContent& content);
    static platform::SocialShareRequest wechatMessageFrom(const BNShareContent& content);
    static platform::Image image(const platform::Image& image);
    static std::string stringByDictionary(const platform::Dictionary& dictionary, const std::optional<std::string>& key);
    static std::int64_t countTheStrLength(const std::string& text);

    // The operator client that receives sign-on call-backs; none is assigned by the app.
    std::shared_ptr<AurinAccount> aurinAccount;
    std::weak_ptr<BNShareContentDelegate> delegate;
    std::weak_ptr<BNShareAuthDelegate> authDelegate;
    std::weak_ptr<BNShareModifyUserInfoDelegate> modifyDelegate;
    std::unique_ptr<platform::TencentOAuth> tencentOAuth;
    const BNShareContent& shareContent() const { return shareContent_; }

    // Message: a text message from the presenting screen, with the standard result alerts.
    static bool canSendMessage();
    static void sendMessage(const std::string& title, const std::string& content, const std::string& url,
                            const std::shared_ptr<platform::ui::ViewController>& viewController);
    static void messageComposeViewControllerDidFinishWithResult(platform::ui::MessageComposeViewController& controller,
                                                                platform::ui::MessageComposeResult result);
    static void alertWithTitlewithMessage(const std::string& title, const std::string& message);
    // The recommendation sentence of a text message.
    static std::string messageBody(const std::string& title, const std::string& content, const std::string& url);
    // Mail: the resource image "wikiQQ.png" and the data are attached, in this order.
    static bool canSendMail();
    static void launchMailAppOnDevice();
    static void seedMailToRecipients(const std::vector<std::string>& recipients, const std::string& subject, const platform::Data& data,
                                     const std::string& fileName, const std::shared_ptr<platform::ui::ViewController>& viewController);
    static void mailComposeControllerDidFinishWithResult(platform::ui::MailComposeViewController& controller,
                                                         platform::ui::MailComposeResult result);
    static void alertWithTitle(const std::string& title, const std::string& message);
    // AirDrop: the activity sheet for a local file, without the platform's own activities.
    static void seedFileByAirDrop(const std::string& path, const std::shared_ptr<platform::ui::ViewController>& viewController);
    static const std::vector<std::string>& excludedActivityTypes();

    // The QQ sign-in permissions asked when the QQ app is installed.
    static const std::vector<std::string>& qqPermissions();

private:
    BNShareManager();
    BNShareContent shareContent_;
};
