#include "account/sso/AurinAccount.h"

#include "account/sso/AurinAccountAuthorizeViewController.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "account/sso/AurinAccountUtil.h"

std::shared_ptr<AurinAccount> AurinAccount::make(std::string appKey, std::string appSecret,
                                                 std::weak_ptr<AurinAccountDelegate> delegate, std::int64_t type) {
    std::shared_ptr<AurinAccount> account(new AurinAccount);
    account->appKey_ = appKey;
    account->appSecret_ = appSecret;
    account->module_ = AurinAccountModule::create(std::move(appKey), std::move(appSecret), std::move(delegate));
    account->module_->setAccount(account);
    account->module_->setupAurinAccountType(type);
    account->module_->setLoginPagePresenter(&AurinAccountAuthorizeViewController::presentLoginPage);
    return account;
}

std::shared_ptr<AurinAccount> AurinAccount::initWithAppKey(std::string appKey, std::string appSecret,
                                                           std::weak_ptr<AurinAccountDelegate> delegate) {
    return make(std::move(appKey), std::move(appSecret), std::move(delegate), 2);
}

std::shared_ptr<AurinAccount> AurinAccount::initWithSelfKey(std::string appKey, std::string appSecret,
                                                            std::weak_ptr<AurinAccountDelegate> delegate) {
    return make(std::move(appKey), std::move(appSecret), std::move(delegate), 0);
}

std::shared_ptr<AurinAccount> AurinAccount::initWithVeltoKey(std::string appKey, std::string appSecret,
                                                             std::weak_ptr<AurinAccountDelegate> delegate) {
    return make(std::move(appKey), std::move(appSecret), std::move(delegate), 1);
}

std::string AurinAccount::getSDKVersion() { return AurinAccountParam::getSdkVersion(); }

std::string AurinAccount::getInnerSign(std::string_view text, std::string_view secret) {
    return AurinAccountUtil::hmacSha1WithKey(secret, text);
}

std::optional<std::string> AurinAccount::getInnerParas(const platform::Dictionary& params, std::string_view secret) {
    return AurinAccountEncryptorXXTEA::XXTEAEncryptStr(AurinAccountParam::joinParams(params), secret);
}

void AurinAccount::authorizeLogin(std::int64_t loginType, bool wapSwitchAble) {
    authorizeLogin(loginType, wapSwitchAble, "", "");
}

void AurinAccount::authorizeLogin(std::int64_t loginType, bool wapSwitchAble,
                                  const std::optional<std::string>& thirdLogin,
                                  const std::optional<std::string>& pageStyle) {
    module_->setAurinAccountDelegate();
    module_->authorizeLogin(loginType, wapSwitchAble, thirdLogin, pageStyle);
}

void AurinAccount::authorizeLogin() {
    module_->setAurinAccountDelegate();
    module_->authorizeLogin();
}

void AurinAccount::openMyPage(const std::optional<std::string>& token, std::int64_t type) {
    module_->setAurinAccountDelegate();
    module_->openMyPage(token, type);
}

void AurinAccount::authorizeLogOut() {
    module_->setAurinAccountDelegate();
    module_->authorizeLogOut();
}

void AurinAccount::aurinLogin(const std::optional<std::string>& userName, const std::optional<std::string>& password) {
    module_->setAurinAccountDelegate();
    module_->aurinLogin(userName, password);
}

void AurinAccount::requestWithBaseURL(const std::string& url, const platform::Dictionary& params,
                                      const std::string& httpMethod, const std::string& tag) {
    module_->setAurinAccountDelegate();
    module_->requestWithBaseURL(url, params, httpMethod, tag);
}

void AurinAccount::requestWithBaseURL(const std::string& url, const platform::Dictionary& params,
                                      const std::string& httpMethod, bool bParamsEncrypto, const std::string& tag) {
    module_->requestWithBaseURL(url, params, httpMethod, bParamsEncrypto, tag);
}

void AurinAccount::getUserInfoWithToken(const std::optional<std::string>& token, const std::string& tag) {
    module_->setAurinAccountDelegate();
    module_->getUserInfoWithToken(token, tag);
}

bool AurinAccount::qrCodeLoginWithUuid(const std::optional<std::string>& uuid, const std::optional<std::string>& token,
                                       const std::optional<std::string>& tag) {
    module_->setAurinAccountDelegate();
    return module_->qrCodeLoginWithUuid(uuid, token, tag);
}

void AurinAccount::getDynamicNoWithToken(const std::optional<std::string>& token, const std::string& tag) {
    module_->setAurinAccountDelegate();
    module_->getDynamicNoWithToken(token, tag);
}

void AurinAccount::getPasswordDynamicWithToken(const std::optional<std::string>& token,
                                               const std::optional<std::string>& dynamicNo, const std::string& tag) {
    module_->setAurinAccountDelegate();
    module_->getPasswordDynamicWithToken(token, dynamicNo, tag);
}

bool AurinAccount::getCurrentUserFee(const std::optional<std::string>& token, const std::optional<std::string>& mobile) {
    if (!token || !mobile) return false;
    requestWithBaseURL(AurinAccountSettings::apiBaseUrl() + "account/queryCorvaUserCurrentBalance.do",
                       AurinAccountParam::getCurrentFeeParam(token, mobile), "POST",
                       AurinAccountModule::kGetCurrentFeeTag);
    return true;
}

bool AurinAccount::getCurrentUserFollow(const std::optional<std::string>& token,
                                        const std::optional<std::string>& mobile) {
    if (!token || !mobile) return false;
    requestWithBaseURL(AurinAccountSettings::apiBaseUrl() + "account/queryCorvaPackage.do",
                       AurinAccountParam::getCurrentFeeParam(token, mobile), "POST",
                       AurinAccountModule::kGetCurrentFollowTag);
    return true;
}

bool AurinAccount::isClientAppInstalled() const { return module_->isClientAppInstalled(); }

bool AurinAccount::handleOpenURL(const std::string& url) { return module_->handleOpenURL(url); }

void AurinAccount::qqTokenVerify(std::string token, AurinAccountModule::Completion completion,
                                 AurinAccountModule::Failure fail) {
    module_->qqTokenVerify(std::move(token), std::move(completion), std::move(fail));
}

void AurinAccount::qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                             AurinAccountModule::Completion completion, AurinAccountModule::Failure fail) {
    module_->qqBindAcc(std::move(token), std::move(mobile), std::move(dynamicCheck), std::move(completion),
                       std::move(fail));
}

void AurinAccount::weChatTokenVerify(std::string token, std::string openId, std::string appId,
                                     AurinAccountModule::Completion completion, AurinAccountModule::Failure fail) {
    module_->weChatTokenVerify(std::move(token), std::move(openId), std::move(appId), std::move(completion),
                               std::move(fail));
}

void AurinAccount::weChatCodeVerify(std::string code, std::string appId, AurinAccountModule::Completion completion,
                                    AurinAccountModule::Failure fail) {
    module_->weChatCodeVerify(std::move(code), std::move(appId), std::move(completion), std::move(fail));
}

void AurinAccount::weChatBindAcc(std::string token, std::string openId, std::string appId, std::string mobile,
                                 std::string dynamicCheck, AurinAccountModule::Completion completion,
                                 AurinAccountModule::Failure fail) {
    module_->weChatBindAcc(std::move(token), std::move(openId), std::move(appId), std::move(mobile),
                           std::move(dynamicCheck), std::move(completion), std::move(fail));
}

void AurinAccount::weiboTokenVerify(std::string token, AurinAccountModule::Completion completion,
                                    AurinAccountModule::Failure fail) {
    module_->weiboTokenVerify(std::move(token), std::move(completion), std::move(fail));
}

void AurinAccount::weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                                AurinAccountModule::Completion completion, AurinAccountModule::Failure fail) {
    module_->weiboBindAcc(std::move(token), std::move(mobile), std::move(dynamicCheck), std::move(completion),
                          std::move(fail));
}
