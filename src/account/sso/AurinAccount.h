// The single-sign-on client as the application uses it: made with the app key, the app secret and a
// delegate, it owns one engine and forwards each operation to it. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "account/sso/AurinAccountModule.h"
#include "platform/foundation/value.h"

class AurinAccountDelegate;

namespace platform::ui {
class ViewController;
}

class AurinAccount : public std::enable_shared_from_this<AurinAccount> {
public:
    // Account type 2 (open-platform apps), 0 (the operator's own apps), 1 (apps of the Velto family).
    static std::shared_ptr<AurinAccount> initWithAppKey(std::string appKey, std::string appSecret,
                                                        std::weak_ptr<AurinAccountDelegate> delegate);
    static std::shared_ptr<AurinAccount> initWithSelfKey(std::string appKey, std::string appSecret,
                                                         std::weak_ptr<AurinAccountDelegate> delegate);
    static std::shared_ptr<AurinAccount> initWithVeltoKey(std::string appKey, std::string appSecret,
                                                          std::weak_ptr<AurinAccountDelegate> delegate);

    bool alwayShowLoginWAP = false;
    std::shared_ptr<platform::ui::ViewController> rootViewController;

    const std::string& appKey() const { return appKey_; }
    const std::string& appSecret() const { return appSecret_; }
    AurinAccountModule& module() { return *module_; }

    static std::string getSDKVersion();
    static std::string getInnerSign(std::string_view text, std::string_view secret);
    static std::optional<std::string> getInnerParas(const platform::Dictionary& params, std::string_view secret);

    void authorizeLogin(std::int64_t loginType, bool wapSwitchAble);
    void authorizeLogin(std::int64_t loginType, bool wapSwitchAble, const std::optional<std::string>& thirdLogin,
                        const std::optional<std::string>& pageStyle);
    void authorizeLogin();
    void authorizeLogOut();
    void aurinLogin(const std::optional<std::string>& userName, const std::optional<std::string>& password);
    void requestWithBaseURL(const std::string& url, const platform::Dictionary& params, const std::string& httpMethod,
                            const std::string& tag);
    // Keeps whichever delegate is valid.
    void requestWithBaseURL(const std::string& url, const platform::Dictionary& params, const std::string& httpMethod,
                            bool bParamsEncrypto, const std::string& tag);
    void getUserInfoWithToken(const std::optional<std::string>& token, const std::string& tag);
    bool qrCodeLoginWithUuid(const std::optional<std::string>& uuid, const std::optional<std::string>& token,
                             const std::optional<std::string>& tag);
    void getDynamicNoWithToken(const std::optional<std::string>& token, const std::string& tag);
    void getPasswordDynamicWithToken(const std::optional<std::string>& token,
                                     const std::optional<std::string>& dynamicNo, const std::string& tag);
    bool getCurrentUserFee(const std::optional<std::string>& token, const std::optional<std::string>& mobile);
    bool getCurrentUserFollow(const std::optional<std::string>& token, const std::optional<std::string>& mobile);

    // The account web pages of types 0 to 5, signed in with the access token.
    void openMyPage(const std::optional<std::string>& token, std::int64_t type);
    void openMyPage(const std::optional<std::string>& token) { openMyPage(token, 0); }
    void openMyAccountCheck(const std::optional<std::string>& token) { openMyPage(token, 1); }
    void openMySecurityCenter(const std::optional<std::string>& token) { openMyPage(token, 2); }
    void openMyAccountInfo(const std::optional<std::string>& token) { openMyPage(token, 3); }
    void openMyDiscover(const std::optional<std::string>& token) { openMyPage(token, 4); }
    void openMyAbout(const std::optional<std::string>& token) { openMyPage(token, 5); }

    bool isClientAppInstalled() const;
    bool handleOpenURL(const std::string& url);

    void qqTokenVerify(std::string token, AurinAccountModule::Completion completion, AurinAccountModule::Failure fail);
    void qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                   AurinAccountModule::Completion completion, AurinAccountModule::Failure fail);
    void weChatTokenVerify(std::string token, std::string openId, std::string appId,
                           AurinAccountModule::Completion completion, AurinAccountModule::Failure fail);
    void weChatCodeVerify(std::string code, std::string appId, AurinAccountModule::Completion completion,
                          AurinAccountModule::Failure fail);
    void weChatBindAcc(std::string token, std::string openId, std::string appId, std::string mobile,
                       std::string dynamicCheck, AurinAccountModule::Completion completion,
                       AurinAccountModule::Failure fail);
    void weiboTokenVerify(std::string token, AurinAccountModule::Completion completion,
                          AurinAccountModule::Failure fail);
    void weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                      AurinAccountModule::Completion completion, AurinAccountModule::Failure fail);

private:
    AurinAccount() = default;
    static std::shared_ptr<AurinAccount> make(std::string appKey, std::string appSecret,
                                              std::weak_ptr<AurinAccountDelegate> delegate, std::int64_t type);

    std::string appKey_;
    std::string appSecret_;
    std::shared_ptr<AurinAccountModule> module_;
};
