// The tab page that hosts the phone-assistant page. Main thread.
#pragma once

#include <memory>

#include "shell/tabs/TabBaseController.h"

class PhoneBackupViewController : public TabBaseController {
public:
    PhoneBackupViewController();
    ~PhoneBackupViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void clickLeft() {}

    // The hosted page (a MobileBackUpViewController), set before the view loads.
    std::shared_ptr<platform::ui::ViewController> mobileBckCtrl;
    std::shared_ptr<platform::ui::View> contentView;
};
