// The "兑换空间" screen: the signed-in account, a serial field and the redeem button. A blank serial
// is refused on the screen; otherwise the serial goes, as typed, to the space-card manager under a
// progress indicator, and its answer shows as the success alert ("继续兑换" keeps the screen,
// "返回" closes it) or a toast. The form scrolls above the keyboard. Main thread.
#pragma once

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
class ScrollView;
class TextField;
}  // namespace platform::ui

class SpaceCardExchangeViewController : public platform::ui::ViewController,
                                        public platform::ui::AlertViewDelegate,
                                        public platform::ui::ProgressHUDDelegate {
public:
    static constexpr const char* kNibName = "SpaceCardExchangeViewController";
    static constexpr const char* kTitle = "兑换空间";
    static constexpr double kToastSeconds = 2;

    SpaceCardExchangeViewController();
    ~SpaceCardExchangeViewController() override;

    void viewDidLoad() override;
    void exchangeBtn();
    void exchangeResponse(const platform::Notification& notification);
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void handleKeyboardDidShow(const platform::Notification& notification);
    void handleKeyboardDidCancle(const platform::Notification& notification);

    // The text of an answer's error (code and the server's message); empty for a success.
    static std::string messageForError(std::int64_t code, const std::string& description);

    std::shared_ptr<platform::ui::Label> accountLabel;
    std::shared_ptr<platform::ui::TextField> serialTextField;
    std::shared_ptr<platform::ui::ProgressHUD> hud;
    std::shared_ptr<platform::ui::ScrollView> scrollView;

private:
    void hideHud();
    void toast(const std::string& text);

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};
