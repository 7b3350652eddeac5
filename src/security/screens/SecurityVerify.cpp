/*
 * Runs the access check for the private space as one process-wide gate. verifySecurity either
 * opens the binding dialog, when no safe mobile is known, or requests a code; loginSecurity then
 * submits what the user typed. The answers update the stored result and go to the current
 * delegate, which is held weakly and guarded by a mutex. Delegates are called on the thread the
 * answer arrives on, so they must move to the main thread themselves.
 */
#include "security/screens/SecurityVerify.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/CloudWaitProgressViewController.h"
#include "storage/Util.h"

namespace {

// The holder is allocated once and never destroyed, so the gate stays valid for late answers even
// while the process exits.
std::shared_ptr<SecurityVerify>& gateHolder() {
    static auto* const holder = new std::shared_ptr<SecurityVerify>();
    return *holder;
}

}  // namespace

void securityBottomToast(const std::string& text) {
    if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, 2.0, "bottom");
}

SecurityVerify& SecurityVerify::instance() {
    static std::once_flag once;
    std::call_once(once, [] { gateHolder() = std::shared_ptr<SecurityVerify>(new SecurityVerify()); });
    return *gateHolder();
}

std::shared_ptr<SecurityVerify> SecurityVerify::self() const { return gateHolder(); }

void SecurityVerify::setDelegate(const std::shared_ptr<SecurityVerifyDelegate>& delegate) {
    std::lock_guard lock(delegateMutex_);
    secDelegate_ = delegate;
}

std::shared_ptr<SecurityVerifyDelegate> SecurityVerify::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return secDelegate_.lock();
}

void SecurityVerify::verifySecurity(const std::shared_ptr<SecurityVerifyDelegate>& delegate) {
    setDelegate(delegate);
    // A missing user record and a record without a number are treated alike: both leave
    // safeMobile_ empty and lead to the binding dialog.
    const auto ext = APIUtil::getUserInfoExt();
    safeMobile_ = ext ? ext->safeMobile : std::string();
    if (safeMobile_.empty()) {
        if (!securityModifyViewController_) securityModifyViewController_ = SecurityModifyViewController::init();
        securityModifyViewController_->show(self());
        return;
    }
    // After a successful login bReVerified_ is true, so a delegate without its own error handling
    // gets just the toast, while one that has it gets a new code. unInit and a successful
    // unbinding set the flag back to false.
    if (!bReVerified_ || (delegate && delegate->implementsSecurityVerifyError())) {
        requestCode();
        return;
    }
    securityBottomToast(kTimeoutToast);
}

void SecurityVerify::requestCode() {
    const auto current = delegate();
    if (current && current->isSafeMobileCancelController())
        CloudAPI::instance().getCancelBindCode(self());
    else
        CloudAPI::instance().getSafeAccessKey(self());
    // Offline nothing is sent: the request's answer says so, not this announcement.
    if (CmnFunc::checkCanUseNetwork()) securityBottomToast(std::string(kSendingToast) + Util::securityCenterPhone(safeMobile_));
}

void SecurityVerify::loginSecurity(const std::string& code) {
    showWaitProgress(kVerifyingMessage);
    // Must branch on the same test as requestCode, so that an unbinding code goes to the unbinding
    // call and an access code to the login.
    const auto current = delegate();
    if (current && current->isSafeMobileCancelController())
        CloudAPI::instance().cancleSafeMobile(code, self());
    else
        CloudAPI::instance().safeAccessKeyLogin(code, self());
}

void SecurityVerify::unInit() {
    securityModifyViewController_.reset();
    safeMobile_.clear();
    bReVerified_ = false;
    securityVerifyResult_ = kNotVerified;
}

void SecurityVerify::showWaitProgress(const std::string& message) {
    if (isPermitted()) return;
    if (!waitProgress_) waitProgress_ = getWaitProgress(Util::mainWindow());
    if (waitProgress_) waitProgress_->showMessage(message, true);
}

void SecurityVerify::hideWaitProgress() {
    if (!waitProgress_) return;
    const auto shown = waitProgress_;
    shown->dismiss(false, [this, shown] {
        // A newer indicator may have replaced this one before the dismissal ends; the comparison
        // keeps it from being cleared.
        if (waitProgress_ == shown) waitProgress_.reset();
    });
}

void SecurityVerify::SecurityModifyViewReturn(bool success) {
    // A completed binding grants permission by itself, with no code login after it.
    securityVerifyResult_ = success ? kPermitted : kRefused;
    if (const auto current = delegate()) current->SecurityVerifyReturn(securityVerifyResult_);
}

// The answer is passed on whatever its code, 0 included, so the delegate has to check for success.
void SecurityVerify::getSafeAccessKey(CloudAPITask&, const CloudAPIError& error) {
    if (const auto current = delegate(); current && current->implementsSecurityGetSafeAccessError())
        current->securityGetSafeAccessError(error);
}

void SecurityVerify::getCancelBindCode(CloudAPITask& task, const CloudAPIError& error) { getSafeAccessKey(task, error); }

void SecurityVerify::safeAccessKeyLogin(CloudAPITask&, const CloudAPIError& error) { loginAnswer(error, false); }

void SecurityVerify::cancleSafeMobile(CloudAPITask&, const CloudAPIError& error) { loginAnswer(error, true); }

void SecurityVerify::loginAnswer(const CloudAPIError& error, bool unbinding) {
    // Posted before the outcome is examined, so the indicator goes away on failure too.
    platform::RunLoop::main().post([gate = self()] { gate->hideWaitProgress(); });
    const auto current = delegate();
    if (error.code != 0) {
        if (current && current->implementsSecurityVerifyError())
            current->securityVerifyError(error);
        else
            platform::RunLoop::main().post([] { securityBottomToast("验证失败,重新输入验证码"); });
        return;
    }
    bReVerified_ = !unbinding;
    securityVerifyResult_ = kPermitted;
    if (current) current->SecurityVerifyReturn(kPermitted);
}
