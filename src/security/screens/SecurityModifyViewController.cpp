/*
 * Binds a mobile number as the account's safe mobile, in two API round trips. One texts a code to
 * the typed number; the other stores that number with the typed code. The two layout builders fill
 * the outlets, which viewDidLoad and the handlers then use unchecked. mobileToBind links the
 * trips: it is set when a code is requested and read when the number is stored. Phone alert
 * buttons and tablet panel buttons meet in ProcessModifyWithDismissButtonIndex, and the answers
 * hop from the API queue to the main loop before touching a view.
 */
#include "security/screens/SecurityModifyViewController.h"
#include "security/screens/SecurityInputController.h"

#include <utility>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/device/device.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"
#include "security/screens/SecurityVerify.h"
#include "storage/Util.h"
#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/popups/UICustomModal.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

CV_REGISTER_CLASS(SecurityModifyViewController, "SecurityModifyViewController", "UIViewController");
CV_REGISTER_CLASS(SecurityModifyViewController_iPad, "SecurityModifyViewController_iPad", "SecurityModifyViewController");

namespace {

std::shared_ptr<TextField> dialogField(const Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setAccessibilityLabel(placeholder);
    field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    field->setBackgroundColor(Color::white());
    field->setFont(platform::Font::system(14));
    return field;
}

// The grey title for the disabled state is what the user sees while a code request is pending,
// because click_sendVerify disables the button until the answer arrives.
std::shared_ptr<Button> sendButton(const Rect& frame) {
    auto send = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    send->setTitle("获取验证码");
    send->titleLabel()->setFont(platform::Font::system(13));
    send->setTitleColor(Color::rgb(59, 143, 229), ControlState::Normal);
    send->setTitleColor(Color::rgb(188, 188, 188), ControlState::Disabled);
    return send;
}

// The dialog keeps its send button in an outlet, so a strong capture here would make the two keep
// each other alive. The weak pointer avoids that, and the lock holds the dialog for the length of
// the handler.
template <class Dialog>
void onTap(const std::shared_ptr<Button>& button, const std::shared_ptr<Dialog>& dialog, const char* action,
           void (Dialog::*handler)()) {
    const std::weak_ptr<Dialog> weak = dialog;
    button->addTarget(dialog, action, ControlEvents::TouchUpInside, [weak, handler](platform::ui::Control&, const platform::ui::Event*) {
        if (const auto self = weak.lock()) ((*self).*handler)();
    });
}

// The phone dialog's content: the number above the code with its send button.
platform::ui::Nib::Objects buildSecurityModify(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect{0, 0, 250, 90});
    root->setBackgroundColor(Color::white());
    auto mobile = dialogField({0, 0, 250, 44}, "请输入手机号码");
    auto line = std::make_shared<View>(Rect{0, 44, 250, 1});
    line->setBackgroundColor(Color::rgb(110, 107, 126));
    auto code = dialogField({0, 45, 160, 44}, "请输入验证码");
    auto send = sendButton({160, 45, 90, 44});
    for (const auto& view : std::vector<std::shared_ptr<View>>{mobile, line, code, send}) root->addSubview(view);
    // An owner of another class still gets the view, but no outlet is set and the send button does
    // nothing.
    if (const auto dialog = std::dynamic_pointer_cast<SecurityModifyViewController>(owner)) {
        dialog->textBindMobile = mobile;
        dialog->textVerifyCode = code;
        dialog->btnSendVerify = send;
        onTap<SecurityModifyViewController>(send, dialog, "click_sendVerify:", &SecurityModifyViewController::click_sendVerify);
    }
    return platform::ui::Nib::Objects{root};
}

// The registered name has to equal kNibName, which the constructor hands to the view controller as
// its layout name.
CV_REGISTER_NIB("SecurityModifyViewController", buildSecurityModify);

// The tablet panel, 320 x 200: title, the framed fields, cancel and confirm.
platform::ui::Nib::Objects buildSecurityModifyPad(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 200});
    root->setBackgroundColor(Color::white());
    auto title = std::make_shared<Label>(Rect{10, 12, 300, 24});
    title->setText(SecurityModifyViewController::kTitle);
    title->setFont(platform::Font::boldSystem(17));
    title->setTextAlignment(platform::TextAlignment::Center);
    // The frame is exactly as high as its content, 44 + 1 + 44 = 89, so the border drawn on it in
    // viewDidLoad encloses both rows. Inside it the code field ends at 10 + 170 = 180, where the
    // send button starts.
    auto frame = std::make_shared<View>(Rect{20, 48, 280, 89});
    auto mobile = dialogField({10, 0, 260, 44}, "请输入手机号码");
    auto line = std::make_shared<View>(Rect{0, 44, 280, 1});
    line->setBackgroundColor(Color::rgb(176, 176, 176));
    auto code = dialogField({10, 45, 170, 44}, "请输入验证码");
    auto send = sendButton({180, 45, 100, 44});
    for (const auto& view : std::vector<std::shared_ptr<View>>{mobile, line, code, send}) frame->addSubview(view);
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{20, 150, 130, 38});
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::rgb(102, 102, 102), ControlState::Normal);
    cancel->layer()->setBorderWidth(1);
    cancel->layer()->setBorderColor(Color::rgb(220, 220, 220));
    auto sure = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{170, 150, 130, 38});
    sure->setTitle("确定");
    sure->setTitleColor(Color::white(), ControlState::Normal);
    sure->setBackgroundColor(Color::rgb(59, 143, 229));
    for (const auto& view : std::vector<std::shared_ptr<View>>{title, frame, cancel, sure}) root->addSubview(view);
    if (const auto panel = std::dynamic_pointer_cast<SecurityModifyViewController_iPad>(owner)) {
        panel->textBindMobile = mobile;
        panel->textVerifyCode = code;
        panel->btnSendVerify = send;
        panel->inputTxtBorad = frame;
        using P = SecurityModifyViewController_iPad;
        // The base class is named explicitly because click_sendVerify is a member of it while
        // panel points to the derived class; deduction would find two different types for Dialog
        // and fail.
        onTap<SecurityModifyViewController>(send, panel, "click_sendVerify:", &SecurityModifyViewController::click_sendVerify);
        onTap<P>(sure, panel, "sureBtnClick:", &P::sureBtnClick);
        onTap<P>(cancel, panel, "cancelBtnClick:", &P::cancelBtnClick);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("SecurityModifyViewController_iPad", buildSecurityModifyPad);

// An empty-looking label 10 points wide serves as the left view, which moves the text away from
// the field's edge. The mode must be Always for the gap to stay both while editing and when idle.
void padded(TextField& field) {
    auto padding = std::make_shared<Label>(Rect{0, 0, 10, 30});
    padding->setText(" ");
    field.setLeftView(padding);
    field.setLeftViewMode(platform::ui::TextFieldViewMode::Always);
}

}  // namespace

// --- The phone dialog

SecurityModifyViewController::SecurityModifyViewController() : SecurityModifyViewController(kNibName) {}

SecurityModifyViewController::SecurityModifyViewController(std::string nibName)
    : platform::ui::ViewController(std::move(nibName)) {}

// The choice made here has to agree with the isTablet test in viewDidLoad, which decides whether
// the root view gets the phone border.
std::shared_ptr<SecurityModifyViewController> SecurityModifyViewController::init() {
    if (platform::Device::isTablet()) return std::make_shared<SecurityModifyViewController_iPad>();
    return std::make_shared<SecurityModifyViewController>();
}

// Works only while a shared_ptr owns the controller, so it can't be called from a constructor.
// Create instances through init() or make_shared.
std::shared_ptr<SecurityModifyViewController> SecurityModifyViewController::selfModify() {
    return std::static_pointer_cast<SecurityModifyViewController>(shared_from_this());
}

// The tablet's show fills the strong pointer and the phone's show the weak one. On a phone the
// result is null once the delegate is gone, so callers test it before reporting.
std::shared_ptr<SecurityModifyViewDelegate> SecurityModifyViewController::delegate() const {
    return strongDelegate_ ? strongDelegate_ : weakDelegate_.lock();
}

// The layout must have set both text fields by now, since they are dereferenced below. Only the
// phone outlines the whole view; the tablet outlines the inner frame in its own override.
void SecurityModifyViewController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    if (!platform::Device::isTablet()) {
        view()->layer()->setBorderColor(Color::rgb(110, 107, 126));
        view()->layer()->setBorderWidth(1);
        view()->layer()->setMasksToBounds(true);
        view()->layer()->setCornerRadius(6);
    }
    padded(*textBindMobile);
    padded(*textVerifyCode);
}

// While customAlert is set, a second call returns at once and its delegate is ignored.
// alertViewDidDismissWithButtonIndex clears the pointer, after which the dialog can open again.
void SecurityModifyViewController::show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate) {
    if (customAlert) return;
    const auto self = selfModify();
    customAlert = std::make_shared<CustomAlertView>(kTitle, "", std::static_pointer_cast<platform::ui::AlertViewDelegate>(self),
                                                    kCancelTitle, std::vector<std::string>{"确定"});
    // Asking for view() is what loads the layout and fills the outlets, so this has to come before
    // textBindMobile is used at the end.
    customAlert->setCustomView(view());
    // Button 1, the confirm button, does not close the alert until alertViewClickedButtonAtIndex
    // has accepted the input and lifted this.
    customAlert->setIndexNotDismiss(1);
    customAlert->setTag(kDialogTag);
    weakDelegate_ = delegate;
    customAlert->show();
    textBindMobile->becomeFirstResponder();
}

void SecurityModifyViewController::resignFields() {
    textBindMobile->resignFirstResponder();
    textVerifyCode->resignFirstResponder();
}

// An empty number sends nothing and shows no message; a malformed one shows only the toast. In
// both cases mobileToBind keeps the number of the last request.
void SecurityModifyViewController::click_sendVerify() {
    const std::string number = textBindMobile->text();
    if (!number.empty()) {
        // The number is checked as the binding screen checks it: 11 digits beginning with 1.
        if (Util::isTelephone(number)) {
            textVerifyCode->becomeFirstResponder();
            // Fixes the number that will be stored. If the user requests a code for number A and
            // then types B over it, confirming still submits A, the one the code belongs to.
            mobileToBind = number;
            // Prevents a second request while this one is open. Both branches of
            // userVerifyApplyResponse enable the button again.
            btnSendVerify->setEnabled(false);
            CloudAPI::instance().userVerifyApply(mobileToBind, std::static_pointer_cast<CADelegateUserVerifyApply>(selfModify()));
        } else {
            ShowTip(kBadMobile, "获取短信验证码");
        }
    }
    textVerifyCode->becomeFirstResponder();
    textVerifyCode->resignFirstResponder();
}

void SecurityModifyViewController::userVerifyApplyResponse(CloudAPITask&, const CloudAPIError& error) {
    const std::weak_ptr<SecurityModifyViewController> weak = selfModify();
    // The error is a reference owned by the caller, so its code and the refusal text are taken
    // now, on the API thread, and copied into the task. The weak pointer lets an answer for a
    // released dialog fall away.
    platform::RunLoop::main().post([weak, code = error.code, refusal = SecurityInputController::codeRequestRefusal(error)] {
        const auto self = weak.lock();
        if (!self) return;
        // Without a refusal text the bare code decides: 0 announces that the message was sent, any
        // other value gives the general failure toast.
        if (!refusal) {
            self->ProcessVerifyResponse(code);
            return;
        }
        // No network, or the service's limit in its own words.
        self->btnSendVerify->setEnabled(true);
        self->resignFields();
        self->ShowTip(*refusal, "获取短信验证码");
    });
}

// Enables the button on failure as well as success, so the user can ask again. A resend started
// from the failure alert also ends here.
void SecurityModifyViewController::ProcessVerifyResponse(std::int64_t errorCode) {
    btnSendVerify->setEnabled(true);
    resignFields();
    ShowTip(errorCode == 0 ? "短信验证码已发送至您的安全手机" : "发送验证码失败", "获取短信验证码");
}

// The title argument is accepted but not displayed; the toast carries the tip alone.
void SecurityModifyViewController::ShowTip(const std::string& tip, const std::string&) { securityBottomToast(tip); }

// The result alerts report to this same object, so the pointer comparison keeps their buttons from
// being taken for the dialog's confirm button.
void SecurityModifyViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) {
    if (&alert != customAlert.get() || index != 1) return;
    // What is stored is the number the code went to, so that number must be a mobile number.
    if (!textBindMobile->text().empty() && !textVerifyCode->text().empty() && Util::isTelephone(mobileToBind)) {
        // -1 matches no button, so the alert may now close on this tap and the store follows in
        // the did-dismiss callback. If no code was ever requested, mobileToBind is empty, the test
        // above fails and the dialog stays open with the number field focused.
        customAlert->setIndexNotDismiss(-1);
        return;
    }
    textBindMobile->becomeFirstResponder();
}

void SecurityModifyViewController::alertViewWillDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t) {
    resignFields();
}

void SecurityModifyViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index) {
    // Telling the delegate may drop the last outside reference to this controller, and its members
    // are still used after the switch.
    const auto keep = selfModify();
    switch (alert.tag()) {
    case kDialogTag: ProcessModifyWithDismissButtonIndex(index); break;
    case kSuccessTag: ProcessVerifyWithDismissButtonIndex(true, index); break;
    case kFailureTag: ProcessVerifyWithDismissButtonIndex(false, index); break;
    default: break;
    }
    // The pointers are compared rather than the tags, so closing one alert can't clear the other's
    // pointer.
    if (&alert == customAlert.get()) customAlert.reset();
    if (&alert == resultAlert.get()) resultAlert.reset();
}

std::string SecurityModifyViewController::BindMobile() {
    textBindMobile->resignFirstResponder();
    return textBindMobile->text();
}

std::string SecurityModifyViewController::VerifyCode() {
    textVerifyCode->resignFirstResponder();
    return textVerifyCode->text();
}

// The phone arrives here after its alert has closed, the tablet straight from its panel buttons.
// Index 1 means confirm on both.
void SecurityModifyViewController::ProcessModifyWithDismissButtonIndex(std::int64_t index) {
    if (index != 1) {
        if (const auto target = delegate()) target->SecurityModifyViewReturn(false);
        return;
    }
    // Called only to end editing in the number field. The returned text is dropped because the
    // request uses mobileToBind.
    BindMobile();
    CAReqUpdateUserInfoExt request;
    request.safeMobile = mobileToBind;
    request.safeMobileVerifyCode = VerifyCode();
    CloudAPI::instance().updateUserInfoExt(request, std::static_pointer_cast<CADelegateUpdateUserInfoExt>(selfModify()));
}

void SecurityModifyViewController::updateUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt>,
                                                             const CloudAPIError& error) {
    // The result shows a second later, on a main-queue timer: the API queue is not held.
    const auto self = selfModify();
    // Storing no number (the tablet panel sends empty fields as they are) binds nothing.
    const bool success = error.code == 0 && !mobileToBind.empty();
    // Unlike the code request's answer, this one captures the controller strongly, through both
    // the post and the timer, so the outcome is still shown and reported if the owner lets go
    // during that second.
    platform::RunLoop::main().post([self, success] {
        platform::RunLoop::main().scheduleTimer(1.0, false, [self, success](platform::Timer&) { self->ShowVerifyResult(success); });
    });
}

void SecurityModifyViewController::ShowVerifyResult(bool success) {
    const auto self = std::static_pointer_cast<platform::ui::AlertViewDelegate>(selfModify());
    if (success)
        resultAlert = std::make_shared<platform::ui::AlertView>("修改安全手机成功", "私密空间已与手机" + mobileToBind + "绑定",
                                                                self, "", std::vector<std::string>{"确定"});
    else
        resultAlert = std::make_shared<platform::ui::AlertView>("验证失败", "重新发送验证码给手机" + mobileToBind, self,
                                                                "取消", std::vector<std::string>{"确定"});
    // The tag carries the outcome to the did-dismiss callback, which has no other record of it, so
    // it must be set before the alert shows.
    resultAlert->setTag(success ? kSuccessTag : kFailureTag);
    resultAlert->show();
}

// Success is reported whichever index closed the alert. After a failure, index 1 requests a new
// code for the same mobileToBind, and any other index reports false.
void SecurityModifyViewController::ProcessVerifyWithDismissButtonIndex(bool success, std::int64_t index) {
    if (success) {
        if (const auto target = delegate()) target->SecurityModifyViewReturn(true);
        return;
    }
    if (index == 1) {
        CloudAPI::instance().userVerifyApply(mobileToBind, std::static_pointer_cast<CADelegateUserVerifyApply>(selfModify()));
        return;
    }
    if (const auto target = delegate()) target->SecurityModifyViewReturn(false);
}

// --- The tablet panel

SecurityModifyViewController_iPad::SecurityModifyViewController_iPad() : SecurityModifyViewController(kNibName) {
    // Matches the 320 x 200 root view built for this panel; change the two together.
    setPreferredContentSize({320, 200});
}

void SecurityModifyViewController_iPad::viewDidLoad() {
    callSuper(typeid(SecurityModifyViewController), "viewDidLoad", [&] { SecurityModifyViewController::viewDidLoad(); });
    inputTxtBorad->layer()->setBorderColor(Color::rgb(176, 176, 176));
    inputTxtBorad->layer()->setBorderWidth(1);
    inputTxtBorad->layer()->setMasksToBounds(true);
    inputTxtBorad->layer()->setCornerRadius(5);
}

void SecurityModifyViewController_iPad::show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate) {
    strongDelegate_ = delegate;
    CustomModal::showCustomModal(selfModify(), false, true);
}

// Dismissing the modal may release the panel, so keep holds it until the delegate has been told.
// Index 0 takes the cancel branch.
void SecurityModifyViewController_iPad::cancelBtnClick() {
    const auto keep = selfModify();
    CustomModal::dismissCustomModal();
    ProcessModifyWithDismissButtonIndex(0);
}

// No field is checked first, unlike on the phone, and the panel is not dismissed here. Confirming
// without having requested a code submits an empty number, which updateUserInfoExtResponse turns
// into the failure alert even when the error code is 0.
void SecurityModifyViewController_iPad::sureBtnClick() { ProcessModifyWithDismissButtonIndex(1); }
