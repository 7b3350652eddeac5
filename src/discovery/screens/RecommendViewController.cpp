/*
 * Shows the invitation screen and sends one invitation text by either of two routes. The SMS
 * button opens the system composer with this screen as its delegate, and the delegate callback
 * closes it again. The other button hands the same text to a process-wide sender function that has
 * to be installed beforehand through setWeChatSender.
 */
#include "discovery/screens/RecommendViewController.h"

#include <mutex>

#include "CloudAPI/Classes/CAClientServices.h"
#include "platform/graphics/font.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {
// Guards the shared sender; weChatSender() returns a bare reference and does not lock, so its
// callers must hold this mutex.
std::mutex senderMutex;
RecommendViewController::WeChatSender& weChatSender() {
    static auto* const sender = new RecommendViewController::WeChatSender;   // never destroyed
    return *sender;
}

void inform(const std::string& message) {
    std::make_shared<platform::ui::AlertView>("提示", message, "确定")->show();
}
}  // namespace

CV_REGISTER_NIB(RecommendViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto note = std::make_shared<platform::ui::Label>(Rect(20, 84, 280, 60));
    note->setAutoresizingMask(View::FlexibleWidth);
    note->setNumberOfLines(0);
    note->setFont(platform::Font::system(15));
    note->setText("邀请好友安装，好友填写您的邀请码后，您与好友都将获赠500M空间");
    root->addSubview(note);
    // If the owner is null or of another class, the cast gives null: the view is still built, but
    // its buttons do nothing.
    const auto screen = std::dynamic_pointer_cast<RecommendViewController>(owner);
    std::weak_ptr<RecommendViewController> weak = screen;
    auto sms = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, 170, 280, 44));
    sms->setAutoresizingMask(View::FlexibleWidth);
    sms->setTitle("短信邀请");
    sms->setTitleColor(Color::white());
    sms->setBackgroundColor(Color::rgb(59, 143, 229));
    sms->layer()->setCornerRadius(4);
    sms->addAction("sendSMS:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = weak.lock()) me->sendSMS();
    });
    root->addSubview(sms);
    auto weChat = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, 230, 280, 44));
    weChat->setAutoresizingMask(View::FlexibleWidth);
    weChat->setTitle("微信邀请");
    weChat->setTitleColor(Color::white());
    weChat->setBackgroundColor(Color::rgb(106, 158, 24));
    weChat->layer()->setCornerRadius(4);
    weChat->addAction("sendWeiXing:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = weak.lock()) me->sendWeiXing();
    });
    root->addSubview(weChat);
    if (screen) screen->hasCommenderBtn = sms;
    return platform::ui::Nib::Objects{root};
});

// Replaces the sender for all instances; an empty function turns that route off.
void RecommendViewController::setWeChatSender(WeChatSender sender) {
    std::lock_guard lock(senderMutex);
    weChatSender() = std::move(sender);
}

void RecommendViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    setTitle(kTitle);
}

std::string RecommendViewController::invitationText() {
    // Joins the fixed text, the mobile web address and the user's code. Without a user tag the
    // label stays and the code after it is blank.
    return std::string(kInvitation) + CAClientServices::url(CAOutsideService::MobileWeb) + "，邀请码：" +
           Util::userTag().value_or("");
}

void RecommendViewController::sendSMS() {
    using platform::ui::MessageComposeViewController;
    // The two checks run in this order so that each cause gets its own message, and no composer is
    // created unless both pass.
    if (!MessageComposeViewController::isAvailable()) {
        inform("系统不支持短信功能");
        return;
    }
    if (!MessageComposeViewController::canSendText()) {
        inform("设备没有短信功能");
        return;
    }
    auto composer = std::make_shared<MessageComposeViewController>();
    composer->setBody(invitationText());
    // Needs the screen to be owned by a shared pointer, because of shared_from_this.
    composer->setMessageComposeDelegate(std::static_pointer_cast<RecommendViewController>(shared_from_this()));
    Util::presentViewController(Util::rootViewController(), composer, true);
}

void RecommendViewController::sendWeiXing() {
    WeChatSender sender;
    {
        // Copies the sender under the lock and calls it after release, so a slow sender blocks
        // nobody and one that calls setWeChatSender does not deadlock.
        std::lock_guard lock(senderMutex);
        sender = weChatSender();
    }
    if (sender) sender(kWeChatChat, invitationText());
}

void RecommendViewController::messageComposeViewControllerDidFinish(platform::ui::MessageComposeViewController&,
                                                                    platform::ui::MessageComposeResult) {
    // The result is ignored: sent, cancelled and failed all just close the composer. It is
    // dismissed from the root controller because sendSMS presented it there.
    Util::dismissViewController(Util::rootViewController(), true);
}
