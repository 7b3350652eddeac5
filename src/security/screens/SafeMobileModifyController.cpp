/*
 * Builds the binding form in code and runs it from the code request to the stored number.
 * buildSafeMobileModify hands its views to the screen, and the later methods use them without null
 * checks, so it has to run before viewDidLoad. getCodeKey and clickSure send their requests
 * through one shared processor, whose answers are queued to the main thread with a weak pointer
 * and dropped if the screen is gone. A successful store removes the screen and then calls
 * resultBlock; a failure leaves the form up for another try.
 */
#include "security/screens/SafeMobileModifyController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/device/device.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "security/SafeMobileModifyProcessor.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

CV_REGISTER_CLASS(SafeMobileModifyController, "SafeMobileModifyController", "SecurityInputController");

namespace {

std::shared_ptr<TextField> bindingField(const Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    // The placeholder disappears once something is typed, so the same text is also set as the
    // accessibility label to keep the field named.
    field->setAccessibilityLabel(placeholder);
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    field->setBackgroundColor(Color::white());
    field->setAutoresizingMask(View::FlexibleWidth);
    return field;
}

// The handler captures the screen weakly, because the screen owns the control through its views
// and a strong capture would close a cycle.
template <class Screen>
void connectTap(const std::shared_ptr<platform::ui::Control>& control, const std::shared_ptr<Screen>& screen,
          const char* action, void (Screen::*handler)()) {
    const std::weak_ptr<Screen> weak = screen;
    control->addTarget(screen, action, ControlEvents::TouchUpInside,
                       [weak, handler](platform::ui::Control&, const platform::ui::Event*) {
                           if (const auto self = weak.lock()) ((*self).*handler)();
                       });
}

// The explanation, the number, the code with its send button, and confirm.
platform::ui::Nib::Objects buildSafeMobileModify(const std::shared_ptr<platform::Object>& owner) {
    // Frames are worked out once from the screen's width; the autoresizing masks adapt them if the
    // view later gets another size.
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto content = std::make_shared<View>(bounds);
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(content);
    auto tip = std::make_shared<Label>(Rect{20, 20, width - 40, 40});
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::rgb(102, 102, 102));
    tip->setNumberOfLines(0);
    tip->setText("私密空间的验证码将发送到安全手机，请绑定您常用的手机号码");
    tip->setAutoresizingMask(View::FlexibleWidth);
    auto mobile = bindingField({20, 72, width - 40, 40}, "请输入手机号码");
    // On a 320-point width the code field spans 20 to 190 and the send button 200 to 300, leaving
    // a 10-point gap and a 20-point right margin.
    auto code = bindingField({20, 124, width - 150, 40}, "请输入验证码");
    auto send = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{width - 120, 124, 100, 40});
    send->titleLabel()->setFont(platform::Font::system(14));
    // The field grows in width while the button keeps its size and moves with the right edge, so
    // the gap between them stays the same.
    send->setAutoresizingMask(View::FlexibleLeftMargin);
    send->setBackgroundColor(Color::white());
    send->layer()->setBorderWidth(1);
    send->layer()->setBorderColor(Color::rgb(220, 220, 220));
    send->layer()->setCornerRadius(3);
    auto confirm = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{20, 188, width - 40, 40});
    confirm->setTitle("确定");
    confirm->setTitleColor(Color::white(), ControlState::Normal);
    confirm->setAutoresizingMask(View::FlexibleWidth);
    for (const auto& view : std::vector<std::shared_ptr<View>>{tip, mobile, code, send, confirm}) content->addSubview(view);
    // For an owner of another class the views are still returned, but no fields are filled and no
    // taps connected.
    if (const auto screen = std::dynamic_pointer_cast<SafeMobileModifyController>(owner)) {
        screen->contentView = content;
        screen->secTipLabel = tip;
        screen->safeMobileTxtField = mobile;
        screen->verifyCodeTxtField = code;
        screen->getSecCodeBtn = send;
        screen->confirmBtn = confirm;
        using S = SafeMobileModifyController;
        // The template argument is spelled out because the handler belongs to the base class:
        // deduction would get two different types from the screen and the handler and fail to
        // compile.
        connectTap<SecurityInputController>(send, screen, "clickGetSecCode:", &SecurityInputController::clickGetSecCode);
        connectTap<S>(confirm, screen, "clickSure:", &S::clickSure);
    }
    return platform::ui::Nib::Objects{root};
}

// The registered name has to equal kNibName, which the constructor passes to the base class.
CV_REGISTER_NIB("SafeMobileModifyController", buildSafeMobileModify);

// The text of the field once the replacement is made (lengths in UTF-16 units).
std::size_t lengthAfter(const TextField& field, platform::ui::TextRange range, const std::string& replacement) {
    const std::string& text = field.text();
    const std::size_t length = platform::text::utf16Length(text);
    // Both values are clamped so the unsigned subtractions cannot wrap. With 5 units of text, a
    // range at 9 of length 3 becomes from 5 and cut 0. Typing "6" at the end of "12345" gives 5 -
    // 0 + 1 = 6.
    const std::size_t from = std::min(range.location, length);
    const std::size_t cut = std::min(range.length, length - from);
    return length - cut + platform::text::utf16Length(replacement);
}

}  // namespace

SafeMobileModifyController::SafeMobileModifyController() : SecurityInputController(kNibName) {}

std::shared_ptr<SafeMobileModifyController> SafeMobileModifyController::initSafeMobileModify(
    std::function<void(bool)> resultBlock) {
    auto screen = std::make_shared<SafeMobileModifyController>();
    screen->resultBlock = std::move(resultBlock);
    return screen;
}

std::shared_ptr<SafeMobileModifyController> SafeMobileModifyController::selfModify() {
    return std::static_pointer_cast<SafeMobileModifyController>(shared_from_this());
}

// Created on first use and then kept, so the code request and the store go through the same
// object. There is no lock, so call it on the main thread only.
const std::shared_ptr<SafeMobileModifyProcessor>& SafeMobileModifyController::currentSafeMobileModifyProcessor() {
    if (!processor_) processor_ = std::make_shared<SafeMobileModifyProcessor>();
    return processor_;
}

void SafeMobileModifyController::viewDidLoad() {
    callSuper(typeid(SecurityInputController), "viewDidLoad", [&] { SecurityInputController::viewDidLoad(); });
    // The number field belongs to this class, so its delegate is set here. Without it, edits to
    // the number would not reach textFieldShouldChangeCharacters and the confirm button would not
    // follow them.
    safeMobileTxtField->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(shared_from_this()));
    setTitle(kTitle);
    setCompactBackItem();
}

void SafeMobileModifyController::viewWillAppear(bool animated) {
    callSuper(typeid(SecurityInputController), "viewWillAppear", [&](bool a) { SecurityInputController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(selfModify(), false, platform::Image(),
                                                                  Util::defaultNavigationBarImage());
}

void SafeMobileModifyController::viewDidAppear(bool animated) {
    callSuper(typeid(SecurityInputController), "viewDidAppear", [&](bool a) { SecurityInputController::viewDidAppear(a); }, animated);
    // Focus is taken here and not in viewDidLoad because a field can take the keyboard only once
    // it is in a window.
    safeMobileTxtField->becomeFirstResponder();
}

std::shared_ptr<View> SafeMobileModifyController::currentVisibleView() {
    if (platform::Device::isTablet()) return view();
    if (const auto mask = Util::mainMaskWinodow()) return mask;
    return Util::mainWindow();
}

void SafeMobileModifyController::getCodeKey() {
    const auto ext = APIUtil::getUserInfoExt();
    const std::string bound = ext ? ext->safeMobile : std::string();
    const std::string typed = safeMobileTxtField->text();
    // The typed number is checked only when it is the one to be texted. With a number already
    // bound, the code goes there, and the typed one is first checked in clickSure.
    if (bound.empty() && !Util::isTelephone(typed)) {
        CloudToast::makeFailToast(currentVisibleView(), kBadMobile);
        // Enabled again on each path that ends without a code sent, so the user can retry.
        getSecCodeBtn->setEnabled(true);
        return;
    }
    // A change of number is confirmed with a code sent to the number bound so far.
    const std::string target = bound.empty() ? typed : bound;
    const std::weak_ptr<SafeMobileModifyController> weak = selfModify();
    currentSafeMobileModifyProcessor()->getVerifyCodeForSafeMobile(target, [weak](const CloudAPIError& error) {
        // The answer may come on another thread, so the values needed are copied from the error
        // before the hop and the views are touched only after it.
        platform::RunLoop::main().post([weak, code = error.code, refusal = codeRequestRefusal(error)] {
            const auto self = weak.lock();
            if (!self) return;
            if (code != 0) {
                // No network, or the service's limit in its own words.
                CloudToast::makeFailToast(self->currentVisibleView(), refusal.value_or("发送验证码失败"));
                self->getSecCodeBtn->setEnabled(true);
                return;
            }
            CloudToast::makeOKToast(self->currentVisibleView(), "验证码已发送至您的安全手机");
            self->verifyCodeTxtField->becomeFirstResponder();
            // The countdown starts only once a code has really been sent; the failure branch
            // returns before it.
            self->beginGetCodeTimer();
        });
    });
}

bool SafeMobileModifyController::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange range,
                                                                 const std::string& replacement) {
    // A newline is the return key and adds no text, so the confirm button is left as it is.
    if (replacement == "\n") return true;
    // This is asked before the edit is made, so the edited field's own text is still the old one
    // and its coming length must be computed. The other field is read as it stands. With an
    // 11-digit number in place, adding a sixth digit to the code enables confirm, and deleting it
    // gives 5 and disables it again.
    const std::size_t after = lengthAfter(field, range, replacement);
    if (&field == verifyCodeTxtField.get())
        confirmBtn->setEnabled(after == kBindCodeLength &&
                               platform::text::utf16Length(safeMobileTxtField->text()) == kMobileLength);
    else if (&field == safeMobileTxtField.get())
        confirmBtn->setEnabled(after == kMobileLength &&
                               platform::text::utf16Length(verifyCodeTxtField->text()) == kBindCodeLength);
    // No edit is refused: a seventh digit in the code is accepted and merely disables confirm.
    // Only lengths are compared here; the form of the number is left to clickSure.
    return true;
}

bool SafeMobileModifyController::textFieldShouldReturn(TextField& field) {
    // Return in the code field confirms without going through the button, so its enabled state
    // does not guard this path; the checks in clickSure do.
    if (&field == verifyCodeTxtField.get()) clickSure();
    return true;
}

void SafeMobileModifyController::clickSure() {
    const std::string mobile = safeMobileTxtField->text();
    const std::string code = verifyCodeTxtField->text();
    // The number is checked before the code, so when both are wrong only the number is reported.
    // Each failed check puts the focus on the field to correct and returns before any request is
    // sent.
    if (!Util::isTelephone(mobile)) {
        CloudToast::makeFailToast(currentVisibleView(), kBadMobile);
        safeMobileTxtField->becomeFirstResponder();
        return;
    }
    if (platform::text::utf16Length(code) != kBindCodeLength) {
        CloudToast::makeFailToast(currentVisibleView(), kIllegalCode);
        verifyCodeTxtField->becomeFirstResponder();
        return;
    }
    safeMobileTxtField->resignFirstResponder();
    verifyCodeTxtField->resignFirstResponder();
    const std::weak_ptr<SafeMobileModifyController> weak = selfModify();
    // The record is moved and the code copied into the queued work, since the error reference may
    // not outlive this callback.
    currentSafeMobileModifyProcessor()->updateSafeMobile(
        mobile, code, [weak](std::shared_ptr<CARespUserInfoExt> ext, const CloudAPIError& error) {
            platform::RunLoop::main().post([weak, ext = std::move(ext), code = error.code] {
                if (const auto self = weak.lock()) self->processUpdateSafeMobileResult(ext, code);
            });
        });
}

// Runs on the main thread with the outcome of the store. Only code 0 closes the screen and calls
// resultBlock; after any other code the typed number and code stay in place.
void SafeMobileModifyController::processUpdateSafeMobileResult(const std::shared_ptr<CARespUserInfoExt>&,
                                                               std::int64_t errorCode) {
    switch (errorCode) {
    case 0: {
        CloudToast::makeOKToast(currentVisibleView(), "绑定成功");
        // Keeps the screen alive past the pop, which may drop its last other owner, because
        // resultBlock is still read from it.
        const auto keep = selfModify();
        // Popped without animation and before the block, so the block runs with this screen
        // already off the stack.
        if (const auto navigation = navigationController()) navigation->popViewController(false);
        if (resultBlock) resultBlock(true);
        return;
    }
    case 2108:
        CloudToast::makeFailToast(currentVisibleView(), "验证码错误，请重新输入");
        return;
    case 2109:
        CloudToast::makeFailToast(currentVisibleView(), "验证码失效，请重新获取");
        return;
    // Any code not listed above ends here, and unlike 2108 and 2109 it also brings the keyboard
    // back to the code field.
    default:
        CloudToast::makeFailToast(currentVisibleView(), "验证失败");
        verifyCodeTxtField->becomeFirstResponder();
    }
}
