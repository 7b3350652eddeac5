// What the registration and password-retrieval screens share: a mobile-number field that takes at
// most 11 characters and enables the screen's button for a valid number, the check of the number,
// the question to the account service whether it is registered (under a progress overlay on the
// main window) and the push of the code screen. Each screen answers the question its own way.
// Built in code. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/text_field.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
class ProgressHUD;
}  // namespace platform::ui

class MobileNumberViewController : public CloudBaseController, public platform::ui::TextFieldDelegate {
public:
    // The service's answers to "is the name registered".
    static constexpr std::int64_t kNameExists = 0;
    static constexpr std::int64_t kNoSuchUser = 51002;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The screen dismisses its presentation, animated.
    void cancel();
    // Valid: 11 digits starting with 1 (else the failure toast "请输入正确的手机号码").
    bool checkValidityTextField();
    // Pushes the code screen with the purpose and the typed number.
    void turnToGetPasswordView(const std::string& purpose);

    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldClear(platform::ui::TextField& field) override;

    std::shared_ptr<platform::ui::TextField> phoneView;
    std::shared_ptr<platform::ui::ProgressHUD> progressHUD;

protected:
    MobileNumberViewController(std::string title, std::string buttonTitle, bool highlightedBackground);
    // The screen's button (registerButton, retriveButton).
    const std::shared_ptr<platform::ui::Button>& actionButton() const { return button_; }
    // Validates, then asks whether the typed number is registered.
    void askWhetherRegistered();
    // The answer's error code, for the screen to act on.
    virtual void answerWhetherRegistered(std::int64_t code) = 0;

private:
    void getResponse(const platform::Notification& notification);

    std::string title_, buttonTitle_;
    bool highlightedBackground_;
    std::shared_ptr<platform::ui::Button> button_;
    std::shared_ptr<platform::NotificationCenter::Token> observer_;
};
