#include "account/sso/AurinAccountModule.h"

#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountBriefUserInfo.h"
#include "account/sso/AurinAccountDelegate.h"
#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSDKError.h"
#include "account/sso/AurinAccountSettings.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/net/reachability.h"

namespace {

constexpr const char* kSignInAction = "399";
constexpr std::int64_t kInvalidAnswerCode = -1;

// Compares without leaking the position of the first difference.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

platform::Dictionary asDictionary(const platform::Value& value) {
    const platform::Dictionary* dictionary = value.asDictionary();
    return dictionary ? *dictionary : platform::Dictionary{};
}

}  // namespace

std::shared_ptr<AurinAccountModule> AurinAccountModule::create(std::string appKey, std::string appSecret,
                                                              std::weak_ptr<AurinAccountDelegate> delegate) {
    std::shared_ptr<AurinAccountModule> engine(new AurinAccountModule);
    engine->appKey_ = std::move(appKey);
    engine->appSecret_ = std::move(appSecret);
    engine->accountDelegate_ = std::move(delegate);
    engine->setAurinAccountDelegate();
    engine->saveToBriefUserInfo();
    return engine;
}

AurinAccountModule::~AurinAccountModule() = default;

void AurinAccountModule::setupAurinAccountType(std::int64_t type) {
    aurinaccountType_ = type;
    if (type < 0 || type > 2) return;
    AurinAccountParam::setServerVersion(type == 2 ? "v1.3" : "v1.1");
    AurinAccountParam::setSdkVersion("1.3.0");
}

void AurinAccountModule::setMyPageDelegate(std::weak_ptr<AurinAccountDelegate> delegate) {
    myPageDelegateSet_ = !delegate.expired();
    myPageDelegate_ = std::move(delegate);
}

void AurinAccountModule::setAurinAccountDelegate() { setMyPageDelegate({}); }

platform::Error AurinAccountModule::networkError() {
    return platform::Error{kConnectionErrorDomain, kConnectionErrorCode, {{"error", "网络连接错误"}}};
}

std::optional<platform::Error> AurinAccountModule::checkNetFail() const {
    if (platform::Reachability::forInternetConnection().currentStatus() == platform::NetworkStatus::NotReachable)
        return networkError();
    return std::nullopt;
}

// Sign-in.

void AurinAccountModule::authorizeLogin(std::int64_t loginType, bool wapSwitchAble,
                                        const std::optional<std::string>& thirdLogin,
                                        const std::optional<std::string>& pageStyle) {
    isThirdPart_ = false;
    login(loginType, wapSwitchAble, thirdLogin, pageStyle);
}

void AurinAccountModule::authorizeLogin() {
    isThirdPart_ = true;
    login(0, true, "", "");
}

void AurinAccountModule::login(std::int64_t loginType, bool wapSwitchAble, const std::optional<std::string>& thirdLogin,
                               const std::optional<std::string>& pageStyle) {
    if (const auto error = checkNetFail()) {
        sendAuthorizeViewDidFailWithErrorInfo(*error);
        return;
    }
    loginType_ = loginType;
    if (loginType == kImplicitLoginType && aurinaccountType_ == 0) {
        implicitAuthorizeLogin();
        return;
    }
    if (isClientAppInstalled() && thirdLogin.value_or("").empty()) {
        openClientApp();
        return;
    }
    logIn(AurinAccountUtil::getTimeStamp(), wapSwitchAble, thirdLogin, pageStyle);
}

void AurinAccountModule::implicitAuthorizeLogin() {
    replaceSignInRequest(requestWithURL("clientSuit/autoLogin.do", AurinAccountParam::getImpliciAutorizeLoginParam(),
                                        "POST", kAutoLoginTag));
}

// One sign-in request at a time: the caller keeps a single callback for the sign-in under way, so
// the answer of one that a later sign-in or a sign-out replaced must not reach it.
void AurinAccountModule::replaceSignInRequest(std::shared_ptr<AurinAccountRequest> request) {
    if (signInRequest_) signInRequest_->disconnect();
    signInRequest_ = std::move(request);
}

bool AurinAccountModule::isClientAppInstalled() const { return platform::UrlSchemes::canOpenURL(kClientAppScheme); }

bool AurinAccountModule::openClientApp() {
    const bool opened = platform::UrlSchemes::openURL(AurinAccountParam::clientScheme(appKey_, loginType_));
    handOffPending_ = opened;
    return opened;
}

void AurinAccountModule::logIn(const std::string& timeStamp, bool wapSwitchAble,
                               const std::optional<std::string>& thirdLogin,
                               const std::optional<std::string>& pageStyle) {
    timeStamp_ = timeStamp;
    const auto account = account_.lock();
    const bool alwayShow = account && account->alwayShowLoginWAP;
    const platform::Dictionary params =
        aurinaccountType_ == 2 ? AurinAccountParam::getLoginWapParam(timeStamp, alwayShow)
                               : AurinAccountParam::getLoginWapParam(timeStamp, wapSwitchAble, alwayShow, thirdLogin,
                                                                     pageStyle);
    if (!loginPagePresenter_) {
        sendAuthorizeViewDidFailWithErrorInfo(
            AurinAccountSDKError::errorWithCode(kInvalidAnswerCode, std::nullopt, {{"error", "no login page"}}));
        return;
    }
    loginPagePresenter_(*this, params, isThirdPart_);
}

void AurinAccountModule::aurinLogin(const std::optional<std::string>& userName,
                                    const std::optional<std::string>& password) {
    replaceSignInRequest(requestWithURL("clientSuit/sdkLogin.do", AurinAccountParam::aurinLogin(userName, password, appKey_),
                                        "POST", kAurinLoginTag));
}

std::optional<platform::Dictionary> AurinAccountModule::getCallBackInfo(const std::string& query) const {
    const platform::Dictionary outer = AurinAccountUtil::getParamValueFromUrl(query);
    const std::string paras = outer.at("paras").toText();
    const std::string sign = outer.at("sign").toText();
    if (paras.empty() || !sameText(sign, AurinAccountUtil::hmacSha1WithKey(appSecret_, paras))) return std::nullopt;
    const auto plain = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(paras, appSecret_);
    if (!plain) return std::nullopt;
    platform::Dictionary answer;
    for (const auto& [key, value] : AurinAccountUtil::getParamValueFromUrl(*plain)) {
        auto decoded = AurinAccountUtil::URLDecode(value.toText());
        if (!decoded) return std::nullopt;
        answer.set(key, std::move(*decoded));
    }
    if (!answer.contains("result")) return std::nullopt;
    if (aurinaccountType_ == 1) {
        if (const auto* mailp = answer.find("mailp")) {
            auto deciphered = AurinAccountEncryptorXXTEA::XXTEADEncryptStr(mailp->toText(), appSecret_);
            if (!deciphered) return std::nullopt;
            answer.set("mailp", std::move(*deciphered));
        }
    }
    return answer;
}

bool AurinAccountModule::handleOpenURL(const std::string& url) {
    if (platform::UrlSchemes::schemeOf(url) != "aurinAccount" + appKey_ || !handOffPending_) return true;
    const auto queryStart = url.find('?');
    const std::string query = queryStart == std::string::npos ? "" : url.substr(queryStart + 1, url.find('#') - queryStart - 1);
    handOffPending_ = false;
    const auto answer = getCallBackInfo(query);
    if (!answer) {
        sendAuthorizeViewDidFailWithErrorInfo(AurinAccountSDKError::errorWithCode(
            kInvalidAnswerCode, std::nullopt, {{"error", "invalid sign-in answer"}}));
        return true;
    }
    uploadResponseLog(kSignInAction, AurinAccountParam::responeseDesc(*answer), AurinAccountParam::responeseCode(*answer));
    const platform::Dictionary callBack = AurinAccountParam::makeCallBackInfo(*answer);
    auto authParam = AurinAccountParam::makeAuthParam(*answer);
    storeLogin(authParam ? std::move(authParam) : std::optional(callBack), callBack);
    sendAccountDidAuthCallBack(callBack);
    return true;
}

void AurinAccountModule::authorizeLogOut() {
    replaceSignInRequest(nullptr);
    AurinAccountParam::removeAuthParam();
    sendLogout();
}

void AurinAccountModule::signInResult(const platform::Dictionary& answer, bool fromVelto) {
    uploadResponseLog(kSignInAction, AurinAccountParam::responeseDesc(answer), AurinAccountParam::responeseCode(answer));
    const platform::Dictionary callBack = fromVelto ? AurinAccountParam::makeCallBackInfoForVelto(answer, appSecret_)
                                                    : AurinAccountParam::makeCallBackInfo(answer);
    storeLogin(AurinAccountParam::makeAuthParam(answer), callBack);
    sendAccountDidAuthCallBack(callBack);
}

// Login page results.

void AurinAccountModule::authorizeViewDidRecieveAuthorizationInfo(const std::optional<platform::Dictionary>& info) {
    if (!info) return;
    if (!info->contains("result")) {
        sendAuthorizeViewDidFailWithErrorInfo(AurinAccountSDKError::errorWithCode(
            kInvalidAnswerCode, std::nullopt, {{"error", "invalid sign-in answer"}}));
        return;
    }
    signInResult(*info, aurinaccountType_ == 1);
}

void AurinAccountModule::authorizeViewDidRecieveThirdLogin(const platform::Dictionary& info) {
    if (auto delegate = validDelegate()) delegate->aurinAccountDidAuthThirdLogin(info);
}

void AurinAccountModule::authorizeViewDidFailWithErrorInfo(const platform::Error& error) {
    sendAuthorizeViewDidFailWithErrorInfo(error);
}

void AurinAccountModule::authorizeViewDidCancel() {
    if (auto delegate = validDelegate()) delegate->authorizeViewDidCancel();
}

// Requests.

std::shared_ptr<AurinAccountRequest> AurinAccountModule::requestWithURL(const std::string& path,
                                                                        const platform::Dictionary& params,
                                                                        const std::string& httpMethod,
                                                                        const std::string& tag) {
    return requestWithBaseURL(AurinAccountSettings::apiBaseUrl() + path, params, httpMethod, tag);
}

std::shared_ptr<AurinAccountRequest> AurinAccountModule::requestWithBaseURL(const std::string& url,
                                                                            const platform::Dictionary& params,
                                                                            const std::string& httpMethod,
                                                                            const std::string& tag) {
    return requestWithBaseURL(url, params, httpMethod, true, tag);
}

std::shared_ptr<AurinAccountRequest> AurinAccountModule::requestWithBaseURL(const std::string& url,
                                                                            const platform::Dictionary& params,
                                                                            const std::string& httpMethod,
                                                                            bool bParamsEncrypto,
                                                                            const std::string& tag) {
    if (const auto error = checkNetFail()) {
        sendFailLodingWithError(*error, tag);
        return nullptr;
    }
    auto request = AurinAccountRequest::requestWithURL(url, httpMethod, params, tag, weak_from_this());
    request->setAppKey(appKey_, appSecret_);
    request->setBParamsEncrypto(bParamsEncrypto);
    request->connect();
    return request;
}

void AurinAccountModule::getUserInfoWithToken(const std::optional<std::string>& token, const std::string& tag) {
    if (aurinaccountType_ == 2) {
        requestWithBaseURL(AurinAccountSettings::secureApiBaseUrl() + "oauth2/account/getUserInfo.do",
                           AurinAccountParam::getUserInfoParamForThirdPart(token, appKey_,
                                                                           AurinAccountParam::getServerVersion()),
                           "POST", false, tag);
    } else {
        requestWithURL("account/getUserInfo.do", AurinAccountParam::getUserInfoParam(token), "POST", tag);
    }
}

bool AurinAccountModule::qrCodeLoginWithUuid(const std::optional<std::string>& uuid,
                                             const std::optional<std::string>& token,
                                             const std::optional<std::string>& tag) {
    if (!uuid || !token || !tag) return false;
    requestWithURL("account/qrCodeLogin.do", AurinAccountParam::getQrCodeLoginParam(uuid, token), "POST", *tag);
    return true;
}

// Answers.

void AurinAccountModule::requestDidFinishLoadingWithResult(AurinAccountRequest& request, const platform::Value& result,
                                                           const std::string& tag) {
    if (tag == kUploadLogTag) return;
    auto node = pending_.extract(&request);
    if (aurinaccountType_ == 0 && tag == kAutoLoginTag) {
        const platform::Dictionary flat = AurinAccountUtil::getParamValueFromDictionary(asDictionary(result));
        storeLogin(std::nullopt, std::nullopt);
        sendAccountDidAuthCallBack(flat);
        return;
    }
    if (aurinaccountType_ == 0 && tag == kAurinLoginTag) {
        const platform::Dictionary flat = AurinAccountUtil::getParamValueFromDictionary(asDictionary(result));
        const platform::Dictionary callBack = AurinAccountParam::makeCallBackInfo(flat);
        storeLogin(AurinAccountParam::makeAuthParam(flat), callBack);
        sendAccountDidAuthCallBack(callBack);
        return;
    }
    if (aurinaccountType_ == 0 && tag == kOpenMyPageTag) {
        sendAccountOpenMyPage(result.asDictionary());
        return;
    }
    if (aurinaccountType_ == 0 && (tag == kGetCurrentFeeTag || tag == kGetCurrentFollowTag)) {
        sendFinishGetFeeOrFollow(tag, result.asDictionary());
        return;
    }
    if (aurinaccountType_ == 0 && node && node.mapped().completion) {
        node.mapped().completion(result);
        return;
    }
    if (aurinaccountType_ == 1 && tag == kPasswordDynamicTag && node) {
        platform::Dictionary answer = asDictionary(result);
        if (AurinAccountParam::responeseCode(answer) == "0" && answer.contains("detail")) {
            answer.set("detail",
                       AurinAccountEncryptorXXTEA::XXTEADEncryptStr(answer.at("detail").toText(), appSecret_).value_or(""));
        }
        sendDidFinishLoadingWithResult(answer, node.mapped().callerTag);
        return;
    }
    const platform::Dictionary answer = asDictionary(result);
    uploadResponseLog(AurinAccountParam::responeseAction(request.url()), AurinAccountParam::responeseDesc(answer),
                      AurinAccountParam::responeseCode(answer));
    sendDidFinishLoadingWithResult(result, tag);
}

void AurinAccountModule::requestDidFinishLoadingWithDataResult(AurinAccountRequest&, const platform::Data& data,
                                                               const std::string& tag) {
    if (tag == kUploadLogTag) return;
    sendDidFinishLoadingWithDataResult(data, tag);
}

void AurinAccountModule::requestDidFailWithError(AurinAccountRequest& request, const platform::Error& error,
                                                 const std::string& tag) {
    if (tag == kUploadLogTag) return;
    auto node = pending_.extract(&request);
    if (tag == kOpenMyPageTag) {
        sendAccountOpenMyPage(nullptr);
        return;
    }
    if (tag == kGetCurrentFeeTag || tag == kGetCurrentFollowTag) {
        sendFinishGetFeeOrFollow(tag, nullptr);
        return;
    }
    if (node && node.mapped().fail) {
        node.mapped().fail(error);
        return;
    }
    sendFailLodingWithError(error, tag);
}

// Social and mail accounts.

void AurinAccountModule::sendSocial(const std::string& path, const platform::Dictionary& params, const std::string& tag,
                                    Completion completion, Failure fail) {
    setAurinAccountDelegate();
    if (const auto error = checkNetFail()) {
        if (fail) fail(*error);
        return;
    }
    auto request = AurinAccountRequest::requestWithURL(AurinAccountSettings::apiBaseUrl() + path, "POST", params, tag,
                                                       weak_from_this());
    request->setAppKey(appKey_, appSecret_);
    pending_[request.get()] = Pending{std::move(completion), std::move(fail), {}};
    request->connect();
}

void AurinAccountModule::qqTokenVerify(std::string token, Completion completion, Failure fail) {
    sendSocial("clientSuit/qqTokenVerify.do", AurinAccountParam::qqTokenVerify(std::move(token)), "kQQVerifyTag",
               std::move(completion), std::move(fail));
}

void AurinAccountModule::qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                                   Completion completion, Failure fail) {
    sendSocial("clientSuit/bindQQAcc.do",
               AurinAccountParam::qqBindAcc(std::move(token), std::move(mobile), std::move(dynamicCheck)),
               "kQQBindAccTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::weChatTokenVerify(std::string token, std::string openId, std::string appId,
                                           Completion completion, Failure fail) {
    sendSocial("clientSuit/weChatTokenVerify.do",
               AurinAccountParam::weChatTokenVerify(std::move(token), std::move(openId), std::move(appId)),
               "kWeChatTokenVerifyTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::weChatCodeVerify(std::string code, std::string appId, Completion completion, Failure fail) {
    sendSocial("clientSuit/weChatCodeVerify.do", AurinAccountParam::weChatCodeVerify(std::move(code), std::move(appId)),
               "kWeChatCodeVerifyTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::weChatBindAcc(std::string token, std::string openId, std::string appId, std::string mobile,
                                       std::string dynamicCheck, Completion completion, Failure fail) {
    sendSocial("clientSuit/bindWeChatAcc.do",
               AurinAccountParam::weChatBindAcc(std::move(token), std::move(openId), std::move(appId),
                                                std::move(mobile), std::move(dynamicCheck)),
               "kWeChatBindAccTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::weiboTokenVerify(std::string token, Completion completion, Failure fail) {
    sendSocial("clientSuit/weiBoTokenVerify.do", AurinAccountParam::weiboTokenVerify(std::move(token)),
               "kWeiboVerifyTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck,
                                      Completion completion, Failure fail) {
    sendSocial("clientSuit/bindWeiBoAcc.do",
               AurinAccountParam::weiboBindAcc(std::move(token), std::move(mobile), std::move(dynamicCheck)),
               "kWeiboBindAccTag", std::move(completion), std::move(fail));
}

void AurinAccountModule::getDynamicNoWithToken(const std::optional<std::string>& token, const std::string& tag) {
    requestWithURL("clientSuit/getDynamicNo.do", {{"accessToken", token.value_or("")}}, "POST", tag);
}

void AurinAccountModule::getPasswordDynamicWithToken(const std::optional<std::string>& token,
                                                     const std::optional<std::string>& dynamicNo,
                                                     const std::string& tag) {
    auto request = requestWithURL("clientSuit/getPasswordDynamic.do",
                                  {{"accessToken", token.value_or("")}, {"dynamicNo", dynamicNo.value_or("")}}, "POST",
                                  kPasswordDynamicTag);
    if (request) pending_[request.get()] = Pending{{}, {}, tag};
}

// Records and callbacks.

void AurinAccountModule::storeLogin(std::optional<platform::Dictionary> authParam,
                                    std::optional<platform::Dictionary> callBack) {
    authParam_ = std::move(authParam);
    callBack_ = std::move(callBack);
}

void AurinAccountModule::saveToBriefUserInfo() {
    AurinAccountBriefUserInfo::save(appKey_, platform::Device::persistentIdentifier());
}

void AurinAccountModule::uploadResponseLog(const std::optional<std::string>& action,
                                           const std::optional<std::string>& desc,
                                           const std::optional<std::string>& code) {
    const platform::Dictionary record = AurinAccountParam::getUploadResponseInfo(action, desc, code, appKey_);
    requestWithURL("clientSuit/uploadResponseLog.do", AurinAccountParam::getUploadResponseLogParam(record), "POST",
                   kUploadLogTag);
}

bool AurinAccountModule::accountDelegateIsValid() const { return !myPageDelegateSet_; }

std::shared_ptr<AurinAccountDelegate> AurinAccountModule::validDelegate() const {
    return myPageDelegateSet_ ? myPageDelegate_.lock() : accountDelegate_.lock();
}

void AurinAccountModule::sendDidFinishLoadingWithResult(const platform::Value& result, const std::string& tag) {
    const auto account = account_.lock();
    if (auto delegate = validDelegate(); delegate && account)
        delegate->aurinAccountFinishLodingWithResult(*account, result, tag);
}

void AurinAccountModule::sendDidFinishLoadingWithDataResult(const platform::Data& data, const std::string& tag) {
    if (aurinaccountType_ == 1) return;
    const auto account = account_.lock();
    if (auto delegate = validDelegate(); delegate && account)
        delegate->aurinAccountFinishLodingWithDataResult(*account, data, tag);
}

void AurinAccountModule::sendFailLodingWithError(const platform::Error& error, const std::string& tag) {
    const auto account = account_.lock();
    if (auto delegate = validDelegate(); delegate && account) delegate->aurinAccountFailLodingWithError(*account, error, tag);
}

void AurinAccountModule::sendAuthorizeViewDidFailWithErrorInfo(const platform::Error& error) {
    if (auto delegate = validDelegate()) delegate->authorizeViewDidFailWithErrorInfo(error);
}

void AurinAccountModule::sendAccountDidAuthCallBack(const platform::Dictionary& callBack) {
    if (accountDelegateIsValid()) {
        if (authParam_) AurinAccountParam::saveAuthParam(*authParam_);
        saveToBriefUserInfo();
    }
    if (auto delegate = validDelegate()) delegate->aurinAccountDidAuthCallBack(callBack);
    if (accountDelegateIsValid()) storeLogin(std::nullopt, std::nullopt);
}

void AurinAccountModule::sendFinishGetFeeOrFollow(const std::string& tag, const platform::Dictionary* answer) {
    const auto account = account_.lock();
    const auto delegate = validDelegate();
    if (!delegate || !account) return;
    if (tag == kGetCurrentFeeTag) {
        delegate->aurinAccountFinishGetCurrentFee(*account, AurinAccountParam::getCurrentFee(answer));
    } else {
        delegate->aurinAccountFinishGetCurrentFollow(*account, AurinAccountParam::getCurrentFollow(answer));
    }
}

void AurinAccountModule::sendLogout() {
    if (auto delegate = validDelegate()) delegate->aurinAccountDidLogOut();
}
