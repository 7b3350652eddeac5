/*
 * Sends the daily check or check-in and turns each reply into a notification, plus a toast for the
 * check-in. A manager is made per operation and points to itself through self_ from sending until
 * its reply handler ends, since MasterSingleton keeps no reference. A successful check answering 0
 * adds a message whose action starts the check-in; a successful check-in deletes that message.
 */
#include "account/SignManager.h"

#include <mutex>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "account/AurinAccountManager.h"
#include "discovery/MsgManagerCenter.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/value.h"
#include "storage/EngineUIHooks.h"
#include "storage/Util.h"

namespace {

void postSignState(platform::Dictionary userInfo) {
    platform::Dictionary dic;
    dic.set("POSTNAME", kSignStateCheckNotification);
    dic.set("POSTDIC", std::move(userInfo));
    Util::postInMainThreadWithDic(dic);
}

void setSignError(platform::Dictionary& userInfo, const CloudAPIError& error) {
    // Success leaves the key out, so a listener can tell a failure by its presence.
    if (error.code != CloudAPIError::kSuccess)
        userInfo.set(kSignErrorKey, std::make_shared<AAMErrorObject>(error));
}

}  // namespace

std::shared_ptr<SignManager> SignManager::create() { return std::shared_ptr<SignManager>(new SignManager()); }

void SignManager::checkSignState() {
    if (hasCheck_) return;
    hasCheck_ = true;
    self_ = shared_from_this();
    // A false return is treated as no reply to come. The self-reference is then dropped at once,
    // because nothing else would break the cycle and the manager would leak.
    if (!CloudAPI::instance().userSignCheck(self_)) release();
}

void SignManager::doSign() {
    if (hasSign_) return;
    hasSign_ = true;
    self_ = shared_from_this();
    if (!CloudAPI::instance().userSign(self_)) release();
}

void SignManager::userSignCheckResponse(CloudAPITask&, std::int32_t signCheckResult, const CloudAPIError& error) {
    hasSign_ = false;
    // The error code is tested too, so a failed request that carries 0 does not invite the user.
    if (signCheckResult == 0 && error.code == CloudAPIError::kSuccess) {
        MsgManagerCenter::instance().addMessageWithMsgType(kSignMessageType, "签到:", "", {}, "每日签到送空间",
                                                           platform::currentDate(),
                                                           [] { MasterSingleton::instance().doSign(); });
    }
    platform::Dictionary userInfo;
    userInfo.set(kSignResultKey, static_cast<std::int64_t>(signCheckResult));
    setSignError(userInfo, error);
    postSignState(std::move(userInfo));
    // Kept last: this may drop the final reference and destroy the manager, so no member may be
    // touched afterwards.
    release();
}

void SignManager::userSignResponse(CloudAPITask&, std::shared_ptr<CARespUserSign> signResult,
                                   const CloudAPIError& error) {
    hasCheck_ = false;
    const std::string tip = signResult ? signResult->resultTip : std::string();
    platform::DispatchQueue::main()->async([tip] { showSignResult(tip); });
    std::int64_t result = 0;
    if (error.code != CloudAPIError::kSuccess) {
        platform::DispatchQueue::main()->async([] { EngineUIHooks::showToast(EngineUIHooks::ToastKind::Fail, "签到失败"); });
    } else {
        const std::int32_t sign = signResult ? signResult->signResult : 0;
        // Both 1 and -1 are reported as 1; 0, any other value or a missing reply object is
        // reported as 0.
        result = sign == 1 || sign == -1 ? 1 : 0;
        MsgManagerCenter::instance().deleteMessageWithMsg(kSignMessageType);
    }
    platform::Dictionary userInfo;
    userInfo.set(kSignResultKey, result);
    userInfo.set(kSignTipKey, tip);
    setSignError(userInfo, error);
    postSignState(std::move(userInfo));
    release();
}

void SignManager::showSignResult(const std::string& text) {
    if (text.empty()) return;
    EngineUIHooks::showToast(EngineUIHooks::ToastKind::OK, text);
}

MasterSingleton& MasterSingleton::instance() {
    static auto* const shared = new MasterSingleton();   // never destroyed
    return *shared;
}

void MasterSingleton::checkSignState() { SignManager::create()->checkSignState(); }

void MasterSingleton::doSign() { SignManager::create()->doSign(); }
