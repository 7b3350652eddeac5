/*
 * Runs the SMS code check that guards the private space, as a full phone screen and a small tablet
 * panel. View trees are built by registered functions that fill the controller's fields and
 * connect its buttons, so those fields are set before viewDidLoad uses them. On the phone, a tap
 * asks SecurityVerify for a code or submits the typed one; the answers come back through the
 * delegate methods, which drive the countdown, the error line or the screen's own delegate. The
 * tablet panel keeps no such state and hands both requests to its delegate. Callbacks hold the
 * screen weakly and views are changed on the main thread.
 */
#include "security/screens/SecurityInputController.h"

#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeQustionWebViewController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "CmnLib/Swizzle.h"
#include "CmnLib/UIUtil.h"
#include "account/UserManager.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "UI/CommonUI/popups/UICustomModal.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

CV_REGISTER_CLASS(SecurityInputController, "SecurityInputController", "CloudBaseController");
CV_REGISTER_CLASS(secrityVerifyViewController_iPad, "secrityVerifyViewController_iPad", "UIViewController");
CV_DECLARE_METHODS("SecurityInputController::getCodeKey");

namespace {

constexpr const char* kMobileWebPath = "/removeMobile.action";

// The flexible width lets the label follow its parent when that is resized, so the centred text
// stays in the middle of the screen.
std::shared_ptr<Label> inputLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// Sets a white title but no background, so the caller has to supply one or the title cannot be
// read on a light view. The phone screen does so in viewDidLoad with images per state, the tablet
// builder with a plain background colour.
std::shared_ptr<Button> inputButton(const Rect& frame, const std::string& title) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->setAutoresizingMask(View::FlexibleWidth);
    return button;
}

// Ties a control event to a member function without keeping the screen alive. The screen owns its
// views and the views own their handlers, so a strong pointer here would form a cycle and the
// screen would never be freed. An event that arrives after the screen is gone does nothing.
template <class Screen>
void connect(const std::shared_ptr<platform::ui::Control>& control, const std::shared_ptr<Screen>& screen,
             const char* action, ControlEvents events, void (Screen::*handler)()) {
    const std::weak_ptr<Screen> weak = screen;
    control->addTarget(screen, action, events, [weak, handler](platform::ui::Control&, const platform::ui::Event*) {
        if (const auto self = weak.lock()) ((*self).*handler)();
    });
}

// The code screen: the lock icon, the error line, the safe-mobile line, the code block (field,
// send button, confirm), the bind button, the explanation and the link for a code that never comes.
platform::ui::Nib::Objects buildSecurityInput(const std::shared_ptr<platform::Object>& owner) {
    // Frames are computed from the screen width, and the autoresizing masks keep them right when
    // the view is resized later. At a width of 320 the code field spans 20 to 190 and the send
    // button 200 to 300, which leaves a gap of 10 and a right margin of 20.
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto content = std::make_shared<View>(bounds);
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(content);

    auto icon = std::make_shared<platform::ui::ImageView>(Rect{width / 2 - 30, 24, 60, 60});
    icon->setImage(platform::Image::named("icon_folder_encrypt"));
    icon->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto tip = inputLabel({20, 92, width - 40, 20}, 13, Color::rgb(230, 60, 60));
    auto phone = inputLabel({20, 116, width - 40, 22}, 15, Color::rgb(51, 51, 51));

    // The code block covers y 150 to 260 and the bind button below covers 160 to 200, so they
    // share the same space. Only one of them may be visible at a time; viewDidAppear chooses
    // which.
    auto block = std::make_shared<View>(Rect{0, 150, width, 110});
    block->setAutoresizingMask(View::FlexibleWidth);
    auto field = std::make_shared<TextField>(Rect{20, 0, width - 150, 40});
    field->setPlaceholder("请输入" + std::to_string(SecurityInputController::kCodeLength) + "位验证码");
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    field->setBackgroundColor(Color::white());
    field->setAccessibilityLabel("验证码");
    field->setAutoresizingMask(View::FlexibleWidth);
    auto send = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{width - 120, 0, 100, 40});
    send->titleLabel()->setFont(platform::Font::system(14));
    send->setAutoresizingMask(View::FlexibleLeftMargin);
    send->setBackgroundColor(Color::white());
    send->layer()->setBorderWidth(1);
    send->layer()->setBorderColor(Color::rgb(220, 220, 220));
    send->layer()->setCornerRadius(3);
    auto confirm = inputButton({20, 60, width - 40, 40}, "确定");
    block->addSubview(field);
    block->addSubview(send);
    block->addSubview(confirm);

    auto bind = inputButton({20, 160, width - 40, 40}, "绑定安全手机");
    auto explain = inputLabel({20, 280, width - 40, 40}, 12, Color::rgb(153, 153, 153));
    explain->setNumberOfLines(0);
    explain->setText("为了您的文件安全，进入私密空间需要验证安全手机收到的短信验证码");
    auto cannot = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{width / 2 - 80, 330, 160, 30});
    cannot->setTitle("收不到验证码?");
    cannot->titleLabel()->setFont(platform::Font::system(13));
    cannot->setTitleColor(SecurityInputController::enableButtonColor(), ControlState::Normal);
    cannot->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    for (const auto& view : std::vector<std::shared_ptr<View>>{icon, tip, phone, block, bind, explain, cannot})
        content->addSubview(view);

    // The views are handed over only when the owner is a SecurityInputController or derives from
    // it; for another owner the tree is still returned, but with no fields set and no buttons
    // connected. A control added to the layout must be stored here if the controller is to reach
    // it.
    if (const auto screen = std::dynamic_pointer_cast<SecurityInputController>(owner)) {
        screen->contentView = content;
        screen->secTipLabel = tip;
        screen->secPhoneLable = phone;
        screen->secCtrlContainer = block;
        screen->verifyCodeTxtField = field;
        screen->getSecCodeBtn = send;
        screen->confirmBtn = confirm;
        screen->mobileModifyBtn = bind;
        screen->instructionsLab = explain;
        screen->notVerificationBtn = cannot;
        using S = SecurityInputController;
        connect<S>(send, screen, "clickGetSecCode:", ControlEvents::TouchUpInside, &S::clickGetSecCode);
        connect<S>(confirm, screen, "clickSure:", ControlEvents::TouchUpInside, &S::clickSure);
        connect<S>(bind, screen, "clickModifyMobile:", ControlEvents::TouchUpInside, &S::clickModifyMobile);
        connect<S>(cannot, screen, "notVerification_Clcik:", ControlEvents::TouchUpInside, &S::notVerification_Clcik);
        connect<S>(field, screen, "verifyEditBegin:", ControlEvents::EditingDidBegin, &S::verifyEditBegin);
        connect<S>(field, screen, "verifyEditEnd:", ControlEvents::EditingDidEnd, &S::verifyEditEnd);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("SecurityInputController", buildSecurityInput);
// The unbinding screen is the code screen with other texts.
CV_REGISTER_NIB("SafeMobileCancelController", buildSecurityInput);

// The tablet panel: title, code field, send and confirm buttons, cancel.
platform::ui::Nib::Objects buildSecurityVerifyPad(const std::shared_ptr<platform::Object>& owner) {
    // The root has the same 300 by 190 size that the panel's constructor asks for as its preferred
    // content size. Change the two together, or the controls will no longer fit the popup.
    auto root = std::make_shared<View>(Rect{0, 0, 300, 190});
    root->setBackgroundColor(Color::white());
    auto title = inputLabel({10, 12, 280, 24}, 17, Color::rgb(51, 51, 51));
    title->setText("私密空间验证");
    auto field = std::make_shared<TextField>(Rect{20, 52, 160, 36});
    field->setPlaceholder("请输入验证码");
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setAccessibilityLabel("验证码");
    auto send = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{190, 52, 90, 36});
    send->setTitle("获取验证码");
    send->titleLabel()->setFont(platform::Font::system(14));
    send->setTitleColor(SecurityInputController::enableButtonColor(), ControlState::Normal);
    auto result = inputLabel({20, 94, 260, 20}, 12, Color::rgb(230, 60, 60));
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{20, 130, 120, 40});
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::rgb(102, 102, 102), ControlState::Normal);
    cancel->layer()->setBorderWidth(1);
    cancel->layer()->setBorderColor(Color::rgb(220, 220, 220));
    auto sure = inputButton({160, 130, 120, 40}, "确定");
    sure->setBackgroundColor(SecurityInputController::enableButtonColor());
    for (const auto& view : std::vector<std::shared_ptr<View>>{title, field, send, result, cancel, sure}) root->addSubview(view);
    if (const auto panel = std::dynamic_pointer_cast<secrityVerifyViewController_iPad>(owner)) {
        panel->txtFeild = field;
        panel->resultTxt = result;
        using P = secrityVerifyViewController_iPad;
        connect<P>(send, panel, "CodeKey_Click:", ControlEvents::TouchUpInside, &P::CodeKey_Click);
        connect<P>(sure, panel, "sure_click:", ControlEvents::TouchUpInside, &P::sure_click);
        connect<P>(cancel, panel, "cancelBtn_click:", ControlEvents::TouchUpInside, &P::cancelBtn_click);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("secrityVerifyViewController_iPad", buildSecurityVerifyPad);

}  // namespace

// --- The phone screen

SecurityInputController::SecurityInputController() : SecurityInputController(kNibName) {}

// The nib name selects the layout, so a derived screen can run the same logic on a view tree
// registered under another name.
SecurityInputController::SecurityInputController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

// The run loop can still hold a pending countdown timer when the screen goes away, so it is
// cancelled here. Its callback holds the screen weakly and would do nothing, but the timer itself
// would otherwise stay scheduled until it fired.
SecurityInputController::~SecurityInputController() {
    if (getCodeTimer) getCodeTimer->invalidate();
}

std::shared_ptr<SecurityInputController> SecurityInputController::create() {
    return std::make_shared<SecurityInputController>();
}

// Needs the object to be owned by a shared_ptr already, so it must not be called from the
// constructor or the destructor.
std::shared_ptr<SecurityInputController> SecurityInputController::selfPtr() {
    return std::static_pointer_cast<SecurityInputController>(shared_from_this());
}

// Puts the controls into their starting state: countdown at its start value, send button ready,
// confirm button grey. It relies on the nib builder having filled the fields, and it makes this
// screen the code field's delegate, without which textFieldShouldChangeCharacters would not run
// and the confirm button would stay disabled.
void SecurityInputController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    resetGetCodeTickCount();
    getSecCodeBtn->setTitleColor(enableButtonColor(), ControlState::Normal);
    getSecCodeBtn->setTitleColor(Color::rgb(188, 188, 188), ControlState::Disabled);
    getSecCodeBtn->setTitle(buttonText(), ControlState::Normal);
    getSecCodeBtn->setEnabled(true);
    // Remembers how far down the error line sits, 92 in the layout built above. verifyEditBegin
    // later moves the content up by this amount, so it has to be read while the content is still
    // at its original place.
    firstSubviewPos = secTipLabel->frame().y();
    verifyCodeTxtField->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(shared_from_this()));
    for (const auto& button : {confirmBtn, mobileModifyBtn}) {
        // The bind button is missing in some layouts and is skipped then. The confirm button is
        // required, since it is used without a check after the loop.
        if (!button) continue;
        const auto size = button->bounds().size;
        button->layer()->setMasksToBounds(true);
        button->layer()->setCornerRadius(3);
        // A plain background colour would be the same in every state, so each state gets a
        // one-colour image of the button's size: blue when active, white when disabled, lighter
        // blue while pressed.
        button->setBackgroundImage(UIUtil::imageWithColor(enableButtonColor(), size), ControlState::Normal);
        button->setBackgroundImage(UIUtil::imageWithColor(Color::white(), size), ControlState::Disabled);
        button->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(106, 175, 246), size), ControlState::Highlighted);
    }
    confirmBtn->setTitleColor(Color::rgb(188, 188, 188), ControlState::Disabled);
    // No code has been typed yet. The button becomes active in textFieldShouldChangeCharacters
    // once the text has exactly kCodeLength units.
    confirmBtn->setEnabled(false);
}

// The phone line is read again each time the screen appears, because the user may come back from
// the binding screen with a different safe mobile.
void SecurityInputController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    getSecCodeBtn->setEnabled(true);
    if (secPhoneLable) secPhoneLable->setText(verifyPhoneTip());
}

// Chooses between the two forms of the screen from the current user info. With a safe mobile the
// code block is shown and the keyboard opens; without one, or without user info, the bind button
// takes its place and the explanation and the link for a missing code are hidden, as there is no
// phone to send a code to.
void SecurityInputController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    const auto ext = APIUtil::getUserInfoExt();
    const bool bound = ext && !ext->safeMobile.empty();
    // Layouts without the bind button (the binding screens) keep their controls as they are.
    if (!mobileModifyBtn) return;
    secCtrlContainer->setHidden(!bound);
    mobileModifyBtn->setHidden(bound);
    if (bound) {
        verifyCodeTxtField->becomeFirstResponder();
    } else {
        notVerificationBtn->setHidden(true);
        instructionsLab->setHidden(true);
    }
}

// Builds the line that names the phone the code goes to, passing the number through
// Util::securityCenterPhone for display. Only a number longer than 10 characters is shown: 11
// characters pass, while 10 or fewer, or missing user info, give the kNoSafeMobile text.
std::string SecurityInputController::verifyPhoneTip() {
    const auto ext = APIUtil::getUserInfoExt();
    const std::string mobile = ext ? ext->safeMobile : std::string();
    if (mobile.size() > 10) return "安全手机:" + Util::securityCenterPhone(mobile);
    return kNoSafeMobile;
}

// With tickCount at 5 this gives "5秒后重发".
std::string SecurityInputController::getCodeTickText() const { return std::to_string(tickCount) + "秒后重发"; }

namespace {

// A range test, so it depends on kRequestTimeOut being the lower and kNoNetwork the upper of the
// two constants, with only connection failures between them. Both ends are included.
bool isNetworkFailure(std::int64_t code) { return code >= CloudAPIError::kRequestTimeOut && code <= CloudAPIError::kNoNetwork; }
 // A limit reached, or a request the service does not permit: its own words say why (and when to try again).
bool inServiceWords(std::int64_t code) {
    return code == cloudapi::kTooManyRequests || code == cloudapi::kPermissionDenied;
}

}  // namespace

// Picks the text for a failed code check, and the order matters: connection failures first, then
// the codes whose own description is shown, and last the code itself. In that last step 2100 says
// the code has expired and asks for a new one; any other value says the code was typed wrongly.
std::string SecurityInputController::tipForError(const CloudAPIError& error) {
    if (isNetworkFailure(error.code)) return kNoNetworkTip;
    if (inServiceWords(error.code)) return error.localizedDescription();
    return error.code == 2100 ? "动态码已失效，请重新获取" : "动态码输入错误，请重试";
}

// Decides whether a request for a code was turned down. An empty result means it was not, and
// securityGetSafeAccessError then starts the countdown; a text means no code is on its way and
// tells the user why. An error code that should stop the countdown therefore has to be recognised
// here.
std::optional<std::string> SecurityInputController::codeRequestRefusal(const CloudAPIError& error) {
    if (isNetworkFailure(error.code)) return std::string(kNoNetworkTip);
    if (inServiceWords(error.code)) return error.localizedDescription();
    return std::nullopt;
}

// --- Requesting a code and the countdown

void SecurityInputController::clickGetSecCode() {
    // The title is set for the disabled state because that is the state the button is about to
    // enter. It stays grey, which blocks a second tap, until securityGetSafeAccessError either
    // starts the countdown or makes it active again.
    getSecCodeBtn->setTitle(kSendingTitle, ControlState::Disabled);
    getSecCodeBtn->setEnabled(false);
    getCodeKey();
}

// Asks the gate for a code with this screen as the delegate for the answer. The request runs
// through the interceptors under the same method name that is declared near the top of the file,
// so the two strings must be kept alike.
void SecurityInputController::getCodeKey() {
    platform::Interceptors::run<void(SecurityInputController&)>(
        className(), "SecurityInputController::getCodeKey",
        [](SecurityInputController& self) {
            SecurityVerify::instance().verifySecurity(std::dynamic_pointer_cast<SecurityVerifyDelegate>(self.shared_from_this()));
        },
        *this);
}

// Stops a running countdown and returns the counter to kTickStart. The timer is invalidated before
// the pointer is dropped, since letting go of the pointer alone would not take it off the run
// loop.
void SecurityInputController::resetGetCodeTickCount() {
    if (getCodeTimer) getCodeTimer->invalidate();
    getCodeTimer.reset();
    tickCount = kTickStart;
}

// Starts the wait before another code can be requested. The reset comes first so that a repeated
// call restarts the count instead of leaving two timers that would both lower it.
void SecurityInputController::beginGetCodeTimer() {
    resetGetCodeTickCount();
    getSecCodeBtn->setTitle(getCodeTickText(), ControlState::Disabled);
    getSecCodeBtn->setEnabled(false);
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    getCodeTimer = platform::RunLoop::main().scheduleTimer(1.0, false, [weak](platform::Timer&) {
        if (const auto self = weak.lock()) self->onGetCodeTick();
    });
}

// Each timer fires once, and this method sets up the next one, so the wait lasts kTickStart
// seconds in total. From 2, the first tick shows 1 and schedules another; the second reaches 0,
// resets the counter and makes the send button active again.
void SecurityInputController::onGetCodeTick() {
    --tickCount;
    if (tickCount < 1) {
        resetGetCodeTickCount();
        getSecCodeBtn->setEnabled(true);
        return;
    }
    getSecCodeBtn->setTitle(getCodeTickText(), ControlState::Disabled);
    if (getCodeTimer) getCodeTimer->invalidate();
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    getCodeTimer = platform::RunLoop::main().scheduleTimer(1.0, false, [weak](platform::Timer&) {
        if (const auto self = weak.lock()) self->onGetCodeTick();
    });
}

// Handles the answer to a request for a code and may be called on any thread. The refusal text is
// worked out before the switch to the main thread, because the error is only a reference and may
// be gone by the time the posted block runs.
void SecurityInputController::securityGetSafeAccessError(const CloudAPIError& error) {
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    const auto start = [weak, refusal = codeRequestRefusal(error)] {
        const auto self = weak.lock();
        if (!self) return;
        if (!refusal) {
            self->beginGetCodeTimer();
            return;
        }
        // Nothing was sent: say why, and leave the button ready for another try.
        self->resetGetCodeTickCount();
        self->getSecCodeBtn->setEnabled(true);
        self->secTipLabel->setText(*refusal);
        CloudToast::makeFailToast(Util::mainMaskWinodow() ? std::static_pointer_cast<View>(Util::mainMaskWinodow())
                                                          : std::static_pointer_cast<View>(Util::mainWindow()),
                                  *refusal);
    };
    if (platform::RunLoop::isMainThread())
        start();
    else
        platform::RunLoop::main().post(start);
}

// --- Typing and checking the code

bool SecurityInputController::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange range,
                                                              const std::string& replacement) {
    // The return key arrives here as a newline. It is let through before the length check, so it
    // does not count as a typed character.
    if (replacement == "\n") return true;
    if (&field == verifyCodeTxtField.get()) {
        const std::string& text = field.text();
        const std::size_t length = platform::text::utf16Length(text);
        // The field still holds the old text, so the new one is put together by hand, counted in
        // UTF-16 units like the range. Clamping keeps the subtractions from wrapping below zero.
        // With "1234", a range at 1 of length 2 and the replacement "9", the result is "1" + "9" +
        // "4", which has 3 units.
        const std::size_t from = std::min(range.location, length);
        const std::size_t cut = std::min(range.length, length - from);
        const std::string result = platform::text::utf16Prefix(text, from) + replacement +
                                   platform::text::utf16Substring(text, from + cut, length - from - cut);
        const std::size_t typed = platform::text::utf16Length(result);
        // The edit itself is always accepted, even when it makes the code too long; only the
        // button reacts. The error line is cleared just when it holds the length message, so an
        // answer from the service stays readable while the user types.
        confirmBtn->setEnabled(typed == kCodeLength);
        // Too long a code cannot be confirmed: the error line says so while the button is grey.
        if (typed > kCodeLength) secTipLabel->setText(kIllegalCode);
        else if (secTipLabel->text() == kIllegalCode) secTipLabel->setText("");
    }
    return true;
}

bool SecurityInputController::textFieldShouldReturn(TextField& field) {
    if (&field == verifyCodeTxtField.get()) txtEndExit();
    return true;
}

// Checks the length again before sending, so a code of the wrong length never reaches the gate
// from here. In that case a toast is shown and the field gets the focus back afterwards.
void SecurityInputController::clickSure() {
    const std::string code = verifyCodeTxtField->text();
    if (platform::text::utf16Length(code) == kCodeLength) {
        verifyCodeTxtField->resignFirstResponder();
        sureVerityKey(code);
        return;
    }
    // From system version 9.0 on, the keyboard returns only after the default toast time; on older
    // systems it returns after 0.1 seconds. The field is held weakly because the screen may be
    // closed during the wait.
    const double delay = platform::Device::systemVersionAtLeast("9.0") ? CloudToast::getDefaultToastDuration() : 0.1;
    const std::weak_ptr<TextField> field = verifyCodeTxtField;
    platform::RunLoop::main().postDelayed(delay, [field] {
        if (const auto f = field.lock()) f->becomeFirstResponder();
    });
    CloudToast::makeFailToast(Util::mainMaskWinodow() ? std::static_pointer_cast<View>(Util::mainMaskWinodow())
                                                      : std::static_pointer_cast<View>(Util::mainWindow()),
                              kIllegalCode);
}

// The delegate is set before the login starts, so that the outcome is reported to this screen and
// not to whichever delegate was registered earlier.
void SecurityInputController::sureVerityKey(const std::string& code) {
    auto& gate = SecurityVerify::instance();
    gate.setDelegate(std::dynamic_pointer_cast<SecurityVerifyDelegate>(shared_from_this()));
    gate.loginSecurity(code);
}

// Shows why the code was rejected and puts the cursor back into the field for another try. The
// text is built before the possible thread switch, so the posted block does not depend on the
// error reference.
void SecurityInputController::securityVerifyError(const CloudAPIError& error) {
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    const auto show = [weak, text = tipForError(error)] {
        const auto self = weak.lock();
        if (!self) return;
        self->secTipLabel->setText(text);
        self->verifyCodeTxtField->becomeFirstResponder();
    };
    if (platform::RunLoop::isMainThread())
        show();
    else
        platform::RunLoop::main().post(show);
}

// --- The gate's outcome

void SecurityInputController::SecurityVerifyReturn(int result) {
    // The gate has answered. Only a user whose safeQustion is 1 goes on to the private space; any
    // other value, or missing user info, is passed to the delegate as a security question not yet
    // set. The result is forwarded unchanged in both cases, so the receiver still has to check it.
    const auto ext = APIUtil::getUserInfoExt();
    if (ext && ext->safeQustion == 1) {
        openPrivateSpace(result);
        return;
    }
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    platform::RunLoop::main().post([weak, result] {
        if (const auto self = weak.lock()) self->setSafeQustionBlock(result, true, kSpaceTitle);
    });
}

// Only this screen's own update is posted to the main thread. The delegate is called at once, on
// the thread the gate used, so it must not assume that the countdown has been updated yet.
void SecurityInputController::openPrivateSpace(int result) {
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    platform::RunLoop::main().post([weak, result] {
        if (const auto self = weak.lock()) self->processSecurityVerifyReturn(result);
    });
    if (const auto delegate = securityInputDelegate.lock()) delegate->onVerifyReturn(result);
}

// Any result other than kPermitted starts the countdown, so the user has to wait before requesting
// another code.
void SecurityInputController::processSecurityVerifyReturn(int result) {
    if (result != SecurityVerify::kPermitted) beginGetCodeTimer();
}

void SecurityInputController::setSafeQustionBlock(int result, bool, const std::string& title) {
    if (const auto delegate = securityInputDelegate.lock()) delegate->notSetSafeQustion(result, title);
}

// --- Binding, the question page, the keyboard and the exit confirmation

std::shared_ptr<platform::ui::NavigationController> SecurityInputController::owningNavigation() {
    // The code screen can be laid over another controller's view and then has no navigation stack
    // of its own, so the controller that owns the parent view is asked first. If that owner has no
    // navigation controller the result is null, with no fallback to this screen's own, which is
    // why callers check it.
    const auto parent = view()->superview();
    const auto owner = parent ? Util::viewController(parent) : nullptr;
    if (owner) return owner->navigationController();
    return navigationController();
}

// Opens the screen for binding a safe mobile and decides where to go when it reports back. After a
// success with safeQustion at 0, that screen is removed without animation before the delegate is
// told that the question is missing, so the delegate starts from a stack without it. In every
// other case, a failure included, the stack returns to its root.
void SecurityInputController::clickModifyMobile() {
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    auto modify = SafeMobileModifyController::initSafeMobileModify([weak](bool success) {
        const auto self = weak.lock();
        if (!self) return;
        const auto navigation = self->owningNavigation();
        const auto ext = APIUtil::getUserInfoExt();
        if (ext && ext->safeQustion == 0 && success) {
            if (navigation) navigation->popViewController(false);
            self->setSafeQustionBlock(1, false, "绑定私密空间安全手机");
        } else if (navigation) {
            navigation->popToRootViewController(false);
        }
    });
    modify->setBPopToRoot(true);
    if (const auto navigation = owningNavigation()) navigation->pushViewController(modify, true);
}

// Opens the web page for users who receive no code, with its address passed through ssoLogin
// first. The page's callback looks up the delegate when it runs, not when the page opens, and does
// nothing if the screen or the delegate has gone by then.
void SecurityInputController::notVerification_Clcik() {
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        auto page = SafeQustionWebViewController::initSafeQustionWebView(
            [weak] {
                const auto screen = weak.lock();
                if (!screen) return;
                if (const auto delegate = screen->securityInputDelegate.lock()) delegate->notVerificationCode();
            },
            1);
        page->loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) + kMobileWebPath));
        if (const auto navigation = self->owningNavigation()) navigation->pushViewController(page, true);
    });
}

// Slides the content up while the code is being typed, so that the error line moves to the top
// edge and the fields keep clear of the keyboard. Only the content view moves; the root keeps its
// place and its background. With firstSubviewPos at 92 the new y is -92, and verifyEditEnd brings
// it back to 0.
void SecurityInputController::verifyEditBegin() {
    if (isRunningOniPhone5()) return;
    const std::weak_ptr<View> content = contentView;
    const double up = firstSubviewPos;
    View::animate(0.2, [content, up] {
        if (const auto view = content.lock()) {
            auto frame = view->frame();
            frame.origin.y = -up;
            view->setFrame(frame);
        }
    });
}

void SecurityInputController::verifyEditEnd() {
    if (isRunningOniPhone5()) return;
    const std::weak_ptr<View> content = contentView;
    View::animate(0.2, [content] {
        if (const auto view = content.lock()) {
            auto frame = view->frame();
            frame.origin.y = 0;
            view->setFrame(frame);
        }
    });
}

// Works as a toggle: a call while the confirmation is showing closes it. The popup is created once
// and kept, but its blocks are set again before each showing.
void SecurityInputController::showConfirmCtrl() {
    if (!confirmCtrl) {
        confirmCtrl = IconTitleConfirmViewController::initWithConfirmType(3, std::string("取消"), std::string("确定"));
        confirmCtrl->setMainTitle("返回将退出私密空间,确认退出?");
        confirmCtrl->setSubTitle("(为了您的帐号安全,建议您设置安全问题)");
    }
    if (confirmCtrl->isPop()) {
        confirmCtrl->dismissWithAnimate(true);
        return;
    }
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    // The screen owns the popup, so strong pointers in these blocks would keep both alive for
    // good. The first block goes back one screen, the second returns to the root of the stack.
    confirmCtrl->setCancelBlock(
        [weak] {
            if (const auto self = weak.lock())
                if (const auto navigation = self->owningNavigation()) navigation->popViewController(true);
        },
        [weak] {
            if (const auto self = weak.lock())
                if (const auto navigation = self->owningNavigation()) navigation->popToRootViewController(true);
        });
    if (const auto window = Util::mainWindow()) confirmCtrl->popFillInView(window);
}

// Replaces the system back button with an arrow image. Unlike the other exits it uses this
// screen's own navigation controller, so the arrow works only when the screen was pushed itself
// and not laid over another view.
void SecurityInputController::setCompactBackItem() {
    auto arrow = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{0, 0, 40, 40});
    arrow->setImage(platform::Image::named("clickd.png"), ControlState::Normal);
    arrow->setImage(platform::Image::named("clickd_click.png"), ControlState::Highlighted);
    arrow->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    arrow->setAccessibilityLabel("返回");
    const std::weak_ptr<SecurityInputController> weak = selfPtr();
    arrow->addAction("back_Click", ControlEvents::TouchUpInside, [weak](platform::ui::Control&, const platform::ui::Event*) {
        if (const auto self = weak.lock())
            if (const auto navigation = self->navigationController()) navigation->popViewController(true);
    });
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(arrow));
}

// --- The tablet panel

secrityVerifyViewController_iPad::secrityVerifyViewController_iPad() : platform::ui::ViewController(kNibName) {
    setPreferredContentSize({300, 190});
}

void secrityVerifyViewController_iPad::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    txtFeild->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    // A blank label 10 points wide, always shown on the left, keeps the typed text away from the
    // field's border.
    auto padding = std::make_shared<Label>(Rect{0, 0, 10, 30});
    padding->setText(" ");
    txtFeild->setLeftView(padding);
    txtFeild->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
}

void secrityVerifyViewController_iPad::CodeKey_Click() {
    if (delegate) delegate->getCodeKey();
}

// Rejects only an empty field; the length is not checked here as it is in the phone screen's
// clickSure. The code then goes to the delegate, and without a delegate nothing is sent.
void secrityVerifyViewController_iPad::sure_click() {
    if (txtFeild->text().empty()) {
        auto alert = std::make_shared<platform::ui::AlertView>("", kEmptyCode, "确定");
        alert->show();
        return;
    }
    txtFeild->resignFirstResponder();
    if (delegate) delegate->sureVerityKey(txtFeild->text());
}

// Observers are told first, while the panel is still on screen, and the popup closes afterwards.
// No code is submitted and the delegate is not called.
void secrityVerifyViewController_iPad::cancelBtn_click() {
    platform::NotificationCenter::defaultCenter().post(kDismissNotification, nullptr, {});
    CustomModal::dismissCustomModal();
}
