// The engine's account web pages: the access token is traded for the pages' cookies and the page
// screen is presented over the facade's root screen.
#include "account/sso/AurinAccount.h"
#include "account/sso/AurinAccountAuthUserViewController.h"
#include "account/sso/AurinAccountModule.h"
#include "account/sso/AurinAccountParam.h"

namespace {
constexpr const char* kOpenMyPagePath = "account/unifyLessLoginSafe.do";
}

void AurinAccountModule::openMyPage(const std::optional<std::string>& token, std::int64_t type) {
    myPageType_ = type;
    requestWithURL(kOpenMyPagePath, AurinAccountParam::getOpenMypageParam(token), "POST", kOpenMyPageTag);
}

void AurinAccountModule::reopenMyPage(const std::optional<std::string>& token) {
    requestWithURL(kOpenMyPagePath, AurinAccountParam::getOpenMypageParam(token), "POST", kReopenMyPageTag);
}

void AurinAccountModule::loginSuccessMyPage() {
    if (callBack_) sendAccountDidAuthCallBack(*callBack_);
}

void AurinAccountModule::sendAccountOpenMyPage(const platform::Dictionary* answer) {
    // A failed request still shows the page, signed out.
    const auto cookies = answer ? AurinAccountParam::makeUserCookies(*answer, appSecret_) : std::nullopt;
    const auto screen = AurinAccountAuthUserViewController::openMyPage(cookies, myPageType_);
    if (!screen) return;
    screen->setModule(weak_from_this());
    myPageControler_ = screen;
    setAuthUserController(screen);
}

void AurinAccountModule::setAuthUserController(const std::shared_ptr<AurinAccountAuthUserViewController>& controller) {
    const auto account = account_.lock();
    if (account && account->rootViewController) account->rootViewController->presentViewController(controller, true);
}
