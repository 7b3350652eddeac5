/*
 * Turns the gate's answers about an unbinding into toasts, countdown changes and, on success, the
 * end of the screen in unbound(). The answers hop to the main thread holding the screen weakly, so
 * one that arrives after the screen is gone is dropped. The state shared with the rest of the
 * program is the cached extended user record: viewDidLoad reads it and unbound() replaces it.
 */
#include "security/screens/SafeMobileCancelController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "account/UserManager.h"
#include "platform/device/device.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "security/screens/SafeQustionWebViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SafeMobileCancelController, "SafeMobileCancelController", "SecurityInputController");

namespace {

// Work runs at once on the main thread and is queued from any other, so a caller must not count on
// it being done, or still pending, on return.
void onMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

}  // namespace

SafeMobileCancelController::SafeMobileCancelController() : SecurityInputController(kNibName) {}

std::shared_ptr<SafeMobileCancelController> SafeMobileCancelController::initSafeMobileCancelView(
    std::function<void()> resultBlock) {
    auto screen = std::make_shared<SafeMobileCancelController>();
    screen->resultBlock = std::move(resultBlock);
    return screen;
}

// shared_from_this needs a shared_ptr that already owns the screen, so this must not be called
// from the constructor.
std::shared_ptr<SafeMobileCancelController> SafeMobileCancelController::selfCancel() {
    return std::static_pointer_cast<SafeMobileCancelController>(shared_from_this());
}

void SafeMobileCancelController::viewDidLoad() {
    callSuper(typeid(SecurityInputController), "viewDidLoad", [&] { SecurityInputController::viewDidLoad(); });
    setTitle(kTitle);
    setCompactBackItem();
    secTipLabel->setHidden(true);
    const auto ext = APIUtil::getUserInfoExt();
    // Without a cached number the label keeps the text it already had.
    if (ext && !ext->safeMobile.empty()) secPhoneLable->setText(verifyPhoneTip());
    if (platform::Device::isTablet()) notVerificationBtn->setHidden(true);
}

void SafeMobileCancelController::viewDidAppear(bool animated) {
    callSuper(typeid(SecurityInputController), "viewDidAppear", [&](bool a) { SecurityInputController::viewDidAppear(a); }, animated);
    verifyCodeTxtField->becomeFirstResponder();
}

// The answer can change between calls as the mask window comes and goes, so it is asked for at
// each toast and not stored.
std::shared_ptr<platform::ui::View> SafeMobileCancelController::currentVisibleView() {
    if (platform::Device::isTablet()) return view();
    if (const auto mask = Util::mainMaskWinodow()) return mask;
    return Util::mainWindow();
}

void SafeMobileCancelController::securityGetSafeAccessError(const CloudAPIError& error) {
    const std::weak_ptr<SafeMobileCancelController> weak = selfCancel();
    // The code and the refusal text are copied out before the hop, because the error is only a
    // reference that may be gone when the queued work runs.
    onMain([weak, code = error.code, refusal = codeRequestRefusal(error)] {
        const auto self = weak.lock();
        if (!self) return;
        // A refusal means no code is on its way: the countdown is reset and the button enabled for
        // another try, and the return keeps the timer from starting.
        if (refusal) {
            self->resetGetCodeTickCount();
            self->getSecCodeBtn->setEnabled(true);
            CloudToast::makeFailToast(self->currentVisibleView(), *refusal);
            return;
        }
        if (code == 0) CloudToast::makeOKToast(self->currentVisibleView(), "验证码已发送至您的安全手机");
        self->beginGetCodeTimer();
    });
}

void SafeMobileCancelController::SecurityVerifyReturn(int result) {
    const std::weak_ptr<SafeMobileCancelController> weak = selfCancel();
    // Unlike onMain, this queues even when already on the main thread, so the caller returns
    // first. Each step locks the screen for itself.
    platform::RunLoop::main().post([weak, result] {
        if (const auto self = weak.lock()) self->processSecurityVerifyReturn(result);
    });
    platform::RunLoop::main().post([weak] {
        if (const auto self = weak.lock()) self->unbound();
    });
}

void SafeMobileCancelController::unbound() {
    const auto cached = APIUtil::getUserInfoExt();
    // The change is made on a copy, so holders of the cached record do not see it alter under
    // them. With nothing cached, a blank record is stored.
    auto ext = cached ? std::make_shared<CARespUserInfoExt>(*cached) : std::make_shared<CARespUserInfoExt>();
    ext->safeMobile.clear();
    APIUtil::setUserInfoExt(ext);
    CloudToast::makeOKToast(currentVisibleView(), "解绑成功");
    // Popping may release the last other owner of the screen, and resultBlock is a member read
    // afterwards, so this reference must outlive both steps.
    const auto keep = selfCancel();
    // The pop comes before the block, so a block that pushes another screen finds this one already
    // off the stack.
    if (const auto navigation = navigationController()) navigation->popViewController(false);
    if (resultBlock) resultBlock();
}

// 2108 asks the user to retype the code, while 2100 and 2109 ask for a new one; an unlisted code
// gets the general retry text.
std::string SafeMobileCancelController::tipForUnbindingError(std::int64_t code) {
    switch (code) {
    case 2100: return "动态码已失效，请重新获取";
    case 2108: return "验证码错误，请重新输入";
    case 2109: return "验证码失效，请重新获取";
    default: return "验证失败，请重试";
    }
}

void SafeMobileCancelController::securityVerifyError(const CloudAPIError& error) {
    const std::weak_ptr<SafeMobileCancelController> weak = selfCancel();
    // The code screens' rule first (no network, the service's own refusal), then the unbinding's words.
    onMain([weak, text = codeRequestRefusal(error).value_or(tipForUnbindingError(error.code))] {
        // With no refusal text, code 2108 shows "验证码错误，请重新输入"; with one, the refusal is shown
        // whatever the code.
        const auto self = weak.lock();
        if (!self) return;
        CloudToast::makeFailToast(self->currentVisibleView(), text);
        self->verifyCodeTxtField->becomeFirstResponder();
    });
}

void SafeMobileCancelController::notVerification_Clcik() {
    const std::weak_ptr<SafeMobileCancelController> weak = selfCancel();
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        const auto navigation = self->navigationController();
        // The page keeps this block and the navigation controller keeps the page, so a strong
        // reference here could form a cycle that frees neither.
        const std::weak_ptr<platform::ui::NavigationController> weakNavigation = navigation;
        auto page = SafeQustionWebViewController::initSafeQustionWebView(
            [weakNavigation] {
                if (const auto nav = weakNavigation.lock()) nav->popToRootViewController(true);
            },
            1);
        page->loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) +
                                                       "/removeMobile.action"));
        if (navigation) navigation->pushViewController(page, true);
    });
}
