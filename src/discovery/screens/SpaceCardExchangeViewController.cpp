/*
 * Redeems a space-card serial and reports the outcome. The nib builder creates the form, fills the
 * screen's view fields and wires the button to exchangeBtn, which checks the serial, puts an
 * indicator on the main window and calls the manager. The answer comes back separately, as a
 * notification that viewDidLoad subscribed to, and exchangeResponse turns it into an alert or a
 * toast. The indicator lives in the hud field, shared by the request, the answer and the
 * destructor, and hideHud is the step that clears it.
 */
#include "discovery/screens/SpaceCardExchangeViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "discovery/SpaceCardManager.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::View;

CV_REGISTER_CLASS(SpaceCardExchangeViewController, "SpaceCardExchangeViewController", "UIViewController");

namespace {

std::shared_ptr<Label> formLabel(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::system(15));
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// Lays out the form in code from the screen's width: with a width of 320 the account label starts
// at 100 and is 320 - 120 = 200 wide, which leaves a margin of 20. The view fields and the button
// action are set only if the owner is this screen class; otherwise the views are built but
// connected to nothing.
CV_REGISTER_NIB(SpaceCardExchangeViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double w = bounds.width();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    auto scroll = std::make_shared<platform::ui::ScrollView>(bounds);
    scroll->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(scroll);
    scroll->addSubview(formLabel(Rect(20, 24, 80, 30), "当前帐号："));
    // Starts blank; viewDidLoad fills in the login name.
    auto account = formLabel(Rect(100, 24, w - 120, 30), "");
    scroll->addSubview(account);
    scroll->addSubview(formLabel(Rect(20, 64, w - 40, 30), "请输入空间卡序列号"));
    auto field = std::make_shared<platform::ui::TextField>(Rect(20, 100, w - 40, 40));
    field->setAutoresizingMask(View::FlexibleWidth);
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("序列号");
    field->setAccessibilityLabel("序列号");
    scroll->addSubview(field);
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(20, 160, w - 40, 44));
    button->setAutoresizingMask(View::FlexibleWidth);
    button->setTitle("立即兑换");
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Color::rgb(59, 143, 229));
    button->layer()->setCornerRadius(4);
    scroll->addSubview(button);
    auto note = formLabel(Rect(20, 220, w - 40, 60), "空间卡兑换成功后，空间将即时增加到您的帐号。");
    // Zero lifts the line limit, so the note can wrap within its 60-point height.
    note->setNumberOfLines(0);
    note->setFont(platform::Font::system(13));
    note->setTextColor(Color::rgb(128, 128, 128));
    scroll->addSubview(note);
    if (const auto screen = std::dynamic_pointer_cast<SpaceCardExchangeViewController>(owner)) {
        screen->accountLabel = account;
        screen->serialTextField = field;
        screen->scrollView = scroll;
        // The button belongs to the view tree that the screen holds, so a strong pointer in its
        // action would form a cycle and keep the screen alive.
        const std::weak_ptr<SpaceCardExchangeViewController> weak = screen;
        button->addAction("exchangeBtn:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->exchangeBtn();
        });
    }
    return platform::ui::Nib::Objects{root};
});

// The keyboard's end-frame height in the notification.
double keyboardHeight(const platform::Notification& notification) {
    const auto text = notification.userInfo.at(platform::ui::kKeyboardFrameEndUserInfoKey).toText();
    // A text that does not parse as a rectangle counts as height 0, so the scroll handlers then
    // add or subtract nothing.
    return platform::rectFromString(text).value_or(platform::Rect()).height();
}

}  // namespace

SpaceCardExchangeViewController::SpaceCardExchangeViewController() : platform::ui::ViewController(kNibName) {}

// The indicator is a subview of the main window, not of this screen's view, so it would stay up
// after the screen is gone unless removed here.
SpaceCardExchangeViewController::~SpaceCardExchangeViewController() {
    tokens_.clear();
    if (hud) hud->removeFromSuperview();
}

void SpaceCardExchangeViewController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    setTitle(kTitle);
    // Without user information the account label stays blank and the form still works.
    if (const auto user = CloudAPI::instance().getUserInfo(); user && accountLabel) accountLabel->setText(user->loginName);
    // shared_from_this needs the screen to be owned by a shared_ptr before its view loads. The
    // observers hold it weakly and do nothing once it is gone.
    const std::weak_ptr<SpaceCardExchangeViewController> weak =
        std::static_pointer_cast<SpaceCardExchangeViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    tokens_.push_back(center.observe(EXCHANGESPACECARDNOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto me = weak.lock()) me->exchangeResponse(n);
    }));
    tokens_.push_back(center.observe(platform::ui::kKeyboardDidShowNotification, nullptr,
                                     [weak](const platform::Notification& n) {
                                         if (const auto me = weak.lock()) me->handleKeyboardDidShow(n);
                                     }));
    tokens_.push_back(center.observe(platform::ui::kKeyboardDidHideNotification, nullptr,
                                     [weak](const platform::Notification& n) {
                                         if (const auto me = weak.lock()) me->handleKeyboardDidCancle(n);
                                     }));
}

void SpaceCardExchangeViewController::toast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(view(), text, kToastSeconds, "bottom");
}

void SpaceCardExchangeViewController::exchangeBtn() {
    if (!serialTextField) return;
    serialTextField->resignFirstResponder();
    const std::string serial = serialTextField->text();
    // Leaves before the indicator is shown, since no request follows and so no answer would come
    // to take it down.
    if (Util::isEmptyStr(serial)) {
        toast("序列号不能为空");
        return;
    }
    if (const auto window = Util::mainWindow()) {
        // Drops an indicator left from an earlier tap; overwriting hud would lose the pointer
        // needed to take the old one off the window.
        hideHud();
        hud = std::make_shared<platform::ui::ProgressHUD>(window);
        window->addSubview(hud);
        hud->setMode(platform::ui::ProgressHUD::Mode::Indeterminate);
        hud->setLabelText("兑换中...");
        hud->setDelegate(std::dynamic_pointer_cast<platform::ui::ProgressHUDDelegate>(shared_from_this()));
        hud->show(true);
    }
    // Called last, so that hud is already set if an answer arrives during the call. Without a main
    // window the request still goes out, just with no indicator.
    SpaceCardManager::instance().exchangeSpaceCard(serial);
}

// May be called repeatedly: the answer, the indicator's own hidden callback and a new request all
// come through here, and with no indicator it does nothing.
void SpaceCardExchangeViewController::hideHud() {
    if (!hud) return;
    hud->removeFromSuperview();
    hud.reset();
}

void SpaceCardExchangeViewController::hudWasHidden(platform::ui::ProgressHUD&) { hideHud(); }

// The code decides first; the server's message matters only for codes without a case of their own.
// That comparison is exact, so a message worded differently gives "兑换失败". For example, 5001 gives
// "序列号已被兑换过" whatever the message says.
std::string SpaceCardExchangeViewController::messageForError(std::int64_t code, const std::string& description) {
    switch (code) {
    case 0: return {};
    case 5000: return "非法序列号";
    case 5001: return "序列号已被兑换过";
    case 5002: return "超出空间卡使用数量限制";
    case 5003: return "不符合此空间卡活动的兑换规则";
    default: return description == "the exchanged card above amount" ? "此活动每用户仅限参与一次" : "兑换失败";
    }
}

void SpaceCardExchangeViewController::exchangeResponse(const platform::Notification& notification) {
    // Comes before the outcome is examined, so success and failure both end the indicator.
    hideHud();
    const auto& info = notification.userInfo;
    const auto error = info.at(EXCHANGEERROR).asObject<FSMErrorObject>();
    // An answer without an error object gets kUnknown and, below, an empty description; success is
    // an error object whose code is 0.
    const std::int64_t code = error ? error->error.code : CloudAPIError::kUnknown;
    if (code == 0) {
        const auto value = info.at(EXCHANGESPACEVALUE).toInt();
        // The screen is the alert's delegate, so the choice returns through
        // alertViewClickedButtonAtIndex. A value of 500 reads "成功兑换500M空间".
        auto alert = std::make_shared<platform::ui::AlertView>(
            "兑换成功", "成功兑换" + std::to_string(value) + "M空间",
            std::static_pointer_cast<SpaceCardExchangeViewController>(shared_from_this()), "继续兑换",
            std::vector<std::string>{"返回"});
        alert->show();
        return;
    }
    toast(messageForError(code, error ? error->error.localizedDescription() : std::string()));
}

void SpaceCardExchangeViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) {
    // Index 1 is "返回", the title after "继续兑换"; other indexes leave the form open for another
    // serial.
    if (buttonIndex != 1) return;
    if (const auto nav = navigationController()) nav->popViewController(true);
}

void SpaceCardExchangeViewController::handleKeyboardDidShow(const platform::Notification& notification) {
    if (!scrollView) return;
    const double keyboard = keyboardHeight(notification);
    // Computed from the frame, not from the current content height, so repeated show notifications
    // do not add up. With a frame of 568 and a keyboard of 216 the content becomes 784, which
    // allows 216 of scrolling.
    scrollView->setContentSize({scrollView->contentSize().width, keyboard + scrollView->frame().height()});
}

void SpaceCardExchangeViewController::handleKeyboardDidCancle(const platform::Notification& notification) {
    if (!scrollView) return;
    const double keyboard = keyboardHeight(notification);
    // Undoes the show step by subtraction, 784 - 216 = 568, so it relies on an earlier show that
    // reported the same height.
    scrollView->setContentSize({scrollView->contentSize().width, scrollView->contentSize().height - keyboard});
}
