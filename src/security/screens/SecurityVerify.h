// The private-space gate: one process-wide object that trades a text-message code to the account's
// safe mobile for a safe-access session (or, for the unbinding screen, for the unbinding), starts
// the binding of a safe mobile when none is bound, remembers whether access was granted and tells
// the screen that asked through SecurityVerifyDelegate. The API answers arrive on the API queue
// thread and reach the delegate there; verifySecurity, loginSecurity and the wait pop-up run on the
// main thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "CloudAPI/Classes/CASignInTasks.h"
#include "security/screens/SecurityModifyViewController.h"

class CloudAPIError;
class CloudWaitProgress;

class SecurityVerifyDelegate {
public:
    virtual ~SecurityVerifyDelegate() = default;
    // The new gate result: 2 after a login, unbinding or binding, 1 after a cancelled binding.
    virtual void SecurityVerifyReturn(int result) = 0;
    // Optional: a failed login or unbinding. Without it the gate shows its own toast, and a
    // repeated verification after a login only shows the timeout toast.
    virtual bool implementsSecurityVerifyError() const { return false; }
    virtual void securityVerifyError(const CloudAPIError&) {}
    // Optional: the answer to a code request (code 0: the text message was sent).
    virtual bool implementsSecurityGetSafeAccessError() const { return false; }
    virtual void securityGetSafeAccessError(const CloudAPIError&) {}
    // The unbinding screen: codes and checks go to the unbinding operations.
    virtual bool isSafeMobileCancelController() const { return false; }
};

class SecurityVerify : public SecurityModifyViewDelegate,
                       public CADelegateGetSafeAccessKey,
                       public CADelegateSafeAccessKeyLogin,
                       public CADelegateGetCancelBindCode,
                       public CADelegateCancleSafeMobile {
public:
    static constexpr int kNotVerified = 0;
    static constexpr int kRefused = 1;
    static constexpr int kPermitted = 2;
    static constexpr const char* kTimeoutToast = "验证超时,为了保护文件安全，15分钟未操作需要重新验证";
    static constexpr const char* kSendingToast = "验证码将发送给手机";
    static constexpr const char* kVerifyingMessage = "正在验证";

    // Created on first use, never destroyed.
    static SecurityVerify& instance();

    // Makes the screen the delegate, then opens the binding dialog (no safe mobile), requests a
    // code, or (a re-verification for a screen without securityVerifyError) shows the timeout toast.
    void verifySecurity(const std::shared_ptr<SecurityVerifyDelegate>& delegate);
    // Checks the typed code (the caller made itself the delegate first).
    void loginSecurity(const std::string& code);
    void setDelegate(const std::shared_ptr<SecurityVerifyDelegate>& delegate);
    std::shared_ptr<SecurityVerifyDelegate> delegate() const;
    bool isPermitted() const { return securityVerifyResult_.load() == kPermitted; }
    int securityVerifyResult() const { return securityVerifyResult_.load(); }
    bool reVerified() const { return bReVerified_.load(); }
    void setPermitted() { securityVerifyResult_ = kPermitted; }
    // Forgets everything of the signed-out user; the delegate stays.
    void unInit();
    void showWaitProgress(const std::string& message);
    void hideWaitProgress();
    bool isWaitProgressShown() const { return waitProgress_ != nullptr; }
    const std::string& safeMobile() const { return safeMobile_; }
    const std::shared_ptr<SecurityModifyViewController>& securityModifyViewController() const {
        return securityModifyViewController_;
    }

    void SecurityModifyViewReturn(bool success) override;
    void getSafeAccessKey(CloudAPITask& task, const CloudAPIError& error) override;
    void getCancelBindCode(CloudAPITask& task, const CloudAPIError& error) override;
    void safeAccessKeyLogin(CloudAPITask& task, const CloudAPIError& error) override;
    void cancleSafeMobile(CloudAPITask& task, const CloudAPIError& error) override;

private:
    SecurityVerify() = default;
    std::shared_ptr<SecurityVerify> self() const;
    void requestCode();
    void loginAnswer(const CloudAPIError& error, bool unbinding);

    std::shared_ptr<SecurityModifyViewController> securityModifyViewController_;
    std::string safeMobile_;
    std::shared_ptr<CloudWaitProgress> waitProgress_;
    std::atomic<int> securityVerifyResult_{kNotVerified};
    mutable std::mutex delegateMutex_;
    std::weak_ptr<SecurityVerifyDelegate> secDelegate_;
    std::atomic<bool> bReVerified_{false};
};

// A toast at the bottom of the main window for 2.0 s. Main thread.
void securityBottomToast(const std::string& text);
