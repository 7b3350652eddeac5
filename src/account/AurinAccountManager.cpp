/*
 * Sits between the single-sign-on client and the application: calls go out through the client, and
 * answers come back through the delegate methods. A sign-in stores one callback before it calls
 * the client, and the delegate methods pass it a login record or an error. Account-service
 * requests leave through sendRequest with a tag, and postFinishLoding turns their outcome into one
 * common notification carrying that tag. Sign-out has two sources, told apart by signingOut_; the
 * one made on the web page leads to the confirmation pop-up, which is made once and then reused.
 */
#include "account/AurinAccountManager.h"
#include "account/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "account/UserManager.h"
#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountLoginInfo.h"
#include "account/sso/AurinAccountModule.h"
#include "account/sso/AurinAccountSDKError.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/url_parts.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "storage/EngineUIHooks.h"
#include "storage/Util.h"

namespace {

// The operator's account web site over HTTPS: its registration and password pages, and the host
// that a sign-in QR code names.
constexpr const char* kAccountWebSite = "https://passport.aurin.example/";

// The text goes in twice, as the error's description and under the localized-description key, so
// readers of either find it.
platform::Error sdkError(std::int64_t code, const std::string& description) {
    return AurinAccountSDKError::errorWithCode(code, description,
                                               {{platform::Error::kLocalizedDescriptionKey, description}});
}

// The site constant ends in a slash, so `path` must start without one. The query begins here, so
// `path` must not hold a "?" either: "wap/register.do" becomes the site plus
// "wap/register.do?hideTop=true&appKey=" and the key.
std::string webPage(const char* path) {
    return std::string(kAccountWebSite) + path + "?hideTop=true&appKey=" + AurinAccountSettings::appKey();
}

}  // namespace

AurinAccountManager& AurinAccountManager::instance() {
    // Held through a shared_ptr because weak_from_this() gives a usable pointer only for an object
    // that a shared_ptr owns.
    static const auto* const manager = new std::shared_ptr<AurinAccountManager>(create());   // never destroyed
    return **manager;
}

std::shared_ptr<AurinAccountManager> AurinAccountManager::create() {
    std::shared_ptr<AurinAccountManager> manager(new AurinAccountManager);
    // The client takes the manager as a shared pointer, so it is made here and not in the
    // constructor, where no shared_ptr owns the object yet.
    manager->aurinAccount_ =
        AurinAccount::initWithSelfKey(AurinAccountSettings::appKey(), AurinAccountSettings::appSecret(), manager);
    return manager;
}

// --- Sign-in and sign-out.

void AurinAccountManager::aurinLogin(const std::string& userName, const std::string& password, LoginBlock block) {
    // Both callbacks are settled before the client is called, so an answer that arrives during the
    // call already finds the right one, and the other kind of sign-in hears nothing.
    aurinLoginBlock_ = std::move(block);
    authorizeLoginBlock_ = {};
    aurinAccount_->aurinLogin(userName, password);
}

void AurinAccountManager::authorizeLogin(LoginBlock block) {
    authorizeLoginBlock_ = std::move(block);
    aurinLoginBlock_ = {};
    aurinAccount_->authorizeLogin(AurinAccountModule::kImplicitLoginType, false);
}

void AurinAccountManager::authorizeLogOut() {
    // The flag spans just the client call, so it covers a sign-out report delivered before that
    // call returns. aurinAccountDidLogOut treats a report outside this span as made on the web
    // page.
    signingOut_ = true;
    aurinAccount_->authorizeLogOut();
    signingOut_ = false;
}

void AurinAccountManager::openMyPage() { aurinAccount_->openMyPage(APIUtil::getEAccessToken()); }

bool AurinAccountManager::isQrCodeLogin(const std::string& text) {
    // Text that does not parse as an address is simply not a sign-in code.
    const auto address = WebAddress::parse(text);
    const auto site = WebAddress::parse(kAccountWebSite);
    return address && site && address->sameSite(*site);
}

bool AurinAccountManager::qrCodeLoginWithUuid(const std::optional<std::string>& uuid) {
    // The site is checked before the session's token is read, so the token is not passed on with a
    // code that names another host. A missing token is left to the client, whose answer is
    // returned.
    if (!uuid || !isQrCodeLogin(*uuid)) return false;
    return aurinAccount_->qrCodeLoginWithUuid(uuid, APIUtil::getEAccessToken(), std::string(kAAMQrCodeLoginTag));
}

// --- Account-service requests.

void AurinAccountManager::sendRequest(const std::string& path, const platform::Dictionary& params,
                                      const std::string& tag) {
    // Nothing is put between the two parts, so the base address has to supply the slash. The tag
    // is what later ties an answer to its request, as all answers share one notification.
    aurinAccount_->requestWithBaseURL(AurinAccountSettings::apiBaseUrl() + path, params, "POST", tag);
}

void AurinAccountManager::checkIsExistUserName(const std::string& userName) {
    sendRequest("account/isUserNameExist.do", {{"userName", userName}}, kAAMUserNameExistTag);
}

void AurinAccountManager::getVerifyCodeWithUserName(const std::string& mobile, std::int64_t type) {
    sendRequest("account/captcha.do", {{"mobile", mobile}, {"type", type}}, kAAMGetVerifyCodeTag);
}

void AurinAccountManager::registerNewUser(const std::string& userName, const std::string& password,
                                          const std::string& verifyCode) {
    sendRequest("account/register.do", {{"password", password}, {"captcha", verifyCode}, {"userName", userName}},
                kAAMRegisterNewUserTag);
}

void AurinAccountManager::resetPasswordWithUser(const std::string& mobile, const std::string& newPassword,
                                                const std::string& verifyCode) {
    // The account is keyed "mobile" here but "userName" in registration; in both, the verification
    // code travels as "captcha".
    sendRequest("account/findPwd.do", {{"password", newPassword}, {"captcha", verifyCode}, {"mobile", mobile}},
                kAAMResetPasswordTag);
}

std::string AurinAccountManager::getRegisterUrl() { return webPage("wap/register.do"); }

std::string AurinAccountManager::getPasswordUrl() { return webPage("wap/findPwd.do"); }

std::string AurinAccountManager::accountWebSiteHost() {
    const auto parts = platform::url::parse(kAccountWebSite);
    if (!parts) return {};
    // The port is added only where the address spells it out: a site written with ":8443" gives
    // "host:8443", while the present constant gives the bare host.
    return parts->portWritten ? parts->host + ":" + std::to_string(parts->port) : parts->host;
}

// --- The sign-out confirmation.

void AurinAccountManager::showLogoutAlertView() {
    // The pop-up is reached through hooks that may not be installed, so each is tested before its
    // call.
    const auto& ui = EngineUIHooks::installed();
    // Made once and kept. If the hook is not there yet, the pointer stays null and the next call
    // tries again.
    if (!logoutTitleMenuView_ && ui.makeConfirmation) {
        EngineUIHooks::Confirmation question;
        question.type = EngineUIHooks::Confirmation::kIconTwoTitles;
        question.cancelTitle = "取消";
        question.confirmTitle = "确定";
        question.title = "确认注销";
        question.subTitle = "注销将清除缓存文件";
        // The manager owns the pop-up and the pop-up's callback refers to the manager; a strong
        // pointer here could keep both alive for good.
        const std::weak_ptr<AurinAccountManager> weak = weak_from_this();
        question.onConfirm = [weak] {
            if (const auto self = weak.lock()) self->confirmToLogout();
        };
        logoutTitleMenuView_ = ui.makeConfirmation(question);
    }
    if (!logoutTitleMenuView_) return;
    // viewIfLoaded() avoids building the view just to ask whether it is showing. A second call
    // while it is on screen hides it.
    if (const auto& shown = logoutTitleMenuView_->viewIfLoaded(); shown && shown->superview()) {
        if (ui.dismissConfirmation) ui.dismissConfirmation(logoutTitleMenuView_, true);
        return;
    }
    // Read at each showing and not when the pop-up is made, since the pop-up is reused while the
    // signed-in profile may change. Without a profile or portrait the address passed is empty.
    const auto profile = APIUtil::getUserInfoExt();
    const bool portrait = profile && !profile->headPortraitUrl.empty();
    if (ui.setConfirmationIcon) ui.setConfirmationIcon(logoutTitleMenuView_, portrait ? profile->headPortraitUrl : "", "man");
    if (ui.showConfirmation) ui.showConfirmation(logoutTitleMenuView_);
}

void AurinAccountManager::confirmToLogout() { UserManager::instance().userLogout(); }

// --- The client's answers.

void AurinAccountManager::aurinAccountDidAuthCallBack(const platform::Dictionary& callBack) {
    // An empty answer ends here: the stored record stays, and neither callback nor notification
    // follows.
    if (callBack.empty()) return;
    auto info = std::make_shared<AurinAccountLoginInfo>();
    const auto text = [&](const char* key) { return callBack.at(key).toText(); };
    const auto number = [&](const char* key) { return callBack.at(key).toInt(); };
    info->accessToken = text("accessToken");
    info->accessTokenExpiresIn = number("accessTokenExpiresIn");
    info->userTokenExpiresIn = number("userTokenExpiresIn");
    info->userId = number("userId");
    info->userName = text("userName");
    info->pUserId = text("pUserId");
    info->userType = number("userType");
    info->status = number("status");
    info->aliasName = text("aliasName");
    info->provinceId = text("provinceId");
    info->cityId = text("cityId");
    info->userIconUrl = text("userIconUrl");
    info->userIconUrl2 = text("userIconUrl2");
    info->userIconUrl3 = text("userIconUrl3");
    info->tobraUserName = text("tobraUserName");
    info->msg = text("msg");
    // Stored before the callbacks run, so getAurinAccountLoginInfo() already gives them the new
    // record.
    aurinAccoutLoginInfo_ = info;

    // Both taken first: a callback may start the next sign-in, which replaces them.
    const LoginBlock authorizeBlock = authorizeLoginBlock_;
    const LoginBlock loginBlock = aurinLoginBlock_;
    // An answer without a token still arrives as a record with no error, so a callback must test
    // accessToken itself.
    if (authorizeBlock) authorizeBlock(info, std::nullopt);
    if (loginBlock) loginBlock(info, std::nullopt);
    if (info->accessToken.empty())
        platform::NotificationCenter::defaultCenter().post(AAMUserNamePasswordErrorLodingNotification);
}

void AurinAccountManager::authorizeViewDidFailWithErrorInfo(const platform::Error& error) {
    const LoginBlock authorizeBlock = authorizeLoginBlock_;
    const LoginBlock loginBlock = aurinLoginBlock_;
    if (authorizeBlock) authorizeBlock(nullptr, error);
    // Only the user-name sign-in posts the notification; a failed network-identity sign-in is told
    // to its callback alone.
    if (loginBlock) {
        loginBlock(nullptr, error);
        platform::NotificationCenter::defaultCenter().post(AAMUserNamePasswordErrorLodingNotification, &error);
    }
}

void AurinAccountManager::aurinAccountFinishLodingWithResult(AurinAccount& account, const platform::Value& result,
                                                             const std::string& tag) {
    // An error object goes with every answer, so its presence does not mean failure. {"result": 5,
    // "msg": "busy"} is posted with code 5 and description "busy", next to the full answer.
    postFinishLoding(account, tag, &result, sdkError(result["result"].toInt(), result["msg"].toText()));
}

void AurinAccountManager::aurinAccountFinishLodingWithDataResult(AurinAccount&, const platform::Data& data,
                                                                 const std::string& tag) {
    // Raw answers are not passed on; only their size and tag are logged, not their content.
    std::fprintf(stderr, "AurinAccountManager: %zu bytes of raw answer for \"%s\"\n", data.size(), tag.c_str());
}

void AurinAccountManager::aurinAccountFailLodingWithError(AurinAccount& account, const platform::Error& error,
                                                          const std::string& tag) {
    // The null result leaves AAMResultKey out, which marks a failure for observers. They get an
    // error rebuilt in the SDK's domain with the same code, while the callbacks below get the
    // client's own.
    postFinishLoding(account, tag, nullptr, sdkError(error.code, AurinAccountSDKError::localizedDescription(error)));
    const LoginBlock authorizeBlock = authorizeLoginBlock_;
    const LoginBlock loginBlock = aurinLoginBlock_;
    // Failures of other requests arrive here too, so the tag keeps, say, a failed captcha request
    // from ending a network-identity sign-in.
    if (authorizeBlock && tag == AurinAccountModule::kAutoLoginTag) authorizeBlock(nullptr, error);
    if (loginBlock) {
        loginBlock(nullptr, error);
        platform::NotificationCenter::defaultCenter().post(AAMUserNamePasswordErrorLodingNotification, &error);
    }
}

void AurinAccountManager::aurinAccountDidLogOut() {
    // The application's own sign-out has been confirmed already; only a sign-out made on the
    // account web page asks the user.
    if (signingOut_) return;
    const std::weak_ptr<AurinAccountManager> weak = weak_from_this();
    // Runs on a later turn of the main queue, after the client's report has returned. The weak
    // pointer lets the manager go in the meantime.
    platform::DispatchQueue::main()->async([weak] {
        const auto self = weak.lock();
        const auto root = self ? self->aurinAccount_->rootViewController : nullptr;
        const auto navigation = root ? root->navigationController() : nullptr;
        // With no navigation controller the question is not asked at all.
        if (!navigation) return;
        // The question waits for the dismissal to complete, so the pop-up is not put up while the
        // presented page is still being taken down.
        navigation->dismissViewController(false, [weak] {
            if (const auto manager = weak.lock()) manager->showLogoutAlertView();
        });
    });
}

void AurinAccountManager::postFinishLoding(AurinAccount& account, const std::string& tag,
                                           const platform::Value* result, platform::Error error) {
    platform::Dictionary userInfo;
    userInfo.set(AAMTagKey, tag);
    if (result) userInfo.set(AAMResultKey, *result);
    userInfo.set(AAMErrorKey, std::make_shared<AAMErrorObject>(std::move(error)));
    platform::NotificationCenter::defaultCenter().post(AAMFinishLodingWithDictrionaryNotification, &account,
                                                       std::move(userInfo));
}
