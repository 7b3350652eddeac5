// The single-sign-on engine: decides how a sign-in happens (network identity, the operator's account
// app, the login page), sends the account service's requests and turns their answers into the
// delegate's callbacks. Used on one thread (the interface thread): every answer arrives on the run
// loop of the thread that sent the request.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "account/sso/AurinAccountAuthorizeViewDelegate.h"
#include "account/sso/AurinAccountRequest.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class AurinAccount;
class AurinAccountAuthUserViewController;
class AurinAccountDelegate;

namespace platform::ui {
class ViewController;
}

class AurinAccountModule : public AurinAccountRequestDelegate,
                           public AurinAccountAuthorizeViewDelegate,
                           public std::enable_shared_from_this<AurinAccountModule> {
public:
    static constexpr std::int64_t kImplicitLoginType = 253872;
    static constexpr const char* kAutoLoginTag = "kAurinAccountAutoLoginTag";
    static constexpr const char* kAurinLoginTag = "kAurinLoginTag";
    static constexpr const char* kUploadLogTag = "CorvauploadLogTag";
    static constexpr const char* kPasswordDynamicTag = "aurinaccountGetPasswordDynamicTag";
    static constexpr const char* kGetCurrentFeeTag = "kGetCurrentFee";
    static constexpr const char* kGetCurrentFollowTag = "kGetCurrentFollow";
    static constexpr const char* kOpenMyPageTag = "kAurinAccountOpenMyPageTag";
    static constexpr const char* kReopenMyPageTag = "kAurinAccountReopenMyPageTag";
    static constexpr const char* kClientAppScheme = "AurinAccountClient://";
    static constexpr const char* kConnectionErrorDomain = "connection_error";
    static constexpr std::int64_t kConnectionErrorCode = -1000;

    using Completion = std::function<void(const platform::Value& answer)>;
    using Failure = std::function<void(const platform::Error& error)>;
    // Shows the login page with its parameters; the page reports through the authorizeView... operations.
    using LoginPagePresenter = std::function<void(AurinAccountModule& engine, const platform::Dictionary& authParams,
                                                  bool isThirdPart)>;

    static std::shared_ptr<AurinAccountModule> create(std::string appKey, std::string appSecret,
                                                      std::weak_ptr<AurinAccountDelegate> delegate);
    ~AurinAccountModule() override;

    void setAccount(std::weak_ptr<AurinAccount> account) { account_ = std::move(account); }
    std::shared_ptr<AurinAccount> account() const { return account_.lock(); }
    const std::string& appKey() const { return appKey_; }
    const std::string& appSecret() const { return appSecret_; }
    void setupAurinAccountType(std::int64_t type);
    std::int64_t aurinaccountType() const { return aurinaccountType_; }
    std::int64_t loginType() const { return loginType_; }
    void setMyPageDelegate(std::weak_ptr<AurinAccountDelegate> delegate);
    void setAurinAccountDelegate();
    // True while the account delegate (not an account web page) receives the callbacks.
    bool accountDelegateIsValid() const;
    void setLoginPagePresenter(LoginPagePresenter presenter) { loginPagePresenter_ = std::move(presenter); }

    // The no-network error: "connection_error", -1000, {"error": "网络连接错误"}.
    static platform::Error networkError();

    // Sign-in.
    void authorizeLogin(std::int64_t loginType, bool wapSwitchAble, const std::optional<std::string>& thirdLogin,
                        const std::optional<std::string>& pageStyle);
    void authorizeLogin();   // the partner-app variant of the login page
    void implicitAuthorizeLogin();
    bool isClientAppInstalled() const;
    bool openClientApp();
    void aurinLogin(const std::optional<std::string>& userName, const std::optional<std::string>& password);
    // The account app's hand-back. Taken only while a hand-off is pending and only with a signed,
    // enciphered answer; answers true in every case.
    bool handleOpenURL(const std::string& url);
    void authorizeLogOut();

    // Login page results (AurinAccountAuthorizeViewDelegate).
    void authorizeViewDidRecieveAuthorizationInfo(const std::optional<platform::Dictionary>& info) override;
    void authorizeViewDidRecieveThirdLogin(const platform::Dictionary& info) override;
    void authorizeViewDidFailWithErrorInfo(const platform::Error& error) override;
    void authorizeViewDidCancel() override;

    // Account web pages: trade the access token for the pages' cookies and show the page of the
    // type (0 to 5); the reopening answer goes to the valid delegate.
    void openMyPage(const std::optional<std::string>& token, std::int64_t type);
    void reopenMyPage(const std::optional<std::string>& token);
    void loginSuccessMyPage();
    std::shared_ptr<platform::ui::ViewController> myPageControler() const { return myPageControler_.lock(); }

    // Requests; nullptr when there is no network.
    std::shared_ptr<AurinAccountRequest> requestWithURL(const std::string& path, const platform::Dictionary& params,
                                                        const std::string& httpMethod, const std::string& tag);
    std::shared_ptr<AurinAccountRequest> requestWithBaseURL(const std::string& url, const platform::Dictionary& params,
                                                            const std::string& httpMethod, const std::string& tag);
    std::shared_ptr<AurinAccountRequest> requestWithBaseURL(const std::string& url, const platform::Dictionary& params,
                                                            const std::string& httpMethod, bool bParamsEncrypto,
                                                            const std::string& tag);
    void getUserInfoWithToken(const std::optional<std::string>& token, const std::string& tag);
    bool qrCodeLoginWithUuid(const std::optional<std::string>& uuid, const std::optional<std::string>& token,
                             const std::optional<std::string>& tag);

    // Social and mail accounts.
    void qqTokenVerify(std::string token, Completion completion, Failure fail);
    void qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck, Completion completion, Failure fail);
    void weChatTokenVerify(std::string token, std::string openId, std::string appId, Completion completion,
                           Failure fail);
    void weChatCodeVerify(std::string code, std::string appId, Completion completion, Failure fail);
    void weChatBindAcc(std::string token, std::string openId, std::string appId, std::string mobile,
                       std::string dynamicCheck, Completion completion, Failure fail);
    void weiboTokenVerify(std::string token, Completion completion, Failure fail);
    void weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck, Completion completion,
                      Failure fail);
    void getDynamicNoWithToken(const std::optional<std::string>& token, const std::string& tag);
    void getPasswordDynamicWithToken(const std::optional<std::string>& token,
                                     const std::optional<std::string>& dynamicNo, const std::string& tag);

    // AurinAccountRequestDelegate
    void requestDidFailWithError(AurinAccountRequest& request, const platform::Error& error,
                                 const std::string& tag) override;
    void requestDidFinishLoadingWithResult(AurinAccountRequest& request, const platform::Value& result,
                                           const std::string& tag) override;
    void requestDidFinishLoadingWithDataResult(AurinAccountRequest& request, const platform::Data& data,
                                               const std::string& tag) override;

private:
    // Callbacks and tags that belong to one request in flight.
    struct Pending {
        Completion completion;
        Failure fail;
        std::string callerTag;   // the mail dynamic password's caller tag
    };

    AurinAccountModule() = default;

    std::optional<platform::Error> checkNetFail() const;
    void login(std::int64_t loginType, bool wapSwitchAble, const std::optional<std::string>& thirdLogin,
               const std::optional<std::string>& pageStyle);
    void logIn(const std::string& timeStamp, bool wapSwitchAble, const std::optional<std::string>& thirdLogin,
               const std::optional<std::string>& pageStyle);
    void signInResult(const platform::Dictionary& answer, bool fromVelto);
    std::optional<platform::Dictionary> getCallBackInfo(const std::string& query) const;
    void sendSocial(const std::string& path, const platform::Dictionary& params, const std::string& tag,
                    Completion completion, Failure fail);
    void storeLogin(std::optional<platform::Dictionary> authParam, std::optional<platform::Dictionary> callBack);
    void saveToBriefUserInfo();
    void uploadResponseLog(const std::optional<std::string>& action, const std::optional<std::string>& desc,
                           const std::optional<std::string>& code);

    std::shared_ptr<AurinAccountDelegate> validDelegate() const;
    void sendAccountOpenMyPage(const platform::Dictionary* answer);
    void setAuthUserController(const std::shared_ptr<AurinAccountAuthUserViewController>& controller);
    void sendDidFinishLoadingWithResult(const platform::Value& result, const std::string& tag);
    void sendDidFinishLoadingWithDataResult(const platform::Data& data, const std::string& tag);
    void sendFailLodingWithError(const platform::Error& error, const std::string& tag);
    void sendAuthorizeViewDidFailWithErrorInfo(const platform::Error& error);
    void sendAccountDidAuthCallBack(const platform::Dictionary& callBack);
    void sendFinishGetFeeOrFollow(const std::string& tag, const platform::Dictionary* answer);
    void sendLogout();
    void replaceSignInRequest(std::shared_ptr<AurinAccountRequest> request);

    bool isThirdPart_ = false;
    std::weak_ptr<AurinAccount> account_;
    std::string appKey_;
    std::string appSecret_;
    std::string timeStamp_;
    std::optional<platform::Dictionary> authParam_;
    std::optional<platform::Dictionary> callBack_;
    std::int64_t aurinaccountType_ = 0;
    std::weak_ptr<AurinAccountDelegate> accountDelegate_;
    std::weak_ptr<AurinAccountDelegate> myPageDelegate_;
    bool myPageDelegateSet_ = false;
    std::int64_t loginType_ = 0;
    bool handOffPending_ = false;
    std::map<const AurinAccountRequest*, Pending> pending_;
    std::shared_ptr<AurinAccountRequest> signInRequest_;   // the sign-in under way, until a later one
    LoginPagePresenter loginPagePresenter_;
    std::int64_t myPageType_ = 0;
    std::weak_ptr<platform::ui::ViewController> myPageControler_;
};
