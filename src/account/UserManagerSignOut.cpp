// Sign-out, account switch and the signed-in web addresses of the session manager.
#include <functional>
#include <mutex>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "transfer/engine/AllowTransferCls.h"
#include "account/AurinAccountManager.h"
#include "account/ImagePreLoadSignOut.h"
#include "account/UserManager.h"
#include "account/WebAddress.h"
#include "platform/device/device.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"
#include "storage/Util.h"

namespace {

// The host of the address the feedback page loads when it is done.
constexpr const char* kFeedbackBackAddress = "http://cloudveltoback/back.do";
constexpr const char* kFeedbackProductId = "E4A19C07D2B35F8861C0AE7B39F4D215";

// The cloud service's mobile web site and the maker's help site, from the configuration.
std::string mobileWebSite() { return CAClientServices::url(CAOutsideService::MobileWeb); }
std::string helpWebSite() { return CAClientServices::url(CAOutsideService::HelpWeb); }

std::mutex clearAppDataMutex;
std::function<void()>& clearAppDataSlot() {
    static auto* const work = new std::function<void()>;   // never destroyed
    return *work;
}
std::function<void()> clearAppDataWork() {
    std::lock_guard lock(clearAppDataMutex);
    return clearAppDataSlot();
}

}  // namespace

void UserManager::setClearAppData(std::function<void()> work) {
    std::lock_guard lock(clearAppDataMutex);
    clearAppDataSlot() = std::move(work);
}

void UserManager::userLogout() {
    // Every operator token of this session goes: the saved account's, the signed-in user's when the
    // record names another account, and the one the API client holds.
    const auto savedName = getSavedLoginName();
    APIUtil::cleanAccountToken(savedName);
    if (const auto user = APIUtil::getUserInfo(); user && user->loginName != savedName)
        APIUtil::cleanAccountToken(user->loginName);
    clearUserInfo();
    if (const auto clear = clearAppDataWork()) clear();
    image_preload_signout::clearAll();
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    CloudAPI::instance().userLogout(nullptr);
    APIUtil::setEAccessToken(std::nullopt);
    clearPassword();
    AurinAccountManager::instance().authorizeLogOut();
    endLoginAttempt();
    AllowTransferCls::instance().setFinishedLogin(false);
    doLogin(nullptr);
}

void UserManager::switchAccount() {
    bSwitchAccount_ = true;
    bIsQuickLogin_ = false;
    doLoginWithAnimateWithPreSnapShotLaunch(nullptr, false, addGuidanceSnapShotViewForRootWithView(), true);
    const auto quick = quickLoginViewController_;
    if (!quick || !quick->isViewLoaded()) {
        userLogout();
        return;
    }
    if (!quick->presentingViewController()) {   // shown inside a view: nothing to dismiss
        quick->view()->removeFromSuperview();
        quick->setView(nullptr);
        userLogout();
        return;
    }
    const std::weak_ptr<UserManager> weak = weak_from_this();
    quick->dismissViewController(false, [weak, quick] {
        quick->setView(nullptr);
        if (const auto self = weak.lock()) self->userLogout();
    });
}

void UserManager::logOutCurUser() { switchAccount(); }

// --- Signed-in web addresses.

bool UserManager::isServiceWebAddress(const std::string& address) {
    const auto target = WebAddress::parse(address);
    if (!target) return false;
    const auto ours = [&](const std::string& site) {
        const auto parsed = WebAddress::parse(site);
        return parsed && target->sameSite(*parsed);
    };
    if (ours(mobileWebSite())) return true;
    if (const auto config = CmnFunc::getCurrentConfigDictionary())
        for (const auto& [key, value] : *config)
            if (value.isText() && ours(value.toText())) return true;
    return false;
}

// The sign-on hand-off to the target; a target outside the service's web site is opened as it is,
// not signed in.
std::string UserManager::ssoLogin(const std::string& targetUrl) const {
    if (!targetUrl.empty() && !isServiceWebAddress(targetUrl)) return targetUrl;
    return mobileWebSite() + "/ssoLogin.action?sessionKey=" + APIUtil::getSessionKey().value_or("") +
           "&redirectUrl=" + CmnFunc::URLEncode(targetUrl) + "&" + APIUtil::generateRandomParam();
}

std::string UserManager::wapLnDex() const {
    return helpWebSite() + "/feedback/wapIndex.do?accessToken=" + APIUtil::getEAccessToken().value_or("") +
           "&pID=" + kFeedbackProductId + "&clientType=2&EInfo=" + getEInfo() + "&PVersion=" + Util::getAppVersion() +
           "&reURL=" + CmnFunc::URLEncode(wapLnDexBack()) + "&modeType=1";
}

std::string UserManager::wapLnDexBack() { return kFeedbackBackAddress; }

std::string UserManager::getEInfo() {
    const auto device = platform::Device::profile();
    return CmnFunc::URLEncode(device.model + " " + device.systemName + " " + device.systemVersion);
}

std::string UserManager::groupReportWithGroupNumber(const std::string& groupNumber, const std::string& groupName,
                                                    std::int64_t fileId, const std::string& fileName) const {
    const std::string query = "&fileId=" + std::to_string(fileId) + "&fileName=" + CmnFunc::URLEncode(fileName) +
                              "&groupNumber=" + groupNumber + "&groupName=" + CmnFunc::URLEncode(groupName);
    return ssoLogin(mobileWebSite() + "/toReportGroup.action?" + query);
}
