// The first step of the text-message sign-in: the mobile number, and "next" to the code step.
#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

class UIColorButton;
namespace platform::ui {
class TextField;
class View;
}  // namespace platform::ui

class MessageValidationViewController : public platform::ui::ViewController {
public:
    // The layout "MessageValidationViewController".
    static std::shared_ptr<MessageValidationViewController> initMessageValidationView();

    // Outlets of the layout.
    std::shared_ptr<platform::ui::View> borderView;
    std::shared_ptr<platform::ui::TextField> numberField;
    std::shared_ptr<UIColorButton> nextBtn;

    void viewDidLoad() override;
    // The number field's editing change: "next" is enabled while the number is not empty.
    void pwdChanged();
    // Pushes the code step with the number.
    void next_Click();

private:
    MessageValidationViewController();
};
