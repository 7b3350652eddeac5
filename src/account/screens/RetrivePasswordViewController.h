// Password recovery, first step: a mobile number that must be registered; the code screen follows
// for a new password.
#pragma once

#include "account/screens/MobileNumberViewController.h"

class RetrivePasswordViewController : public MobileNumberViewController {
public:
    RetrivePasswordViewController();
    void retriveBtnClicked() { askWhetherRegistered(); }
    const std::shared_ptr<platform::ui::Button>& retriveButton() const { return actionButton(); }

protected:
    void answerWhetherRegistered(std::int64_t code) override;
};
