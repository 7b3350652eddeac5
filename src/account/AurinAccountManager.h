// The application's one contact with the operator's single-sign-on client: it makes the client,
// starts the sign-ins and account-service requests the application needs, hears every answer as
// the client's delegate, and hands them on as callbacks to the session manager and as
// notifications to the screens. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/sso/AurinAccountDelegate.h"
#include "platform/foundation/error.h"
#include "platform/foundation/object.h"

class AurinAccountLoginInfo;
namespace platform::ui {
class ViewController;
}

// Every account-service answer, and every failed request of the client. Object: the client
// (AurinAccount). User information: AAMTagKey (the request's tag), AAMResultKey (the answer; absent
// on a failure) and AAMErrorKey (an AAMErrorObject: the answer's "result" and "msg", or the failure).
inline constexpr const char* AAMFinishLodingWithDictrionaryNotification = "AAMFinishLodingWithDictrionaryNotification";
inline constexpr const char* AAMTagKey = "AAMTagKey";
inline constexpr const char* AAMResultKey = "AAMResultKey";
inline constexpr const char* AAMErrorKey = "AAMErrorKey";
// A failed sign-in, or a sign-in answer without an access token. Object: the platform::Error of the
// failure while the notification is delivered, or none.
inline constexpr const char* AAMUserNamePasswordErrorLodingNotification = "AAMUserNamePasswordErrorLodingNotification";

// The request tags that screens test.
inline constexpr const char* kAAMUserNameExistTag = "userNameExistTag";
inline constexpr const char* kAAMGetVerifyCodeTag = "getVerifyCode";
inline constexpr const char* kAAMRegisterNewUserTag = "RegisterNewUser";
inline constexpr const char* kAAMResetPasswordTag = "ResetPassword";
inline constexpr const char* kAAMQrCodeLoginTag = "qrCodeLogin";

// An error of domain "AurinAccountSDKErrorDomain" as a value of a notification's user information.
class AAMErrorObject : public platform::Object {
public:
    explicit AAMErrorObject(platform::Error error) : error(std::move(error)) {}
    const platform::Error error;
};

class AurinAccountManager : public AurinAccountDelegate, public std::enable_shared_from_this<AurinAccountManager> {
public:
    // The operator login record of a sign-in answer, or the error of a failed one.
    using LoginBlock =
        std::function<void(const std::shared_ptr<AurinAccountLoginInfo>& info, const std::optional<platform::Error>& error)>;

    static AurinAccountManager& instance();
    // A manager of its own with its own client (tests).
    static std::shared_ptr<AurinAccountManager> create();

    AurinAccount& aurinAccount() const { return *aurinAccount_; }

    // Sign-ins. Starting one kind stores its callback and drops the other kind's.
    void aurinLogin(const std::string& userName, const std::string& password, LoginBlock block);
    void authorizeLogin(LoginBlock block);   // by the network identity
    void authorizeLogOut();

    // Confirms the sign-in of another device whose QR code holds `uuid`, with the session's operator
    // access token. False, and nothing sent, when the text does not name the operator's account web
    // site or the session holds no token.
    bool qrCodeLoginWithUuid(const std::optional<std::string>& uuid);
    // Whether the text is an address on the operator's account web site (its host, exactly): the
    // form of a QR sign-in code.
    static bool isQrCodeLogin(const std::string& text);

    // The operator account's own web page, opened by the client with the session's access token.
    void openMyPage();

    // Account-service requests; the answers arrive as AAMFinishLodingWithDictrionaryNotification.
    void checkIsExistUserName(const std::string& userName);
    void getVerifyCodeWithUserName(const std::string& mobile, std::int64_t type);
    void registerNewUser(const std::string& userName, const std::string& password, const std::string& verifyCode);
    void resetPasswordWithUser(const std::string& mobile, const std::string& newPassword, const std::string& verifyCode);

    // The operator's registration and password-recovery pages.
    static std::string getRegisterUrl();
    static std::string getPasswordUrl();
    // The host name of the operator's account web site.
    static std::string accountWebSiteHost();

    std::shared_ptr<AurinAccountLoginInfo> getAurinAccountLoginInfo() const { return aurinAccoutLoginInfo_; }

    // The sign-out confirmation: shows it, or hides it when it is on screen.
    void showLogoutAlertView();
    void confirmToLogout();
    // The confirmation pop-up, made by the UI bases on first use (EngineUIHooks).
    const std::shared_ptr<platform::ui::ViewController>& logoutTitleMenuView() const { return logoutTitleMenuView_; }

    // AurinAccountDelegate
    void aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) override;
    void authorizeViewDidFailWithErrorInfo(const platform::Error& error) override;
    void aurinAccountFinishLodingWithResult(AurinAccount& account, const platform::Value& result,
                                            const std::string& tag) override;
    void aurinAccountFinishLodingWithDataResult(AurinAccount& account, const platform::Data& data,
                                                const std::string& tag) override;
    void aurinAccountFailLodingWithError(AurinAccount& account, const platform::Error& error,
                                         const std::string& tag) override;
    void aurinAccountDidLogOut() override;

private:
    AurinAccountManager() = default;
    void sendRequest(const std::string& path, const platform::Dictionary& params, const std::string& tag);
    void postFinishLoding(AurinAccount& account, const std::string& tag, const platform::Value* result,
                          platform::Error error);

    std::shared_ptr<AurinAccount> aurinAccount_;
    std::shared_ptr<AurinAccountLoginInfo> aurinAccoutLoginInfo_;
    LoginBlock authorizeLoginBlock_;
    LoginBlock aurinLoginBlock_;
    std::shared_ptr<platform::ui::ViewController> logoutTitleMenuView_;
    bool signingOut_ = false;   // the client's sign-out that this manager asked for is under way
};
