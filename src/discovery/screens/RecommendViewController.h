// "推荐给好友": the user sends friends an invitation carrying the invitation code (the login name up
// to its "@") by text message or WeChat. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/composers.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
}

class RecommendViewController : public platform::ui::ViewController,
                                public platform::ui::MessageComposeViewControllerDelegate {
public:
    static constexpr const char* kNibName = "RecommendViewController";
    static constexpr const char* kTitle = "推荐给好友";
    static constexpr const char* kInvitation =
        "我装了“Aurin云”，15G免费空间和Velto邮箱共享，还能备份和分享手机照片，你也来试试吧";
    // WeChat's chat scene, as the sharing channel numbers it.
    static constexpr int kWeChatChat = 5;

    // What sends a text to WeChat (the sharing channel's sendType:text:); none until it is installed.
    using WeChatSender = std::function<void(int type, const std::string& text)>;
    static void setWeChatSender(WeChatSender sender);

    explicit RecommendViewController(std::string nibName = kNibName) : ViewController(std::move(nibName)) {}

    void viewDidLoad() override;

    // The invitation text with the service's web site and the user's invitation code.
    static std::string invitationText();

    void sendSMS();
    void sendWeiXing();
    void messageComposeViewControllerDidFinish(platform::ui::MessageComposeViewController& controller,
                                               platform::ui::MessageComposeResult result) override;

    std::shared_ptr<platform::ui::Button> hasCommenderBtn;
};
