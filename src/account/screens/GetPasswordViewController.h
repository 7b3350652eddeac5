// Registration and password recovery, second step: shows the number, requests a text-message code
// (with a 60 s countdown before the next request), takes the code and the (new) password, checks
// them and sends the registration or the reset; on success it tells the user to sign in again and
// closes the flow. Built in code. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "shell/base/CloudBaseController.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class Label;
class ProgressHUD;
}  // namespace platform::ui

class GetPasswordViewController : public CloudBaseController,
                                  public platform::ui::TextFieldDelegate,
                                  public platform::ui::AlertViewDelegate {
public:
    static constexpr const char* kPurposeRegister = "Register";
    static constexpr const char* kPurposeFindPassword = "FindPassword";
    static constexpr std::int64_t kCountDown = 60;        // seconds before a new code may be asked for
    static constexpr std::int64_t kCodeTypeRegister = 1;
    static constexpr std::int64_t kCodeTypeResetPassword = 4;

    GetPasswordViewController();
    ~GetPasswordViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void getCodeButtonClicked();
    void confirmBtnClicked();
    void timerFired();
    void jumpToLogin();
    // The six rules of code and password, the first failing one shown in an alert.
    bool checkValidityTextField();
    void handleRegister();
    void handleFindPassword();

    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    // Button 0 of the success alert closes the flow.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;

    std::string purpose;   // kPurposeRegister or kPurposeFindPassword
    std::string mobile;
    std::shared_ptr<platform::ui::Label> introLabel, numberLabel;
    std::shared_ptr<platform::ui::TextField> messagePassword, userPassword;
    std::shared_ptr<platform::ui::Button> getCodeButton, confirmButton;
    std::shared_ptr<platform::Timer> timer;
    std::int64_t countDown = kCountDown;
    std::shared_ptr<platform::ui::ProgressHUD> progressHUD;

private:
    bool findsPassword() const { return purpose == kPurposeFindPassword; }
    void showProgress(const std::string& label);
    void stopCountDown();
    void getResponse(const platform::Dictionary& userInfo);
    void alert(const std::string& message, const std::shared_ptr<platform::ui::TextField>& focus = nullptr);

    std::shared_ptr<platform::NotificationCenter::Token> observer_;
};
