// The second step of the text-message sign-in: the number, a code field and the buttons to ask
// for a code and to sign in. The text-message sign-in ends here: the buttons do nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

class UIColorButton;
namespace platform::ui {
class Label;
class TextField;
class View;
}  // namespace platform::ui

class MessageLoginViewController : public platform::ui::ViewController {
public:
    // The layout "MessageLoginViewController", for the number of the first step.
    static std::shared_ptr<MessageLoginViewController> initMessageLoginView(std::string number);

    std::string userNumber;

    // Outlets of the layout.
    std::shared_ptr<platform::ui::Label> msgPromptLab;
    std::shared_ptr<platform::ui::Label> numberLab;
    std::shared_ptr<platform::ui::View> inputView;
    std::shared_ptr<platform::ui::TextField> codeTextField;
    std::shared_ptr<UIColorButton> codeBtn;
    std::shared_ptr<UIColorButton> loginBtn;

    void viewDidLoad() override;
    // Actions of the layout; neither does anything.
    void CodeBtn_Click();
    void LoginBtn_Click();

private:
    explicit MessageLoginViewController(std::string number);
};
