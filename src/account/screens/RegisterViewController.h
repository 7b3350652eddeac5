// Registration, first step: a mobile number that must not be registered yet; the code screen
// follows for registration.
#pragma once

#include "account/screens/MobileNumberViewController.h"

class RegisterViewController : public MobileNumberViewController {
public:
    RegisterViewController();
    void registerBtnClicked() { askWhetherRegistered(); }
    const std::shared_ptr<platform::ui::Button>& registerButton() const { return actionButton(); }

protected:
    void answerWhetherRegistered(std::int64_t code) override;
};
